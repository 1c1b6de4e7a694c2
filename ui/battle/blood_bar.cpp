/*
 * Keeps a health bar placed over a moving target. The view creates its logic and passes the target
 * on; Init stores the target and the dynamic canvas, and the update system then calls Follow,
 * which does the positioning. Until Init has supplied both, Follow leaves the bar where it is.
 */
#include "ui/battle/blood_bar.h"

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "engine/templates/serialized_field.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "framework/core/systems.h"
#include "framework/scene/scene_manager.h"
#include "framework/ui/ui_manager.h"

namespace ui {

VESK_REGISTER_TYPE_WITH(UIBloodBarRef, framework::UIBehaviour, [](auto& b) {
  engine::SerializeField(b, "slider", &UIBloodBarRef::slider);
});
VESK_REGISTER_TYPE(UIBloodBarLogic, framework::WorkBehaviour);

class UIBloodBarLogicUpdate : public framework::UpdateSystem<UIBloodBarLogic> {
 public:
  void Update(UIBloodBarLogic* self) override { self->Follow(); }
};
KERNEL_SYSTEM(UIBloodBarLogicUpdate);

void UIBloodBarRef::OnCreate() {
  framework::UIBehaviour::OnCreate();
  // An existing logic is kept, so running OnCreate again does not add a second one.
  if (!logic) logic = AddComponent<UIBloodBarLogic>();
  logic->ui = this;
}

void UIBloodBarRef::Init(engine::GameObject* target) {
  if (logic) logic->Init(target);
}

void UIBloodBarRef::UpdateUI(float value) {
  if (engine::Slider* s = slider.Get()) s->SetValue(value);
}

void UIBloodBarRef::OnDispose() {
  framework::UIBehaviour::OnDispose();
  engine::Object::Destroy(gameObject());
}

void UIBloodBarLogic::Init(engine::GameObject* t) {
  target = t ? t->transform() : nullptr;
  engine::Transform* dynamic = framework::UIManager::GetDynamicCanvas();
  // If the canvas transform is not a RectTransform the reference stays empty, and Follow does
  // nothing.
  uiRectTransform = dynamic ? dynamic_cast<engine::RectTransform*>(dynamic) : nullptr;
  // Placing the bar now avoids waiting for the next update pass at its old position.
  Follow();
}

void UIBloodBarLogic::Follow() {
  UIBloodBarRef* view = ui.Get();
  engine::Transform* t = target.Get();
  engine::RectTransform* area = uiRectTransform.Get();
  engine::Camera* scene = framework::SceneManager::BaseCamera();
  if (!view || !t || !area || !scene) return;
  engine::Vector3 s = scene->WorldToScreenPoint(t->position());
  // The camera the canvas is seen through: none for a canvas drawn over the screen.
  engine::Canvas* canvas = area->gameObject()->GetComponentInParent<engine::Canvas>();
  // With no canvas above the area, the scene manager's UI camera is used.
  const engine::Camera* uiCamera = canvas ? canvas->EventCamera() : framework::SceneManager::UICamera();
  engine::Vector3 world;
  // The screen point is projected back onto the plane of the canvas area, so only x and y are
  // needed. If the projection fails, the bar keeps its last position.
  if (engine::RectTransformUtility::ScreenPointToWorldPointInRectangle(area, {s.x, s.y}, uiCamera, world)) {
    view->transform()->SetPosition(world);
  }
}

}  // namespace ui
