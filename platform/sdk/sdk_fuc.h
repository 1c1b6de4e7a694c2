#pragma once
// The facade's static entry points. Which implementation Instance is comes from the
// platform setting "facade": the Android implementation (over the bridge stand-in,
// so the real protocol runs) or the desktop simulation for development runs.
#include <memory>

#include "platform/sdk/sdk_mobile.h"

namespace platform {

class SdkFuc : public SdkMobile {
 public:
  // Once, before the first scene loads.
  static void Init();
  static SdkBase* Instance;
  // Drops the facade and the server client, before the engine they run on goes.
  static void Shutdown();

 private:
  static std::unique_ptr<SdkBase> owned_;
};

}  // namespace platform
