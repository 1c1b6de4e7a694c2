/*
 * Obtains a pickup's logic by class name and starts it with its record and view. Each start clears
 * the collected mark and issues a new InstanceID, so a reused object begins a fresh life.
 */
#include "battle/pickups/drop_out_item.h"

#include "battle/entity/logic_by_name.h"
#include "framework/core/identification.h"

namespace battle {

void DropOutItemEntity::Initial(std::any record, DropOutItem* view) {
  thisBehaviour = view;
  transform = view ? view->transform() : nullptr;
  data = std::move(record);
  InstanceID = framework::Identification::Generate();
  isTrigger = false;
}

void DropOutItem::Initial(const DropOutItemInitialData& data) {
  if (DropOutItemEntity* logic = LogicByName(*this, dropOutItemEntity, data.className)) logic->Initial(data.data, this);
}

bool DropOutItem::isTrigger() const {
  DropOutItemEntity* e = dropOutItemEntity.Get();
  // Without logic the pickup reads as not collected.
  return e && e->isTrigger;
}

VESK_REGISTER_TYPE(DropOutItemEntity, framework::WorkBehaviour);
VESK_REGISTER_TYPE(DropOutItem, framework::UIBehaviour);

}  // namespace battle
