/*
 * Opens the codex page on built tables and compares its cells, its counter and its detail area
 * with the illustration records. Skill rows are split over three containers by ID and weight, and
 * level props fill the fourth; a cell is found by container and id, then clicked to fill the
 * detail. Records are added through IllustrationHandle, and the page picks them up when SetData
 * runs, so a test adds them before opening or calls SetData again.
 */
#include "lobby/codex/illustration_panel.h"

#include <gtest/gtest.h>

#include "data/rules/talent_handle.h"
#include "engine/core/transform.h"
#include "lobby/lobby_bar/open_page.h"
#include "tests/lobby/lobby_page_world.h"

namespace codex {

using data::IllustrationHandle;
using framework::UIType;
using lobby::IllustrationItemRef;
using lobby::IllustrationPanelLogic;
using lobby::IllustrationPanelRef;
using ui::LocalizedTextManager;

// The codex on the built content.
class CodexTest : public vesk_test::LobbyPageWorld {
 protected:
  IllustrationPanelLogic* Open() {
    IllustrationPanelLogic* page = lobby::OpenPage<IllustrationPanelRef>(UIType::图鉴界面);
    EXPECT_NE(page, nullptr);
    if (!page) return nullptr;
    page->SetData();
    Step(30);  // opened, and past a button's double-click window
    return page;
  }
  IllustrationPanelRef* View(IllustrationPanelLogic* page) { return page->viewRef.Get(); }
  // Collects the direct children in their order. A child without the component would come back as
  // a null entry, so the containers are expected to hold cells only.
  std::vector<IllustrationItemRef*> Cells(IllustrationPanelLogic* page, int container) {
    std::vector<IllustrationItemRef*> out;
    engine::Transform* con = View(page)->con[container].Get();
    for (int i = 0; i < con->childCount(); ++i) out.push_back(con->GetChild(i)->gameObject()->GetComponent<IllustrationItemRef>());
    return out;
  }
  // Searches a single container, so an id used by both a skill and a prop cannot find the wrong
  // cell. A cell may carry either kind of data, so both pointers are checked before use.
  IllustrationItemRef* CellOf(IllustrationPanelLogic* page, int container, int32_t id) {
    for (IllustrationItemRef* cell : Cells(page, container)) {
      auto& l = *cell->logic;
      if ((l.skillData && l.skillData->ID == id) || (l.propData && l.propData->id == id)) return cell;
    }
    return nullptr;
  }
  engine::Transform* RelatedRow(IllustrationPanelLogic* page) {
    return View(page)->illustrationInfo.itemList[0]->transform()->parent();
  }
  // True only if every child of the row is active, so a row that is partly hidden counts as not
  // shown.
  bool RelatedShown(IllustrationPanelLogic* page) {
    engine::Transform* row = RelatedRow(page);
    for (int i = 0; i < row->childCount(); ++i) {
      if (!row->GetChild(i)->gameObject()->activeSelf()) return false;
    }
    return true;
  }
  // Gives 0 for a related cell that has no skill data.
  int32_t RelatedID(IllustrationPanelLogic* page, int i) {
    auto& logic = *View(page)->illustrationInfo.itemList[i]->logic;
    return logic.skillData ? logic.skillData->ID : 0;
  }
};

TEST_F(CodexTest, EveryRowHasOneCellInItsContainerAndTheCountFollowsWhatWasMet) {
  // A prop without a codex text gets no cell and is not counted.
  auto tables = data::Table::Copy::Clone(*data::ConfigHandle::Config());
  // Works on a clone and loads it back through the config file format, so the page reads the
  // changed tables as it would read real ones. The reference to the config is taken after that
  // load.
  tables->LevelProps.back().atlasTxt.clear();
  tables->BuildIndexes();
  ASSERT_TRUE(data::ConfigHandle::DeserializeData(data::Table::WriteConfigFile(*tables)));
  const auto& config = *data::ConfigHandle::Config();
  size_t expected[4] = {0, 0, 0, 0};
  // IDs above 10000 go to container 0 with a weight of at least 1 and to container 1 below that;
  // the other skills go to container 2. So 10001 is looked up in 0, 10002 in 1 and skill 1 in 2.
  for (const auto& row : config.SkillResources) ++expected[row.ID > 10000 ? (row.weight >= 1 ? 0 : 1) : 2];
  for (const auto& row : config.LevelProps) expected[3] += row.atlasTxt.empty() ? 0 : 1;
  const size_t total = expected[0] + expected[1] + expected[2] + expected[3];
  // Exactly one row may be missing from the total, which also proves that no other prop lacks a
  // codex text.
  ASSERT_EQ(total, config.SkillResources.size() + config.LevelProps.size() - 1);
  EXPECT_GT(expected[1], 0u);

  IllustrationPanelLogic* page = Open();
  ASSERT_NE(page, nullptr);
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(Cells(page, c).size(), expected[c]) << c;
    for (IllustrationItemRef* cell : Cells(page, c)) EXPECT_TRUE(cell->suo->activeSelf()) << "nothing met yet";
  }
  EXPECT_EQ(CellOf(page, 3, config.LevelProps.back().id), nullptr);
  const std::string collected = LocalizedTextManager::Translation("收集", 42);
  EXPECT_EQ(View(page)->pT->text(), collected + "0/" + std::to_string(total));
  // The detail shows the first skill row, locked.
  auto& info = View(page)->illustrationInfo;
  EXPECT_EQ(info.nameT->text(), LocalizedTextManager::Translation(config.SkillResources.front().name, 42));
  EXPECT_TRUE(info.suo->activeSelf());
  EXPECT_EQ(info.infoT->text(), "?");
  EXPECT_FALSE(RelatedShown(page));

