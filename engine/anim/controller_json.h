#pragma once
// The text form of animator controllers, as templates and content carry them:
// {"parameters": [{"name", "type": "Bool"|"Int"|"Float"|"Trigger", "default"}],
//  "clips": [{"name", "length", "loop", "curves": [{"path", "property", "keys": [[t, v, in, out]]}]}],
//  "layers": [{"name", "default": state name, "states": [{"name", "clip", "speed",
//     "transitions": [{"to", "conditions": [{"mode", "parameter", "threshold"}],
//                      "hasExitTime", "exitTime", "duration"}]}],
//   "anyState": [transitions]}]}
// Bad entries are logged and skipped.
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/anim/animator_controller.h"

namespace engine {

std::shared_ptr<AnimatorController> AnimatorControllerFromJson(const nlohmann::json& j);
nlohmann::json AnimatorControllerToJson(const AnimatorController& c);

}  // namespace engine
