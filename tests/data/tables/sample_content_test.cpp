// Every template, pool, sound and scene the sample tables or the battle name is in the
// sample content, and the templates are wired the way the battle needs them: each
// asset a template points at is reachable from the template's bundle, enemies and
// pickups sit on the physics layers the queries look at, projectiles only overlap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "data/tables/config.h"
#include "data/tables/enums.h"
#include "data/tables/table_json.h"
#include "engine/physics/layer_mask.h"
#include "framework/ui/ui_define.h"

namespace data::Table {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Without VESK_SOURCE_DIR the content folder is looked up below the working directory.
fs::path ContentFolder() {
  const char* dir = std::getenv("VESK_SOURCE_DIR");
  return fs::path(dir != nullptr ? dir : ".") / "content";
}

json ReadJson(const fs::path& file) {
  std::ifstream in(file);
  // The false turns off the parser's exceptions: text that is not JSON gives a discarded value
  // instead, and the check below can name the file.
  json doc = json::parse(in, nullptr, false);
  EXPECT_FALSE(doc.is_discarded()) << file;
  return doc;
}

// The bundle lists as the content build reads them: which bundle holds an asset of a
// kind, what each bundle depends on, and the file of each template.
struct BundleLists {
  // One bundle per asset: if two bundles list the same kind and name, the one read last stays.
  std::map<std::pair<std::string, std::string>, std::string> where;  // (kind, name) -> bundle
  // Holds direct dependencies only; Reachable follows them further.
  std::map<std::string, std::vector<std::string>> deps;
  std::map<std::string, fs::path> templateFile;
  std::map<std::string, std::string> templateBundle;

