/*
 * Reads baked clip tables by hash and hands out pointers into them. LoadClip fetches the bytes
 * through loadBytes, has SerializeData check and convert them, and stores the result; the getters
 * only look up, so they return null until a load has succeeded. Adding further tables does not
 * move existing map entries, so pointers already handed out stay valid.
 */
#include "framework/animation/animation_shared.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/assets/assets.h"
#include "framework/assets/assets_manager.h"
#include "framework/core/kernel_internal_component.h"

namespace framework {

VESK_REGISTER_TYPE(AnimationShared, WorkBehaviour);

AnimationShared* KernelInternalComponent::GetAnimationShared() {
  // The flag, not the pointer, decides, so the component is added on the first request only.
  if (!animationSharedMade) {
    animationShared = AddComponent<AnimationShared>();
    animationSharedMade = true;
  }
  return animationShared;
}

std::function<std::string(AnimationShared*, const std::string&)> AnimationShared::loadBytes =
    &AnimationShared::LoadFromAssets;

std::string AnimationShared::LoadFromAssets(AnimationShared* owner, const std::string& assetName) {
  engine::TextAsset* asset = AssetsManager::GetAsset<engine::TextAsset>(owner, assetName);
  if (!asset) throw std::runtime_error("baked animation data " + assetName + " not found");
  return asset->bytes;
}

// Hash 42 reads the asset named "42". The table is stored only after parsing succeeds, so a failed
// load leaves no entry and the next call tries again.
void AnimationShared::LoadClip(int32_t hash) {
  if (_clips.count(hash)) return;
  BakedInfo info = SerializeData(loadBytes(this, std::to_string(hash)));
  _clips.emplace(hash, std::move(info));
}

BakedInfo AnimationShared::SerializeData(const std::string& bytes) {
  using nlohmann::json;
  // The false argument turns off the parser's own exceptions; bad text comes back as a discarded
  // value and leaves through the runtime_error below.
  json doc = json::parse(bytes, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("clips") || !doc["clips"].is_object()) {
    throw std::runtime_error("baked animation data is not a clip table");
  }
  BakedInfo info;
  for (const auto& entry : doc["clips"].items()) {
    const std::string& name = entry.key();
    const json& c = entry.value();
    // Checks presence before type, since indexing a const json object with a missing key is
    // undefined. The reference returned points into doc.
    auto need = [&](const char* key, bool (json::*is)() const noexcept) -> const json& {
      if (!c.is_object() || !c.contains(key) || !(c[key].*is)()) {
        throw std::runtime_error("baked clip " + name + " lacks " + key);
      }
      return c[key];
    };
    auto int32 = [&](const char* key) {
      const json& v = need(key, &json::is_number_integer);
      auto n = v.get<int64_t>();
      // Checked before narrowing: 3000000000 throws instead of wrapping to a negative number.
      if (n < INT32_MIN || n > INT32_MAX) throw std::runtime_error("baked clip " + name + " has a bad " + key);
      return static_cast<int32_t>(n);
    };
    BakedClip clip;
    clip.id = int32("id");
    clip.beganFrame = int32("beganFrame");
    clip.endFrame = int32("endFrame");
    clip.isLoop = need("isLoop", &json::is_boolean).get<bool>();
    // Accepts whole numbers too, so 2 and 2.0 both work, while the integer fields reject 2.0.
    clip.length = need("length", &json::is_number).get<float>();
    info.clips.emplace(name, clip);
  }
  return info;
}

// Null covers both an unloaded table and an unknown name.
const BakedClip* AnimationShared::GetClip(int32_t hash, const std::string& name) const {
  const auto* clips = GetClips(hash);
  if (!clips) return nullptr;
  auto it = clips->find(name);
  return it == clips->end() ? nullptr : &it->second;
}

const std::map<std::string, BakedClip>* AnimationShared::GetClips(int32_t hash) const {
  auto it = _clips.find(hash);
  return it == _clips.end() ? nullptr : &it->second.clips;
}

}  // namespace framework
