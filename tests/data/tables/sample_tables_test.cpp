// The sample design data is a small game: every id a row points at must exist.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "data/tables/config.h"
#include "data/tables/table_json.h"

namespace data::Table {
namespace {

// Checks the sample tables against each other by walking their rows and looking up each id they
// refer to. The tables are read once into a static Config that the tests share and reach only
// through the const accessor c(), so no test can change what another one sees. Items that are
// granted or paid go through ExpectItem, and text keys through IsText. ASSERT stands mainly where
// later lines use the row or list just checked, and EXPECT elsewhere, so that one run reports as
// many broken links as it can.
class SampleTables : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char* dir = std::getenv("VESK_SOURCE_DIR");
    const std::filesystem::path root = dir != nullptr ? dir : ".";
    // release() takes the Config out of its unique_ptr, so from here on TearDownTestSuite has to
    // delete it.
    config_ = ReadTableSources(root / "content" / "tables").release();
  }
  static void TearDownTestSuite() {
    delete config_;
    config_ = nullptr;
  }
  const Config& c() const { return *config_; }

  // An empty key passes as "no text"; any other key needs a Languages row.
  bool IsText(const std::string& key) const { return key.empty() || c().GetLanguagesByid(key) != nullptr; }
  // This relies on the enum order: the equipment types must stay together between Weapon and Ring,
  // and a new member placed between them counts as equipment too.
  bool IsEquipmentType(ItemType t) const { return t >= ItemType::Weapon && t <= ItemType::Ring; }
  // A granted or paid item: a material is a Prop row, a piece an EquipmentLevel row.
  void ExpectItem(const Item& item, const std::string& where, bool kindAllowed = false) const {
    // A material with an id of 0 or below, and an item that is neither material nor equipment,
    // passes with no lookup.
    if (item.type == ItemType::Material && item.id > 0) {
      EXPECT_NE(c().GetPropByid(item.id), nullptr) << where << " material " << item.id;
    } else if (IsEquipmentType(item.type)) {
      const bool level = c().GetEquipmentLevelByid(item.id) != nullptr;
      // With kindAllowed the id may also name the piece itself and not one of its levels: for kind
      // 12, both 12 and its level row 1201 would do.
      const bool kind = kindAllowed && c().GetEquipmentByid(item.id) != nullptr;
      EXPECT_TRUE(level || kind) << where << " equipment " << item.id;
    }
  }
  static Config* config_;
};
Config* SampleTables::config_ = nullptr;

