#pragma once
// The pause panel (UIType 15 "暂停界面"), opened by the HUD's pause button: it stops
// the battle and shows the elapsed time (counting up), the gold and kills of the run
// and the owned weapons and passives with their levels. Resume continues the battle;
// quit ends it as a defeat, leaving time paused under the results panel.
//
//   auto* view = framework::UIManager::Open<ui::PausePanelRef>(framework::UIType::暂停界面);
//   view->logic->OpenPlane(true, true);
//   view->logic->SetData();
#include "engine/ui/text.h"
#include "ui/base/ui_base_logic.h"
#include "ui/base/ui_base_ref.h"
#include "ui/base/ui_button.h"
#include "ui/battle/skill_slots.h"

namespace ui {

class PausePanelLogic;

class PausePanelRef : public UIBaseRef, public SkillSlotPanels {
 public:
  engine::Ref<engine::Text> timeT;
  engine::Ref<engine::Text> goldT;
  engine::Ref<engine::Text> numT;
  // Resume; the panel has no background or return button, which would close it
  // without resuming.
  engine::Ref<UIButton> clsButton;
  engine::Ref<UIButton> tuichuButton;
  engine::Ref<PausePanelLogic> logic;
  void OnCreate() override;
};

class PausePanelLogic : public UIBaseLogic {
 public:
  engine::Ref<PausePanelRef> viewRef;

  void Start() override;
  void SetData();
  void ClsClick();
  void QuitClick();
  void OnClose() override;

 private:
  // One answer per opening: a second quit would end the battle twice.
  bool answered_ = false;
};

}  // namespace ui
