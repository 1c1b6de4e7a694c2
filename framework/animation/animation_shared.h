#pragma once
// Clip tables of models baked into frames, one store per Kernel: each model's table
// is read once and shared by every object that plays it.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "framework/core/component.h"

namespace framework {

struct BakedClip {
  int32_t id = 0;          // unique within its model
  int32_t beganFrame = 0;  // first baked frame
  int32_t endFrame = 0;    // last baked frame (data only)
  bool isLoop = false;
  float length = 0;  // seconds
};

struct BakedInfo {
  std::map<std::string, BakedClip> clips;
};

class AnimationShared : public WorkBehaviour {
 public:
  // Reads the baked-data asset named by the hash's decimal text, once per hash.
  // A table that cannot be read throws std::runtime_error to the caller.
  void LoadClip(int32_t hash);
  // The table in the asset's bytes: a JSON object {"clips": {name: {"id", "beganFrame",
  // "endFrame", "isLoop", "length"}}}. Only these fields are read; anything else in
  // the data is ignored, and a malformed table throws std::runtime_error.
  static BakedInfo SerializeData(const std::string& bytes);
  const BakedClip* GetClip(int32_t hash, const std::string& name) const;
  const std::map<std::string, BakedClip>* GetClips(int32_t hash) const;

  // Where the bytes come from: the asset manager's text asset, with this store as
  // the bundle owner. Tests install their own source.
  static std::function<std::string(AnimationShared* owner, const std::string& assetName)> loadBytes;
  static std::string LoadFromAssets(AnimationShared* owner, const std::string& assetName);

  std::map<int32_t, BakedInfo> _clips;
};

}  // namespace framework
