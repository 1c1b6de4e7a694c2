#pragma once
// Sits on an animated object of the home page: when the animator's clip `clipName`
// passes `eventTime` seconds, the open home page rewrites its idle counter.
#include <string>

#include "engine/core/ref.h"
#include "framework/animation/animation_event.h"
#include "framework/core/ui_behaviour.h"

namespace lobby {

class MainAnimCall : public framework::UIBehaviour {
 public:
  std::string clipName;
  float eventTime = 0;

  void OnCreate() override;
  void updataGold();

 private:
  engine::Ref<framework::AnimationEvent> events_;
};

}  // namespace lobby
