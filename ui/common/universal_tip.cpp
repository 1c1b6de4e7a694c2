/*
 * Creates toasts, stacks them, moves them into place and ends them. CreatTips copies the parent
 * page's template, starts the copy's timer through SetData and gives every listed toast a new
 * slot; the update system then lifts each one to its endPos. A toast ends by timer or by Delete,
 * and both go through Complete, which takes it off the shared tipsList before disposing its view.
 */
#include "ui/common/universal_tip.h"

#include <algorithm>

#include "engine/templates/template.h"
#include "framework/core/lifecycle.h"
#include "framework/time/time.h"
#include "framework/time/timer.h"
#include "framework/ui/ui_manager.h"
#include "ui/base/ui_pair.h"
#include "ui/common/tool_controler.h"

namespace ui {

VESK_REGISTER_TYPE_WITH(UniversalTipRef, UIBaseRef, [](auto& b) { engine::SerializeField(b, "text", &UniversalTipRef::text); });
VESK_REGISTER_TYPE(UniversalTipLogic, UIBaseLogic);
VESK_REGISTER_TYPE_WITH(UniversalTipParentRef, UIBaseRef, [](auto& b) {
  b.Attribute(framework::UIAttribute(framework::UITag::RecycleImmediate));
  b.Attribute(framework::UIAttribute(framework::UITag::CrossScene));
  engine::SerializeField(b, "tips", &UniversalTipParentRef::tips);
});

UI_LOGIC_START(UniversalTipLogic);

// Rises at 500 units per second of real time into its slot.
class UniversalTipLogicUpdate : public framework::UpdateSystem<UniversalTipLogic> {
 public:
  void Update(UniversalTipLogic* self) override {
    UniversalTipRef* view = self->viewRef.Get();
    if (!view) return;
    engine::Transform* t = view->transform();
    engine::Vector3 p = t->localPosition();
    // A step may overshoot the slot; the next frame then sets the exact resting position.
    if (p.y < self->endPos) {
      t->SetLocalPosition({p.x, p.y + 500 * framework::Time::unscaledDeltaTime(), p.z});
    } else {
      t->SetLocalPosition({0, self->endPos, 0});
    }
  }
};
KERNEL_SYSTEM(UniversalTipLogicUpdate);

std::vector<engine::Ref<UniversalTipRef>> ToolControler::tipsList;
engine::Ref<UniversalTipParentRef> ToolControler::tipsP;

void UniversalTipRef::OnCreate() {
  UIBaseRef::OnCreate();
  BindLogic(this, logic);
}

void UniversalTipLogic::SetData(const std::string& text) {
  if (UniversalTipRef* view = viewRef.Get()) {
    if (engine::Text* label = view->text.Get()) label->SetText(text);
  }
  if (timerID > 0) framework::Timer::Cancel(timerID);
  // The callback holds a bare `this`, so the timer must not outlive the logic; OnDispose cancels
  // it.
  timerID = framework::Timer::Add(2.0f, framework::TimerType::UnscaledGametime, 1.0f, nullptr, [this] { Complete(); },
                                  this);
}

void UniversalTipLogic::Delete() {
  // Cancelled first so the timer cannot complete the toast a second time.
  if (timerID > 0) {
    framework::Timer::Cancel(timerID);
    timerID = 0;
  }
  Complete();
}

void UniversalTipLogic::Complete() {
  // Cleared first, so a later OnDispose does not cancel a timer that has already fired.
  timerID = 0;
  UniversalTipRef* view = viewRef.Get();
  ToolControler::RemoveTips(view);
  if (view) view->Dispose();
}

void UniversalTipLogic::OnDispose() {
  UIBaseLogic::OnDispose();
  if (timerID > 0) framework::Timer::Cancel(timerID);
  timerID = 0;
}

// Resets the shared state with the page, so the next CreatTips opens a new one.
void UniversalTipParentRef::OnDispose() {
  UIBaseRef::OnDispose();
  ToolControler::tipsList.clear();
  ToolControler::tipsP = nullptr;
}

// The remaining toasts do not close the gap; slots are only given out in CreatTips.
void ToolControler::RemoveTips(UniversalTipRef* tip) {
  auto it = std::find_if(tipsList.begin(), tipsList.end(), [tip](const auto& r) { return r.Get() == tip; });
  if (it != tipsList.end()) tipsList.erase(it);
}

void ToolControler::CreatTips(const std::string& text) {
  UniversalTipParentRef* parent = tipsP.Get();
  if (!parent || parent->isDisposed) {
    parent = framework::UIManager::Open<UniversalTipParentRef>(framework::UIType::通用提示父级);
    tipsP = parent;
  }
  if (!parent) return;
  parent->transform()->SetAsLastSibling();
  UniversalTipRef* shape = parent->tips.Get();
  if (!shape) {
    engine::Debug::LogError("通用提示父级: no toast template");
    return;
  }
  engine::GameObject* copy = engine::Instantiate(shape->gameObject(), parent->transform());
  if (!copy) return;
  copy->SetActive(true);
  // Must run before `logic` is read, since OnCreate binds it.
  framework::Lifecycle::RunOnCreate(copy);
  auto* tip = copy->GetComponent<UniversalTipRef>();
  if (!tip || !tip->logic) return;
  tip->logic->SetData(text);
  tipsList.insert(tipsList.begin(), tip);
  // Dead toasts (gone with their page) leave first, so they never hold a slot.
  std::erase_if(tipsList, [](const auto& r) { return !r; });
  for (std::size_t i = 0; i < tipsList.size();) {
    UniversalTipRef* t = tipsList[i].Get();
    if (i >= 5) {
      // The index stays put, because the next toast moves into the freed place.
      t->logic ? t->logic->Delete() : RemoveTips(t);  // Delete takes it off the list
      continue;
    }
    // Every toast restarts 100 below its slot and rises for about 0.2 s. Slots are 150 apart: the
    // newest rests at -214, the next at -64.
    t->transform()->SetLocalPosition({0, 150.0f * i - 314, 0});
    if (t->logic) t->logic->endPos = 150.0f * i - 214;
    ++i;
  }
}

}  // namespace ui
