#pragma once
// The store's tests: the lobby on the built content with a facade that also records
// adverts and cloud uploads and answers them when told, and a few readings of the
// backpack, the toasts and the open popups.
#include <string>
#include <vector>

#include "data/rules/backpack_handle.h"
#include "data/rules/role_handle.h"
#include "data/rules/store_handle.h"
#include "framework/tasks/async_task.h"
#include "framework/time/time.h"
#include "lobby/lobby_bar/top_panel.h"
#include "lobby/store/store.h"
#include "tests/lobby/lobby_world.h"
#include "ui/common/universal_tip.h"
#include "ui/reward/get_reward_pop.h"

namespace vesk_test {

class StoreSdk : public LobbySdk {
 public:
  struct Advert {
    std::string placement;
    platform::ResultCallback answer;
  };
  std::vector<Advert> adverts;
  int uploads = 0;

  void OpenAd(const std::string& placement, platform::ResultCallback callback, std::function<void()>) override {
    adverts.push_back({placement, std::move(callback)});
  }
  void SaveToCloud(const std::string&, platform::ResultCallback callback) override {
    ++uploads;
    if (callback) callback(1, "");
  }
  // Answers the oldest waiting advert.
  void AnswerAdvert(int code) {
    ASSERT_FALSE(adverts.empty());
    Advert advert = std::move(adverts.front());
    adverts.erase(adverts.begin());
    advert.answer(code, "");
  }
  // Answers the oldest waiting purchase.
  void AnswerPurchase(int code) {
    ASSERT_FALSE(purchases.empty());
    Purchase purchase = std::move(purchases.front());
    purchases.erase(purchases.begin());
    purchase.answer(code, code == 1 ? "" : "default fail");
  }
};

class StoreWorld : public LobbyWorld {
 protected:
  void SetUp() override {
    LobbyWorld::SetUp();
    framework::AsyncTask::Init();  // lists wait for the end of a frame
    platform::SdkFuc::Instance = &store_sdk_;
    // Uploads are allowed and one has just been made: only forced ones go out now.
    db_->isCanUp = true;
    db_->firstUpCloudTime = framework::Time::GetTimestampNow();
    // Past the lobby's tutorial, whose overlay would hold the taps back.
    data::RoleHandle::SaveNovice(1);
    data::RoleHandle::SaveNovice(2);
  }

  // A tap, then time enough that the next one is not taken for a double click.
  void Tap(const std::string& path) {
    LobbyWorld::Tap(path);
    Run(0.35);
  }

  lobby::TopPanelRef* OpenBar(int32_t page) {
    auto* bar = framework::UIManager::Open<lobby::TopPanelRef>(framework::UIType::顶部界面);
    bar->logic->OpenPlane(true, true);
    bar->logic->SetData(page, false);
    Step(3);
    return bar;
  }
  lobby::StoreRef* OpenStore() {
    OpenBar(4);
    return Active<lobby::StoreRef>(framework::UIType::商城界面);
  }

  static int64_t Count(int32_t id) {
    return data::BackpackHandle::GetItemCountByType(data::Table::ItemType::Material, id);
  }
  static void Give(int32_t id, int64_t num) {
    data::BackpackHandle::AddItemByItem({data::Table::ItemType::Material, id, num});
  }
  static size_t Pieces() {
    size_t n = 0;
    for (auto type : {data::Table::ItemType::Weapon, data::Table::ItemType::Medicine, data::Table::ItemType::Necklace,
                      data::Table::ItemType::Ring}) {
      n += data::BackpackHandle::GetItemsByType(type).size();
    }
    return n;
  }
  // The newest toast's text, "" for none.
  static std::string LastToast() {
    if (ui::ToolControler::tipsList.empty() || !ui::ToolControler::tipsList.front()) return "";
    return ui::ToolControler::tipsList.front()->text->text();
  }
  // The items the open reward popup lists; empty when none is open.
  std::vector<data::Table::Item> Reward() {
    auto* popup = Active<ui::GetRewardPopRef>(framework::UIType::获得奖励弹窗);
    return popup && popup->logic ? popup->logic->list : std::vector<data::Table::Item>{};
  }
  void CloseReward() {
    if (auto* popup = Active<ui::GetRewardPopRef>(framework::UIType::获得奖励弹窗)) {
      popup->logic->CloseOnClick();
      Run(1);
    }
  }
  bool Blocked() { return Active<framework::UIBehaviour>(framework::UIType::遮罩界面) != nullptr; }

  StoreSdk store_sdk_;
};

}  // namespace vesk_test
