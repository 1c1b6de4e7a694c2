// The level-up choice's draw: the two pools built from the SkillResources table and
// the weighted picks, with the pick's quirks kept (the caller's number is reduced in
// place, sums computed before a failed pick are not refreshed, a failure drops every
// offered id from that pool).
#include <algorithm>
#include <numeric>

#include "battle/entity/entity_ui.h"
#include "battle/entity/role_entity.h"
#include "battle/equip/equipment_manager.h"
#include "battle/level/level_manager.h"
#include "data/rules/role_handle.h"
#include "data/tables/config_handle.h"
#include "engine/core/random.h"
#include "ui/battle/level_up_select_pop.h"

namespace ui {

namespace {

bool Contains(const std::vector<int32_t>& ids, int32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

int32_t Sum(const LevelUpSelectPopLogic::Pool& pool) {
  return std::accumulate(pool.begin(), pool.end(), 0, [](int32_t s, const auto& e) { return s + e.second; });
}

int32_t ConstOf(int32_t data::Table::ConstsDefine::*field) {
  const auto& config = data::ConfigHandle::Config();
  return config ? config->GetConsts().*field : 0;
}

}  // namespace

LevelUpState LevelUpSelectPopLogic::CurrentState() {
  LevelUpState state;
  battle::LevelManager* level = battle::LevelManager::instance;
  battle::Entity* hero = level && level->player ? level->player->GetEntity() : nullptr;
  if (hero) state.heroLevel = hero->GetLevel();
  battle::EquipmentManager* loadout = battle::EquipmentManager::instance;
  if (!loadout) {
    state.levelOf = [](int32_t) { return 0; };
    return state;
  }
  // levelOf can outlive this call, so it holds a Ref and tests it on each use instead of keeping a
  // raw pointer.
  engine::Ref<battle::EquipmentManager> keep(loadout);
  state.levelOf = [keep](int32_t id) { return keep ? keep->GetEquipLevel(id) : 0; };
  for (const auto& weapon : loadout->activeSkillConsumeList) {
    if (weapon && weapon->resourcesData) state.consumed.push_back(weapon->resourcesData->ID);
  }
  state.weapons = loadout->activeSkillList.size();
  state.passives = loadout->generalSkillList.size();
  state.luck = loadout->GetLucky();
  return state;
}

bool LevelUpSelectPopLogic::TutorialOffer(int32_t heroLevel) {
  battle::LevelManager* level = battle::LevelManager::instance;
  return !data::RoleHandle::CheckNovice(1) && level && level->levelID == 0 && heroLevel == 2;
}

// Splits the table into owned skills that can still rise and skills not yet owned. Upgrades open
// only above the ShieldMandatory level. New weapons and new passives are each held to MaxSkillNum
// by their own count, and no new passive is offered at hero level 2.
void LevelUpSelectPopLogic::BuildPools(const LevelUpState& state, Pool& upgrade, Pool& fresh) {
  upgrade.clear();
  fresh.clear();
  const auto& config = data::ConfigHandle::Config();
  if (!config) return;
  const int32_t shield = ConstOf(&data::Table::ConstsDefine::ShieldMandatory);
  const auto maxSkills = static_cast<std::size_t>(std::max(0, ConstOf(&data::Table::ConstsDefine::MaxSkillNum)));
  for (const auto& row : config->SkillResources) {
    if (Contains(state.consumed, row.ID) || row.sprite.empty() || row.weight <= 0) continue;
    const int32_t owned = state.levelOf ? state.levelOf(row.ID) : 0;
    if (owned >= row.maxLevel) continue;
    if (owned >= 1) {
      if (state.heroLevel > shield) upgrade.emplace_back(row.ID, row.weight);
    } else if (row.ID >= 10001) {
      if (state.weapons < maxSkills) fresh.emplace_back(row.ID, row.weight);
    } else if (state.heroLevel != 2 && state.passives < maxSkills) {
      fresh.emplace_back(row.ID, row.weight);
    }
  }
}

// Weighted walk: the entry whose weight takes the number below zero is the pick. With weights 10,
// 20, 30 and number 25 it goes 15, then -5, so the second wins; with 65 nothing wins and 5 is left
// over, which Draw carries on into the next pool.
bool LevelUpSelectPopLogic::AddItem(Pool& pool, int32_t& randomNum, std::vector<int32_t>& showEquip) {
  bool picked = false;
  for (const auto& [id, weight] : pool) {
    randomNum -= weight;
    if (randomNum >= 0) continue;
    if (!Contains(showEquip, id)) {
      showEquip.push_back(id);
      picked = true;
    }
    // An id already on offer ends the walk too, with no pick and the number left negative.
    break;
  }
  if (picked) return true;
  std::erase_if(pool, [&](const auto& e) { return Contains(showEquip, e.first); });
  return false;
}

void LevelUpSelectPopLogic::Draw(const LevelUpState& state, int32_t maxNum, std::vector<int32_t>& showEquip) {
  Pool upgrade, fresh;
  BuildPools(state, upgrade, fresh);
  const auto n = static_cast<std::size_t>(std::max(0, maxNum));
  if (!fresh.empty()) {
    const int32_t shield = ConstOf(&data::Table::ConstsDefine::ShieldMandatory);
    const float f = state.heroLevel % 2 != 0 ? 1.1f : 1.2f;
    // Chance that a pass tries an upgrade first: luck 2 gives 1.1 - 0.5 = 0.6 at an odd level and
    // 0.7 at an even one. The luck check also avoids dividing by zero.
    const float p = state.heroLevel < shield ? 0.0f : (state.luck > 0 ? f - 1.0f / state.luck : 0.0f);
    // A pass adds at most one card, and cards the caller already put in showEquip count towards n.
    for (std::size_t pass = 0; pass < n; ++pass) {
      if (showEquip.size() >= n) break;
      const int32_t sumUp = Sum(upgrade);
      if (engine::Random::value() < p && showEquip.size() < 3) {
        int32_t x = sumUp > 0 ? engine::Random::Range(0, sumUp) : 0;
        if (AddItem(upgrade, x, showEquip)) continue;
      }
      const int32_t sumNew = Sum(fresh);
      // One number spans both pools laid end to end. kTries bounds the attempts, so a pass can end
      // without a card.
      for (int attempt = 0; attempt < kTries; ++attempt) {
        int32_t x = engine::Random::Range(0, sumUp + sumNew);
        if (AddItem(upgrade, x, showEquip)) break;
        // A hit on an upgrade already offered leaves x negative, and fresh must not be walked with
        // that.
        if (x >= 1 && AddItem(fresh, x, showEquip)) break;
      }
    }
  } else if (!upgrade.empty()) {
    // Each round adds a card or drops the offered ids it ran into, so the loop ends even when the
    // pool holds fewer than n.
    while (showEquip.size() < n && !upgrade.empty()) {
      int32_t x = engine::Random::Range(0, Sum(upgrade));
      AddItem(upgrade, x, showEquip);
    }
  }
}

}  // namespace ui
