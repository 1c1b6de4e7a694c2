/*
 * Counts down on screen and hands one yes or no back to the caller's callback. SetData stores the
 * callback and restarts the clock, the update system drives Update, and both buttons end in
 * Answer, which runs the callback and closes the panel. They share isCom as a latch: once it is
 * set the countdown stands still, and later taps or a late advert reward do nothing.
 */
#include "ui/battle/resurrection_panel.h"

#include <algorithm>

#include "data/rules/store_handle.h"
#include "engine/text/number_format.h"
#include "framework/core/systems.h"
#include "framework/time/time.h"
#include "ui/base/ui_pair.h"
#include "ui/common/rewarded_advert.h"

namespace ui {

VESK_REGISTER_TYPE_WITH(ResurrectionPanelRef, UIBaseRef, [](auto& b) {
  engine::SerializeField(b, "slider", &ResurrectionPanelRef::slider);
  engine::SerializeField(b, "timeT", &ResurrectionPanelRef::timeT);
  engine::SerializeField(b, "adButton", &ResurrectionPanelRef::adButton);
  engine::SerializeField(b, "clsButton", &ResurrectionPanelRef::clsButton);
});
VESK_REGISTER_TYPE(ResurrectionPanelLogic, UIBaseLogic);
UI_LOGIC_START(ResurrectionPanelLogic);

class ResurrectionPanelLogicUpdate : public framework::UpdateSystem<ResurrectionPanelLogic> {
 public:
  void Update(ResurrectionPanelLogic* self) override { self->Update(framework::Time::unscaledDeltaTime()); }
};
KERNEL_SYSTEM(ResurrectionPanelLogicUpdate);

void ResurrectionPanelRef::OnCreate() {
  UIBaseRef::OnCreate();
  BindLogic(this, logic);
}

void ResurrectionPanelLogic::Start() {
  UIBaseLogic::Start();
  ResurrectionPanelRef* view = viewRef.Get();
  if (!view) return;
  engine::Ref<ResurrectionPanelLogic> self(this);
  if (UIButton* b = view->adButton.Get()) b->AddOnClickListener([self] { if (self) self->AdClick(); }, true);
  if (UIButton* b = view->clsButton.Get()) b->AddOnClickListener([self] { if (self) self->ClsClick(); }, true);
}

void ResurrectionPanelLogic::SetData(std::function<void(bool)> c) {
  call = std::move(c);
  time = kSeconds;
  isCom = false;
  ShowTime();
  if (ResurrectionPanelRef* view = viewRef.Get()) {
    if (UIButton* ad = view->adButton.Get()) ShowAdvertMark(ad->transform());
  }
}

void ResurrectionPanelLogic::Update(float dt) {
  if (isCom) return;
  // The clamp keeps a long frame from giving a negative time or slider fill. With 4 s left the
  // slider stands at 4 / 10 = 0.4.
  time = std::max(0.0f, time - dt);
  ShowTime();
}

void ResurrectionPanelLogic::ShowTime() {
  ResurrectionPanelRef* view = viewRef.Get();
  if (!view) return;
  if (engine::Text* t = view->timeT.Get()) t->SetText(engine::FormatFloat(time, "00"));
  if (engine::Image* s = view->slider.Get()) s->SetFillAmount(time / kSeconds);
}

void ResurrectionPanelLogic::AdClick() {
  if (isCom) return;
  // With adverts closed the revive is given at once, without the diamonds that follow a watched
  // advert.
  if (data::StoreHandle::GetCloseAd()) {
    Answer(true);
    return;
  }
  engine::Ref<ResurrectionPanelLogic> self(this);
  // isCom stays false until the reward arrives, so an advert that gives none leaves the offer open
  // for another try or a decline.
  PlayRewardedAdvert("复活广告", "复活", [self] {
    // A decline given meanwhile stands: no revive and no diamonds.
    if (!self || self->isCom) return;
    self->Answer(true);
    GiveAdvertDiamonds();
  });
}

void ResurrectionPanelLogic::ClsClick() { Answer(false); }

void ResurrectionPanelLogic::Answer(bool revive) {
  if (isCom) return;
  // Set before the callback runs, so a call back into Answer from there returns at once.
  isCom = true;
  engine::Ref<ResurrectionPanelLogic> self(this);
  // Runs a copy, which outlives the panel if the callback destroys it. An empty callback is
  // skipped and the panel still closes.
  if (auto c = call) c(revive);
  if (self) CloseOnClick();
}

void ResurrectionPanelLogic::OnClose() {
  UIBaseLogic::OnClose();
  if (ResurrectionPanelRef* view = viewRef.Get()) view->Dispose();
}

}  // namespace ui
