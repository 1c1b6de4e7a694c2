/*
 * Keeps the hero's weapons and passives, evolves weapons, and folds passive rows, gear affixes,
 * timed rows and the hero's own trait into allBouns. A gained skill passes through Give, then
 * RefreshBonus rebuilds the sum from zero and has the hero update its stats. UpdateSkills drives
 * the weapons over a snapshot; weapons dropped meanwhile are parked in retired_ until the walk
 * ends. tempBounsList and tempBounsTimer run in parallel, so a change to one must touch the same
 * index of the other.
 */
#include "battle/equip/equipment_manager.h"

#include <algorithm>
#include <string>
#include <utility>

#include "battle/entity/role_entity.h"
#include "battle/equip/battle_hero.h"
#include "battle/equip/skill_factory.h"
#include "data/rules/pass_handle.h"
#include "data/rules/talent_handle.h"
#include "data/tables/config_handle.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "framework/core/systems.h"
#include "framework/time/timer.h"

namespace battle {

EquipmentManager* EquipmentManager::instance = nullptr;

namespace {

const data::Table::SkillResourcesDefine* ResourcesRow(int32_t resourceId) {
  const auto& config = data::ConfigHandle::Config();
  return config ? config->FindSkillResourcesByID(resourceId) : nullptr;
}

int32_t ExtraLevel(int32_t resourceId) {
  RoleEntity* hero = Hero();
  if (!hero) return 0;
  auto it = hero->roleCombineData.extraLevel.find(resourceId);
  // −1, not 0, marks a resource without an entry: Give then skips the extra LevelUp call.
  return it == hero->roleCombineData.extraLevel.end() ? -1 : it->second;
}

// Gives the skill of `resourceId` to `list`: raises every owned one by a level, or
// makes a new one at level 1 plus the hero's extra levels. The last one touched, or
// null (logged) when there is nothing to give.
template <class Skill, class Make>
Skill* Give(std::vector<std::unique_ptr<Skill>>& list, int32_t resourceId, const char* missing, Make make) {
  Skill* result = nullptr;
  for (auto& owned : list) {
    if (owned->resourcesData && owned->resourcesData->ID == resourceId) {
      owned->LevelUp(1);
      result = owned.get();
    }
  }
  if (result) return result;
  const data::Table::SkillResourcesDefine* row = ResourcesRow(resourceId);
  if (!row) {
    engine::Debug::LogError(missing + std::to_string(resourceId));
    return nullptr;
  }
  std::unique_ptr<Skill> made = make(row->sprite);
  if (!made) return nullptr;
  // SetData comes first, as LevelUp builds on the bound row and level. With 2 extra levels a
  // weapon starts at level 3, if maxLevel allows it.
  made->SetData(row, 1);
  if (int32_t extra = ExtraLevel(resourceId); extra >= 0) made->LevelUp(extra);
  list.push_back(std::move(made));
  return list.back().get();
}

}  // namespace

EquipmentManager::EquipmentManager() { instance = this; }

void EquipmentManager::Init() {
  // Claimed again because OnDispose clears it, while the constructor runs just once per object.
  instance = this;
  uiInit = false;
}

void EquipmentManager::OnDispose() {
  // Weapons die with the battle, and with them every timer they own.
  ResetSkill();
  for (auto& weapon : activeSkillConsumeList) {
    // During a walk, one of these may be the weapon whose Update is still running, so it must
    // outlive this call.
    if (walking_) retired_.push_back(std::move(weapon));
  }
  activeSkillConsumeList.clear();
  // The test keeps a loadout disposed of late from clearing the instance of a newer one.
  if (instance == this) instance = nullptr;
}

engine::Transform* EquipmentManager::ammoObj() {
  if (engine::Transform* node = _ammoObj.Get()) return node;
  engine::GameObject* g = engine::GameObject::Find("Ammo");
  if (!g) g = engine::GameObject::Create("Ammo");
  _ammoObj = g->transform();
  return _ammoObj.Get();
}

ActiveSkillBase* EquipmentManager::AddActiveSkill(int32_t resourceId) {
  ActiveSkillBase* weapon = Give(activeSkillList, resourceId, "无法找到对应主动技能：:", CreateActiveSkill);
  RefreshBonus();
  RefreshUI();
  // Only a skill the hero has goes into the codex: an id without a row is no entry.
  if (weapon) data::IllustrationHandle::AddIllustration(resourceId, 0);
  return weapon;
}

GeneralSkillBase* EquipmentManager::AddGeneralSkill(int32_t resourceId) {
  GeneralSkillBase* skill = Give(generalSkillList, resourceId, "无法找到对应被动技能：:", CreateGeneralSkill);
  RefreshBonus();
  RefreshUI();
  if (skill) data::IllustrationHandle::AddIllustration(resourceId, 0);
  return skill;
}

void EquipmentManager::Consume(ActiveSkillBase* weapon) {
  auto it = std::find_if(activeSkillList.begin(), activeSkillList.end(),
                         [&](const auto& owned) { return owned.get() == weapon; });
  if (it == activeSkillList.end()) return;
  // Moving the unique_ptr does not move the weapon itself, so `weapon` stays valid for OnAdvanced,
  // even when its own Update led here.
  activeSkillConsumeList.push_back(std::move(*it));
  activeSkillList.erase(it);
  weapon->OnAdvanced();
}

ActiveSkillBase* EquipmentManager::Advanced() {
  for (std::size_t i = 0; i < activeSkillList.size(); ++i) {
    ActiveSkillBase* weapon = activeSkillList[i].get();
    const int32_t s = weapon->configData ? weapon->configData->synthesis : 0;
    if (s == 0) continue;
    const std::vector<int32_t>& targets = weapon->configData->compositetarget;
    if (targets.empty()) {
      engine::Debug::LogError("ActiveSkill row " + std::to_string(weapon->configData->ID) + " evolves into nothing");
      continue;
    }
    bool found = false;
    ActiveSkillBase* partner = nullptr;
    // The size of the number selects the kind of partner. 7 means the passive of resource 7 at any
    // level; 705 means a passive whose current row ID is 705; 100108 means the weapon on row 1001
    // at level 8.
    if (s <= 9999) {
      found = std::any_of(generalSkillList.begin(), generalSkillList.end(), [&](const auto& passive) {
        return s <= 99 ? passive->configData->resourceId == s : passive->configData->ID == s;
      });
    } else {
      for (auto& other : activeSkillList) {
        if (other->configData->ID == s) {
          partner = other.get();
          found = true;
          break;
        }
      }
    }
    if (!found) continue;
    // Passive partners stay owned; only weapons are used up. This shifts the list under the loop
    // index, which is harmless because the function returns below without another round.
    Consume(weapon);
    // A weapon may be its own partner: it is used up once.
    if (partner && partner != weapon) Consume(partner);
    int32_t id = targets[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(targets.size())))];
    data::PassHandle::SetTaskSchedule(data::Table::BattleTaskConditionType::局内合成超武, 1, static_cast<float>(id), 0,
                                      0);
    // Uses the normal way of gaining a weapon, so a target already owned rises a level instead of
    // being added twice.
    return AddActiveSkill(id);
  }
  return nullptr;
}

