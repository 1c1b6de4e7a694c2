#pragma once
// The base of every weapon the hero carries in a battle: its rows, its two-state
// cooldown cycle (counting down, then attacking until the family calls AttackOver),
// the stat formulas that combine the weapon's level row with the hero's stats, its
// gear and the loadout's summed bonuses, and the aiming helpers every family uses.
// A weapon is a plain object owned by the loadout and made by its class name (the
// resources row's `sprite`, see skill_factory.h); timers a family starts should
// name the weapon as their owner, so they die with it.
#include <cstdint>
#include <vector>

#include "battle/equip/bonus_row.h"
#include "data/tables/battle_rows.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class Transform;
}
namespace data {
struct RoleCombineData;
}

namespace battle {

class EntityUI;
class RoleEntity;

class ActiveSkillBase : public engine::Tracked {
 public:
  enum class StateEnum : int32_t { 冷却 = 0, 攻击 = 1 };

  ActiveSkillBase() = default;
  ~ActiveSkillBase() override = default;

  const data::Table::SkillResourcesDefine* resourcesData = nullptr;
  // The ActiveSkill row ID × 100 + level; never null once bound (an empty row when
  // the table lacks it, which is logged).
  const data::Table::ActiveSkillDefine* configData = nullptr;
  StateEnum state = StateEnum::冷却;
  int32_t level = 0;
  // What the hero's gear gives this weapon alone.
  BonusRow equipAttributes;
  // Seconds of cooldown left.
  float cd = 0;

  virtual void SetData(const data::Table::SkillResourcesDefine* resources, int32_t level);
  virtual void Attack() {}
  virtual void Amulet() {}
  virtual void AttackOver();
  virtual void OnAdvanced() {}
  virtual void Destroy() {}

  // Raises the level by `levels`, capped at maxLevel (logged); the level row and the
  // cooldown are read again and the pass task of weapon levels counts one.
  void LevelUp(int32_t levels);
  // The cooldown step, once a frame while the loadout drives the weapon.
  void Update();

  float GetCD() const;
  // `tempBonus` may be null; `monsterType` is the target's MonsterType.
  float GetAttack(const BonusRow* tempBonus, int32_t monsterType) const;
  float GetAttackRange() const;
  float GetDuration() const;
  float GetProjectileSpeed(const BonusRow* tempBonus) const;
  float GetProjectileNum() const;

  // A z rotation (degrees, counter-clockwise) for a shot flying along its up axis:
  // at the nearest normal enemy with `probability` percent, else the hero's last
  // facing (`forward` > 0) or a random whole angle.
  float GetRotationClosest(int32_t probability, int32_t forward) const;
  // rotation, rotation − angle, rotation + angle, rotation − 2·angle, …
  static float GetOffsetRotation(float rotation, int32_t index, float angle);
  // Up to `num` normal enemies: drawn at random, or the nearest to `position` first.
  static std::vector<engine::Transform*> GetNearbyTarget(engine::Vector3 position, float num, bool isRandom);
  // The last of 100 random points of the field border around `origin` that lies on
  // screen, or `origin` when none does.
  static engine::Vector3 GetRandomPositionOnScreen(engine::Vector3 origin);

  // The hero's view and logic; null outside a battle.
  EntityUI* player() const;
  RoleEntity* hero() const;

 private:
  // The hero's combined stats, or all zero without a hero.
  const data::RoleCombineData& Role() const;
  const BonusRow& Summed() const;
};

}  // namespace battle
