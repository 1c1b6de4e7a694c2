#pragma once
// A battlefield pickup: the view DropOutItem on its pooled object and the logic base
// DropOutItemEntity, made by class name like a unit's logic. The hero collects the
// pickups in its range with GetDropItem.
#include <any>
#include <cstdint>
#include <string>

#include "data/tables/enums.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "framework/core/component.h"
#include "framework/core/ui_behaviour.h"

namespace battle {

class DropOutItem;
class Entity;

struct DropOutItemInitialData {
  std::string className;
  std::any data;  // the pickup's data record
};

class DropOutItemEntity : public framework::WorkBehaviour {
 public:
  data::Table::LevelPropType dropOutItemType = data::Table::LevelPropType::None;
  engine::Ref<DropOutItem> thisBehaviour;
  engine::Ref<engine::Transform> transform;
  std::any data;
  int64_t InstanceID = 0;
  // Collected: later queries skip it.
  bool isTrigger = false;

  virtual void Initial(std::any data, DropOutItem* view);
  virtual void GetDropItem(Entity* /*picker*/) {}
  virtual void UpdateDropItem(std::any /*value*/) {}
};

class DropOutItem : public framework::UIBehaviour {
 public:
  engine::Ref<DropOutItemEntity> dropOutItemEntity;

  void Initial(const DropOutItemInitialData& data);
  DropOutItemEntity* GetEntity() const { return dropOutItemEntity.Get(); }
  bool isTrigger() const;
};

}  // namespace battle