  // Met in battles since; the next opening counts them, with the same cells once.
  IllustrationHandle::AddIllustration(10001, 0);
  IllustrationHandle::AddIllustration(1, 0);
  IllustrationHandle::AddIllustration(config.LevelProps.front().id, 1);
  page->SetData();
  Step(2);
  // Filling the page a second time must not add cells to those already there.
  for (int c = 0; c < 4; ++c) EXPECT_EQ(Cells(page, c).size(), expected[c]) << c;
  EXPECT_EQ(View(page)->pT->text(), collected + "3/" + std::to_string(total));
  EXPECT_FALSE(CellOf(page, 0, 10001)->suo->activeSelf());
  EXPECT_FALSE(CellOf(page, 2, 1)->suo->activeSelf());
  EXPECT_FALSE(CellOf(page, 3, config.LevelProps.front().id)->suo->activeSelf());
  EXPECT_TRUE(CellOf(page, 0, 10011)->suo->activeSelf());
}

// The related row shows only for an evolved weapon that has been met: its first cell holds the
// base weapon and its second the skill that the base's link names.
TEST_F(CodexTest, AMetEvolvedWeaponShowsItsBaseAndTheBasesPartner) {
  const auto& config = *data::ConfigHandle::Config();
  for (int32_t id : {10001, 10002, 10012, 10122, 1}) IllustrationHandle::AddIllustration(id, 0);
  IllustrationHandle::AddIllustration(config.LevelProps.front().id, 1);
  IllustrationPanelLogic* page = Open();
  ASSERT_NE(page, nullptr);
  auto& info = View(page)->illustrationInfo;

  struct Case {
    int container;
    int32_t id;
    bool related;
    int32_t base, partner;
  };
  // For 10002 the row shows 10001 and that row's link. 10122 is met while its base 10121 is not,
  // so the row still appears, with its first cell locked.
  const Case cases[] = {
      {1, 10002, true, 10001, config.GetSkillResourcesByID(10001)->link},
      {1, 10122, true, 10121, config.GetSkillResourcesByID(10121)->link},  // base not met: shown locked
      {0, 10001, false, 0, 0},                                              // a base weapon
      {2, 1, false, 0, 0},                                                  // a passive skill
      {3, config.LevelProps.front().id, false, 0, 0},                        // a level prop
      {1, 10032, false, 0, 0},                                              // not met: "?"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    IllustrationItemRef* cell = CellOf(page, c.container, c.id);
    ASSERT_NE(cell, nullptr);
    // Lower sections lie below the scroll view's window: the cell's own click.
    if (c.container == 3) {
      cell->logic->PropClick();
    } else {
      cell->logic->SkillClick();
    }
    EXPECT_EQ(RelatedShown(page), c.related);
    if (c.related) {
      EXPECT_EQ(RelatedID(page, 0), c.base);
      EXPECT_EQ(RelatedID(page, 1), c.partner);
      // The base's lock follows its own record, not that of the evolved weapon selected.
      EXPECT_EQ(info.itemList[0]->suo->activeSelf(), !IllustrationHandle::CheckIllustration(c.base, 0));
    }
    const bool met = c.container == 3 ? IllustrationHandle::CheckIllustration(c.id, 1)
                                      : IllustrationHandle::CheckIllustration(c.id, 0);
    EXPECT_EQ(info.suo->activeSelf(), !met);
    if (!met) {
      EXPECT_EQ(info.infoT->text(), "?");
    }
  }
  // This cell is tapped through the pointer, which covers the way from touch to detail that the
  // direct click calls above leave out.
  TapOn(CellOf(page, 0, 10001));
  EXPECT_EQ(info.nameT->text(), LocalizedTextManager::Translation(config.GetSkillResourcesByID(10001)->name, 42));
  const auto* weapon = config.GetSkillResourcesByID(10002);
  CellOf(page, 1, 10002)->logic->SkillClick();
  EXPECT_EQ(info.infoT->text(), LocalizedTextManager::Translation(weapon->atlasTxt, 42));
  // A related cell does nothing when tapped.
  TapOn(info.itemList[0].Get());
  EXPECT_EQ(info.nameT->text(), LocalizedTextManager::Translation(weapon->name, 42));
  EXPECT_TRUE(RelatedShown(page));
}

}  // namespace codex
