// RoleHandle: a hero's combined stats from its rank row, gear and talents.
#include <cmath>

#include "data/rules/backpack_handle.h"
#include "data/rules/role_handle.h"
#include "data/rules/talent_handle.h"
#include "data/store/data_base.h"
#include "data/tables/config_handle.h"

namespace data {
namespace {

using Table::GeneralSkillDefine;

// Drops the fraction toward zero, so 2.9 gives 2 and -0.5 gives 0. It runs once per affix, not on
// the total: two affixes of 0.5 on an integer stat add 0, not 1.
int32_t Whole(float x) { return static_cast<int32_t>(x); }

// Affix types whose one field applies to the weapon of p2 and, when p3 > 0, of p3.
enum class Grouped { None, Attack, ProjectileNum, ProjectileSpeed, Duration, AttackRange, Cd };

// Covers 51 to 117 with each number in exactly one list. The numbers follow no pattern, so a new
// affix type has to be added to a list by hand; an unlisted one yields None and Apply ignores it.
Grouped GroupOf(int32_t type) {
  switch (type) {
    case 52: case 55: case 60: case 64: case 67: case 72: case 75: case 78:
    case 85: case 89: case 94: case 103: case 110: case 114: case 116:
      return Grouped::Attack;
    case 53: case 56: case 61: case 65: case 68: case 73: case 76: case 79:
    case 87: case 91: case 96: case 100: case 105: case 111: case 115:
      return Grouped::ProjectileNum;
    case 57: case 62: case 69: case 80: case 97: case 112:
      return Grouped::ProjectileSpeed;
    case 58: case 70: case 81: case 92: case 101: case 106: case 108:
      return Grouped::Duration;
    case 83: case 86: case 90: case 95: case 99: case 104: case 117:
      return Grouped::AttackRange;
    case 51: case 54: case 59: case 63: case 66: case 71: case 74: case 77:
    case 82: case 84: case 88: case 93: case 98: case 102: case 107: case 109: case 113:
      return Grouped::Cd;
    default:
      return Grouped::None;
  }
}

// Adds p1 to a single field of one weapon's record. The projectile count is the only integer among
// them, so 1.5 adds 1 there but 1.5 in the other groups.
void ApplyGrouped(GeneralSkillDefine& w, Grouped group, float p1) {
  switch (group) {
    case Grouped::Attack: w.attackBonus += p1; break;
    case Grouped::ProjectileNum: w.projectileNumBonus += Whole(p1); break;
    case Grouped::ProjectileSpeed: w.projectileSpeedBonus += p1; break;
    case Grouped::Duration: w.durationBonus += p1; break;
    case Grouped::AttackRange: w.attackRangeBonus += p1; break;
    case Grouped::Cd: w.cdBonus += p1; break;
    case Grouped::None: break;
  }
}

// Flat amounts go straight into d, while hero-wide shares gather in bonus and are multiplied in
// later by GetRoleCombineData. Keeping the two apart means a flat gain from a later affix is still
// scaled by a share met earlier. For most types p1 is the amount and params2 onward name weapons.
void Apply(RoleCombineData& d, GeneralSkillDefine& bonus, const Table::EntryAttribute& a) {
  const int32_t type = static_cast<int32_t>(a.type);
  const float p1 = a.params1;
  // The map's operator[] creates a zeroed record the first time a weapon is named, so
  // equipAttributes holds just the weapons that some affix mentioned.
  auto weapon = [&](float p) -> GeneralSkillDefine& { return d.equipAttributes[Whole(p)]; };
  switch (type) {
    case 0: d.hp += Whole(p1); break;
    case 1: bonus.hPProportion += p1; break;
    case 2: d.liferecovery += p1; break;
    case 3: bonus.liferecoveryBonus += p1; break;
    case 4: d.armor += Whole(p1); break;
    case 5: d.move += p1; break;
    case 6: bonus.moveSpeedBonus += p1; break;
    case 7: d.atk += Whole(p1); break;
    case 8: bonus.attackBonus += Whole(p1); break;  // only the whole part counts
    case 9: d.projectileSpeed += p1; break;
    case 10: d.duration += p1; break;
    case 11: d.attackRange += p1; break;
    case 12: d.cd += p1; break;
    case 13: d.projectileNum += Whole(p1); break;
    case 14: d.suckBlood += p1; break;
    case 15: d.resurrection += Whole(p1); break;
    case 16: d.pickingregion += p1; break;
    case 17: d.luck += p1; break;
    case 18: d.exincreased += p1; break;
    case 19: d.goldincrease += p1; break;
    case 20: d.giveUp += Whole(p1); break;
    case 21: d.refresh += Whole(p1); break;
    case 22: d.ordinaryInjuried += p1; break;
    case 23: d.ordinaryInjuriedBonus += p1; break;
    case 24: d.eliteInjuried += p1; break;
    case 25: d.eliteInjuriedBonus += p1; break;
    case 26: d.bossInjuried += p1; break;
    case 27: d.bossInjuriedBonus += p1; break;
    case 28: d.ordinaryInjuryReduction += p1; break;
    case 29: d.ordinaryInjuryReductionBonus += p1; break;
    case 30: d.eliteInjuryReduction += p1; break;
    case 31: d.eliteInjuryReductionBonus += p1; break;
    case 32: d.bossInjuryReduction += p1; break;
    case 33: d.bossInjuryReductionBonus += p1; break;
    case 34: d.levelUpLiferecovery += p1; break;
    // Here p1 is the weapon key and not an amount. Each such affix is worth one level, so two
    // affixes with p1 = 7 leave extraLevel[7] at 2.
    case 35: d.extraLevel[Whole(p1)] += 1; break;
    case 36: d.skillLevelUp += Whole(p1); break;
    case 37: weapon(a.params2).durationBonus += p1; break;
    case 38: weapon(a.params2).cdBonus += p1; break;
    case 39: weapon(a.params2).projectileSpeedBonus += p1; break;
    case 40: weapon(a.params2).attackBonus += p1; break;
    case 41: weapon(a.params2).attackRangeBonus += p1; break;
    case 42: weapon(a.params2).moveSpeedBonus += p1; break;
    case 43: weapon(a.params2).armorBonus += Whole(p1); break;
    case 44: weapon(a.params2).liferecoveryBonus += p1; break;
    case 45: weapon(a.params2).pickingregionBonus += p1; break;
    case 46: weapon(a.params2).exincreased += p1; break;
    case 47: weapon(a.params2).goldincrease += p1; break;
    case 48: weapon(a.params2).luckyincrease += p1; break;
    case 49: weapon(a.params2).projectileNumBonus += Whole(p1); break;
    case 50:
      // All four parameters are taken as keys without a check, and a key that appears twice
      // receives p1 twice.
      for (float key : {a.params2, a.params3, a.params4, a.params5}) weapon(key).cdBonus += p1;
      break;
    default: {
      const Grouped group = GroupOf(type);
      if (group == Grouped::None) break;  // values above 117 have no effect
      ApplyGrouped(weapon(a.params2), group, p1);
      // A params3 of 0 means there is no second weapon; without this test the bonus would also be
      // booked under key 0.
      if (a.params3 > 0) ApplyGrouped(weapon(a.params3), group, p1);
      break;
    }
  }
}

}  // namespace

// The rank row is found by a combined key: hero 3 at rank 7 reads row 307. This leaves two digits
// for the rank, since rank 100 of hero 3 would land on 400, in the range of hero 4. Fields not
// copied below stay at 0 and can be raised only by affixes.
std::optional<RoleCombineData> RoleHandle::GetRoleBaseData(int32_t id) {
  const std::optional<RoleDetail> detail = GetRoleInfo(id);
  const auto& config = ConfigHandle::Config();
  if (!detail || !config) return std::nullopt;
  const Table::RoleLevelDefine* row = config->GetRoleLevelBylevelID(id * 100 + detail->rank);
  if (!row) return std::nullopt;
  RoleCombineData d;
  d.id = row->id;
  d.levelID = row->levelID;
  d.hp = row->hp;
  d.atk = row->atk;
  d.armor = row->armor;
  d.move = row->move;
  d.liferecovery = row->liferecovery;
  d.projectileNum = row->projectileNum;
  d.attackRange = row->attackRange;
  d.duration = row->duration;
  d.pickingregion = row->pickingregion;
  d.cd = row->cd;
  d.luck = row->luck;
  d.projectileSpeed = row->projectileSpeed;
  d.goldincrease = row->goldincrease;
  d.exincreased = row->exincreased;
  d.attributeValue = row->attributeValue;
  return d;
}

// Works in a fixed order: rank row, gear, talents, then the multipliers, and last the skill row.
// The result is a separate copy, so the saved hero is not changed by any of it.
std::optional<RoleCombineData> RoleHandle::GetRoleCombineData(int32_t id) {
  std::optional<RoleCombineData> base = GetRoleBaseData(id);
  if (!base) return base;
  RoleCombineData& d = *base;
  // Needs no null check, because GetRoleBaseData has already returned none when the tables are not
  // loaded.
  const Table::Config& config = *ConfigHandle::Config();
  GeneralSkillDefine bonus;

  for (Table::ItemType slot : {Table::ItemType::Weapon, Table::ItemType::Medicine, Table::ItemType::Necklace,
                               Table::ItemType::Ring}) {
    const std::optional<ItemInfo> piece = BackpackHandle::GetItemInfoByUUID(slot, GetRoleEquip(slot));
    // A slot whose uuid finds no piece adds nothing. A piece without a level row is skipped whole,
    // affixes included, because their level gate comes from that row.
    if (!piece) continue;
    const Table::EquipmentLevelDefine* level = config.GetEquipmentLevelByid(piece->id);
    if (!level) continue;
    d.hp += level->hp;
    d.atk += level->atk;
    // The last two digits of the row id serve as the piece's level: id 1205 gives 5, which lets in
    // affixes whose row asks for level 5 or lower.
    SpliceEntry(d, bonus, piece->entries, level->id % 100);
  }

  for (const auto& [type, level] : TalentHandle::GetAllTalent()) {
    // Type 4 at level 3 reads row 403. Only the row of the current level is applied and lower
    // levels are not summed, so each row has to carry the full effect of its level. A talent
    // without a row adds nothing.
    if (const Table::TalentInfoDefine* row = config.GetTalentInfoByid(type * 100 + level)) {
      SpliceEntry(d, bonus, row->attributes);
    }
  }

  // The multipliers must come after both loops, or flat gains from later pieces and talents would
  // escape them. A move of 5 with a summed bonus of 0.2 becomes 6.
  d.move *= 1 + bonus.moveSpeedBonus;
  d.liferecovery *= 1 + bonus.liferecoveryBonus;
  d.ordinaryInjuried *= d.ordinaryInjuriedBonus;
  d.eliteInjuried *= d.eliteInjuriedBonus;
  d.bossInjuried *= d.bossInjuriedBonus;
  // Scaled as float and cut back to a whole number: 105 hp with a share of 0.1 gives 115.5, stored
  // as 115.
  d.hp = static_cast<int32_t>((1.0f + bonus.hPProportion) * static_cast<float>(d.hp));
  d.atk = static_cast<int32_t>((1.0f + bonus.attackBonus) * static_cast<float>(d.atk));

  // Looks for the highest existing row above the current rank. Hero 1 at rank 3 with skillLevelUp
  // 2 tries row 105, then 104, and keeps the values of row 103 if neither exists. Only
  // attributeValue is replaced; hp, atk and the rest stay as computed.
  if (d.skillLevelUp > 0) {
    // The hero is known to be owned here, since GetRoleBaseData found its detail above.
    const int32_t rank = GetRoleInfo(id)->rank;
    for (int32_t k = d.skillLevelUp; k >= 1; --k) {
      if (const Table::RoleLevelDefine* row = config.GetRoleLevelBylevelID(id * 100 + rank + k)) {
        d.attributeValue = row->attributeValue;
        break;
      }
    }
  }
  return base;
}

// Resolves a piece's affix ids to table rows and passes on the attributes of those the piece's
// level has reached. An affix at exactly the required level counts, and an id without a row is
// skipped.
void RoleHandle::SpliceEntry(RoleCombineData& data, GeneralSkillDefine& bonus, const std::vector<EntryBackPack>& entries,
                             int32_t equipLevel) {
  const auto& config = ConfigHandle::Config();
  if (!config) return;
  for (const EntryBackPack& entry : entries) {
    const Table::EntryDefine* row = config->GetEntryByid(entry.id);
    if (row && equipLevel >= row->level) SpliceEntry(data, bonus, row->attribute);
  }
}

// Also called directly for talents, which have no level gate. It only accumulates into data and
// bonus, so the caller has to multiply bonus in once everything has been spliced.
void RoleHandle::SpliceEntry(RoleCombineData& data, GeneralSkillDefine& bonus,
                             const std::vector<Table::EntryAttribute>& attributes) {
  for (const Table::EntryAttribute& a : attributes) Apply(data, bonus, a);
}

}  // namespace data