TEST_F(SampleTables, ConstantsAndLevels) {
  ASSERT_EQ(c().Consts.size(), 1u);
  EXPECT_GE(c().GetConsts().Border.size(), 4u);
  EXPECT_GE(c().GetConsts().DestructiblesBorder.size(), 4u);
  for (int id : {0, 101, 103, 201}) EXPECT_NE(c().GetLevelByid(id), nullptr) << id;
  // Several pool rows may share a reward level, and the checks below only ask whether a level has
  // a row at all, so a set is enough.
  std::set<int> drops;
  for (const auto& d : c().ItemDropPool) drops.insert(d.rewardLevel);
  for (const auto& l : c().Level) {
    const std::string at = "level " + std::to_string(l.id);
    EXPECT_FALSE(l.sence.empty()) << at;
    // Monsters, interval and maxNumber run parallel to normalStageTime, one entry for each stage:
    // three stage times need three entries in each list. Bosses pair with bossStageTime in the
    // same way.
    EXPECT_EQ(l.monsters.size(), l.normalStageTime.size()) << at;
    EXPECT_EQ(l.interval.size(), l.normalStageTime.size()) << at;
    EXPECT_EQ(l.maxNumber.size(), l.normalStageTime.size()) << at;
    EXPECT_EQ(l.boss.size(), l.bossStageTime.size()) << at;
    // These lists may be longer than specialTime but not shorter: with three times, k reaches 2
    // and a list of two entries fails.
    for (size_t k = 0; k < l.specialTime.size(); ++k) {
      EXPECT_LT(k, l.specialKind.size());
      EXPECT_LT(k, l.specialNumber.size());
      EXPECT_LT(k, l.specialKeeptime.size());
    }
    for (int id : l.unlock) EXPECT_NE(c().GetLevelByid(id), nullptr) << at << " unlocks " << id;
    for (const auto* list : {&l.monsters, &l.boss, &l.specialMonsters}) {
      for (int id : *list) EXPECT_NE(c().GetMonsterByid(id), nullptr) << at << " monster " << id;
    }
    // The next line reads the type through this pointer, so a missing row has to end the test
    // here.
    ASSERT_NE(c().GetMonsterByid(l.boxModel), nullptr) << at;
    EXPECT_EQ(c().GetMonsterByid(l.boxModel)->type, MonsterType::Destructibles);
    for (const auto* list : {&l.rewardLevel, &l.rewardMaterial}) {
      // Each threshold needs its own reward level in both lists, so the lengths must match
      // exactly.
      ASSERT_EQ(list->size(), l.threshold.size()) << at;
      for (int level : *list) EXPECT_TRUE(drops.count(level)) << at << " drop level " << level;
    }
  }
  std::map<MonsterType, int> kinds;
  for (const auto& m : c().Monster) {
    ++kinds[m.type];
    for (int id : m.dropPool) EXPECT_NE(c().GetLevelPropsByid(id), nullptr) << "monster " << m.id;
  }
  // Only the number of distinct keys matters, not the tallies: monsters of four different types
  // must occur.
  EXPECT_EQ(kinds.size(), 4u);
  for (const auto& p : c().LevelProps) EXPECT_TRUE(IsText(p.name) && IsText(p.atlasTxt)) << "pickup " << p.id;
  // The lines below index row 0, so the table must be known to hold a row first.
  ASSERT_EQ(c().endlessPattern.size(), 1u);
  for (int id : c().endlessPattern[0].monsters) EXPECT_NE(c().GetMonsterByid(id), nullptr);
  for (int id : c().endlessPattern[0].boss) EXPECT_NE(c().GetMonsterByid(id), nullptr);
  for (int level : c().endlessPattern[0].rewardLevel) EXPECT_TRUE(drops.count(level)) << level;
  for (const auto& d : c().ItemDropPool) {
    for (const auto& item : d.propId) ExpectItem(item, "drop level " + std::to_string(d.rewardLevel));
  }
}

TEST_F(SampleTables, WeaponsAndPassivesHaveEveryLevel) {
  int weapons = 0;
  for (const auto& r : c().SkillResources) {
    const std::string at = "skill " + std::to_string(r.ID);
    EXPECT_FALSE(r.sprite.empty()) << at;
    EXPECT_TRUE(IsText(r.name) && IsText(r.atlasTxt)) << at;
    if (r.link > 0) { EXPECT_NE(c().GetSkillResourcesByID(r.link), nullptr) << at; }
    // Level rows are keyed by skill ID times 100 plus level. Skill 10001 at level 1 is ActiveSkill
    // row 1000101, and skill 10 at level 2 is GeneralSkill row 1002. IDs above 10000 are the
    // weapons. Levels must run from 1 to maxLevel without a gap; a maxLevel of 0 checks nothing.
    for (int lv = 1; lv <= r.maxLevel; ++lv) {
      const int id = r.ID * 100 + lv;
      if (r.ID > 10000) {
        const auto* row = c().GetActiveSkillByID(id);
        ASSERT_NE(row, nullptr) << at << " level " << lv;
        EXPECT_EQ(row->resourceId, r.ID);
        EXPECT_TRUE(IsText(row->upgradeDescription)) << at;
        for (int target : row->compositetarget) EXPECT_NE(c().GetSkillResourcesByID(target), nullptr) << at;
        // The size of the number picks the table it points into: 1 to 99 is a SkillResources ID,
        // 100 to 9999 a GeneralSkill ID, and 10000 or more an ActiveSkill ID. Zero means no
        // synthesis; any other value also needs a target.
        const int s = row->synthesis;
        if (s > 0 && s < 100) { EXPECT_NE(c().GetSkillResourcesByID(s), nullptr) << at; }
        if (s >= 100 && s < 10000) { EXPECT_NE(c().GetGeneralSkillByID(s), nullptr) << at; }
        if (s >= 10000) { EXPECT_NE(c().GetActiveSkillByID(s), nullptr) << at; }
        if (s != 0) { EXPECT_FALSE(row->compositetarget.empty()) << at; }
      } else {
        ASSERT_NE(c().GetGeneralSkillByID(id), nullptr) << at << " level " << lv;
        EXPECT_EQ(c().GetGeneralSkillByID(id)->resourceId, r.ID);
      }
    }
    if (r.ID > 10000) {
      ++weapons;
      EXPECT_FALSE(r.prefabs.empty()) << at;
      // Integer division drops the last digit, so 10023 leads to 10021 as its base.
      EXPECT_NE(c().GetSkillResourcesByID(r.ID / 10 * 10 + 1), nullptr) << at << " base weapon";
    }
  }
  // An exact count: adding or removing a weapon in the sample tables means changing this number as
  // well.
  EXPECT_EQ(weapons, 36);
  EXPECT_NE(c().GetSkillResourcesByID(10), nullptr);
}

