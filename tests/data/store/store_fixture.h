#pragma once
// A save store on a fresh engine with a Kernel, the save folder in a temporary
// folder, hand-made design tables and a facade whose cloud answers the test gives.
#include <gtest/gtest.h>

// Tests fill table rows with designated initialisers naming only what they use.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/store/data_base.h"
#include "data/tables/config_handle.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/device/application.h"
#include "engine/device/player_prefs.h"
#include "framework/core/kernel.h"
#include "framework/net/runtime.h"
#include "framework/save/file_helper.h"
#include "platform/sdk/sdk_fuc.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"
#include "tests/data/store/quiet_sdk.h"

namespace vesk_test {

class FakeCloud : public QuietSdk {
 public:
  void SaveToCloud(const std::string& data, platform::ResultCallback callback) override {
    uploads.push_back(data);
    pending.push_back(std::move(callback));
  }

  // Answers the oldest upload still waiting.
  void Answer(int code) {
    ASSERT_FALSE(pending.empty());
    auto callback = std::move(pending.front());
    pending.erase(pending.begin());
    if (callback) callback(code, "");
  }

  std::vector<std::string> uploads;
  std::vector<platform::ResultCallback> pending;
};

class StoreTest : public EngineTest {
 protected:
  StoreTest() {
    engine::Application::SetPersistentDataPath(dir_.path());
    framework::Runtime::Refresh();
    engine::GameObject::Create("Canvas")->AddComponent<framework::Kernel>();
    engine::Random::SetSource(std::make_shared<engine::RandomSource>(7));
    platform::SdkFuc::Instance = &cloud_;
  }
  ~StoreTest() override {
    platform::SdkFuc::Instance = nullptr;
    framework::FileHelper::Shutdown();
    engine::Application::SetPersistentDataPath("");
    framework::Runtime::Refresh();
  }

  // Loads the tables a test filled in.
  void LoadTables() { ASSERT_TRUE(data::ConfigHandle::DeserializeData(data::Table::WriteConfigFile(*tables_))); }

  // A store made the way start-up makes it; `init` loads the save files.
  data::DataBase* MakeStore(bool init = false) {
    store_ = framework::Create<data::DataBase>();
    if (init) store_->Init();
    return store_.get();
  }
  data::DataBase::DataSave& save() { return store_->GetData(); }
  std::string SaveFile(const std::string& name) const { return dir_.path() + "/Data/" + name; }

  TempDir dir_;
  FakeCloud cloud_;
  std::unique_ptr<data::Table::Config> tables_ = std::make_unique<data::Table::Config>();
  std::shared_ptr<data::DataBase> store_;
};

}  // namespace vesk_test
