#pragma once
// The framework host: added beside the Kernel, it makes each framework service on
// first request as one of its child components. Each getter is defined with its
// service.
#include "framework/core/kernel_behaviour.h"

namespace framework {

class ObjectPoolBehaviour;
class AudioManagerBehaviour;
class UIManagerBehaviour;
class TimerBehaviour;
class SessionBehaviour;
class ThreadDispatcherBehaviour;
class AnimationShared;

class KernelInternalComponent : public KernelBehaviour {
 public:
  KernelInternalComponent();
  ~KernelInternalComponent() override;

  static KernelInternalComponent* instance;
  // Whether the host exists and its scene object was not destroyed.
  static bool Alive();

  ObjectPoolBehaviour* GetObjectPoolBehaviour();
  AudioManagerBehaviour* GetAudioManagerBehaviour();
  UIManagerBehaviour* GetUIManagerBehaviour();
  TimerBehaviour* GetTimerBehaviour();
  SessionBehaviour* GetSessionBehaviour();
  ThreadDispatcherBehaviour* GetThreadDispatcherBehaviour();
  AnimationShared* GetAnimationShared();

  ObjectPoolBehaviour* objectPoolBehaviour = nullptr;
  bool objectPoolBehaviourMade = false;
  AudioManagerBehaviour* audioManagerBehaviour = nullptr;
  bool audioManagerBehaviourMade = false;
  UIManagerBehaviour* uiManagerBehaviour = nullptr;
  bool uiManagerBehaviourMade = false;
  TimerBehaviour* timerBehaviour = nullptr;
  bool timerBehaviourMade = false;
  SessionBehaviour* sessionBehaviour = nullptr;
  bool sessionBehaviourMade = false;
  ThreadDispatcherBehaviour* threadDispatcherBehaviour = nullptr;
  bool threadDispatcherBehaviourMade = false;
  AnimationShared* animationShared = nullptr;
  bool animationSharedMade = false;
};

}  // namespace framework
