/*
 * Checks how an item cell writes its counts and picks its sprites, and when the details popup
 * offers its use button. The fixture loads two props and publishes sprites and templates; the
 * tests then pass data to the logic objects and read texts, sprites and active flags back from the
 * views.
 */
#include "ui/items/item_item.h"

#include <gtest/gtest.h>

#include "engine/templates/template.h"
#include "framework/core/component.h"
#include "framework/core/lifecycle.h"
#include "framework/ui/ui_manager.h"
#include "ui/items/item_details_pop.h"
#include "ui/ui_world.h"

namespace uiitems {

using data::Table::Quality;
using framework::UIManager;
using framework::UIType;

class ItemCellTest : public vesk_test::UiWorld {
 protected:
  ItemCellTest() {
    data::Table::Config config;
    config.Languages = {{"宝箱", "宝箱", "Chest", "", "", ""}, {"宝箱说明", "打开获得奖励", "Open it for rewards", "", "", ""}};
    data::Table::PropDefine chest;
    chest.id = 3001;
    chest.txt = "宝箱";
    chest.describe = "宝箱说明";
    chest.icon = "Icon_Chest1";
    chest.quality = Quality::Purple;
    chest.use = 1;
    // A copy that differs only in id and use, so a different outcome for the button can come only
    // from the prop's use value.
    data::Table::PropDefine stone = chest;
    stone.id = 3002;
    stone.use = 0;
    config.Prop = {chest, stone};
    UseTables(config);
    // Sprites must be queued before PublishPages, which packs what has been added up to that
    // point.
    for (const char* s : {"Icon_Chest1", "圆角稀有度Purple", "圆角稀有度Gold", "UI_Def"}) AddSprite(s);
    PublishPages();
  }
  // Builds a cell directly from its template, without going through UIManager, so RunOnCreate is
  // called by hand before the cell is handed out.
  ui::ItemItemRef* Cell() {
    auto* shape = framework::AssetsManager::GetAsset<engine::Template>(owner.get(), "道具Item");
    auto* go = engine::Instantiate(*shape, canvas->transform());
    framework::Lifecycle::RunOnCreate(go);
    return go->GetComponent<ui::ItemItemRef>();
  }
  std::shared_ptr<framework::WorkBehaviour> owner = framework::Create<framework::WorkBehaviour>();
};

TEST_F(ItemCellTest, CostCellsAreGreenFromTheNeededCountOn) {
  ui::ItemItemRef* cell = Cell();
  ASSERT_TRUE(cell && cell->logic);
  // The colour follows the real numbers: 100 of 100 is already green, 99 is red. Thousands are
  // shortened only for display, so 12345 reads 12.3K and 100000 reads 100K.
  struct Case {
    int64_t owned, needed;
    const char* text;
  } cases[] = {{120, 100, "<color=green>120</color>/100"},
               {100, 100, "<color=green>100</color>/100"},
               {99, 100, "<color=red>99</color>/100"},
               {12345, 100000, "<color=red>12.3K</color>/100K"}};
  for (const Case& c : cases) {
    cell->logic->SetData(3001, c.owned, c.needed);
    EXPECT_EQ(cell->text->text(), c.text);
  }
  EXPECT_EQ(cell->icon->sprite()->name(), "Icon_Chest1");
  EXPECT_EQ(cell->bgI->sprite()->name(), "圆角稀有度Purple");

  // Given a single item with no needed count, the cell writes the plain amount without colour:
  // 15000 becomes 15K.
  cell->logic->SetData(data::Table::Item{data::Table::ItemType::Material, 3001, 15000});
  EXPECT_EQ(cell->text->text(), "15K");
  engine::Sprite* def = cell->icon->sprite();
  // This form takes a sprite, a quality and a finished text, so no prop is looked up.
  cell->logic->SetData(def, Quality::Gold, "x3");
  EXPECT_EQ(cell->text->text(), "x3");
  EXPECT_EQ(cell->bgI->sprite()->name(), "圆角稀有度Gold");
}

TEST_F(ItemCellTest, TheDetailsUseButtonNeedsAnActionAndAUsableProp) {
  struct Case {
    int32_t id;
    bool withAction;
    bool shown;
  } cases[] = {{3001, true, true}, {3001, false, false}, {3002, true, false}};
  for (const Case& c : cases) {
    engine::Ref<ui::ItemDetailsPopRef> view = UIManager::Open<ui::ItemDetailsPopRef>(UIType::道具详情弹窗);
    view->logic->OpenPlane(true, true);
    data::ItemInfo info;
    info.id = c.id;
    info.num = 2;
    int uses = 0;
    ui::ItemDetailsPopLogic::UseCall use;
    // The action holds a reference to this case's counter, so it must not run after the iteration;
    // the popup is closed and disposed before then.
    if (c.withAction) use = [&uses](ui::ItemDetailsPopRef* v) {
      ++uses;
      v->logic->CloseOnClick();
    };
    view->logic->SetData(info, use);
    // Both conditions are needed: 3001 without an action hides the button, and so does 3002 with
    // one, because its use is 0.
    EXPECT_EQ(view->useButton->gameObject()->activeSelf(), c.shown) << c.id << c.withAction;
    EXPECT_EQ(view->buttonPanel->activeSelf(), c.shown);
    EXPECT_EQ(view->nameT->text(), "Chest");
    EXPECT_EQ(view->describeT->text(), "Open it for rewards");
    EXPECT_EQ(view->numT->text(), "2");
    Run(0.5);
    if (c.shown) {
      view->useButton->onClick.Invoke();
      EXPECT_EQ(uses, 1);
    } else {
      view->logic->CloseOnClick();
    }
    Run(0.5);
    EXPECT_TRUE(view->isDisposed);
  }
}

}  // namespace uiitems
