/*
 * Runs the chest popup as a chain of animation clips whose events call back into the logic. Start
 * ties the clips to their handlers, and SetData must then supply the tier and play the opening
 * clip. The opening event decides which buttons appear, a click or an advert moves the chain on,
 * and the closing event opens the reward popup with the final tier. The tier in num is read afresh
 * at each stage, so an upgrade changes every later clip and the reward count.
 */
#include "ui/battle/box_up_pop.h"

#include "data/rules/role_handle.h"
#include "data/rules/store_handle.h"
#include "framework/time/time.h"
#include "framework/time/timer.h"
#include "framework/ui/ui_manager.h"
#include "ui/base/ui_pair.h"
#include "ui/battle/box_reward_pop.h"
#include "ui/common/rewarded_advert.h"

namespace ui {

VESK_REGISTER_TYPE_WITH(BoxUpPopRef, UIBaseRef, [](auto& b) {
  engine::SerializeField(b, "animator", &BoxUpPopRef::animator);
  engine::SerializeField(b, "adButton", &BoxUpPopRef::adButton);
  engine::SerializeField(b, "openButton", &BoxUpPopRef::openButton);
});
VESK_REGISTER_TYPE(BoxUpPopLogic, UIBaseLogic);
UI_LOGIC_START(BoxUpPopLogic);

void BoxUpPopRef::OnCreate() {
  UIBaseRef::OnCreate();
  BindLogic(this, logic);
}

std::string BoxUpPopLogic::OpenClip(int32_t n) {
  return n == 1 ? "宝箱白开启" : n == 2 ? "宝箱蓝开启" : "宝箱黄开启";
}

std::string BoxUpPopLogic::CloseClip(int32_t n) {
  return n == 1 ? "宝箱白关闭" : n == 2 ? "宝箱蓝关闭" : "宝箱黄关闭";
}

void BoxUpPopLogic::Start() {
  UIBaseLogic::Start();
  BoxUpPopRef* view = viewRef.Get();
  if (!view) return;
  engine::Ref<BoxUpPopLogic> self(this);
  if (UIButton* b = view->openButton.Get()) b->AddOnClickListener([self] { if (self) self->OpenBox(); }, true);
  if (UIButton* b = view->adButton.Get()) b->AddOnClickListener([self] { if (self) self->OnAdClick(); }, true);
  engine::Animator* animator = view->animator.Get();
  if (!animator) return;
  // The event component is created once and kept, so running this again doesn't add another.
  if (!events_) events_ = AddComponent<framework::AnimationEvent>();
  events_->InjectHandle(animator);
  // Ties a clip to a member function. The callback holds a testable reference, since a clip event
  // may arrive after the popup has gone.
  auto on = [this, self](const char* clip, void (BoxUpPopLogic::*call)()) {
    events_->AddEvent(clip, kEventTime, [self, call] {
      if (self) (self.Get()->*call)();
    });
  };
  // The three opening clips have separate handlers because each tier offers different buttons,
  // while all closing clips lead to OpenCall.
  on("宝箱白开启", &BoxUpPopLogic::BoxBaiCall);
  on("宝箱蓝开启", &BoxUpPopLogic::BoxLanCall);
  on("宝箱黄开启", &BoxUpPopLogic::BoxHuangCall);
  for (const char* clip : {"宝箱白关闭", "宝箱蓝关闭", "宝箱黄关闭"}) on(clip, &BoxUpPopLogic::OpenCall);
}

void BoxUpPopLogic::SetData(int32_t n) {
  framework::Time::Pause();
  num = n;
  // Reset for each chest, or a reused popup would never open its rewards.
  opened_ = false;
  BoxUpPopRef* view = viewRef.Get();
  if (!view) return;
  // Both buttons stay hidden until the opening clip's event decides which to show.
  SetShown(view->adButton, false);
  SetShown(view->openButton, false);
  Play(OpenClip(num));
}

void BoxUpPopLogic::BoxBaiCall() {
  // While CheckNovice(1) is false, a white chest offers no advert and can be opened straight away.
  if (data::RoleHandle::CheckNovice(1)) {
    ShowAdButton();
  } else {
    ShowOpenButton();
  }
}

void BoxUpPopLogic::BoxLanCall() { ShowAdButton(); }

// The gold tier has nothing above it, so no advert is offered.
void BoxUpPopLogic::BoxHuangCall() { ShowOpenButton(); }

void BoxUpPopLogic::ShowAdButton() {
  BoxUpPopRef* view = viewRef.Get();
  if (!view) return;
  SetShown(view->adButton, true);
  engine::Ref<BoxUpPopLogic> self(this);
  framework::Timer::Cancel(openTimer);
  openTimer = framework::Timer::Add(
      2.0f, framework::TimerType::UnscaledGametime, 0, nullptr,
      [self] {
        if (self) self->ShowOpenButton();
      },
      self);
}

void BoxUpPopLogic::ShowOpenButton() {
  // Also reached before the 2 s are over, through an upgrade. Without the cancel, the old timer
  // could bring the button back after OpenBox had hidden it.
  framework::Timer::Cancel(openTimer);
  openTimer = 0;
  if (BoxUpPopRef* view = viewRef.Get()) SetShown(view->openButton, true);
}

void BoxUpPopLogic::OnAdClick() {
  // The advert button offers one upgrade: once it went, nothing more.
  BoxUpPopRef* view = viewRef.Get();
  if (!view || !view->adButton || !view->adButton->gameObject()->activeSelf()) return;
  // With GetCloseAd set, the upgrade comes without an advert, and no advert diamonds are given.
  if (data::StoreHandle::GetCloseAd()) {
    Upgrade();
    return;
  }
  engine::Ref<BoxUpPopLogic> self(this);
  // The tier is read at the click, so a white chest asks for the placement ending in 1.
  PlayRewardedAdvert("宝箱升级" + std::to_string(num), "宝箱升级", [self] {
    // The player watched: the diamonds are theirs even if the popup went meanwhile.
    if (self) self->Upgrade();
    GiveAdvertDiamonds();
  });
}

void BoxUpPopLogic::Upgrade() {
  BoxUpPopRef* view = viewRef.Get();
  // Once: the advert button goes with the upgrade (an advert answered twice, or after
  // the chest was opened, raises nothing).
  if (!view || !view->adButton || !view->adButton->gameObject()->activeSelf()) return;
  // Raised first, because the idle clip below is chosen by the new tier: 1 becomes 2 and plays
  // blue, 2 becomes 3 and plays gold.
  ++num;
  ShowOpenButton();
  SetShown(view->adButton, false);
  Play(num == 2 ? "宝箱蓝待机" : "宝箱黄待机");
}

void BoxUpPopLogic::OpenBox() {
  // Hidden at once, so a second click can't restart the closing clip.
  if (BoxUpPopRef* view = viewRef.Get()) SetShown(view->openButton, false);
  Play(CloseClip(num));
}

void BoxUpPopLogic::OpenCall() {
  if (opened_) return;
  opened_ = true;
  auto* pop = framework::UIManager::Open<BoxRewardPopRef>(framework::UIType::宝箱获得界面);
  if (pop && pop->logic) {
    if (pop->bg) pop->bg->SetRaycastTarget(true);
    // The reward popup is opened before it gets its data, and this popup closes even if that one
    // could not be opened.
    pop->logic->OpenPlane(true, true);
    pop->logic->SetData(num);
  }
  CloseOnClick();
}

void BoxUpPopLogic::OnClose() {
  UIBaseLogic::OnClose();
  if (BoxUpPopRef* view = viewRef.Get()) view->Dispose();
}

void BoxUpPopLogic::OnDispose() {
  framework::Timer::Cancel(openTimer);
  openTimer = 0;
  UIBaseLogic::OnDispose();
}

void BoxUpPopLogic::Play(const std::string& clip) {
  BoxUpPopRef* view = viewRef.Get();
  if (engine::Animator* a = view ? view->animator.Get() : nullptr) a->Play(clip);
}

void BoxUpPopLogic::SetShown(const engine::Ref<UIButton>& b, bool shown) {
  if (UIButton* button = b.Get()) button->gameObject()->SetActive(shown);
}

}  // namespace ui