  explicit BundleLists(const fs::path& content) {
    std::vector<fs::path> lists{content / "bundles.json"};
    std::vector<fs::path> more;
    for (const auto& e : fs::directory_iterator(content / "bundles")) {
      if (e.path().extension() == ".json") more.push_back(e.path());
    }
    // A directory is listed in no fixed order. Sorting makes the reading order repeatable, which
    // decides the bundle kept for an asset that is listed twice.
    std::sort(more.begin(), more.end());
    lists.insert(lists.end(), more.begin(), more.end());
    for (const fs::path& list : lists) {
      for (const json& b : ReadJson(list).value("bundles", json::array())) {
        const std::string bundle = b.value("name", "");
        // Creates the entry even for a bundle without dependencies, and adds to it when a bundle's
        // name comes up again in a later list.
        auto& d = deps[bundle];
        for (const json& dep : b.value("deps", json::array())) d.push_back(dep.get<std::string>());
        for (const json& a : b.value("assets", json::array())) {
          const std::string kind = a.value("kind", ""), name = a.value("name", "");
          where[{kind, name}] = bundle;
          // A Template entry without a file is still found by Has, but the checks that open
          // template files pass it over.
          if (kind == "Template" && a.contains("file")) {
            templateFile[name] = content / a["file"].get<std::string>();
            templateBundle[name] = bundle;
          }
        }
      }
    }
  }
  bool Has(const std::string& kind, const std::string& name) const { return where.count({kind, name}) != 0; }
  // Returns the bundle itself and what it depends on, directly or through other bundles. If a
  // needs b and b needs c, the result for a is {a, b, c}.
  std::set<std::string> Reachable(const std::string& bundle) const {
    std::set<std::string> seen;
    std::function<void(const std::string&)> visit = [&](const std::string& b) {
      // Marking a bundle before following its dependencies ends the walk on a cycle and visits a
      // shared dependency once.
      if (!seen.insert(b).second) return;
      // A dependency that no list describes stays in the result but leads no further.
      if (auto it = deps.find(b); it != deps.end()) {
        for (const auto& d : it->second) visit(d);
      }
    };
    visit(bundle);
    return seen;
  }
};

// Calls `f(node, layer)` on every node of a template, with the layer it inherits.
void EachNode(const json& node, int layer, const std::function<void(const json&, int)>& f) {
  // A node without its own layer takes its parent's and hands it on. With layer 8 on the root and
  // none on a child or grandchild, both get 8; a child that names 9 passes 9 to its own children.
  const int own = node.value("layer", layer);
  f(node, own);
  for (const json& c : node.value("children", json::array())) EachNode(c, own, f);
}

// Calls `f(kind, name)` for each object with a text under "asset", at any depth of the JSON. The
// walk goes on inside an object it has reported, so nested references are found too. A reference
// without a name is passed on with an empty one.
void EachAssetRef(const json& j, const std::function<void(const std::string&, const std::string&)>& f) {
  if (j.is_object()) {
    if (j.contains("asset") && j["asset"].is_string()) f(j["asset"], j.value("name", ""));
    for (const auto& [k, v] : j.items()) EachAssetRef(v, f);
  } else if (j.is_array()) {
    for (const json& v : j) EachAssetRef(v, f);
  }
}

// Matches part of the type name, so BoxCollider2D and CircleCollider2D both count without a list
// of shapes to maintain.
bool IsCollider(const json& component) {
  return component.value("type", "").find("Collider2D") != std::string::npos;
}

class SampleContent : public ::testing::Test {
 protected:
  // The tables and bundle lists are read once for the whole suite, which works because the tests
  // only read them. release() takes the config out of its unique_ptr, so TearDownTestSuite has to
  // delete it.
  static void SetUpTestSuite() {
    config_ = ReadTableSources(ContentFolder() / "tables").release();
    lists_ = new BundleLists(ContentFolder());
  }
  static void TearDownTestSuite() {
    delete config_;
    delete lists_;
  }
  static const Config& c() { return *config_; }
  static const BundleLists& lists() { return *lists_; }
  static json Template(const std::string& name) {
    auto it = lists().templateFile.find(name);
    return it == lists().templateFile.end() ? json() : ReadJson(it->second);
  }
  static Config* config_;
  static BundleLists* lists_;
};
Config* SampleContent::config_ = nullptr;
BundleLists* SampleContent::lists_ = nullptr;

TEST_F(SampleContent, EveryTemplatePoolSoundAndSceneARowOrTheBattleNamesIsThere) {
  std::vector<std::pair<std::string, std::string>> templates;  // name, who names it
  auto need = [&](const std::string& name, const std::string& who) { templates.emplace_back(name, who); };
  for (const auto& r : c().Role) {
    need(r.path, "Role " + std::to_string(r.id));
    need(r.uiModel, "Role " + std::to_string(r.id) + " uiModel");
  }
  for (const auto& r : c().Monster) need(r.path, "Monster " + std::to_string(r.id));
  for (const auto& r : c().LevelProps) need(r.icon, "LevelProps " + std::to_string(r.id));
  for (const auto& r : c().SkillResources) {
    // An empty entry is a slot the weapon's form does not use.
    for (const auto& p : r.prefabs) {
      if (!p.empty()) need(p, "SkillResources " + std::to_string(r.ID));
    }
  }
  for (const char* pool : {"奖励球", "冰冻", "GlowOrbBlue", "死亡特效怪物", "死亡特效", "BloodBar", "UIBloodFont",
                           "图鉴解锁Item", "奖励球Item", "奖励Item", "道具Item", "飞行物Item", "Exp_ex", "Ground", "Joystick",
                           "PickUp", "TimeStop", "SuperMan", "复活特效", "升级特效", "护身符", "回血攻击", "AddHealth",
                           "BloodExplosionRound"}) {
    need(pool, "the battle's pools");
  }
  using framework::UIType;
  for (UIType page : {UIType::升级选择奖励界面, UIType::复活界面, UIType::引导遮罩, UIType::战斗界面, UIType::暂停界面,
                      UIType::结算界面, UIType::获得奖励弹窗,
                      UIType::通用提示弹窗, UIType::通用提示父级, UIType::遮罩界面, UIType::顶部界面,
                      UIType::飞行物容器, UIType::通行证界面}) {
    // A page has no row in the tables; its template is looked up under the name that ToString
    // gives its UIType.
    need(framework::ToString(page), "the battle's pages");
  }
  // Keeps the loop below from passing just because the tables were read as empty or nearly so.
  ASSERT_GT(templates.size(), 80u);
  for (const auto& [name, who] : templates) EXPECT_TRUE(lists().Has("Template", name)) << name << " (" << who << ")";

  for (const auto& s : c().Sound) EXPECT_TRUE(lists().Has("AudioClip", s.name)) << "Sound " << s.id << ": " << s.name;
  // The line above goes from the sound rows to their clips. This list goes the other way: ids the
  // battle asks for must have a row.
  for (const char* id : {"解放", "火焰陷阱爆炸", "冰霜箭", "寒冰射击锥形爆炸", "骑枪", "飞斧", "手里剑", "飞星",
                         "飞星爆炸", "法杖", "电击器", "不稳定化合物爆炸", "怪物受击", "怪物冰冻", "宝箱拾取",
                         "天气切换", "界面按钮", "货币获取", "道具获取", "战斗背景音乐", "通关成功"}) {
    EXPECT_NE(c().GetSoundByid(id), nullptr) << "sound " << id;
  }

  // A set, so a scene shared by several levels is opened once. A Level row names one scene, an
  // endless row a list of them.
  std::set<std::string> scenes;
  for (const auto& l : c().Level) scenes.insert(l.sence);
  for (const auto& e : c().endlessPattern) scenes.insert(e.sence.begin(), e.sence.end());
  for (const std::string& scene : scenes) {
    const fs::path file = ContentFolder() / "resources" / "Scenes" / (scene + ".json");
    ASSERT_TRUE(fs::exists(file)) << "scene " << scene;
    // Collects the component types of all roots and their descendants, so a required component may
    // sit at any depth of the scene.
    std::set<std::string> types;
    for (const json& root : ReadJson(file).value("roots", json::array())) {
      EachNode(root, 0, [&](const json& n, int) {
        for (const json& comp : n.value("components", json::array())) types.insert(comp.value("type", ""));
      });
    }
    for (const char* t : {"Camera", "Volume", "DNtime"}) EXPECT_TRUE(types.count(t)) << scene << " lacks " << t;
  }
}

TEST_F(SampleContent, EveryAssetATemplateUsesIsReachableFromItsBundle) {
  ASSERT_GT(lists().templateFile.size(), 100u);
  for (const auto& [name, file] : lists().templateFile) {
    // Includes the template's own bundle and indirect dependencies, so an asset two steps away
    // still counts as reachable.
    const std::set<std::string> reach = lists().Reachable(lists().templateBundle.at(name));
    EachAssetRef(ReadJson(file), [&](const std::string& kind, const std::string& asset) {
      auto it = lists().where.find({kind, asset});
      // An asset that no bundle lists is reported apart from one whose bundle is only missing from
      // the dependencies, because the first needs a new asset entry and the second a new
      // dependency.
      if (it == lists().where.end()) {
        ADD_FAILURE() << "template " << name << " uses " << kind << " \"" << asset << "\", which no bundle has";
      } else {
        EXPECT_TRUE(reach.count(it->second)) << "template " << name << " uses " << kind << " \"" << asset
                                             << "\" of " << it->second << ", which its bundle does not depend on";
      }
    });
  }
}

TEST_F(SampleContent, UnitsPickupsAndProjectilesSitOnTheLayersTheBattleQueries) {
  const int enemy = engine::LayerMask::NameToLayer("Enemy");
  const int drop = engine::LayerMask::NameToLayer("DropOutItem");
  // Stops here if a layer name has no valid number, since the comparisons below would then mean
  // nothing.
  ASSERT_GE(enemy, 0);
  ASSERT_GE(drop, 0);
  // Each enabled collider of a template: its node's name, layer and whether it only overlaps.
  struct Collider {
    std::string node;
    int layer;
    bool trigger;
  };
  auto colliders = [](const json& root) {
    std::vector<Collider> out;
    EachNode(root, 0, [&](const json& n, int layer) {
      for (const json& comp : n.value("components", json::array())) {
        // A component that does not mention "enabled" counts as enabled; a switched-off collider
        // is left out of the checks.
        if (!IsCollider(comp) || !comp.value("enabled", true)) continue;
        // The layer is the one EachNode worked out, so a collider on a child without its own layer
        // is judged by its parent's. A missing isTrigger counts as false, which means solid.
        out.push_back({n.value("name", ""), layer, comp.value("fields", json::object()).value("isTrigger", false)});
      }
    });
    return out;
  };
  for (const auto& m : c().Monster) {
    const auto found = colliders(Template(m.path));
    // Needed because the loop after it would pass for a template without colliders.
    EXPECT_FALSE(found.empty()) << m.path << " has no collider";
    for (const auto& col : found) EXPECT_EQ(col.layer, enemy) << m.path << "/" << col.node;
  }
  for (const auto& p : c().LevelProps) {
    const auto found = colliders(Template(p.icon));
    EXPECT_FALSE(found.empty()) << p.icon << " has no collider";
    for (const auto& col : found) {
      EXPECT_EQ(col.layer, drop) << p.icon << "/" << col.node;
      EXPECT_TRUE(col.trigger) << p.icon << "/" << col.node;
    }
  }
  // A solid projectile would shove the enemies it should only touch.
  std::set<std::string> prefabs;
  for (const auto& r : c().SkillResources) {
    for (const auto& p : r.prefabs) {
      if (!p.empty()) prefabs.insert(p);
    }
  }
  // A projectile without a collider passes here, unlike monsters and pickups: only the colliders
  // that exist must be triggers.
  for (const std::string& p : prefabs) {
    for (const auto& col : colliders(Template(p))) EXPECT_TRUE(col.trigger) << p << "/" << col.node;
  }
}

TEST_F(SampleContent, TheRowsARunReadsHoldUsableValues) {
  const ConstsDefine& k = c().GetConsts();
  EXPECT_NE(k.MonsterDensity, 0);
  EXPECT_GT(k.MaxSkillNum, 0);
  EXPECT_GT(k.MaxExpNum, 0);
  EXPECT_GT(k.ShrinkingRatio, 0);
  // Level 0 is the tutorial. The assert comes first because the next line reads through the
  // pointer.
  ASSERT_NE(c().GetLevelByid(0), nullptr);
  EXPECT_FALSE(c().GetLevelByid(0)->boss.empty()) << "the tutorial's boss";
  // The tutorial's first offer is the partner of the hero's starting weapon.
  for (const auto& r : c().Role) {
    // Follows the hero's defaultWeapon to its SkillResources row and that row's link to the
    // partner. Both rows must exist; the first is asserted because its link is read next.
    const auto* weapon = c().GetSkillResourcesByID(r.defaultWeapon);
    ASSERT_NE(weapon, nullptr) << "hero " << r.id;
    EXPECT_NE(c().GetSkillResourcesByID(weapon->link), nullptr) << "hero " << r.id << "'s weapon has no partner";
  }
  // The chest popups have five cards.
  for (const auto& p : c().LevelProps) {
    if (p.type == LevelPropType::Box) {
      EXPECT_TRUE(p.count >= 1 && p.count <= 5) << "chest " << p.id << ": " << p.count;
    }
  }
  // The endless weather only changes when two weathers can be drawn.
  for (const auto& e : c().endlessPattern) {
    // Entries above 0 count as weathers that can be drawn: {5, 0, 3, 0} has two and passes, {5, 0,
    // 0, 0} has one and fails.
    EXPECT_GE(std::count_if(e.weatherExpect.begin(), e.weatherExpect.end(), [](int32_t w) { return w > 0; }), 2);
  }
  // At least one pass task must use each of the three condition types listed below; how many do so
  // does not matter.
  std::set<BattleTaskConditionType> tasks;
  for (const auto& t : c().BattleTask) tasks.insert(t.taskConditions.type);
  for (auto t : {BattleTaskConditionType::局内获得武器, BattleTaskConditionType::局内获得被动,
                 BattleTaskConditionType::局内合成超武}) {
    EXPECT_TRUE(tasks.count(t)) << "no pass task counts " << EnumName(t);
  }
}

TEST_F(SampleContent, TextsTheBattleShowsHaveBothLanguages) {
  for (const char* k : {"正在加载中", "不足", "广告播放失败", "重选", "放弃", "解锁倍速", "观看广告获取加速时间", "获得新图鉴",
                        "时间", "天"}) {
    const auto* row = c().GetLanguagesByid(k);
    // An assert, because the row is read on the next line; the first missing key ends this test.
    ASSERT_NE(row, nullptr) << k;
    EXPECT_FALSE(row->chinese.empty() || row->english.empty()) << k;
  }
  for (const auto& r : c().endlessPattern) {
    // The text keys are a prefix plus the weather's index from 0. A row with four weatherContinued
    // entries needs 天气标题0 to 天气标题3 and 天气描述0 to 天气描述3, so a longer list calls for new Languages
    // rows.
    for (size_t w = 0; w < r.weatherContinued.size(); ++w) {
      for (const std::string key : {"天气标题", "天气描述"}) {
        EXPECT_NE(c().GetLanguagesByid(key + std::to_string(w)), nullptr) << key << w;
      }
    }
  }
}

}  // namespace
}  // namespace data::Table
