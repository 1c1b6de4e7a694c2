/*
 * Runs a weapon's cycle of cooldown and attack and works out its current stats. SetData must come
 * first, since the stat getters read configData without a check. Update counts the cooldown down
 * and calls Attack, and the weapon then stays in the attack state until AttackOver starts the next
 * cooldown. The getters combine the level row with the hero's combined stats, the loadout's summed
 * bonuses and the bonuses for this skill family on each call, so changes count from the next read.
 * The remaining methods choose directions, targets and points for the attacks.
 */
#include "battle/equip/active_skill_base.h"

#include <algorithm>
#include <cmath>

#include "battle/entity/entity.h"
#include "battle/entity/entity_ui.h"
#include "battle/entity/role_entity.h"
#include "battle/equip/battle_hero.h"
#include "battle/equip/equipment_manager.h"
#include "battle/equip/skill_factory.h"
#include "battle/level/battle_screens.h"
#include "battle/level/battle_tools.h"
#include "data/rules/pass_handle.h"
#include "data/tables/config_handle.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "framework/time/time.h"

namespace battle {

using data::Table::SkillResourcesDefine;
using engine::Vector3;

namespace {

// Lets Summed return a reference, and GetAttack use one, when there is no real row to point to.
const BonusRow kNoBonus{};

// NaN marks a missing angle function; GetRotationClosest tests for it and falls back to the
// facing.
float Heading(Vector3 from, Vector3 to) {
  return BattleScreens::ComputingAngle ? BattleScreens::ComputingAngle(from, to) : std::nanf("");
}

}  // namespace

void ActiveSkillBase::SetData(const SkillResourcesDefine* resources, int32_t newLevel) {
  resourcesData = resources;
  level = newLevel;
  configData = ActiveSkillLevelRow(resourcesData, level);
  if (resources) {
    // Unused slots of a family's prefab list are empty names.
    for (const std::string& prefab : resources->prefabs) {
      if (!prefab.empty()) CheckPool(prefab);
    }
  }
  // Reset first, so bonuses from earlier data do not remain when the hero has no entry for this
  // family.
  equipAttributes = BonusRow{};
  if (RoleEntity* h = hero(); h && resources) {
    auto it = h->roleCombineData.equipAttributes.find(resources->ID);
    if (it != h->roleCombineData.equipAttributes.end()) equipAttributes = it->second;
  }
  // Comes after the level row and the family bonuses are set, because GetCD uses both. A new
  // weapon therefore waits one full cooldown before its first attack.
  cd = GetCD();
  state = StateEnum::冷却;
}

// Has to be called when an attack ends, since Update does nothing in the attack state. The
// cooldown is computed afresh, so bonuses gained meanwhile apply.
void ActiveSkillBase::AttackOver() {
  cd = GetCD();
  state = StateEnum::冷却;
}

void ActiveSkillBase::LevelUp(int32_t levels) {
  level = CapSkillLevel(resourcesData, level + levels);
  configData = ActiveSkillLevelRow(resourcesData, level);
  // Restarts the countdown with the new level's value but leaves the state alone, so an attack in
  // progress runs on until AttackOver.
  cd = GetCD();
  data::PassHandle::SetTaskSchedule(data::Table::BattleTaskConditionType::局内获得武器, 1,
                                    resourcesData ? static_cast<float>(resourcesData->ID) : 0, 0, 0);
}

void ActiveSkillBase::Update() {
  if (state == StateEnum::攻击) return;
  cd -= framework::Time::deltaTime();
  if (cd <= 0) {
    // Set before Attack, because an attack that finishes at once calls AttackOver inside it. In
    // the other order this line would overwrite the cooldown state and the weapon would stop.
    state = StateEnum::攻击;
    Attack();
  }
}

const data::RoleCombineData& ActiveSkillBase::Role() const {
  // Static, so the reference handed out without a hero stays valid after the call.
  static const data::RoleCombineData kNoHero{};
  RoleEntity* h = hero();
  return h ? h->roleCombineData : kNoHero;
}

const BonusRow& ActiveSkillBase::Summed() const {
  return EquipmentManager::instance ? EquipmentManager::instance->allBouns : kNoBonus;
}

EntityUI* ActiveSkillBase::player() const { return HeroView(); }
RoleEntity* ActiveSkillBase::hero() const { return Hero(); }

float ActiveSkillBase::GetCD() const {
  const BonusRow& a = Summed();
  return configData->cd * (1 - a.cdBonus - Role().cd - equipAttributes.cdBonus);
}

float ActiveSkillBase::GetAttack(const BonusRow* tempBonus, int32_t monsterType) const {
  const data::RoleCombineData& r = Role();
  const BonusRow& t = tempBonus ? *tempBonus : kNoBonus;
  float typeBonus = 0;
  switch (static_cast<data::Table::MonsterType>(monsterType)) {
    case data::Table::MonsterType::ordinary:
      typeBonus = r.ordinaryInjuried;
      break;
    case data::Table::MonsterType::Elite:
      typeBonus = r.eliteInjuried;
      break;
    case data::Table::MonsterType::Boss:
      typeBonus = r.bossInjuried;
      break;
    default:
      break;
  }
  // Only the row's attack gets the family bonus; the type bonus and the hero's attack are flat.
  // With a type bonus of 30, row 100 at 0.2 and hero attack 50, the base is 200. Summed and
  // temporary bonuses of 0.1 each then make it 240.
  float base = typeBonus + configData->attack * (1 + equipAttributes.attackBonus) + static_cast<float>(r.atk);
  return base * (1 + Summed().attackBonus + t.attackBonus);
}

float ActiveSkillBase::GetAttackRange() const {
  // Flat parts are added before the percentage, and the final 1 stays outside it: (2 + 0.5 + 0.5)
  // * 1.5 + 1 = 5.5.
  return (configData->attackRange + Role().attackRange + equipAttributes.attackRangeBonus) *
             (1 + Summed().attackRangeBonus) +
         1;
}

float ActiveSkillBase::GetDuration() const {
  return configData->duration * (1 + Summed().durationBonus + Role().duration + equipAttributes.durationBonus);
}

// tempBonus may be null and then adds nothing. All the bonuses join one sum, so 0.1 and 0.2 give a
// factor of 1.3, not 1.32.
float ActiveSkillBase::GetProjectileSpeed(const BonusRow* tempBonus) const {
  float t = tempBonus ? tempBonus->projectileSpeedBonus : 0;
  return configData->projectileSpeed *
         (1 + Summed().projectileSpeedBonus + t + Role().projectileSpeed + equipAttributes.projectileSpeedBonus);
}

// All four parts are plain counts, with no percentage; the sum is only converted to float.
float ActiveSkillBase::GetProjectileNum() const {
  return static_cast<float>(configData->projectileNum + Summed().projectileNumBonus + Role().projectileNum +
                            equipAttributes.projectileNumBonus);
}

float ActiveSkillBase::GetRotationClosest(int32_t probability, int32_t forward) const {
  const bool inBattle = InBattle();
  RoleEntity* h = hero();
  const float facing = inBattle && h ? h->_lastRotation : 0.0f;
  EntityUI* view = player();
  Vector3 from = view ? view->transform()->position() : Vector3(0, 0, 0);

  float rotation;
  engine::Transform* target = nullptr;
  // Probability is a percentage: 0 skips aiming, and higher values aim more often. A successful
  // draw with no enemy found still falls through to the facing or a random angle.
  if (engine::Random::Range(0, 100) < probability) target = Entity::GetTargetClosest(from, 99999, "Enemy");
  if (target) {
    // Negated to match _lastRotation, which counts counter-clockwise, so aimed and facing shots
    // share one convention.
    rotation = -Heading(from, target->position());
  } else if (forward > 0) {
    rotation = facing;
  } else {
    rotation = static_cast<float>(engine::Random::Range(0, 360));
  }
  return std::isfinite(rotation) ? rotation : facing;
}

// Fans shots out alternately around the centre. With rotation 90 and angle 15, indices 0 to 4 give
// 90, 75, 105, 60 and 120.
float ActiveSkillBase::GetOffsetRotation(float rotation, int32_t index, float angle) {
  int32_t k = (index + 1) / 2;
  float s = index % 2 != 0 ? -1.0f : 1.0f;
  return rotation + s * static_cast<float>(k) * angle;
}

std::vector<engine::Transform*> ActiveSkillBase::GetNearbyTarget(Vector3 position, float num, bool isRandom) {
  std::vector<engine::Transform*> candidates = Entity::GetTargetAround(position, 99999, "Enemy").nodes();
  std::vector<engine::Transform*> result;
  if (isRandom) {
    // A fractional num rounds up: 2.5 still admits c = 2 and gives three targets. Each pick is
    // erased from the candidates, so no entry is drawn twice.
    for (int c = 0; static_cast<float>(c) < num && !candidates.empty(); ++c) {
      int i = engine::Random::Range(0, static_cast<int>(candidates.size()));
      result.push_back(candidates[static_cast<std::size_t>(i)]);
      candidates.erase(candidates.begin() + i);
    }
    return result;
  }
  auto distance = [&](engine::Transform* t) {
    Vector3 d = t->position() - position;
    // The squared length sorts the same as the distance and saves the root.
    return glm::dot(d, d);
  };
  std::stable_sort(candidates.begin(), candidates.end(),
                   [&](engine::Transform* a, engine::Transform* b) { return distance(a) < distance(b); });
  for (std::size_t i = 0; i < candidates.size() && static_cast<float>(i) < num; ++i) result.push_back(candidates[i]);
  return result;
}

Vector3 ActiveSkillBase::GetRandomPositionOnScreen(Vector3 origin) {
  const auto& config = data::ConfigHandle::Config();
  std::vector<float> border = config ? config->GetConsts().Border : std::vector<float>{};
  // Guarantees four values for the indexing below. Missing ones are 0, so without a config each
  // draw lands on the origin.
  border.resize(4, 0.0f);
  Vector3 found = origin;
  // The third value bounds the draw downwards here, unlike the level flow's field test.
  for (int i = 0; i < 100; ++i) {
    float dx = engine::Random::Range(-border[0], border[1]);
    float dy = engine::Random::Range(-border[2], border[3]);
    Vector3 point = origin + Vector3(dx, dy, 0);
    // The loop does not stop at a hit, so the last of the 100 draws that is on screen wins. If
    // none is, the origin is returned.
    if (!BoundaryDetection(point)) found = point;
  }
  return found;
}

VESK_REGISTER_TYPE(ActiveSkillBase, void);

}  // namespace battle
