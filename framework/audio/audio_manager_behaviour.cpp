/*
 * Counts uses of audio clips and their bundles, and runs a callback when a one-shot source is
 * nearly finished or has stopped. GetAudioClip raises a clip count and a bundle count together,
 * RemoveAudioClipCache lowers both, and ReleaseAudioClipCache later discards what has reached
 * zero. Timers wait in two queues that Update swaps each frame, and a tag shared with a lookup map
 * lets a timer be cancelled without searching them. The update system at the end drives this, and
 * the kernel accessor creates the component on demand.
 */
#include "framework/audio/audio_manager_behaviour.h"

#include "framework/assets/assets_manager.h"
#include "framework/core/identification.h"
#include "framework/core/kernel_internal_component.h"
#include "framework/core/systems.h"

namespace framework {

VESK_REGISTER_TYPE(AudioManagerBehaviour, WorkBehaviour);

std::map<std::string, int32_t> AudioManagerBehaviour::refBundlesCount;

std::function<engine::AudioClip*(AudioManagerBehaviour*, const std::string&, std::string&)>
    AudioManagerBehaviour::loadClip;
std::function<void(AudioManagerBehaviour*, const std::string&)> AudioManagerBehaviour::removeBundleRef;

void AudioManagerBehaviour::ResetForTests() { refBundlesCount.clear(); }

engine::AudioClip* AudioManagerBehaviour::Load(const std::string& clipName, std::string& bundleName) {
  if (loadClip) return loadClip(this, clipName, bundleName);
  return AssetsManager::GetAsset<engine::AudioClip>(this, clipName, bundleName);
}

void AudioManagerBehaviour::DropBundle(const std::string& bundleName) {
  if (removeBundleRef) {
    removeBundleRef(this, bundleName);
  } else {
    AssetsManager::RemoveBundleRef(this, bundleName);
  }
}

// Each call counts as one use and needs a matching RemoveAudioClipCache. bundleName is also an
// output: a cached clip overwrites it with the bundle it was loaded from.
engine::AudioClip* AudioManagerBehaviour::GetAudioClip(const std::string& clipName, std::string& bundleName) {
  auto it = clipCache.find(clipName);
  bool cached = it != clipCache.end();
  if (cached) {
    it->second.count++;
    bundleName = it->second.bundleName;
  } else {
    engine::AudioClip* clip = Load(clipName, bundleName);
    it = clipCache.insert_or_assign(clipName, CacheClip{clip, 1, bundleName}).first;
  }
  auto counted = refBundlesCount.find(bundleName);
  if (counted != refBundlesCount.end()) {
    counted->second++;
  } else {
    if (cached) {
      // Its bundle was let go since: fetch the clip afresh.
      engine::AudioClip* clip = Load(clipName, bundleName);
      // The count restarts at 1 because earlier uses belonged to the released bundle; a count just
      // raised to 3 would otherwise never fall to zero along with the new bundle count.
      it->second = CacheClip{clip, 1, bundleName};
    }
    refBundlesCount[bundleName] = 1;
  }
  return it->second.clip.Get();
}

void AudioManagerBehaviour::RemoveAudioClipCache(const std::string& clipName) {
  auto it = clipCache.find(clipName);
  if (it == clipCache.end()) return;
  auto counted = refBundlesCount.find(it->second.bundleName);
  if (counted == refBundlesCount.end()) {
    clipCache.erase(it);
    return;
  }
  // Reaching zero unloads nothing here, so a clip played again before the next
  // ReleaseAudioClipCache is served from the cache.
  it->second.count--;
  counted->second--;
}

// With clips A and B in one bundle, A at 0 and B at 1, the bundle count is 1: A's entry goes but
// the bundle stays until B is unused too.
void AudioManagerBehaviour::ReleaseAudioClipCache() {
  for (auto it = clipCache.begin(); it != clipCache.end();) {
    if (it->second.count > 0) {
      ++it;
      continue;
    }
    auto counted = refBundlesCount.find(it->second.bundleName);
    if (counted != refBundlesCount.end() && counted->second <= 0) {
      // Copied because erasing the map node destroys the key that counted->first refers to.
      std::string bundle = counted->first;
      refBundlesCount.erase(counted);
      DropBundle(bundle);
    }
    it = clipCache.erase(it);
  }
}

int64_t AudioManagerBehaviour::AddAudioTimer(engine::AudioSource* source, std::function<void()> action) {
  AudioTimer timer;
  timer.uid = Identification::Generate();
  timer.source = source;
  timer.action = std::move(action);
  engine::AudioClip* clip = source ? source->clip() : nullptr;
  timer.totalSamples = clip ? static_cast<float>(clip->sampleCount()) : 0.0f;
  timer.tag = std::make_shared<Tag>();
  tags[timer.uid] = timer.tag;
  int64_t uid = timer.uid;
  // New timers join the cache queue, so one added from an action cannot disturb the queue Update
  // is walking.
  audioSourceQueueCache.push_back(std::move(timer));
  return uid;
}

void AudioManagerBehaviour::RemoveAudioTimer(int64_t uid) {
  auto it = tags.find(uid);
  // Only marks the timer; Update discards it later without running its action.
  if (it != tags.end()) it->second->isCancel = true;
}

void AudioManagerBehaviour::Update() {
  std::size_t n = audioSourceQueue.size();
  for (std::size_t i = 0; i < n && !audioSourceQueue.empty(); ++i) {
    AudioTimer timer = std::move(audioSourceQueue.front());
    audioSourceQueue.pop_front();
    if (timer.tag->isCancel) {
      tags.erase(timer.uid);
      continue;
    }
    engine::AudioSource* source = timer.source.Get();
    // At 36000 of 48000 samples the ratio is 0.75 and the timer is kept; at 45000 it is 0.9375 and
    // the action runs. A destroyed source, one that is not playing or a zero sample count also
    // ends the wait.
    if (source && timer.totalSamples > 0 && source->timeSamples() / timer.totalSamples < 0.9f && source->isPlaying()) {
      audioSourceQueueCache.push_back(std::move(timer));
      continue;
    }
    // Erased before the action runs, so a RemoveAudioTimer call for this uid from inside it finds
    // nothing.
    tags.erase(timer.uid);
    if (timer.action) timer.action();
  }
  std::swap(audioSourceQueue, audioSourceQueueCache);
}

class AudioManagerBehaviourUpdate : public UpdateSystem<AudioManagerBehaviour> {
 public:
  void Update(AudioManagerBehaviour* self) override { self->Update(); }
};
KERNEL_SYSTEM(AudioManagerBehaviourUpdate);

AudioManagerBehaviour* KernelInternalComponent::GetAudioManagerBehaviour() {
  // Made once per host; made again only if something disposed it.
  if (!audioManagerBehaviourMade || GetWorkBehaviourComponent<AudioManagerBehaviour>() != audioManagerBehaviour) {
    audioManagerBehaviour = AddComponent<AudioManagerBehaviour>();
    audioManagerBehaviourMade = true;
  }
  return audioManagerBehaviour;
}

}  // namespace framework
