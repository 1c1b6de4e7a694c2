#pragma once
// Curves as template fields: {"keys": [[time, value, inTangent, outTangent], ...],
// "preWrapMode": n, "postWrapMode": n}. Include before declaring a curve field.
#include "engine/anim/animation_curve.h"
#include "engine/templates/serialized_field.h"

namespace engine {

// A curve's keys as [[time, value, inTangent, outTangent], ...] (also in animator
// controllers); entries without a time and a value are skipped.
inline nlohmann::json KeysToJson(const std::vector<Keyframe>& keys) {
  nlohmann::json out = nlohmann::json::array();
  for (const Keyframe& k : keys) out.push_back({k.time, k.value, k.inTangent, k.outTangent});
  return out;
}
inline std::vector<Keyframe> KeysFromJson(const nlohmann::json& list) {
  std::vector<Keyframe> keys;
  if (!list.is_array()) return keys;
  for (const nlohmann::json& k : list) {
    if (!k.is_array() || k.size() < 2 || !k[0].is_number() || !k[1].is_number()) continue;
    Keyframe key(k[0].get<float>(), k[1].get<float>());
    if (k.size() > 2 && k[2].is_number()) key.inTangent = k[2].get<float>();
    if (k.size() > 3 && k[3].is_number()) key.outTangent = k[3].get<float>();
    keys.push_back(key);
  }
  return keys;
}

template <>
struct FieldCodec<AnimationCurve> {
  static nlohmann::json Save(const AnimationCurve& c, TemplateWriter&) {
    return {{"keys", KeysToJson(c.keys())},
            {"preWrapMode", static_cast<int>(c.preWrapMode)},
            {"postWrapMode", static_cast<int>(c.postWrapMode)}};
  }
  static void Load(AnimationCurve& c, const nlohmann::json& j, TemplateReader&) {
    if (!j.is_object()) return;
    c.SetKeys(KeysFromJson(j.value("keys", nlohmann::json())));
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
