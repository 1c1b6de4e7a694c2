#pragma once
// An engine with the platform scheduler, settings pointing at a local game server
// started in the test, and a way to step frames until answers arrive.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/android/java_bridge.h"
#include "engine/device/application.h"
#include "engine/net/web_request.h"
#include "platform/scheduler/per_frame_callbacker.h"
#include "platform/sdk/sdk_fuc.h"
#include "platform/server/orvik_service.h"
#include "platform/settings/platform_setting.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"
#include "tools/game_server/game_server.h"

namespace vesk_test {

// Records a facade or server answer: its code, its text and how often it came.
struct Answer {
  int code = -100;
  std::string text;
  int calls = 0;
  platform::ResultCallback Cb() {
    return [this](int c, const std::string& t) {
      code = c;
      text = t;
      ++calls;
    };
  }
};

class PlatformTest : public EngineTest {
 protected:
  void SetUp() override {
    engine::Application::SetPersistentDataPath(dir_.path());
    settings_.facade = "mobile";
    settings_.gameId = "vesk01";
    settings_.gameKey = "3f9a1c7e5b2d4f608e1a9c3b7d5f2e40";
    settings_.desIv = "1a2b3c4d5e6f7081";
    settings_.rankingId = "vesk-main";
    vesk_tools::GameServerConfig cfg{settings_.gameId, settings_.gameKey, settings_.desIv, dir_ / "server"};
    server_ = std::make_unique<vesk_tools::GameServer>(cfg);
    ASSERT_GT(server_->Start(), 0);
    settings_.serverDomestic = settings_.serverOverseas = server_->BaseUrl();
    platform::PlatformSetting::Set(settings_);
    engine::android::GameCenterJava::SetSettingsFile("");
  }
  void TearDown() override {
    engine::android::GameCenterJava::Drain();
    platform::SdkFuc::Shutdown();
    platform::OrvikService::Shutdown();
    EngineTest::TearDown();
    server_.reset();
    engine::Application::SetPersistentDataPath("");
  }
  // Steps frames (letting the network and the bridge answer) until done() or a limit.
  // Request timeouts run on the stepped clock: a loaded machine's local server may
  // need many frames, so the bound is generous and the settings keep their 15 s.
  // Between frames without network activity a moment passes, for the answers being
  // read off the main thread.
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 3000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      engine::android::GameCenterJava::Drain();
      if (engine::WebRequest::runningCount() > 0) {
        engine::WebRequest::WaitForActivity(5);
      } else {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
      Step();
    }
    return done();
  }
  void StartOrvik() {
    platform::OrvikService::Init(platform::PerFrameCallbacker::Instance(), true, settings_.gameId, settings_.gameKey,
                                 "0");
  }

  TempDir dir_;
  platform::PlatformSetting settings_;
  std::unique_ptr<vesk_tools::GameServer> server_;
};

}  // namespace vesk_test
