// Every sprite that a sample table row or a shared screen names is drawn by the sample
// content, so no screen falls back to the missing-sprite mark.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "data/tables/config.h"
#include "data/tables/enums.h"
#include "data/tables/table_json.h"
#include "engine/bundles/content_builder.h"

namespace data::Table {
namespace {

// Reads the sample tables and the names of the sprites in the content folder, builds a list of
// wanted sprites from fixed names, enum members and table rows, then looks each one up in the set
// of names found. Each want carries the row or screen that asks for it, so a failure tells where
// the name comes from. TwoDigits gives the zero-padded numbers that some art names use: 7 becomes
// 07, while 12 stays 12.
std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

TEST(SampleSprites, EverySpriteThatARowOrASharedScreenNamesIsInTheContent) {
  const char* dir = std::getenv("VESK_SOURCE_DIR");
  const std::filesystem::path content = std::filesystem::path(dir != nullptr ? dir : ".") / "content";
  std::unique_ptr<Config> c = ReadTableSources(content / "tables");
  std::vector<std::string> errors;
  std::set<std::string> have;
  for (const auto& s : engine::LoadContentSprites(content.string(), errors)) have.insert(s.name);
  // The message is built only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(errors.empty()) << errors.front();

  std::vector<std::pair<std::string, std::string>> want;  // sprite, who names it
  auto need = [&](const std::string& sprite, const std::string& who) {
    if (!sprite.empty()) want.emplace_back(sprite, who);
  };
  need("UI_Def", "the missing-sprite fallback");
  need("透明", "the transparent sprite");
  need("金币", "the inline gold sprite");
  need("sw_xs_26", "the gold card");
  need("角色(21)", "the take-off cell");
  for (const auto& [name, q] : EnumMembers<Quality>::list) need("圆角稀有度" + std::string(name), "quality frames");
  for (const auto& [name, t] : EnumMembers<ItemType>::list) need("占位" + std::string(name), "empty slots");
  for (const auto& r : c->Prop) need(r.icon, "Prop " + std::to_string(r.id));
  for (const auto& r : c->Equipment) {
    need(r.icon, "Equipment " + std::to_string(r.id));
    // The joined name is not empty even when icon is, so a row without an icon still asks for
    // _outline.
    need(r.icon + "_outline", "Equipment " + std::to_string(r.id));
  }
  for (const auto& r : c->SkillResources) need(r.icon, "SkillResources " + std::to_string(r.ID));
  for (const auto& r : c->LevelProps) need(r.atlasIcon, "LevelProps " + std::to_string(r.id));
  for (const auto& r : c->Store) need(r.icon, "Store " + std::to_string(r.id));
  for (const auto& r : c->Talent) need(r.icon, "Talent " + std::to_string(r.id));
  for (const auto& r : c->Role) {
    std::string who = "Role " + std::to_string(r.id);
    need(r.passiveIcon, who);
    for (const char* art : {"角色", "角色大图", "角色道具图标"}) need(art + TwoDigits(r.id), who);
    // Shard art takes the plain number, the art above the padded one: role 2 wants 角色碎片2 but 角色02.
    need("角色碎片" + std::to_string(r.id), who);
  }
  for (const auto& r : c->RoleLevel) {
    for (int g : {r.atkGrade, r.hpGrade, r.armorGrade, r.moveGrade})
      need("评分" + std::to_string(g), "RoleLevel grades");
  }
  for (const auto& r : c->Level) {
    if (r.chapter > 0) need("章节" + TwoDigits(r.chapter), "Level " + std::to_string(r.id));
  }
  for (const auto& r : c->endlessPattern) {
    // The position counts here, not the stored value: three entries want 天气0 to 天气2.
    for (size_t w = 0; w < r.weatherContinued.size(); ++w) need("天气" + std::to_string(w), "endless weathers");
  }
  // Without this floor, tables that came back empty would leave little to check and the test would
  // still pass.
  ASSERT_GT(want.size(), 100u);
  for (const auto& [sprite, who] : want) EXPECT_TRUE(have.count(sprite)) << sprite << " (named by " << who << ")";
}

}  // namespace
}  // namespace data::Table