void EquipmentManager::Amulet() {
  // Walks by index, since an Amulet that adds a weapon could invalidate iterators.
  for (std::size_t i = 0; i < activeSkillList.size(); ++i) {
    if (activeSkillList[i]->state == ActiveSkillBase::StateEnum::攻击) activeSkillList[i]->Amulet();
  }
}

void EquipmentManager::ResetSkill() {
  for (std::size_t i = 0; i < activeSkillList.size(); ++i) activeSkillList[i]->Destroy();
  // Consumed weapons may still hold the timers of an attack under way.
  for (std::size_t i = 0; i < activeSkillConsumeList.size(); ++i) activeSkillConsumeList[i]->Destroy();
  // The reset may come from a weapon's own Update; freeing that weapon here would destroy it while
  // its code still runs.
  if (walking_) {
    for (auto& weapon : activeSkillList) retired_.push_back(std::move(weapon));
  }
  activeSkillList.clear();
  generalSkillList.clear();
  // Cancelled before the lists are emptied, so no end callback remains for rows that are gone.
  for (int64_t id : tempBounsTimer) framework::Timer::Cancel(id);
  tempBounsTimer.clear();
  tempBounsList.clear();
  refreshNum = 0;
  giveUpNum = 0;
}

void EquipmentManager::RefreshBonus() {
  BonusRow sum{};
  RoleEntity* hero = Hero();
  for (const auto& passive : generalSkillList) {
    BonusRow affix{};
    if (hero && passive->resourcesData) {
      auto it = hero->roleCombineData.equipAttributes.find(passive->resourcesData->ID);
      if (it != hero->roleCombineData.equipAttributes.end()) affix = it->second;
    }
    if (passive->resourcesData && passive->resourcesData->ID == kMultishotResource &&
        passive->level != passive->resourcesData->maxLevel) {
      affix.projectileNumBonus = 0;
    }
    // The passive's row counts once, but the gear affix counts once per level: an attackBonus
    // affix of 0.02 at level 3 adds 0.06.
    AddBonus(sum, *passive->configData);
    AddBonus(sum, affix, passive->level);
  }
  for (const BonusRow& timed : tempBounsList) AddBonus(sum, timed);

  if (hero) {
    const std::vector<float>& v = hero->roleCombineData.attributeValue;
    // v[0] is the levels per step, v[1] the gain per step and v[2] the cap on steps. With {10,
    // 0.1, 3}, level 25 gives 2 steps, so 0.2, and level 50 is capped at 3 steps, so 0.3. It reads
    // three values, hence the size check before each call.
    auto steps = [&]() {
      float level = static_cast<float>(hero->GetLevel());
      return std::trunc(std::min(level / v[0], v[2])) * v[1];
    };
    switch (hero->roleCombineData.id) {
      case 1:
        if (v.size() >= 3) sum.attackBonus += steps();
        break;
      case 2:
      case 8:
        if (!v.empty()) sum.moveSpeedBonus += v[0];
        break;
      case 3:
        if (!v.empty()) sum.exincreased += v[0];
        break;
      case 4:
        // The cast drops any fraction: 1.9 adds one projectile.
        if (!v.empty()) sum.projectileNumBonus += static_cast<int32_t>(v[0]);
        break;
      case 5:
        if (v.size() >= 3) sum.cdBonus += steps();
        break;
      case 6:
        if (v.size() >= 3) sum.durationBonus += steps();
        break;
      case 12:
        if (!v.empty()) sum.attackRangeBonus += v[0];
        break;
      default:
        break;
    }
  }
  // Stored before the hero updates, because its stats read this sum.
  allBouns = sum;
  if (hero) hero->UpdateRoleBaseAttribute();
}

