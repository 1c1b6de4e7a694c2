#pragma once
// A save store on a manual clock for the progress, pass and store rules: an engine
// with the framework, a temporary data folder, a fresh DataBase (not loaded, so
// every record starts at its defaults), tables a test fills in, a fixed time zone
// (UTC+8) and a seeded random source. A fake facade records analytics events and
// cloud uploads.
#include <memory>
#include <string>
#include <vector>

#include "data/store/data_base.h"
#include "data/tables/config_handle.h"
#include "engine/core/random.h"
#include "engine/device/application.h"
#include "engine/text/date_time.h"
#include "framework/net/runtime.h"
#include "framework/save/file_helper.h"
#include "framework/time/framework_fixture.h"
#include "platform/sdk/sdk_fuc.h"
#include "support/temp_dir.h"
#include "tests/data/store/quiet_sdk.h"

namespace vesk_test {

class RecordingSdk : public QuietSdk {
 public:
  std::vector<std::string> events;
  std::vector<platform::EventLabel> labels;
  int uploads = 0;

  void LogEvent(const std::string& eventId, const platform::EventLabel* label) override {
    events.push_back(eventId);
    labels.push_back(label ? *label : platform::EventLabel{});
  }
  void SaveToCloud(const std::string&, platform::ResultCallback callback) override {
    ++uploads;
    if (callback) callback(1, "");
  }
};

class ProgressWorld : public FrameworkTest {
 protected:
  static constexpr int64_t kZone = 8 * 3600;

  ProgressWorld() {
    engine::Application::SetPersistentDataPath(dir_.path());
    framework::Runtime::Refresh();
    framework::Time::SetTimeZone(std::make_shared<framework::OffsetTimeZone>(kZone));
    engine::Random::InitState(12345);
    savedSdk_ = platform::SdkFuc::Instance;
    platform::SdkFuc::Instance = &sdk_;
    db_ = framework::Create<data::DataBase>();
    db_->InitDataPath();
  }
  ~ProgressWorld() override {
    framework::FileHelper::Shutdown();
    platform::SdkFuc::Instance = savedSdk_;
  }

  // Loads the tables a test made.
  static void UseTables(data::Table::Config& config) {
    if (config.Consts.empty()) config.Consts.emplace_back();
    config.BuildIndexes();
    ASSERT_TRUE(data::ConfigHandle::DeserializeData(data::Table::WriteConfigFile(config)));
  }
  // Sets the device clock to a local (UTC+8) date and time.
  void SetLocal(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    clock().SetUnixMillis((engine::DateTime(y, mo, d, h, mi, s).ToUnixSeconds() - kZone) * 1000);
  }
  static int64_t Local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return engine::DateTime(y, mo, d, h, mi, s).ToUnixSeconds() - kZone;
  }
  void Advance(int64_t seconds) { clock().SetUnixMillis(clock().UnixMillis() + seconds * 1000); }
  data::DataBase::DataSave& save() { return db_->GetData(); }

  TempDir dir_;
  RecordingSdk sdk_;
  platform::SdkBase* savedSdk_ = nullptr;
  std::shared_ptr<data::DataBase> db_;
};

}  // namespace vesk_test
