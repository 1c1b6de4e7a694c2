#pragma once
// The lobby on the built sample content, headless on a manual clock: the screen
// world of the UI tests (page layers under a "Canvas" with the Kernel, preferences
// in a temporary folder, fake sound clips) with the bundles and tables the content
// build wrote, a fresh save store in that folder (every record at its defaults), a
// fixed time zone (UTC+8) and a facade that records what the lobby asks of it and
// answers when the test says.
#include <any>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/store/data_base.h"
#include "engine/audio/audio_output.h"
#include "engine/core/random.h"
#include "engine/ui/pointer_simulator.h"
#include "framework/net/runtime.h"
#include "framework/pool/object_pool.h"
#include "framework/save/file_helper.h"
#include "framework/time/time_zone.h"
#include "platform/sdk/sdk_fuc.h"
#include "tests/data/store/quiet_sdk.h"
#include "ui/ui_world.h"

namespace vesk_test {

class LobbySdk : public QuietSdk {
 public:
  struct Purchase {
    std::string id, price, name;
    platform::ResultCallback answer;
  };
  std::vector<std::pair<std::string, platform::EventLabel>> events;
  std::vector<Purchase> purchases;
  // Requests for undelivered orders, waiting for AnswerOrders.
  std::vector<std::function<void(bool, std::map<std::string, std::any>)>> orderRequests;

  void LogEvent(const std::string& eventId, const platform::EventLabel* label) override {
    events.emplace_back(eventId, label ? *label : platform::EventLabel{});
  }
  void BuyProduct(const std::string& id, const std::string& price, const std::string& name, const std::string&,
                  platform::ResultCallback callback) override {
    purchases.push_back({id, price, name, std::move(callback)});
  }
  void DealMissingOrder(std::function<void(bool, std::map<std::string, std::any>)> callback) override {
    orderRequests.push_back(std::move(callback));
  }
  // Answers every waiting request, as the platform does in a later frame.
  void AnswerOrders(const std::map<std::string, std::any>& orders) {
    auto waiting = std::move(orderRequests);
    orderRequests.clear();
    for (auto& callback : waiting) {
      if (callback) callback(true, orders);
    }
  }
};

class LobbyWorld : public UiWorld {
 protected:
  static constexpr int64_t kZone = 8 * 3600;

  void SetUp() override {
    framework::Runtime::Refresh();
    engine::AudioOutput::UseNullOutput();
    engine::Random::InitState(12345);
    framework::Time::SetTimeZone(std::make_shared<framework::OffsetTimeZone>(kZone));
    framework::ObjectPool::defaultObj.clear();
    framework::AssetsManager::useLocalBundle = true;
    framework::AssetsManager::Init();
    ASSERT_TRUE(data::ConfigHandle::DeserializeData());
    savedSdk_ = platform::SdkFuc::Instance;
    platform::SdkFuc::Instance = &sdk_;
    // The records' folder, as start-up's first load leaves it.
    std::filesystem::create_directories(dir_ / "Data");
    db_ = framework::Create<data::DataBase>();
    db_->InitDataPath();
  }

  void TearDown() override {
    UiWorld::TearDown();
    db_.reset();
    framework::FileHelper::Shutdown();
    framework::ObjectPool::defaultObj.clear();
    framework::Time::SetTimeZone(nullptr);
    platform::SdkFuc::Instance = savedSdk_;
    engine::Application::SetPersistentDataPath("");
    framework::Runtime::Refresh();
  }

  // Moves the device clock alone.
  void Advance(int64_t seconds) { clock().SetUnixMillis(clock().UnixMillis() + seconds * 1000); }
  // A tap through the event system on the active object at that path, then a frame.
  void Tap(const std::string& path) {
    ASSERT_TRUE(engine::PointerSimulator::Tap(path)) << path;
    Step(2);
  }
  data::DataBase::DataSave& save() { return db_->GetData(); }
  template <class View>
  View* Active(framework::UIType type) {
    return framework::UIManager::GetActiveUI<View>(type);
  }

  LobbySdk sdk_;
  platform::SdkBase* savedSdk_ = nullptr;
  std::shared_ptr<data::DataBase> db_;
};

}  // namespace vesk_test