TEST_F(SampleTables, HeroesGearAndTalents) {
  ASSERT_NE(c().GetRoleByid(2), nullptr);
  bool anyFree = false;
  for (const auto& r : c().Role) {
    const std::string at = "hero " + std::to_string(r.id);
    anyFree = anyFree || r.price.empty();
    EXPECT_NE(c().GetSkillResourcesByID(r.defaultWeapon), nullptr) << at;
    EXPECT_TRUE(IsText(r.name) && IsText(r.passiveName) && IsText(r.passive)) << at;
    // Hero 2 has its fragment in Prop row 201. The same number is also the key of its first
    // RoleLevel row, but in another table.
    EXPECT_NE(c().GetPropByid(r.id * 100 + 1), nullptr) << at << " fragment";
    EXPECT_NE(c().GetTextFormatByclassID("role" + std::to_string(r.id)), nullptr) << at;
    for (const auto& p : r.price) ExpectItem(p, at);
    // The loop below stops at the first missing rank, so without this check a hero with no ranks
    // would pass unseen. For the same reason, rows behind a gap are not visited.
    ASSERT_NE(c().GetRoleLevelBylevelID(r.id * 100 + 1), nullptr) << at;
    for (int rank = 1; c().GetRoleLevelBylevelID(r.id * 100 + rank) != nullptr; ++rank) {
      const auto* row = c().GetRoleLevelBylevelID(r.id * 100 + rank);
      EXPECT_EQ(row->id, r.id);
      ExpectItem(row->levelUp, at);
    }
  }
  EXPECT_TRUE(anyFree);
  EXPECT_NE(c().GetRoleBaseByid(1), nullptr);
  for (int id = 1001; id <= 1005; ++id) EXPECT_NE(c().GetPropByid(id), nullptr) << id;
  for (const auto& p : c().Prop) EXPECT_TRUE(IsText(p.txt) && IsText(p.describe)) << "prop " << p.id;

  for (const auto& e : c().Equipment) {
    const std::string at = "equipment " + std::to_string(e.id);
    EXPECT_NE(c().GetEquipmentLevelByid(e.id * 100 + 1), nullptr) << at;
    EXPECT_TRUE(IsEquipmentType(e.type)) << at;
    EXPECT_TRUE(IsText(e.txt)) << at;
    for (int id : e.mast) EXPECT_NE(c().GetEntryByid(id), nullptr) << at;
    for (const auto& d : e.decompose) ExpectItem(d, at);
  }
  for (const auto& l : c().EquipmentLevel) {
    // The kind is the level id without its last two digits: 1203 belongs to kind 12.
    EXPECT_EQ(l.id / 100, l.kind);
    EXPECT_NE(c().GetEquipmentByid(l.kind), nullptr) << l.id;
    for (const auto& i : l.consume) ExpectItem(i, "equipment level " + std::to_string(l.id));
  }
  // Collects the attribute types used by affixes and, further down, by talents. The set drops
  // repeats, so each type's text format is looked up once at the end.
  std::set<int> entryTypes;
  for (const auto& e : c().Entry) {
    EXPECT_FALSE(e.scene.empty()) << "affix " << e.id;
    for (const auto& a : e.attribute) entryTypes.insert(static_cast<int>(a.type));
  }
  std::map<int, int> lastLevel;
  for (const auto& t : c().TalentInfo) {
    EXPECT_EQ(t.id, t.type * 100 + t.level);
    // A type not met before reads as 0 here, so its first level must be at least 1. After that the
    // rows of a type must rise in table order; gaps between levels are accepted.
    EXPECT_GT(t.level, lastLevel[t.type]) << "talent " << t.id;
    lastLevel[t.type] = t.level;
    EXPECT_NE(c().GetTalentByid(t.type), nullptr) << t.id;
    for (const auto& a : t.attributes) entryTypes.insert(static_cast<int>(a.type));
    for (const auto& i : t.consume) ExpectItem(i, "talent " + std::to_string(t.id));
  }
  for (const auto& t : c().Talent) {
    for (int id : t.unlockConditions) EXPECT_NE(c().GetTalentByid(id), nullptr) << "talent " << t.id;
  }
  for (int type : entryTypes) {
    // The text format is keyed by the enum member's name, not by its number.
    EXPECT_NE(c().GetTextFormatByclassID(EnumName(static_cast<EntryType>(type))), nullptr) << type;
  }
  EXPECT_FALSE(c().Training.empty());
  EXPECT_FALSE(c().Knapsack.empty());
}

