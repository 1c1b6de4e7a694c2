/*
 * Creates flying reward icons and runs their flight. ToolControler::CreatFlyItem pops an icon onto
 * the container page, gives it its sprites with SetData and starts it with SetFly. Two tweens then
 * move it, and the end of the second calls FlyOver, which returns the object to the pool. As
 * objects are reused, SetData has to settle the outline for every flight.
 */
#include "ui/reward/fly_item.h"

#include "battle/level/battle_tools.h"
#include "data/rules/backpack_handle.h"
#include "data/tables/config_handle.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/templates/serialized_field.h"
#include "engine/tween/tween_shortcuts.h"
#include "framework/pool/object_pool.h"
#include "framework/ui/ui_manager.h"
#include "ui/base/ui_pair.h"
#include "ui/common/localized_text_manager.h"
#include "ui/common/tool_controler.h"
#include "ui/common/ui_read_image.h"

namespace ui {

VESK_REGISTER_TYPE_WITH(FlyItemRef, framework::UIBehaviour, [](auto& b) {
  engine::SerializeField(b, "iconI", &FlyItemRef::iconI);
  engine::SerializeField(b, "outlineI", &FlyItemRef::outlineI);
});
VESK_REGISTER_TYPE(FlyItemLogic, framework::WorkBehaviour);

// Its start does nothing; the name is the system's own.
class flyItemLogicStart : public framework::StartSystem<FlyItemLogic> {
 public:
  void Start(FlyItemLogic*) override {}
};
KERNEL_SYSTEM(flyItemLogicStart);

void FlyItemRef::OnCreate() {
  UIBehaviour::OnCreate();
  BindLogic(this, logic);
}

void FlyItemLogic::SetData(engine::Sprite* icon, engine::Sprite* outline) {
  FlyItemRef* view = viewRef.Get();
  if (!view) return;
  if (engine::Image* i = view->iconI.Get()) i->SetSprite(icon);
  if (engine::Image* o = view->outlineI.Get()) {
    // Switched both ways, since a pooled icon may still show the outline of its last flight.
    o->gameObject()->SetActive(outline != nullptr);
    if (outline) o->SetSprite(outline);
  }
}

void FlyItemLogic::SetData(const data::Table::Item& item) {
  FlyItemRef* view = viewRef.Get();
  const auto& config = data::ConfigHandle::Config();
  if (!view || !config) return;
  if (item.type == data::Table::ItemType::Material) {
    if (const auto* prop = config->GetPropByid(item.id)) SetData(UIReadImage::ReadUISprite(this, prop->icon), nullptr);
    // Materials end here, without an outline; types that are neither material nor equipment leave
    // the icon unchanged.
    return;
  }
  if (!data::BackpackHandle::IsEquipmentType(item.type)) return;
  const data::Table::EquipmentDefine* kind = data::BackpackHandle::GetEquipKind(item.id);
  if (!kind) return;
  // The outline sprite is found by name: an icon called "a" needs a sprite called "a_outline".
  SetData(UIReadImage::ReadUISprite(this, kind->icon), UIReadImage::ReadUISprite(this, kind->icon + "_outline"));
  // Tinted by quality after SetData, which sets only the sprite and the visibility.
  if (engine::Image* o = view->outlineI.Get()) o->SetColor(LocalizedTextManager::GetQualityColor(kind->quality));
}

void FlyItemLogic::SetFly(engine::Vector3 endPos, float flyTime, float flyTime2) {
  FlyItemRef* view = viewRef.Get();
  if (!view) return;
  engine::Transform* t = view->transform();
  // Measured from where the icon is now, so it must already stand at its start position. With jl
  // at 8, x and y each move by at most 8 units and z stays.
  engine::Vector3 jump = t->position() + engine::Vector3(static_cast<float>(engine::Random::Range(-jl, jl)),
                                                          static_cast<float>(engine::Random::Range(-jl, jl)), 0);
  engine::DOMove(t, jump, flyTime);
  engine::Ref<FlyItemLogic> self(this);
  // Moves the same transform as the jump, so it is delayed by flyTime to keep the two apart. With
  // 0.4 and 0.6 the icon lands 1 s after the start.
  engine::DOMove(t, endPos, flyTime2).SetDelay(flyTime).OnComplete([self] {
    if (self) self->FlyOver();
  });
}

void FlyItemLogic::FlyOver() {
  if (FlyItemRef* view = viewRef.Get()) framework::ObjectPool::TryPush(view->gameObject());
}

void ToolControler::CreatFlyItem(engine::Vector3 startPos, engine::Vector3 endPos, int flyType, engine::Sprite* icon,
                                 engine::Sprite* outline, float flyTime, float flyTime2) {
  constexpr const char* kPool = "飞行物Item";
  if (!battle::CheckPool(kPool)) return;
  using framework::UIManager;
  using framework::UIType;
  framework::UIBehaviour* box = UIManager::GetActiveUI<framework::UIBehaviour>(UIType::飞行物容器);
  // The container page is opened on demand and shared by later icons while it stays active.
  if (!box) box = UIManager::Open(UIType::飞行物容器);
  if (!box) return;
  // Popped at startPos, which SetFly then reads as the origin of the jump.
  engine::GameObject* obj = framework::ObjectPool::Pop(kPool, startPos, engine::QuaternionIdentity(), box->transform());
  auto* fly = obj ? obj->GetComponent<FlyItemRef>() : nullptr;
  if (fly && fly->logic) {
    fly->logic->SetData(icon, outline);
    fly->logic->SetFly(endPos, flyTime, flyTime2);
  }
  PlayClip(flyType == 1 || flyType == 2 ? "货币获取" : "道具获取", 1, false, false);
}

}  // namespace ui
