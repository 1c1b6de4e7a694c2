/*
 * Plain value types, one per table, that the table reader fills and the lookups hand out as const
 * pointers. A row starts from the defaults given here and owns its strings and vectors, so a copy
 * is independent of its source. The key field of a keyed table is the one VESK_TABLES names, and
 * its spelling becomes part of the lookup names, as in GetActiveSkillByID and GetMonsterByid.
 * Renaming or retyping a key has to be matched there.
 */
#pragma once
// Rows of the battle and text tables. Fields are in declaration order: a field's
// position is its field index in the table file, so never reorder them.
#include <cstdint>
#include <string>
#include <vector>

#include "data/tables/enums.h"
#include "data/tables/structures.h"

namespace data::Table {

// One weapon level; ID = resource id * 100 + level.
struct ActiveSkillDefine {
  // Resource 10001 at level 3 has ID 10001 * 100 + 3 = 1000103. Levels must stay below 100: level
  // 100 of 10001 would give 1000200, which is also level 0 of 10002.
  int32_t ID = 0;
  int32_t level = 0;
  float attack = 0;
  float attackRange = 0;
  float probability = 0;
  float cd = 0;
  float duration = 0;
  float projectileSpeed = 0;
  int32_t projectileNum = 0;
  std::vector<float> specialProperties;
  int32_t synthesis = 0;
  std::vector<int32_t> compositetarget;
  int32_t resourceId = 0;
  std::string upgradeDescription;
  float distanceKnockback = 0;
  // Compares member by member, floats exactly, and takes in a newly added field by itself. A NaN
  // makes a row unequal even to its own copy.
  bool operator==(const ActiveSkillDefine&) const = default;
};

// One weapon (ID 10001 and above) or passive skill (1 to 10000).
struct SkillResourcesDefine {
  // The split carries over to the level IDs: passive 10000 at level 1 gives 1000001, weapon 10001
  // at level 1 gives 1000101.
  int32_t ID = 0;
  int32_t maxLevel = 0;
  std::string icon;
  std::string name;
  std::vector<int32_t> towards;
  int32_t weight = 0;
  std::string sprite;
  std::vector<std::string> prefabs;
  int32_t link = 0;
  std::string atlasTxt;
  bool operator==(const SkillResourcesDefine&) const = default;
};

// One passive-skill level; ID = resource id * 100 + level.
struct GeneralSkillDefine {
  // Resource 7 at level 2 has ID 702. These IDs have their own index, apart from
  // ActiveSkillDefine's, so they need to be unique only within this table.
  int32_t ID = 0;
  int32_t level = 0;
  int32_t hPBonus = 0;
  float hPProportion = 0;
  float liferecoveryBonus = 0;
  int32_t armorBonus = 0;
  float moveSpeedBonus = 0;
  float attackBonus = 0;
  float projectileSpeedBonus = 0;
  float durationBonus = 0;
  float attackRangeBonus = 0;
  float cdBonus = 0;
  int32_t projectileNumBonus = 0;
  float pickingregionBonus = 0;
  float luckyincrease = 0;
  float exincreased = 0;
  float goldincrease = 0;
  int32_t resourceId = 0;
  std::string upgradeDescription;
  bool operator==(const GeneralSkillDefine&) const = default;
};

// One text with a string per language. The index holds a view of id, not a copy, so id must not
// change while the row is indexed.
struct LanguagesDefine {
  std::string id;
  std::string chinese;
  std::string english;
  std::string chineseTraditional;
  std::string japanese;
  std::string korean;
  bool operator==(const LanguagesDefine&) const = default;
};

// Display formats of params1..params5 of the EntryType member named classID.
struct TextFormatDefine {
  std::string classID;
  FormatType type1 = FormatType::V;
  FormatType type2 = FormatType::V;
  FormatType type3 = FormatType::V;
  FormatType type4 = FormatType::V;
  FormatType type5 = FormatType::V;
  bool operator==(const TextFormatDefine&) const = default;
};

// One sound, looked up by its string id. A repeated name is accepted, but a repeated id makes the
// index build throw.
struct SoundDefine {
  std::string id;
  // The one float in these rows whose default is not 0.
  float volume = 1.0f;
  std::string name;
  bool operator==(const SoundDefine&) const = default;
};

// One chapter level and difficulty.
struct LevelDefine {
  int32_t chapter = 0;
  // The whole key: chapter and difficulty take no part in it, so the same id under two
  // difficulties counts as a duplicate.
  int32_t id = 0;
  int32_t difficulty = 0;
  std::vector<int32_t> unlock;
  float maxTime = 0;
  float rewardCoefficient = 0;
  float idleReward = 0;
  std::vector<float> normalStageTime;
  std::vector<int32_t> monsters;
  std::vector<float> interval;
  std::vector<int32_t> maxNumber;
  std::vector<float> bossStageTime;
  std::vector<int32_t> boss;
  int32_t boxModel = 0;
  float boxProbability = 0;
  int32_t boxJudge = 0;
  int32_t boxMax = 0;
  // The type does not tie the lengths of these lists together, so code that pairs them by position
  // must check each one's size.
  std::vector<int32_t> specialTime;
  std::vector<int32_t> specialKind;
  std::vector<int32_t> specialMonsters;
  std::vector<int32_t> specialNumber;
  std::vector<int32_t> specialKeeptime;
  std::vector<int32_t> threshold;
  std::vector<int32_t> rewardLevel;
  std::vector<int32_t> rewardNum;
  std::vector<int32_t> rewardMaterial;
  std::vector<int32_t> rewardMaterialNum;
  std::string sence;
  std::string name;
  std::string icon;
  bool operator==(const LevelDefine&) const = default;
};

// One pickup kind and size.
struct LevelPropsDefine {
  int32_t kind = 0;
  int32_t id = 0;
  LevelPropType type = LevelPropType::None;
  int32_t experience = 0;
  int32_t gold = 0;
  float duration = 0;
  float recoverHP = 0;
  int32_t count = 0;
  float damage = 0;
  int32_t weight = 0;
  float luck = 0;
  std::string icon;
  std::string atlasTxt;
  std::string name;
  std::string atlasIcon;
  bool operator==(const LevelPropsDefine&) const = default;
};

// Items listed under a reward level. The table has no key index, so a row is found by walking the
// list, and two rows may share a rewardLevel.
struct ItemDropPoolDefine {
  int32_t rewardLevel = 0;
  std::vector<Item> propId;
  int32_t expect = 0;
  bool operator==(const ItemDropPoolDefine&) const = default;
};

// The EXP figure for one id. Lookups go through a hash index, not a list position, so ids may have
// gaps and come in any order.
struct UpgradeDefine {
  int32_t id = 0;
  int32_t EXP = 0;
  bool operator==(const UpgradeDefine&) const = default;
};

// Constants held in a single row, read through GetConsts. Its fallback row has empty border lists
// and zero numbers, so check sizes before indexing and zero before dividing.
struct ConstsDefine {
  std::vector<float> Border;
  std::vector<float> DestructiblesBorder;
  int32_t MaxSkillNum = 0;
  int32_t MaxExpNum = 0;
  int32_t ShieldMandatory = 0;
  float ShrinkingRatio = 0;
  int32_t MonsterDensity = 0;
  float ResurrectionKnockbackDistance = 0;
  float UpgradeKnockbackDistance = 0;
  bool operator==(const ConstsDefine&) const = default;
};

// One monster's table values. A lookup points at the row shared by all callers, so code that needs
// altered values works on a Copy::Clone of it.
struct MonsterDefine {
  int32_t id = 0;
  MonsterType type = MonsterType::ordinary;
  float hp = 0;
  float speed = 0;
  float damage = 0;
  float damageCd = 0;
  std::vector<int32_t> dropPool;
  int32_t dropRate = 0;
  int32_t projectileCount = 0;
  float projectionInterval = 0;
  float projectileSpeed = 0;
  bool ignoreCollision = false;
  bool allowAttract = false;
  // A float, unlike the flags around it, so it can carry a degree and not just yes or no.
  float allowKnockback = 0;
  bool allowFreeze = false;
  float mass = 0;
  std::vector<float> decelerationFactor;
  std::string path;
  float zoom = 0;
  bool operator==(const MonsterDefine&) const = default;
};

// Endless mode's waves, bosses, formations, weather and rewards.
struct endlessPatternDefine {
  // The list name is pasted as written, so the lookups are GetendlessPatternByid and
  // FindendlessPatternByid.
  int32_t id = 0;
  std::vector<int32_t> monsters;
  int32_t monstersRe = 0;
  float hpGrow = 0;
  float damageGrow = 0;
  std::vector<float> speedGrow;
  std::vector<float> cdGrow;
  float increaseTime = 0;
  std::vector<float> interval;
  int32_t maxNum = 0;
  std::vector<int32_t> boss;
  float bossBasics = 0;
  float bossMin = 0;
  float bossReduceTime = 0;
  float hpGrowBoss = 0;
  float damageGrowBoss = 0;
  std::vector<float> speedGrowBoss;
  std::vector<float> cdGrowBoss;
  int32_t bossGrowTime = 0;
  std::vector<int32_t> specialTime;
  std::vector<int32_t> specialKind;
  std::vector<int32_t> specialMonsters;
  std::vector<int32_t> specialNumber;
  std::vector<int32_t> specialKeeptime;
  std::vector<float> specialOne;
  std::vector<float> specialTwo;
  std::vector<float> specialThree;
  std::vector<int32_t> specialGrowTime;
  std::vector<int32_t> weatherContinued;
  std::vector<int32_t> weatherExpect;
  std::vector<float> weatherDamage;
  std::vector<float> weatherSpeed;
  std::vector<float> monsterReduction;
  std::vector<std::string> sence;
  std::vector<int32_t> rewardTime;
  std::vector<int32_t> rewardLevel;
  std::vector<int32_t> rewardInterval;
  bool operator==(const endlessPatternDefine&) const = default;
};

}  // namespace data::Table
