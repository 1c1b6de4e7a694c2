/*
 * Freezes game time and waits for one of two answers while the player looks at the run's figures.
 * SetData pauses and fills the panel from the live LevelManager; ClsClick then resumes, while
 * QuitClick ends the battle through Fail and leaves game time stopped. Both pass through
 * answered_, which SetData clears, so SetData has to run at every opening.
 */
#include "ui/battle/pause_panel.h"

#include "battle/level/level_manager.h"
#include "engine/text/format.h"
#include "framework/time/time.h"
#include "platform/sdk/sdk_fuc.h"
#include "ui/base/ui_pair.h"
#include "ui/battle/hud_items.h"
#include "ui/common/localized_text_manager.h"
#include "ui/common/tool_controler.h"

namespace ui {

VESK_REGISTER_TYPE_WITH(PausePanelRef, UIBaseRef, [](auto& b) {
  engine::SerializeField(b, "timeT", &PausePanelRef::timeT);
  engine::SerializeField(b, "goldT", &PausePanelRef::goldT);
  engine::SerializeField(b, "numT", &PausePanelRef::numT);
  SerializeSkillSlots<PausePanelRef>(b);
  engine::SerializeField(b, "clsButton", &PausePanelRef::clsButton);
  engine::SerializeField(b, "tuichuButton", &PausePanelRef::tuichuButton);
});
VESK_REGISTER_TYPE(PausePanelLogic, UIBaseLogic);
UI_LOGIC_START(PausePanelLogic);

void PausePanelRef::OnCreate() {
  UIBaseRef::OnCreate();
  BindLogic(this, logic);
}

void PausePanelLogic::Start() {
  UIBaseLogic::Start();
  PausePanelRef* view = viewRef.Get();
  if (!view) return;
  engine::Ref<PausePanelLogic> self(this);
  if (UIButton* b = view->clsButton.Get()) b->AddOnClickListener([self] { if (self) self->ClsClick(); }, true);
  if (UIButton* b = view->tuichuButton.Get()) b->AddOnClickListener([self] { if (self) self->QuitClick(); }, true);
}

void PausePanelLogic::SetData() {
  // Pausing and clearing answered_ come before the early return, so even when no level is found
  // the panel can be answered and ClsClick undoes the pause.
  framework::Time::Pause();
  answered_ = false;
  PausePanelRef* view = viewRef.Get();
  battle::LevelManager* level = battle::LevelManager::instance;
  if (!view || !level) return;
  // Whole minutes and seconds, truncated; this clock counts up in every level.
  const auto seconds = static_cast<int64_t>(level->passTime);
  if (engine::Text* t = view->timeT.Get()) {
    // A passTime of 125.9 is cut to 125 and shows as 02:05. There is no hour field, so 3600 shows
    // as 60:00.
    t->SetText(engine::Format("{0} {1:00}:{2:00}", LocalizedTextManager::Translation("时间", 42), seconds / 60,
                              seconds % 60));
  }
  if (engine::Text* t = view->goldT.Get()) t->SetText(ToolControler::CurrencyConversion(level->goldNum(), true, false));
  if (engine::Text* t = view->numT.Get()) t->SetText(std::to_string(level->deathEnmeyNumber));
  FillSkillSlots(*view, this);
}

void PausePanelLogic::ClsClick() {
  if (answered_) return;
  answered_ = true;
  framework::Time::Continue();
  CloseOnClick();
}

void PausePanelLogic::QuitClick() {
  if (answered_) return;
  answered_ = true;
  battle::LevelManager* level = battle::LevelManager::instance;
  if (platform::SdkFuc::Instance) {
    platform::SdkFuc::Instance->LogEvent("Level", "Level_" + std::to_string(level ? level->levelID : 0), "主动退出");
  }
  // Made before Fail so that a panel destroyed during that call is not touched afterwards. Unlike
  // ClsClick, this path does not call Time::Continue.
  engine::Ref<PausePanelLogic> self(this);
  if (level) level->Fail();
  if (self) CloseOnClick();
}

void PausePanelLogic::OnClose() {
  UIBaseLogic::OnClose();
  if (PausePanelRef* view = viewRef.Get()) view->Dispose();
}

}  // namespace ui