void EquipmentManager::AddTempBouns(float time, const BonusRow& row) {
  tempBounsList.push_back(row);
  // The callback needs the timer's id, which is known only once Add returns; the shared box lets
  // it be filled in afterwards.
  auto id = std::make_shared<int64_t>(0);
  *id = framework::Timer::Add(
      time, framework::TimerType::Scaled, 1, nullptr,
      [this, id] {
        // Looked up by id because positions shift as earlier bonuses end. Equal rows stack, each
        // with its own timer.
        auto it = std::find(tempBounsTimer.begin(), tempBounsTimer.end(), *id);
        if (it == tempBounsTimer.end()) return;
        tempBounsList.erase(tempBounsList.begin() + (it - tempBounsTimer.begin()));
        tempBounsTimer.erase(it);
        RefreshBonus();
      },
      this);
  tempBounsTimer.push_back(*id);
  RefreshBonus();
}

float EquipmentManager::GetLucky() const {
  RoleEntity* hero = Hero();
  // A summed bonus of 0.2 and a hero's luck of 0.1 give 1.3; without a hero the last part is 0.
  return 1 + allBouns.luckyincrease + (hero ? hero->roleCombineData.luck : 0);
}

int32_t EquipmentManager::GetEquipLevel(int32_t resourceId) const {
  for (const auto& weapon : activeSkillList) {
    if (weapon->resourcesData && weapon->resourcesData->ID == resourceId) return weapon->level;
  }
  for (const auto& passive : generalSkillList) {
    if (passive->resourcesData && passive->resourcesData->ID == resourceId) return passive->level;
  }
  return 0;
}

void EquipmentManager::UpdateSkills() {
  // A weapon's attack may change the loadout (an evolution, a reset): walk a
  // snapshot, skip what left the list, and free what was dropped only at the end.
  walk_.clear();
  // A weapon gained during the walk is not in the snapshot and gets its first step on the next
  // one.
  for (const auto& weapon : activeSkillList) walk_.emplace_back(weapon.get());
  struct Walk {
    EquipmentManager& m;
    explicit Walk(EquipmentManager& m) : m(m) { m.walking_ = true; }
    // Runs on every way out of the function, so the flag cannot stay set and parked weapons are
    // freed only after the last Update.
    ~Walk() {
      m.walking_ = false;
      m.retired_.clear();
    }
  } walk(*this);
  for (const auto& ref : walk_) {
    ActiveSkillBase* weapon = ref.Get();
    if (!weapon) continue;
    // A weapon that was consumed or parked still exists, so a live reference is not enough: it
    // must also be in the list.
    bool owned = std::any_of(activeSkillList.begin(), activeSkillList.end(),
                             [&](const auto& w) { return w.get() == weapon; });
    if (owned) weapon->Update();
  }
}

class EquipmentManagerUpdate : public framework::UpdateSystem<EquipmentManager> {
 public:
  void Update(EquipmentManager* self) override { self->UpdateSkills(); }
};
KERNEL_SYSTEM(EquipmentManagerUpdate);

VESK_REGISTER_TYPE(EquipmentManager, framework::WorkBehaviour);

}  // namespace battle
