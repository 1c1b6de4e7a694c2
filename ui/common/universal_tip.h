#pragma once
// Toasts: short texts that rise into place near the middle of the screen and go
// after 2 s of real time, at most five at once, the newest lowest. They live on one
// parent page that stays over scene changes (ToolControler::CreatTips).
#include <cstdint>
#include <string>

#include "engine/ui/text.h"
#include "ui/base/ui_base_logic.h"
#include "ui/base/ui_base_ref.h"

namespace ui {

class UniversalTipLogic;

// One toast; copies of the parent page's `tips` are the toasts shown.
class UniversalTipRef : public UIBaseRef {
 public:
  engine::Ref<engine::Text> text;
  engine::Ref<UniversalTipLogic> logic;
  void OnCreate() override;
};

class UniversalTipLogic : public UIBaseLogic {
 public:
  engine::Ref<UniversalTipRef> viewRef;
  int64_t timerID = 0;
  // The local height the toast rests at.
  float endPos = 0;

  // Sets the label and starts the 2 s life.
  void SetData(const std::string& text);
  // Ends the toast at once.
  void Delete();
  // Off the list, view disposed.
  void Complete();
  void OnDispose() override;
};

// The toast parent page (UIType 31 "通用提示父级"), destroyed at once when closed
// and kept over scene changes.
class UniversalTipParentRef : public UIBaseRef {
 public:
  // The hidden toast inside the page that new toasts are copied from.
  engine::Ref<UniversalTipRef> tips;
  void OnDispose() override;
};

}  // namespace ui
