/*
 * Forwards calls from a unit's scene object to its logic and gives a neutral answer while there is
 * none: hits are dropped, questions return false and the state is Not. Initial has to come first,
 * since it obtains the logic that the other calls look up.
 */
#include "battle/entity/entity_ui.h"

#include "battle/entity/logic_by_name.h"
#include "engine/templates/serialized_field.h"

namespace battle {

void EntityUI::Initial(const EntityInitialData& data, engine::Vector3 movingDirection) {
  // A kept logic is initialised again too, so a unit from the pool starts with the new record.
  if (Entity* logic = LogicByName(*this, entity, data.className)) {
    logic->Initial(data.data, this, atkType, movingDirection);
  }
}

void EntityUI::Hit(const HitDeta& hit) {
  if (Entity* e = entity.Get()) e->Hit(hit);
}

bool EntityUI::IsNormal() const {
  Entity* e = entity.Get();
  return e && e->IsNormal();
}

bool EntityUI::IsAllowAttract() const {
  Entity* e = entity.Get();
  return e && e->IsAllowAttract();
}

bool EntityUI::Frozen(float seconds, bool isTime) {
  Entity* e = entity.Get();
  return e && e->Frozen(seconds, isTime);
}

void EntityUI::SetDamageImmune(float seconds) {
  if (Entity* e = entity.Get()) e->SetDamageImmune(seconds);
}

EntityState EntityUI::GetCurrState() const {
  Entity* e = entity.Get();
  return e ? e->GetEntityState() : EntityState::Not;
}

VESK_REGISTER_TYPE_WITH(EntityUI, framework::UIBehaviour,
                        [](auto& b) { engine::SerializeField(b, "atkType", &EntityUI::atkType); });

}  // namespace battle
