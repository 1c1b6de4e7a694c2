/*
 * Fills and animates the small HUD views once the type registrations have bound their fields. A
 * reference may be unset, so each is checked before use and a missing part is left out. The views
 * look up no battle state: the caller passes in the table row, level or type to show, and the
 * sprites for the level pips.
 */
#include "ui/battle/hud_items.h"

#include <algorithm>

#include "data/tables/battle_rows.h"
#include "engine/core/type_registry.h"
#include "engine/templates/serialized_field.h"
#include "engine/tween/tween_shortcuts.h"
#include "framework/pool/object_pool.h"
#include "ui/common/ui_read_image.h"

namespace ui {

VESK_REGISTER_TYPE_WITH(SkillItemRef, framework::UIBehaviour, [](auto& b) {
  engine::SerializeField(b, "bg", &SkillItemRef::bg);
  engine::SerializeField(b, "ico", &SkillItemRef::ico);
  engine::SerializeField(b, "level", &SkillItemRef::level);
  engine::SerializeField(b, "levelList", &SkillItemRef::levelList);
  engine::SerializeField(b, "id", &SkillItemRef::id);
});
VESK_REGISTER_TYPE_WITH(BonusBallRef, framework::UIBehaviour, [](auto& b) {
  engine::SerializeField(b, "animator", &BonusBallRef::animator);
  engine::SerializeField(b, "spriteList", &BonusBallRef::spriteList);
});
VESK_REGISTER_TYPE_WITH(IllustrationLockItemRef, framework::UIBehaviour, [](auto& b) {
  engine::SerializeField(b, "obj", &IllustrationLockItemRef::obj);
  engine::SerializeField(b, "iconI", &IllustrationLockItemRef::iconI);
  engine::SerializeField(b, "text", &IllustrationLockItemRef::text);
});

void SkillItemRef::Show(const data::Table::SkillResourcesDefine* skill, int32_t lv, engine::Sprite* hong,
                        engine::Sprite* bai, framework::WorkBehaviour* owner) {
  id = skill ? skill->ID : 0;
  if (engine::Image* icon = ico.Get()) {
    icon->gameObject()->SetActive(skill != nullptr);
    if (skill) icon->SetSprite(UIReadImage::ReadUISprite(owner, skill->icon, "skill slot"));
  }
  if (engine::GameObject* pips = level.Get()) pips->SetActive(skill != nullptr);
  const int32_t shown = skill ? std::max(0, skill->maxLevel) : 0;
  // Pips past maxLevel are hidden: with maxLevel 5 and lv 3, pips 0 to 2 get hong, 3 and 4 get
  // bai, and the rest go off.
  for (std::size_t i = 0; i < levelList.size(); ++i) {
    engine::Image* pip = levelList[i].Get();
    if (!pip) continue;
    const int32_t n = static_cast<int32_t>(i);
    pip->gameObject()->SetActive(n < shown);
    if (n < shown) pip->SetSprite(n < lv ? hong : bai);
  }
}

void BonusBallRef::SetData(int32_t type) {
  for (std::size_t i = 0; i < spriteList.size(); ++i) {
    // A type outside the list matches no index, so all the ball objects go off.
    if (engine::GameObject* g = spriteList[i].Get()) g->SetActive(static_cast<int32_t>(i) == type);
  }
  if (engine::Animator* a = animator.Get()) a->Play("奖励球出生");
}

void BonusBallRef::SetState(int32_t value) {
  state_ = value;
  // Only 1 sets the run flag; another value clears it.
  if (engine::Animator* a = animator.Get()) a->SetBool("isRun", value == 1);
}

void IllustrationLockItemRef::Move() {
  if (engine::RectTransform* o = obj.Get()) {
    engine::Vector3 p = o->localPosition();
    // Only x is replaced, so the slide keeps the notice's own y and z.
    o->SetLocalPosition({450, p.y, p.z});
    engine::DOLocalMoveX(o, 0, 0.3f);
  }
  // Outside the check, so a notice without obj still goes back to its pool.
  framework::ObjectPool::TryDelayPush(gameObject(), 3);
}

}  // namespace ui
