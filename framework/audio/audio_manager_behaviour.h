#pragma once
// The clip cache and the release timers of one-shot sounds. One per Kernel; it
// owns the bundle references of every clip it loads.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/assets/assets.h"
#include "engine/audio/audio_source.h"
#include "framework/core/component.h"

namespace framework {

class AudioManagerBehaviour : public WorkBehaviour {
 public:
  struct CacheClip {
    engine::Ref<engine::AudioClip> clip;
    int32_t count = 0;
    std::string bundleName;
  };
  struct Tag {
    bool isCancel = false;
  };
  struct AudioTimer {
    int64_t uid = 0;
    engine::Ref<engine::AudioSource> source;
    std::function<void()> action;
    float totalSamples = 0;
    std::shared_ptr<Tag> tag;
  };

  std::map<std::string, CacheClip> clipCache;
  // Sound uses per bundle; shared by every instance for the life of the process.
  static std::map<std::string, int32_t> refBundlesCount;
  std::deque<AudioTimer> audioSourceQueue;
  std::deque<AudioTimer> audioSourceQueueCache;
  std::map<int64_t, std::shared_ptr<Tag>> tags;

  engine::AudioClip* GetAudioClip(const std::string& clipName, std::string& bundleName);
  void RemoveAudioClipCache(const std::string& clipName);
  void ReleaseAudioClipCache();
  int64_t AddAudioTimer(engine::AudioSource* source, std::function<void()> action);
  void RemoveAudioTimer(int64_t uid);
  void Update();

  // Clips come from the asset manager with this behaviour as owner, and their
  // bundle references are dropped there, unless these are set (to observe them).
  static std::function<engine::AudioClip*(AudioManagerBehaviour* owner, const std::string& clipName,
                                          std::string& bundleName)>
      loadClip;
  static std::function<void(AudioManagerBehaviour* owner, const std::string& bundleName)> removeBundleRef;
  static void ResetForTests();

 private:
  engine::AudioClip* Load(const std::string& clipName, std::string& bundleName);
  void DropBundle(const std::string& bundleName);
};

}  // namespace framework
