/*
 * Starts sounds, keeps a record of each under a uid, and ends them. Play picks or creates an audio
 * source, fills it and stores the record in sourceCache; a one-shot also gets a timer that calls
 * Release when it ends, while a loop lasts until it is stopped. Stop halts the source and its
 * timer and then goes through Release, which gives back the clip and destroys or pools the source.
 * Pause, resume and mute calls leave the records alone and act on the live sources that match a
 * type, a clip name or a uid.
 */
#include "framework/audio/audio_manager.h"

#include <vector>

#include "framework/audio/audio_manager_behaviour.h"
#include "framework/core/identification.h"
#include "framework/core/kernel_internal_component.h"
#include "framework/pool/object_management.h"

namespace framework {

bool AudioManager::enableSound = true;
bool AudioManager::enableMusic = true;
float AudioManager::musicVolume = 1.0f;
float AudioManager::sfxVolume = 1.0f;
std::map<int64_t, AudioInfo> AudioManager::sourceCache;
// Clip names now playing with the repeat check on. Play refuses a name found here, and Release
// takes it out again.
std::set<std::string> AudioManager::repeatCahce;
engine::Ref<engine::GameObject> AudioManager::audioNode;
// Finished one-shot sources, still attached to the audio node, silenced and without a clip. An
// entry may have died with its node, so readers test it first.
std::deque<engine::Ref<engine::AudioSource>> AudioManager::simpleAudioPool;

namespace {

// For starting or changing sounds, where a missing host is an error. Cleanup uses BehaviourIfAny
// instead, so that sounds can still be released once the host is gone.
AudioManagerBehaviour* Manager() {
  KernelInternalComponent* host = KernelInternalComponent::Alive() ? KernelInternalComponent::instance : nullptr;
  if (!host) throw std::runtime_error("the framework host is missing: no sound can play");
  return host->GetAudioManagerBehaviour();
}

AudioManagerBehaviour* BehaviourIfAny() {
  return KernelInternalComponent::Alive() ? KernelInternalComponent::instance->GetAudioManagerBehaviour() : nullptr;
}

// `act` must not add or remove records, because the map is being walked. Stopping does remove them
// and goes through StopMatching.
template <class Match, class Act>
void ForEach(Match match, Act act) {
  for (auto& [uid, info] : AudioManager::sourceCache) {
    if (!match(info)) continue;
    if (engine::AudioSource* s = info.audioSource.Get()) act(s);
  }
}

auto All() {
  return [](const AudioInfo&) { return true; };
}
auto OfType(AudioType t) {
  return [t](const AudioInfo& i) { return i.type == t; };
}
auto OfClip(const std::string& n) {
  return [n](const AudioInfo& i) { return i.clipName == n; };
}
auto OfClipAndType(const std::string& n, AudioType t) {
  return [n, t](const AudioInfo& i) { return i.clipName == n && i.type == t; };
}

void PauseSource(engine::AudioSource* s) { s->Pause(); }
void ResumeSource(engine::AudioSource* s) { s->UnPause(); }
void MuteSource(engine::AudioSource* s) { s->SetMute(true); }
void UnMuteSource(engine::AudioSource* s) { s->SetMute(false); }

// The one sound of that uid, if any.
template <class Act>
void ForUid(int64_t uid, Act act) {
  auto it = AudioManager::sourceCache.find(uid);
  if (it == AudioManager::sourceCache.end()) return;
  if (engine::AudioSource* s = it->second.audioSource.Get()) act(s);
}

// The node of the listener and the plain sources; made at the scene root when the
// game has not placed it yet, so a sound never meets a missing node.
engine::GameObject* AudioNode() {
  if (!AudioManager::audioNode) AudioManager::InitAudioListener(nullptr);
  return AudioManager::audioNode.Get();
}

}  // namespace

// Creates the node on the first call only; later calls just move it. A null transform leaves it
// where it is.
void AudioManager::InitAudioListener(engine::Transform* transform) {
  if (!audioNode) {
    engine::GameObject* node = engine::GameObject::Create("AudioNode");
    node->AddComponent<engine::AudioListener>();
    audioNode = node;
  }
  SetAudioListener(transform);
}

void AudioManager::SetAudioListener(engine::Transform* transform) {
  if (!audioNode || !transform) return;
  audioNode->transform()->SetParent(transform, false);
}

int64_t AudioManager::PlayClip(AudioType audioType, const std::string& clipName, float volume, float pitch, bool loop,
                               bool repeatCheck) {
  return Play(audioType, clipName, false, nullptr, {}, volume, pitch, loop, repeatCheck);
}

int64_t AudioManager::PlayClip(AudioType audioType, const std::string& clipName, engine::Vector3 position, float volume,
                               float pitch, bool loop, bool repeatCheck) {
  return Play(audioType, clipName, true, nullptr, position, volume, pitch, loop, repeatCheck);
}

int64_t AudioManager::PlayClip(AudioType audioType, const std::string& clipName, engine::Transform* transform,
                               engine::Vector3 position, float volume, float pitch, bool loop, bool repeatCheck) {
  return Play(audioType, clipName, true, transform, position, volume, pitch, loop, repeatCheck);
}

// Returns the new uid, or -1 when the sound is refused. A positioned sound gets a node of its own,
// and a plain one plays from a source on the shared audio node.
int64_t AudioManager::Play(AudioType audioType, const std::string& clipName, bool positioned,
                           engine::Transform* parent, engine::Vector3 position, float volume, float pitch, bool loop,
                           bool repeatCheck) {
  bool enabled = audioType == AudioType::Music ? enableMusic : enableSound;
  // With its category off, a one-shot is dropped but a loop starts muted. Music started while
  // music is off can thus be heard as soon as SetMusicEnable(true) unmutes it.
  if (!enabled && !loop) return -1;
  bool mute = !enabled;
  // The insert both tests and marks the name. It follows the check above, so a sound refused there
  // leaves no mark.
  if (repeatCheck && !repeatCahce.insert(clipName).second) return -1;

  int64_t uid = Identification::Generate();
  AudioManagerBehaviour* behaviour = Manager();
  std::string bundleName;
  engine::AudioClip* clip = nullptr;
  try {
    clip = behaviour->GetAudioClip(clipName, bundleName);
  } catch (...) {
    // Nothing plays: the name must not stay marked, or it could never play again.
    if (repeatCheck) repeatCahce.erase(clipName);
    throw;
  }

  engine::AudioSource* source = nullptr;
  if (positioned) {
    engine::GameObject* play = engine::GameObject::Create("AudioPlay", parent);
    play->transform()->SetPosition(position);
    source = play->AddComponent<engine::AudioSource>();
  } else {
    // Takes the first pooled source still alive, discarding dead entries on the way. Loops skip
    // the pool and get a fresh source, which Release later destroys.
    while (!loop && !source && !simpleAudioPool.empty()) {
      source = simpleAudioPool.front().Get();
      simpleAudioPool.pop_front();
    }
    if (!source) source = AudioNode()->AddComponent<engine::AudioSource>();
  }
  // Every setting is written again, because a pooled source comes back with volume 0 and muted.
  source->SetClip(clip);
  source->SetLoop(loop);
  source->SetVolume(volume);
  source->SetPitch(pitch);
  source->SetMute(mute);
  source->Play();

  AudioInfo info;
  info.type = audioType;
  info.clipName = clipName;
  info.bundleName = bundleName;
  info.volume = volume;
  info.pitch = pitch;
  info.disallowRepeat = repeatCheck;
  info.is3D = positioned;
  info.audioSource = source;
  // The timer holds the uid and not the record, so firing for a sound already gone is a no-op in
  // Release. Loops keep timerUID at 0, and the other methods read 0 as "this is a loop".
  if (!loop) info.timerUID = behaviour->AddAudioTimer(source, [uid] { Release(uid); });
  sourceCache[uid] = std::move(info);
  return uid;
}

// Ends the record of a sound; an unknown uid is ignored. It does not stop the source or cancel the
// timer, which is why callers that end a sound early use Stop.
void AudioManager::Release(int64_t uid) {
  auto it = sourceCache.find(uid);
  if (it == sourceCache.end()) return;
  AudioInfo& info = it->second;
  if (info.disallowRepeat) repeatCahce.erase(info.clipName);
  // Gives back the clip that Play or ModifyClip obtained under this name.
  if (AudioManagerBehaviour* b = BehaviourIfAny()) b->RemoveAudioClipCache(info.clipName);
  if (engine::AudioSource* s = info.audioSource.Get()) {
    if (info.is3D) {
      // The node was made for this sound alone, so it goes as a whole.
      ObjectManagement::Destroy(s->gameObject());
    } else if (info.timerUID == 0) {
      // A plain loop loses only its source component, as the node is shared with the listener and
      // other sounds.
      engine::Object::Destroy(s);
    } else {
      s->SetClip(nullptr);
      s->SetLoop(false);
      s->SetVolume(0);
      s->SetPitch(1);
      s->SetMute(true);
      simpleAudioPool.push_back(s);
    }
  }
  // Last, because `info` refers into this record.
  sourceCache.erase(it);
}

namespace {
// Collects the uids before stopping anything: Stop erases from sourceCache, which would invalidate
// the iterator of the walk.
template <class Match>
void StopMatching(Match match) {
  std::vector<int64_t> uids;
  for (auto& [uid, info] : AudioManager::sourceCache) {
    if (match(info)) uids.push_back(uid);
  }
  for (int64_t uid : uids) AudioManager::Stop(uid);
}
}  // namespace

void AudioManager::Stop(const std::string& clipName) { StopMatching(OfClip(clipName)); }
void AudioManager::Stop(const std::string& clipName, AudioType audioType) {
  StopMatching(OfClipAndType(clipName, audioType));
}
void AudioManager::StopAll() { StopMatching(All()); }

void AudioManager::Stop(int64_t clipUID) {
  auto it = sourceCache.find(clipUID);
  if (it == sourceCache.end()) return;
  if (engine::AudioSource* s = it->second.audioSource.Get()) s->Stop();
  if (it->second.timerUID != 0) {
    // Cancelled before the record goes, since timerUID is stored only there.
    if (AudioManagerBehaviour* b = BehaviourIfAny()) b->RemoveAudioTimer(it->second.timerUID);
  }
  Release(clipUID);
}

// Swaps the clip of a running loop under the same uid. An unknown uid or a sound with a timer
// gives false, as the timer was set up for the old clip.
bool AudioManager::ModifyClip(int64_t id, const std::string& clipName, float volume, float pitch) {
  auto it = sourceCache.find(id);
  if (it == sourceCache.end() || it->second.timerUID != 0) return false;
  AudioManagerBehaviour* b = Manager();
  b->RemoveAudioClipCache(it->second.clipName);
  std::string bundleName;
  engine::AudioClip* clip = b->GetAudioClip(clipName, bundleName);
  AudioInfo& info = it->second;
  // The record must carry the new name, or Release would later give back the wrong clip and calls
  // by name would miss this sound.
  info.clipName = clipName;
  info.bundleName = bundleName;
  if (engine::AudioSource* s = info.audioSource.Get()) {
    // Carries the mute state over, so changing the track while music is off stays silent.
    bool mute = s->mute();
    s->SetClip(clip);
    s->SetVolume(volume);
    s->SetPitch(pitch);
    s->SetMute(mute);
    s->Play();
  }
  return true;
}

// Pause, resume, mute and unmute each come in the same five forms: everything, a type, a clip
// name, a name within a type, and one uid. When nothing matches, nothing happens.
void AudioManager::Pause() { ForEach(All(), PauseSource); }
void AudioManager::Pause(AudioType audioType) { ForEach(OfType(audioType), PauseSource); }
void AudioManager::Pause(const std::string& clipName) { ForEach(OfClip(clipName), PauseSource); }
void AudioManager::Pause(const std::string& clipName, AudioType audioType) {
  ForEach(OfClipAndType(clipName, audioType), PauseSource);
}
void AudioManager::Pause(int64_t clipUID) { ForUid(clipUID, PauseSource); }
void AudioManager::Resume() { ForEach(All(), ResumeSource); }
void AudioManager::Resume(AudioType audioType) { ForEach(OfType(audioType), ResumeSource); }
void AudioManager::Resume(const std::string& clipName) { ForEach(OfClip(clipName), ResumeSource); }
void AudioManager::Resume(const std::string& clipName, AudioType audioType) {
  ForEach(OfClipAndType(clipName, audioType), ResumeSource);
}
void AudioManager::Resume(int64_t clipUID) { ForUid(clipUID, ResumeSource); }
void AudioManager::Mute() { ForEach(All(), MuteSource); }
void AudioManager::Mute(AudioType audioType) { ForEach(OfType(audioType), MuteSource); }
void AudioManager::Mute(const std::string& clipName) { ForEach(OfClip(clipName), MuteSource); }
void AudioManager::Mute(const std::string& clipName, AudioType audioType) {
  ForEach(OfClipAndType(clipName, audioType), MuteSource);
}
void AudioManager::Mute(int64_t clipUID) { ForUid(clipUID, MuteSource); }
void AudioManager::UnMute() { ForEach(All(), UnMuteSource); }
void AudioManager::UnMute(AudioType audioType) { ForEach(OfType(audioType), UnMuteSource); }
void AudioManager::UnMute(const std::string& clipName) { ForEach(OfClip(clipName), UnMuteSource); }
void AudioManager::UnMute(const std::string& clipName, AudioType audioType) {
  ForEach(OfClipAndType(clipName, audioType), UnMuteSource);
}
void AudioManager::UnMute(int64_t clipUID) { ForUid(clipUID, UnMuteSource); }

// The flag decides for sounds started later, the mute for those already playing. Enabling unmutes
// all music, including a track that was muted on its own.
void AudioManager::SetMusicEnable(bool value) {
  enableMusic = value;
  if (value) {
    UnMute(AudioType::Music);
  } else {
    Mute(AudioType::Music);
  }
}

void AudioManager::SetSoundEnable(bool value) {
  enableSound = value;
  if (value) {
    UnMute(AudioType::Sound);
  } else {
    Mute(AudioType::Sound);
  }
}

// Frees what is kept for reuse: cached clips through the behaviour, then the pooled sources.
// Sounds still in sourceCache keep their sources.
void AudioManager::ReleaseIdleAudioSource() {
  if (AudioManagerBehaviour* b = BehaviourIfAny()) b->ReleaseAudioClipCache();
  while (!simpleAudioPool.empty()) {
    engine::AudioSource* s = simpleAudioPool.front().Get();
    simpleAudioPool.pop_front();
    if (s) ObjectManagement::Destroy(s);
  }
}

// Forgets the records without stopping or destroying any source. Dropping the node reference makes
// the next plain sound create a new audio node.
void AudioManager::ResetForTests() {
  enableSound = enableMusic = true;
  sourceCache.clear();
  repeatCahce.clear();
  simpleAudioPool.clear();
  audioNode.Reset();
  AudioManagerBehaviour::ResetForTests();
}

}  // namespace framework
