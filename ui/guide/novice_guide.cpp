/*
 * Drives the guide overlay, which highlights one target through a hole in a mask, with a frame
 * around the hole and a hint text beside it. A caller gets the logic from OpenOverlay and starts a
 * step; each step sets the mask's target, hides the panels of earlier steps, then places frame and
 * text. While the frame is visible, Update keeps it on the hole. OnClose clears all of this before
 * the view is disposed.
 */
#include "ui/guide/novice_guide.h"

#include <algorithm>

#include "engine/core/type_registry.h"
#include "framework/time/timer.h"
#include "framework/ui/ui_manager.h"
#include "ui/base/ui_button.h"
#include "ui/base/ui_pair.h"
#include "ui/common/localized_text_manager.h"

namespace ui {

VESK_REGISTER_TYPE_WITH(NoviceGuideRef, UIBaseRef, [](auto& b) {
  engine::SerializeField(b, "textT", &NoviceGuideRef::textT);
  engine::SerializeField(b, "mask", &NoviceGuideRef::mask);
  engine::SerializeField(b, "kuang", &NoviceGuideRef::kuang);
  engine::SerializeField(b, "shou", &NoviceGuideRef::shou);
  engine::SerializeField(b, "objList", &NoviceGuideRef::objList);
});
VESK_REGISTER_TYPE(NoviceGuideLogic, UIBaseLogic);
UI_LOGIC_START(NoviceGuideLogic);
UI_LOGIC_UPDATE(NoviceGuideLogic);

namespace {

// The box is the label's parent, so hiding or moving it takes the label along.
engine::Transform* HintBox(NoviceGuideRef* view) {
  engine::Text* label = view ? view->textT.Get() : nullptr;
  return label ? label->transform()->parent() : nullptr;
}

// Without a target the height is 0, and so is the offset built from it.
float Height(engine::RectTransform* target) { return target ? target->rect().height : 0; }

}  // namespace

void NoviceGuideRef::OnCreate() {
  UIBaseRef::OnCreate();
  BindLogic(this, logic);
}

// Reuses an overlay that is already open, so steps follow each other on one page. Null when the
// page cannot be opened.
NoviceGuideLogic* NoviceGuideLogic::OpenOverlay() {
  auto* view = framework::UIManager::GetActiveUI<NoviceGuideRef>(framework::UIType::引导遮罩);
  if (!view) view = framework::UIManager::Open<NoviceGuideRef>(framework::UIType::引导遮罩);
  return view ? view->logic.Get() : nullptr;
}

// Moves the hint down from the target's position by half its height: 100 for a height of 200.
// Novice103Open uses the full height.
void NoviceGuideLogic::Novice102Open(engine::RectTransform* target) {
  Point(target, "升级三选一引导进阶", {0, -Height(target) / 2, 0});
}

void NoviceGuideLogic::Novice103Open(engine::RectTransform* target) {
  Point(target, "升级三选一引导文本", {0, -Height(target), 0});
}

void NoviceGuideLogic::Point(engine::RectTransform* target, const std::string& key) {
  Point(target, key, {0, 150, 0});
}

void NoviceGuideLogic::Point(engine::RectTransform* target, const std::string& key, engine::Vector3 fix) {
  NoviceGuideRef* view = viewRef.Get();
  if (!view) return;
  // The target must be set before MoveMask, which reads the hole's size and centre from the mask.
  if (CutoutMask* m = view->mask.Get()) m->SetTarget(target);
  NoviceCls();
  MoveMask(target);
  MoveText(key, target, fix);
}

// Ignores its argument: the hole goes to the overlay's own first panel, and frame and hint are
// hidden. The panel's second child is the close button, which stays hidden for kCloseDelay so the
// panel cannot be closed through it at once.
void NoviceGuideLogic::Novice104Open(engine::RectTransform*) {
  NoviceGuideRef* view = viewRef.Get();
  if (!view) return;
  engine::GameObject* panel = view->objList.empty() ? nullptr : view->objList.front().Get();
  if (CutoutMask* m = view->mask.Get()) {
    m->SetTarget(panel ? dynamic_cast<engine::RectTransform*>(panel->transform()) : nullptr);
  }
  NoviceCls();
  MoveMask(nullptr);
  MoveText("", nullptr);
  if (!panel) return;
  panel->SetActive(true);
  if (panel->transform()->childCount() < 2) return;
  engine::GameObject* close = panel->transform()->GetChild(1)->gameObject();
  if (auto* button = close->GetComponent<UIButton>()) {
    // Both callbacks hold checked references, so a click or timer arriving after the object is
    // gone does nothing.
    engine::Ref<NoviceGuideLogic> self(this);
    button->AddOnClickListener([self] { if (self) self->CloseOnClick(); }, true);
  }
  close->SetActive(false);
  // A timer left from an earlier call would show the button too soon.
  if (closeTimer_ > 0) framework::Timer::Cancel(closeTimer_);
  engine::Ref<engine::GameObject> closeRef(close);
  closeTimer_ = framework::Timer::Add(
      kCloseDelay, framework::TimerType::UnscaledGametime, 0, nullptr,
      [closeRef] {
        if (engine::GameObject* g = closeRef.Get()) g->SetActive(true);
      },
      this);
}

void NoviceGuideLogic::NoviceCls() {
  NoviceGuideRef* view = viewRef.Get();
  if (!view) return;
  for (const auto& panel : view->objList) {
    if (engine::GameObject* g = panel.Get()) g->SetActive(false);
  }
}

void NoviceGuideLogic::MoveMask(engine::RectTransform* target) {
  NoviceGuideRef* view = viewRef.Get();
  engine::RectTransform* frame = view ? view->kuang.Get() : nullptr;
  if (!frame) return;
  // Frame visibility follows the target, and Update relies on it to know whether there is anything
  // to follow.
  frame->gameObject()->SetActive(target != nullptr);
  CutoutMask* m = view->mask.Get();
  if (!target || !m) return;
  // Size and place come from the mask's hole, not from the target, so the frame fits what is
  // really cut out.
  frame->SetSizeDelta(m->HoleRect().size());
  frame->SetPosition(m->HoleWorldCenter());
}

void NoviceGuideLogic::MoveText(const std::string& key, engine::RectTransform* target, engine::Vector3 fix) {
  NoviceGuideRef* view = viewRef.Get();
  engine::Transform* box = HintBox(view);
  if (!box) return;
  if (key.empty()) {
    box->gameObject()->SetActive(false);
    return;
  }
  box->gameObject()->SetActive(true);
  // No check on the label is needed: HintBox returns a box only when view and label exist.
  view->textT->SetText(LocalizedTextManager::Translation(key, 42));
  // The target's world position is applied first, then `fix` in the box's local space. Without a
  // target the offset is added to wherever the box stands.
  if (target) box->SetPosition(target->position());
  engine::Vector3 p = box->localPosition() + fix;
  // Only x is limited, to keep the hint from going too far sideways for targets near the left or
  // right edge.
  p.x = std::clamp(p.x, -kHintReach, kHintReach);
  box->SetLocalPosition(p);
}

void NoviceGuideLogic::MoveText(const std::string& key, engine::RectTransform* target) {
  MoveText(key, target, {0, 150, 0});
}

void NoviceGuideLogic::Update() {
  NoviceGuideRef* view = viewRef.Get();
  engine::RectTransform* frame = view ? view->kuang.Get() : nullptr;
  CutoutMask* m = view ? view->mask.Get() : nullptr;
  // A hidden frame is skipped, which covers steps without a target.
  if (!frame || !m || !frame->gameObject()->activeInHierarchy()) return;
  frame->SetSizeDelta(m->HoleRect().size());
  frame->SetPosition(m->HoleWorldCenter());
}

void NoviceGuideLogic::OnClose() {
  NoviceGuideRef* view = viewRef.Get();
  if (!view) return;
  // A parked overlay comes back clean.
  NoviceCls();
  if (engine::RectTransform* frame = view->kuang.Get()) frame->gameObject()->SetActive(false);
  if (engine::Transform* box = HintBox(view)) box->gameObject()->SetActive(false);
  // Lets go of the target, which may belong to another screen, before the view is disposed.
  if (CutoutMask* m = view->mask.Get()) m->SetTarget(nullptr);
  view->Dispose();
}

void NoviceGuideLogic::OnDispose() {
  UIBaseLogic::OnDispose();
  // Stops the pending reveal of the close button along with the logic.
  if (closeTimer_ > 0) framework::Timer::Cancel(closeTimer_);
  closeTimer_ = 0;
}

}  // namespace ui
