/*
 * Logs in to the game centre under two persistent data paths in turn and checks that each login
 * answers the device id of the current path and that the two ids differ. LoginUuid hands Login a
 * callback, drains the bridge so that the reply has arrived, and reads the user id from the
 * reply's JSON.
 */
#include "engine/android/java_bridge.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/device/application.h"
#include "support/temp_dir.h"

namespace {
using engine::Application;
using engine::android::GameCenterJava;

struct Received : engine::android::JavaCallback {
  void onReceiveValue(int c, const std::string& v) override {
    std::lock_guard lock(mutex);
    code = c;
    value = v;
  }
  std::mutex mutex;
  // Starts at -1 so that a reply that never came fails the check for 1.
  int code = -1;
  std::string value;
};

std::string LoginUuid() {
  auto got = std::make_shared<Received>();
  GameCenterJava::GetInstance()->Login(*engine::android::CurrentActivity(), got);
  GameCenterJava::Drain();
  std::lock_guard lock(got->mutex);
  EXPECT_EQ(got->code, 1);
  return nlohmann::json::parse(got->value).value("uuid", "");
}

// Two installs are two platform users: the default login answers the install's own
// device id, so installs never share a cloud archive.
TEST(JavaBridgeStandIn, TheDefaultLoginIsTheDevicesOwnUser) {
  GameCenterJava::SetSettingsFile("");
  vesk_test::TempDir first, second;
  Application::SetPersistentDataPath(first.path());
  const std::string a = LoginUuid();
  EXPECT_EQ(a, Application::deviceUniqueIdentifier());
  Application::SetPersistentDataPath(second.path());
  const std::string b = LoginUuid();
  EXPECT_EQ(b, Application::deviceUniqueIdentifier());
  EXPECT_NE(a, b);
  // The path is static state, so it is reset for later tests.
  Application::SetPersistentDataPath("");
}

}  // namespace
