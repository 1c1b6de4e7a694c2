#pragma once
// Rows of the lobby and progress tables. Fields are in declaration order: a field's
// position is its field index in the table file, so never reorder them.
#include <cstdint>
#include <string>
#include <vector>

#include "data/tables/enums.h"
#include "data/tables/structures.h"

namespace data::Table {

// One store good, sign-in day or offer.
struct StoreDefine {
  int32_t id = 0;
  StoreType type = StoreType::DailyPackFree;
  std::vector<Item> item;
  Item price;  // id -1: real money in cents; 0: a rewarded advert
  Item originalPrice;
  int32_t discount = 0;
  std::string icon;
  std::string txet;
  int32_t weights = 0;
  bool operator==(const StoreDefine&) const = default;
};

struct EndlessShopDefine {
  int32_t id = 0;
  EndlessShopType type = EndlessShopType::银魂;
  Item item;
  Item price;
  int32_t weights = 0;
  bool operator==(const EndlessShopDefine&) const = default;
};

// One equipment kind.
struct EquipmentDefine {
  int32_t id = 0;
  ItemType type = ItemType::None;
  std::vector<Item> decompose;
  int32_t weight = 0;
  std::string txt;
  std::string icon;
  Quality quality = Quality::None;
  int32_t maxNumber = 0;
  std::vector<int32_t> mast;
  std::vector<int32_t> limit;
  bool operator==(const EquipmentDefine&) const = default;
};

// id = equipment kind * 100 + level.
struct EquipmentLevelDefine {
  int32_t kind = 0;
  int32_t id = 0;
  std::vector<Item> consume;
  int32_t hp = 0;
  int32_t atk = 0;
  bool operator==(const EquipmentLevelDefine&) const = default;
};

// One gear affix.
struct EntryDefine {
  int32_t type = 0;
  int32_t id = 0;
  int32_t level = 0;
  std::vector<EntryAttribute> attribute;
  int32_t weight = 0;
  std::vector<int32_t> scene;
  bool operator==(const EntryDefine&) const = default;
};

struct TrainingDefine {
  int32_t id = 0;
  std::vector<Item> price;
  bool operator==(const TrainingDefine&) const = default;
};

struct KnapsackDefine {
  int32_t id = 0;
  std::vector<Item> unlocking;
  bool operator==(const KnapsackDefine&) const = default;
};

// One material or usable item.
struct PropDefine {
  int32_t id = 0;
  std::string txt;
  std::string icon;
  Quality quality = Quality::None;
  std::vector<float> special;
  int32_t display = 0;
  int32_t use = 0;
  std::string describe;
  bool operator==(const PropDefine&) const = default;
};

// One hero; an empty price list is a free hero.
struct RoleDefine {
  int32_t id = 0;
  int32_t defaultWeapon = 0;
  std::string path;
  std::string name;
  std::string uiModel;
  std::vector<Item> price;
  std::string passiveIcon;
  std::string passiveName;
  std::string passive;
  bool operator==(const RoleDefine&) const = default;
};

struct RoleBaseDefine {
  int32_t id = 0;
  int32_t level = 0;
  int32_t upgradeExperience = 0;
  std::string txt;
  int32_t hp = 0;
  float speed = 0;
  float pickupRange = 0;
  float damageBonus = 0;
  float projectileSpeedBonus = 0;
  float durationBonus = 0;
  float cdBonus = 0;
  float exincreased = 0;
  float goldincrease = 0;
  bool operator==(const RoleBaseDefine&) const = default;
};

// One hero rank; levelID = hero id * 100 + rank.
struct RoleLevelDefine {
  int32_t id = 0;
  int32_t levelID = 0;
  Item levelUp;
  int32_t hp = 0;
  int32_t hpGrade = 0;
  int32_t atk = 0;
  int32_t atkGrade = 0;
  int32_t armor = 0;
  int32_t armorGrade = 0;
  float move = 0;
  int32_t moveGrade = 0;
  float liferecovery = 0;
  int32_t projectileNum = 0;
  float attackRange = 0;
  float duration = 0;
  float pickingregion = 0;
  float cd = 0;
  float luck = 0;
  float projectileSpeed = 0;
  float goldincrease = 0;
  float exincreased = 0;
  std::vector<float> attributeValue;
  bool operator==(const RoleLevelDefine&) const = default;
};

// One talent type.
struct TalentDefine {
  int32_t id = 0;
  std::vector<int32_t> pos;
  std::vector<int32_t> unlockConditions;
  int32_t container = 0;
  std::string icon;
  std::string txt;
  bool operator==(const TalentDefine&) const = default;
};

// One talent level; id = type * 100 + level.
struct TalentInfoDefine {
  int32_t id = 0;
  int32_t type = 0;
  int32_t level = 0;
  std::vector<EntryAttribute> attributes;
  std::vector<Item> consume;
  bool operator==(const TalentInfoDefine&) const = default;
};

struct BattleTaskDefine {
  int32_t id = 0;
  BattleTaskType taskType = BattleTaskType::日常;
  BattleTaskCondition taskConditions;
  std::vector<Item> taskReward;
  int32_t weights = 0;
  bool operator==(const BattleTaskDefine&) const = default;
};

// One battle-pass level.
struct BattleLvDefine {
  int32_t id = 0;
  int32_t upgrade = 0;
  std::vector<Item> freeReward;
  std::vector<Item> vipReward;
  bool operator==(const BattleLvDefine&) const = default;
};

}  // namespace data::Table
