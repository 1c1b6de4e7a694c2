/*
 * Chooses and owns the one facade that the game reaches through Instance between Init and
 * Shutdown.
 */
#include "platform/sdk/sdk_fuc.h"

#include "platform/scheduler/per_frame_callbacker.h"
#include "platform/sdk/sdk_editor.h"
#include "platform/server/orvik_service.h"
#include "platform/settings/platform_setting.h"

namespace platform {

SdkBase* SdkFuc::Instance = nullptr;
std::unique_ptr<SdkBase> SdkFuc::owned_;

void SdkFuc::Init() {
  SdkBase::Log("SDK初始化开始");
  if (holder) return;
  // Set before the facade is built, because the SdkMobile constructor passes holder to the server
  // client. A set holder also makes later calls return early.
  holder = PerFrameCallbacker::Instance();
  if (PlatformSetting::Current().facade == "editor") {
    owned_ = std::make_unique<SdkEditor>();
  } else {
    owned_ = std::make_unique<SdkFuc>();
  }
  Instance = owned_.get();
}

void SdkFuc::Shutdown() {
  Instance = nullptr;
  owned_.reset();
  holder = nullptr;
  OrvikService::Shutdown();
}

}  // namespace platform
