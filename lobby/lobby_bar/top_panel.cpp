#include "lobby/lobby_bar/top_panel.h"

#include <string>

#include "data/rules/backpack_handle.h"
#include "data/rules/role_handle.h"
#include "engine/core/log.h"
#include "framework/time/timer.h"
#include "ui/base/ui_pair.h"
#include "ui/common/localized_text_manager.h"
#include "ui/common/tool_controler.h"

namespace lobby {

namespace {
constexpr int32_t kGold = 1001;
constexpr int32_t kDiamond = 1002;
// The text keys of the five pages' names.
const char* const kPageNames[] = {"天赋界面", "角色界面", "主页界面", "背包界面", "商城界面"};
}  // namespace

VESK_REGISTER_TYPE_WITH(TopPanelRef, ui::UIBaseRef, [](auto& b) {
  engine::SerializeField(b, "pageT", &TopPanelRef::pageT);
  engine::SerializeField(b, "goldT", &TopPanelRef::goldT);
  engine::SerializeField(b, "diamondT", &TopPanelRef::diamondT);
});
VESK_REGISTER_TYPE(TopPanelLogic, ui::UIBaseLogic);
UI_LOGIC_START(TopPanelLogic);

void TopPanelRef::OnCreate() {
  UIBaseRef::OnCreate();
  ui::BindLogic(this, logic);
}

void TopPanelLogic::Start() {
  UIBaseLogic::Start();
  Subscribe();
}

void TopPanelLogic::Subscribe() {
  // One subscription however often this runs.
  Unsubscribe();
  engine::Ref<TopPanelLogic> self(this);
  coinToken_ = data::BackpackHandle::CoinChange.Add([self](int32_t id) {
    if (self) self->CoinChange(id);
  });
}

void TopPanelLogic::SetData(int32_t page, bool isEndless) {
  ui::ToolControler::ChangeBGM("主界面背景音乐");
  ChangePage(page);
  CoinChange(0);
  framework::Timer::Add(
      0.1f, framework::TimerType::UnscaledGametime, 0, nullptr,
      [] {
        if (data::RoleHandle::CheckNovice(2) || data::RoleHandle::GetRunNovice() != 0) return;
        data::RoleHandle::Novice(201, nullptr);
      },
      this);
  endlessShown = isEndless;
  if (isEndless) engine::Debug::Log("the endless page opens over the lobby");
}

void TopPanelLogic::ChangePage(int32_t page) {
  if (page == nowPage) return;
  nowPage = page;
  TopPanelRef* view = viewRef.Get();
  if (!view) return;
  if (engine::Text* t = view->pageT.Get()) {
    std::string key = page >= 0 && page < 5 ? kPageNames[page] : "";
    ui::LocalizedTextManager::TranslationLasting(t, "[" + key + "]", std::nullopt, 42);
  }
}

void TopPanelLogic::CoinChange(int32_t) {
  TopPanelRef* view = viewRef.Get();
  if (!view) return;
  auto count = [](int32_t id) {
    return std::to_string(data::BackpackHandle::GetItemCountByType(data::Table::ItemType::Material, id));
  };
  if (engine::Text* t = view->goldT.Get()) t->SetText(count(kGold));
  if (engine::Text* t = view->diamondT.Get()) t->SetText(count(kDiamond));
}

void TopPanelLogic::Unsubscribe() {
  data::BackpackHandle::CoinChange.Remove(coinToken_);
  coinToken_ = 0;
}

void TopPanelLogic::OnClose() {
  Unsubscribe();
  if (TopPanelRef* view = viewRef.Get()) view->Dispose();
}

void TopPanelLogic::OnDispose() {
  Unsubscribe();
  UIBaseLogic::OnDispose();
}

}  // namespace lobby
