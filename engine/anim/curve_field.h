#pragma once
// Curves as template fields: {"keys": [[time, value, inTangent, outTangent], ...],
// "preWrapMode": n, "postWrapMode": n}. Include before declaring a curve field.
#include "engine/anim/animation_curve.h"
#include "engine/templates/serialized_field.h"

namespace engine {

template <>
struct FieldCodec<AnimationCurve> {
  static nlohmann::json Save(const AnimationCurve& c, TemplateWriter&) {
    nlohmann::json keys = nlohmann::json::array();
    for (const Keyframe& k : c.keys()) keys.push_back({k.time, k.value, k.inTangent, k.outTangent});
    return {{"keys", keys}, {"preWrapMode", static_cast<int>(c.preWrapMode)}, {"postWrapMode", static_cast<int>(c.postWrapMode)}};
  }
  static void Load(AnimationCurve& c, const nlohmann::json& j, TemplateReader&) {
    if (!j.is_object()) return;
    std::vector<Keyframe> keys;
    if (auto it = j.find("keys"); it != j.end() && it->is_array()) {
      for (const nlohmann::json& k : *it) {
        if (!k.is_array() || k.size() < 2 || !k[0].is_number() || !k[1].is_number()) continue;
        Keyframe key(k[0].get<float>(), k[1].get<float>());
        if (k.size() > 2 && k[2].is_number()) key.inTangent = k[2].get<float>();
        if (k.size() > 3 && k[3].is_number()) key.outTangent = k[3].get<float>();
        keys.push_back(key);
      }
    }
    c.SetKeys(std::move(keys));
    auto mode = [&j](const char* name) {
      auto it = j.find(name);
      int m = (it != j.end() && it->is_number_integer()) ? it->get<int>() : 0;
      return m == 1 ? WrapMode::Loop : (m == 2 ? WrapMode::PingPong : WrapMode::Clamp);
    };
    c.preWrapMode = mode("preWrapMode");
    c.postWrapMode = mode("postWrapMode");
  }
};

}  // namespace engine
