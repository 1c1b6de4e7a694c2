/*
 * Ties a moment in an animation clip to the home page's UpIdleAward, so the idle counter changes
 * in step with the animation.
 */
#include "lobby/home/main_anim_call.h"

#include "engine/anim/animator.h"
#include "framework/ui/ui_manager.h"
#include "lobby/home/main_panel.h"

namespace lobby {

VESK_REGISTER_TYPE_WITH(MainAnimCall, framework::UIBehaviour, [](auto& b) {
  engine::SerializeField(b, "clipName", &MainAnimCall::clipName);
  engine::SerializeField(b, "eventTime", &MainAnimCall::eventTime);
});

void MainAnimCall::OnCreate() {
  UIBehaviour::OnCreate();
  auto* animator = gameObject()->GetComponent<engine::Animator>();
  // Without an animator or a clip name there is nothing to bind, and the component stays idle.
  if (!animator || clipName.empty()) return;
  // The event component is made once and kept for later calls.
  if (!events_) events_ = AddComponent<framework::AnimationEvent>();
  // Binding again drops the events of an earlier opening.
  events_->InjectHandle(animator);
  engine::Ref<MainAnimCall> self(this);
  events_->AddEvent(clipName, eventTime, [self] {
    if (self) self->updataGold();
  });
}

void MainAnimCall::updataGold() {
  // The page is looked up when the event fires, so a page that is closed by then is skipped.
  auto* home = framework::UIManager::GetActiveUI<MainPanelRef>(framework::UIType::主页界面);
  if (home && home->logic) home->logic->UpIdleAward();
}

}  // namespace lobby