TEST_F(SampleTables, StoreAndBattlePass) {
  std::map<StoreType, int> count;
  for (const auto& s : c().Store) {
    ++count[s.type];
    const std::string at = "store " + std::to_string(s.id);
    EXPECT_TRUE(IsText(s.txet)) << at;
    for (const auto& i : s.item) ExpectItem(i, at);
    ExpectItem(s.price, at);
    // Ids below 1000 are taken as hero shards, and dividing by 100 gives the hero back: 201 is a
    // shard of hero 2. Only the first item is looked at, and the empty check must come before
    // item[0].
    if (s.type == StoreType::DailyPackFree && !s.item.empty() && s.item[0].id < 1000) {
      const auto* hero = c().GetRoleByid(s.item[0].id / 100);
      ASSERT_NE(hero, nullptr) << at;
      EXPECT_TRUE(hero->price.empty()) << at << " grants shards of a hero that is not free";
    }
  }
  EXPECT_EQ(count[StoreType::seven1], 7);
  EXPECT_EQ(count[StoreType::seven2], 7);
  EXPECT_GE(count[StoreType::DailyPackFree], 1);
  EXPECT_GE(count[StoreType::DailyPack], 1);
  EXPECT_GE(count[StoreType::HeroGift2], 1);

  int daily = 0, weekly = 0;
  for (const auto& t : c().BattleTask) {
    // Tasks with no positive weight are left out of the two tallies, but their schedule and
    // rewards are still checked. Any type other than 日常 counts as weekly.
    if (t.weights > 0) (t.taskType == BattleTaskType::日常 ? daily : weekly)++;
    EXPECT_GT(t.taskConditions.schedule, 0) << "task " << t.id;
    for (const auto& i : t.taskReward) ExpectItem(i, "task " + std::to_string(t.id));
  }
  EXPECT_GE(daily, 4);
  EXPECT_GE(weekly, 4);
  ASSERT_FALSE(c().BattleLv.empty());
  for (const auto& lv : c().BattleLv) {
    for (const auto* list : {&lv.freeReward, &lv.vipReward}) {
      for (const auto& i : *list) ExpectItem(i, "pass level " + std::to_string(lv.id));
    }
  }
  std::set<EndlessShopType> shops;
  for (const auto& s : c().EndlessShop) {
    shops.insert(s.type);
    // The goods may name a piece by its kind, while the price below must be a concrete item.
    ExpectItem(s.item, "endless shop " + std::to_string(s.id), true);
    ExpectItem(s.price, "endless shop " + std::to_string(s.id));
  }
  EXPECT_EQ(shops.size(), 2u);
}

TEST_F(SampleTables, TextsAndSounds) {
  for (const char* k : {"云存档与本地存档不匹配是否覆盖", "云存档上传成功", "云存档上传失败", "升级三选一引导文本", "升级三选一引导进阶",
                        "升级引导文本", "获得新图鉴", "背包已满"}) {
    const auto* row = c().GetLanguagesByid(k);
    ASSERT_NE(row, nullptr) << k;
    // Both languages must be filled in; one empty column is enough to fail.
    EXPECT_FALSE(row->chinese.empty() || row->english.empty()) << k;
  }
  for (const char* s : {"界面按钮", "怪物受击", "怪物冰冻", "宝箱拾取", "通关成功", "主界面背景音乐", "战斗背景音乐", "复合弓", "空刃"}) {
    EXPECT_NE(c().GetSoundByid(s), nullptr) << s;
  }
}

}  // namespace
}  // namespace data::Table
