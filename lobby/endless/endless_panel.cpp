/*
 * Shows the entry page of the endless mode and opens a run, the shop or the leaderboard from its
 * buttons. Start binds the buttons, SetData writes the best time and the currency counts, and
 * Update redraws the renewal countdown on each call. The counts are not part of Update, so they
 * change only with the next SetData. The currency and countdown texts come from free functions
 * that the endless shop uses too.
 */
#include "lobby/endless/endless_panel.h"

#include <string>

#include "data/rules/backpack_handle.h"
#include "data/rules/role_handle.h"
#include "data/startup/global.h"
#include "data/tables/config_handle.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "framework/time/time.h"
#include "lobby/endless/endless_store.h"
#include "lobby/lobby_bar/open_page.h"
#include "platform/settings/platform_setting.h"
#include "platform/sdk/sdk_fuc.h"
#include "ui/base/ui_pair.h"
#include "ui/common/localized_text_manager.h"
#include "ui/common/tool_controler.h"

namespace lobby {

VESK_REGISTER_TYPE_WITH(EndlessPanelRef, ui::UIBaseRef, [](auto& b) {
  engine::SerializeField(b, "timeT", &EndlessPanelRef::timeT);
  engine::SerializeField(b, "rankButton", &EndlessPanelRef::rankButton);
  engine::SerializeField(b, "cl1NumT", &EndlessPanelRef::cl1NumT);
  engine::SerializeField(b, "cl2NumT", &EndlessPanelRef::cl2NumT);
  engine::SerializeField(b, "storeButton", &EndlessPanelRef::storeButton);
  engine::SerializeField(b, "startButton", &EndlessPanelRef::startButton);
  engine::SerializeField(b, "reTimeT", &EndlessPanelRef::reTimeT);
  engine::SerializeField(b, "cl1Info", &EndlessPanelRef::cl1Info);
  engine::SerializeField(b, "cl2Info", &EndlessPanelRef::cl2Info);
});
VESK_REGISTER_TYPE(EndlessPanelLogic, ui::UIBaseLogic);
UI_LOGIC_START(EndlessPanelLogic);
UI_LOGIC_UPDATE(EndlessPanelLogic);

namespace {

constexpr int kPlayerLanguage = 42;
// The leaderboard's span: all time.
constexpr int32_t kRankSpan = 2;

void SetText(const engine::Ref<engine::Text>& label, const std::string& text) {
  if (engine::Text* t = label.Get()) t->SetText(text);
}

void HideBubbles(EndlessPanelRef* view) {
  for (const auto* bubble : {&view->cl1Info, &view->cl2Info}) {
    if (engine::GameObject* g = bubble->Get()) g->SetActive(false);
  }
}

}  // namespace

// The id is counted as a Material, so an id of another item type does not belong here.
std::string EndlessCurrencyText(int32_t id) {
  return ui::ToolControler::CurrencyConversion(data::BackpackHandle::GetItemCountByType(data::Table::ItemType::Material, id),
                                               true, false);
}

std::string EndlessRenewalText(int64_t nextRefreshTime) {
  // Passes the seconds left, not the timestamp: a refresh at 5000 with the clock at 4400 gives
  // 600.
  return ui::ToolControler::SecondToTimeStr(nextRefreshTime - framework::Time::GetTimestampNow(), 0, "天");
}

void EndlessPanelRef::OnCreate() {
  UIBaseRef::OnCreate();
  ui::BindLogic(this, logic);
}

void EndlessPanelLogic::Start() {
  UIBaseLogic::Start();
  EndlessPanelRef* view = viewRef.Get();
  if (!view) return;
  engine::Ref<EndlessPanelLogic> self(this);
  // This lambda captures by reference and is used only inside Start. The listener it creates
  // copies `self` and `click`, so it can outlive this call.
  auto bind = [&](const engine::Ref<ui::UIButton>& button, void (EndlessPanelLogic::*click)()) {
    if (ui::UIButton* b = button.Get()) b->AddOnClickListener([self, click] { if (self) (self.Get()->*click)(); }, true);
  };
  bind(view->startButton, &EndlessPanelLogic::OnStartClick);
  bind(view->storeButton, &EndlessPanelLogic::OnStoreClick);
  bind(view->rankButton, &EndlessPanelLogic::OnRankClick);
}

void EndlessPanelLogic::SetData() {
  EndlessPanelRef* view = viewRef.Get();
  if (!view) return;
  SetText(view->timeT, ui::ToolControler::SecondToTimeStr(data::RoleHandle::GetEndlessTime(), 0, "天"));
  SetText(view->cl1NumT, EndlessCurrencyText(kSilverSoul));
  SetText(view->cl2NumT, EndlessCurrencyText(kGoldSoul));
  HideBubbles(view);
}

void EndlessPanelLogic::Update() {
  EndlessPanelRef* view = viewRef.Get();
  if (!view) return;
  int64_t next = 0;
  // The time comes back through `next`. The endless shop also uses the result, to rebuild its
  // cells; this page shows no offers and needs only the time.
  data::RoleHandle::GetEndlessNextRefreshTime(next);
  SetText(view->reTimeT, ui::LocalizedTextManager::Translation("刷新时间", kPlayerLanguage) + ":" + EndlessRenewalText(next));
  // A press closes both bubbles wherever it lands.
  if (engine::Input::GetMouseButtonDown(0)) HideBubbles(view);
}

void EndlessPanelLogic::OnStartClick() {
  const auto& config = data::ConfigHandle::Config();
  // The scene list and the global instance are tested together, so a run is either fully startable
  // or only logged. An empty list would leave no valid index to draw.
  const data::Table::endlessPatternDefine* row = config ? config->FindendlessPatternByid(1) : nullptr;
  if (!row || row->sence.empty() || !data::Global::instance) {
    engine::Debug::LogError("no endless run: endless row 1 names no scene");
    return;
  }
  // With three scenes the call is Range(0, 3) and the index has to be 0, 1 or 2, so this relies on
  // the upper bound being exclusive.
  const std::string& scene =
      row->sence[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(row->sence.size())))];
  data::Global::instance->StartGame(scene, -1);
  // The event is optional: without an SDK the run has started all the same.
  if (platform::SdkBase* sdk = platform::SdkFuc::Instance) sdk->LogEvent("EnterEndlessMode", "1", "1");
}

void EndlessPanelLogic::OnStoreClick() {
  if (auto* shop = OpenPage<EndlessStoreRef>(framework::UIType::无尽商店界面)) shop->SetData();
}

void EndlessPanelLogic::OnRankClick() {
  // Without an SDK the press does nothing.
  if (platform::SdkBase* sdk = platform::SdkFuc::Instance) {
    sdk->ShowLeaderBoard(platform::PlatformSetting::Current().rankingId, kRankSpan);
  }
}

void EndlessPanelLogic::OnClose() {
  if (EndlessPanelRef* view = viewRef.Get()) view->Dispose();
}

}  // namespace lobby
