/*
 * Takes a screen from its first wiring through opening and closing to disposal. Start hooks up the
 * view's buttons, labels and placed nodes; OpenPlane and ClosePlane then drive PanelAnimtion,
 * whose callback leads to OnOpen or, through RunOnClose, to OnClose. The flags closing_ and
 * closed_ carry the state of one opening: the first is set when a close begins, the second when
 * OnClose is about to run. Popups also sit in a static list of raw pointers, so OnDispose has to
 * take the logic out of it and stop the tweens and the timer.
 */
#include "ui/base/ui_base_logic.h"

#include <algorithm>

#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_shortcuts.h"
#include "engine/ui/rect_transform.h"
#include "framework/time/timer.h"
#include "ui/base/ui_button.h"
#include "ui/common/localized_text_manager.h"
#include "ui/common/tool_controler.h"

namespace ui {

VESK_REGISTER_TYPE(UIBaseLogic, framework::WorkBehaviour);

std::vector<UIBaseLogic*> UIBaseLogic::popWindowList;

namespace {

void SetShown(engine::GameObject* go, bool shown) {
  if (go) go->SetActive(shown);
}

engine::GameObject* BgObject(UIBaseRef* view) {
  engine::Image* bg = view->bg.Get();
  return bg ? bg->gameObject() : nullptr;
}

}  // namespace

void UIBaseLogic::Start() {
  UIBaseRef* view = baseViewRef.Get();
  if (!view) return;
  // The listeners sit on the view's buttons, which can outlive this logic when the page is parked.
  // They hold a Ref and test it, so a click after disposal does nothing.
  engine::Ref<UIBaseLogic> self(this);
  if (engine::GameObject* bg = BgObject(view)) {
    if (auto* button = bg->GetComponent<UIButton>()) {
      button->isSound = false;
      // Passing true clears earlier listeners. A reused page gets a fresh logic and runs Start
      // again on the same buttons, so without it the listeners would pile up.
      button->AddOnClickListener([self] { if (self) self->CloseOnClick(); }, true);
    }
  }
  if (UIButton* button = view->returnButton.Get()) {
    button->AddOnClickListener([self] { if (self) self->CloseOnClick(); }, true);
  }
  if (UIButton* button = view->backHomeButton.Get()) {
    button->AddOnClickListener([self] { if (self) self->HomeOnClick(); }, true);
  }
  for (const auto& t : view->textStructsList) {
    if (view->islation) {
      LocalizedTextManager::TranslationLasting(t.text.Get(), t.keyStr, t.formatList, t.language);
    } else {
      LocalizedTextManager::Translation(t.text.Get(), t.keyStr, t.formatList, t.language);
    }
  }
  for (const auto& n : view->offsetNodeList) {
    engine::RectTransform* rt = n.node.Get();
    if (!rt) continue;
    rt->SetLocalPosition(n.offsetNodePos);
    rt->SetSizeDelta(n.offsetNodeSize);
    // The shift comes after the stored placement, which would otherwise overwrite it.
    if (n.type == static_cast<int>(UIBaseRef::SafeAreaType::相对OffSetTop下移)) ToolControler::FullScreenOffSetMove(rt);
  }
}

void UIBaseLogic::OpenPlane(bool mask, bool m_is_time_scale) {
  UIBaseRef* view = baseViewRef.Get();
  // A view with isCantClase set stays off the list, so CloseAllPlane does not reach it.
  if (view && !view->isCantClase) popWindowList.push_back(this);
  isMask = mask;
  is_time_scale = m_is_time_scale;
  // The flags are reset before the animation starts: the None kind calls OnOpen before
  // PanelAnimtion returns, and a close requested from there would be ignored if closing_ were
  // still set from the last opening.
  closing_ = false;
  closed_ = false;
  SetButtonsLive(true);
  engine::Ref<UIBaseLogic> self(this);
  PanelAnimtion(true, [self] { if (self) self->OnOpen(); });
}

void UIBaseLogic::ClosePlane(bool mask) {
  // The mask value is stored even when the close itself is ignored below, so the latest caller's
  // value stands.
  isMask = mask;
  // A second close (a second tap on a close button, a callback and the background
  // together) would run the screen's close, and its actions, again.
  if (closing_) return;
  closing_ = true;
  SetButtonsLive(false);
  engine::Ref<UIBaseLogic> self(this);
  PanelAnimtion(false, [self] { if (self) self->RunOnClose(false); });
}

// Reached from the end of the close animation or straight from CloseAllPlane. A screen in
// mid-animation has closing_ true but closed_ false, so CloseAllPlane can still finish it here;
// once closed_ is set, a later call returns at once.
void UIBaseLogic::RunOnClose(bool stopAnimation) {
  if (closed_) return;
  closing_ = true;
  // Both flags are set before OnClose, since OnClose may dispose the view or ask for another
  // close.
  closed_ = true;
  if (stopAnimation) KillViewTweens();
  OnClose();
}

void UIBaseLogic::SetButtonsLive(bool live) {
  UIBaseRef* view = baseViewRef.Get();
  if (!view) return;
  engine::CanvasGroup* group = view->closingGuard.Get();
  if (!group) {
    // A missing group means the buttons were never switched off, so there is nothing to undo. The
    // group is added on the first close and kept on the view for later openings.
    if (live) return;
    group = view->gameObject()->AddComponent<engine::CanvasGroup>();
    view->closingGuard = group;
  }
  group->interactable = live;
}

// Covers the three targets the animations work on: the root object that owns the sequence, its
// transform for moves and scales, and the background image for the fade.
void UIBaseLogic::KillViewTweens() {
  UIBaseRef* view = baseViewRef.Get();
  if (!view) return;
  if (engine::GameObject* root = view->root.Get()) {
    engine::Tweens::Kill(root);
    engine::Tweens::Kill(root->transform());
  }
  if (engine::Image* bg = view->bg.Get()) engine::Tweens::Kill(bg);
}

void UIBaseLogic::CloseOnClick() { ClosePlane(true); }

void UIBaseLogic::HomeOnClick() { CloseAllPlane(); }

void UIBaseLogic::CloseAllPlane() {
  // Each entry is removed before it is closed, because closing can dispose the logic and OnDispose
  // edits the same list. Reading the front afresh on each pass keeps this valid. With A, B, C
  // listed and the call made on B, A closes at once, B starts its animation, then C closes at
  // once.
  while (!popWindowList.empty()) {
    UIBaseLogic* first = popWindowList.front();
    popWindowList.erase(popWindowList.begin());
    if (first == this) {
      first->ClosePlane(true);
    } else {
      first->isMask = false;
      first->RunOnClose(true);
    }
  }
}

void UIBaseLogic::PanelAnimtion(bool isOpen, std::function<void()> action) {
  UIBaseRef* view = baseViewRef.Get();
  if (!view) return;
  engine::GameObject* root = view->root.Get();
  engine::GameObject* bg = BgObject(view);
  // The tween callbacks run later, when the root or background may be gone, so they hold Refs and
  // test them instead of using the raw pointers.
  engine::Ref<engine::GameObject> rootRef(root);
  engine::Ref<engine::Image> bgRef(view->bg.Get());

  switch (view->animType) {
    default:  // an unknown kind is turned into None when the view is created
    case UIBaseRef::AnimType::None:
      // This kind shows both objects in either direction and runs the action before returning; the
      // hiding after a close is left to OnClose.
      SetShown(bg, true);
      SetShown(root, true);
      if (action) action();
      return;

    case UIBaseRef::AnimType::UpDown: {
      if (!root) return;
      engine::Transform* t = root->transform();
      engine::Sequence seq = engine::Tweens::MakeSequence();
      // True puts the sequence on unscaled time, the same choice FadeValueAlpha makes for its
      // timer.
      seq.SetUpdate(is_time_scale).SetTarget(root);
      if (isOpen) {
        SetShown(root, true);
        if (auto* rt = dynamic_cast<engine::RectTransform*>(t)) {
          rt->SetAnchoredPosition({0, 3000});
        } else {
          t->SetLocalPosition({0, 3000, t->localPosition().z});
        }
        // The panel drops from 3000 to 1000 in 0.1 s, then settles to 0 in 0.2 s, so OnOpen comes
        // about 0.3 s after the start.
        seq.Append(engine::DOLocalMoveY(t, 1000, 0.1f)).Append(engine::DOLocalMoveY(t, 0, 0.2f));
        seq.AppendCallback([action] { if (action) action(); });
        SetShown(bg, true);
      } else {
        // A small dip to -100 comes before the exit upwards, 0.4 s in all. The objects are hidden
        // before the action runs.
        seq.Append(engine::DOLocalMoveY(t, -100, 0.1f)).Append(engine::DOLocalMoveY(t, 3000, 0.3f));
        seq.AppendCallback([rootRef, bgRef, action] {
          if (engine::GameObject* r = rootRef.Get()) r->SetActive(false);
          if (engine::Image* b = bgRef.Get()) b->gameObject()->SetActive(false);
          if (action) action();
        });
      }
      return;
    }

    case UIBaseRef::AnimType::Scale: {
      if (!root) return;
      engine::Transform* t = root->transform();
      SetShown(root, true);
      engine::CanvasGroup* group = AddCompents(root);
      engine::Sequence seq = engine::Tweens::MakeSequence();
      seq.SetUpdate(is_time_scale).SetTarget(root);
      if (isOpen) {
        // Opening starts small and transparent, then scales 0.8, 1.2, 0.9, 1 over 0.1 + 0.06 +
        // 0.04 = 0.2 s.
        t->SetLocalScale({0.8f, 0.8f, 1});
        group->SetAlpha(0);
        FadeValueAlpha(group, true);
        seq.Append(engine::DOScale(t, engine::Vector3(1.2f, 1.2f, 1), 0.1f))
            .Append(engine::DOScale(t, engine::Vector3(0.9f, 0.9f, 1), 0.06f))
            .Append(engine::DOScale(t, engine::Vector3(1, 1, 1), 0.04f));
        seq.AppendCallback([action] { if (action) action(); });
        if (engine::Image* b = bgRef.Get()) {
          SetShown(bg, true);
          // Inserted at time 0, the background fade runs beside the scaling and also lasts 0.2 s,
          // so it does not delay OnOpen.
          seq.Insert(0, engine::DOFade(b, 0.98f, 0.2f));
        }
      } else {
        group->SetAlpha(1);
        FadeValueAlpha(group, false);
        seq.Append(engine::DOScale(t, engine::Vector3(0.9f, 0.9f, 1), 0.1f))
            .Append(engine::DOScale(t, engine::Vector3(1.1f, 1.1f, 1), 0.1f))
            .Append(engine::DOScale(t, engine::Vector3(0.4f, 0.4f, 1), 0.2f));
        if (engine::Image* b = bgRef.Get()) {
          // Joined to the last shrink, the fade covers the final 0.2 s of the 0.4 s close.
          seq.Join(engine::DOFade(b, 0.0f, 0.2f).OnComplete([bgRef] {
            if (engine::Image* i = bgRef.Get()) i->gameObject()->SetActive(false);
          }));
        }
        seq.AppendCallback([rootRef, action] {
          if (action) action();
          // The action may have disposed the view, so the root is looked up again through its Ref.
          if (engine::GameObject* r = rootRef.Get()) r->SetActive(false);
        });
      }
      return;
    }
  }
}

engine::CanvasGroup* UIBaseLogic::AddCompents(engine::GameObject* obj) {
  if (!obj) return nullptr;
  if (auto* g = obj->GetComponent<engine::CanvasGroup>()) return g;
  return obj->AddComponent<engine::CanvasGroup>();
}

void UIBaseLogic::FadeValueAlpha(engine::CanvasGroup* group, bool m_is_add) {
  temp_group = group;
  is_add = m_is_add;
  // One timer serves both directions. A fade still running is cancelled first, or the two would
  // pull the alpha opposite ways.
  if (cutdown_timerid > 0) framework::Timer::Cancel(cutdown_timerid);
  framework::TimerType type = is_time_scale ? framework::TimerType::UnscaledGametime : framework::TimerType::Scaled;
  cutdown_timerid = framework::Timer::Add(
      5.0f, type, 0.02f, [this](double left) { UpCutDown(left); }, [this] { UpCutDownCom(); }, this);
}

void UIBaseLogic::UpCutDown(double) {
  engine::CanvasGroup* g = temp_group.Get();
  if (!g) return;
  // Fading in from 0 adds 0.09 a tick and snaps to 1 at about the eleventh or twelfth tick. Fading
  // out from 1 takes 0.06 a tick: 0.04 is left after 16 ticks, and the 17th snaps to 0. Later
  // ticks of the timer just hold the end value.
  if (is_add) {
    g->SetAlpha(g->alpha() + 0.09f);
    if (g->alpha() >= 0.99f) g->SetAlpha(1);
  } else {
    g->SetAlpha(g->alpha() - 0.06f);
    if (g->alpha() <= 0.01f) g->SetAlpha(0);
  }
}

void UIBaseLogic::UpCutDownCom() {
  // The timer has run out, so its id is dropped and no later call tries to cancel it.
  cutdown_timerid = 0;
  // Both directions end opaque, so a parked page shows fully when it is reused.
  if (engine::CanvasGroup* g = temp_group.Get()) g->SetAlpha(1);
}

void UIBaseLogic::OnDispose() {
  // CloseAllPlane may already have taken this logic off, so not being found is normal. Left in,
  // the raw pointer would dangle.
  auto it = std::find(popWindowList.begin(), popWindowList.end(), this);
  if (it != popWindowList.end()) popWindowList.erase(it);
  // A parked page keeps its objects: its animation must not run on under the next
  // opening's.
  KillViewTweens();
  // The timer's callbacks capture a plain this, so it must not outlive the logic.
  if (cutdown_timerid > 0) {
    framework::Timer::Cancel(cutdown_timerid);
    cutdown_timerid = 0;
  }
  WorkBehaviour::OnDispose();
}

}  // namespace ui
