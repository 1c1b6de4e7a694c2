#include <gtest/gtest.h>

#include "data/rules/role_handle.h"
#include "tests/data/rules/gear_tables.h"

namespace {
using namespace data;
using vesk_test::GearTest;
using Table::EndlessShopType;
using Table::ItemType;

constexpr int64_t kJan1 = 1767225600;  // 2026-01-01 00:00:00 UTC

class EndlessShopTest : public GearTest {
 protected:
  EndlessShopTest() {
    tables_->EndlessShop = {
        {.id = 1, .type = EndlessShopType::金魂, .item = {ItemType::Weapon, 10, 1}, .price = {ItemType::Material, 9, 5}, .weights = 1},
        {.id = 2, .type = EndlessShopType::银魂, .item = {ItemType::Weapon, 77, 1}, .weights = 5},  // no such gear
        {.id = 3, .type = EndlessShopType::银魂, .item = {ItemType::Material, 1001, 100}, .weights = 0},
    };
    LoadTables();
    MakeStore();
  }
  const Table::EndlessShopDefine& Row(int id) { return *data::ConfigHandle::Config()->GetEndlessShopByid(id); }
};

TEST_F(EndlessShopTest, ThreeGoldThenSixSilverOffersEachWithItsOwnCopy) {
  const auto list = RoleHandle::GetEndlessStoreList();
  ASSERT_EQ(list.size(), 9u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(list[i].data->id, 1);
    EXPECT_EQ(list[i].data->item.id, 1001);  // the kind's first level
    EXPECT_FALSE(list[i].entries.empty());
    EXPECT_EQ(list[i].entries.back().id, 900);
  }
  // Row 2 names no gear: the next gathered row takes its place.
  for (int i = 3; i < 9; ++i) EXPECT_EQ(list[i].data->id, 3);
  EXPECT_TRUE(log_.Contains("装备不存在:Weapon-ID:77"));
  for (int i = 0; i < 5; ++i) RoleHandle::SetEndlessStoreList();
  EXPECT_EQ(Row(1).item.id, 10);  // the table row is never changed
}

// The page keeps its copy of the offers with their draw and buys by place; an offer
// of a list redrawn or replaced since is refused.
TEST_F(EndlessShopTest, BuyingTakesThePlaceInTheDrawShown) {
  const auto shown = RoleHandle::GetEndlessStoreList();
  const ListDraw draw = RoleHandle::GetEndlessStoreDraw();
  const auto bought = RoleHandle::BuyEndlessStoreItem(4, draw);
  ASSERT_TRUE(bought);
  EXPECT_TRUE(bought->isBuy);
  EXPECT_EQ(bought->data, shown[4].data);
  EXPECT_TRUE(save().roleInfo.endless.storeList[4].isBuy);
  EXPECT_FALSE(RoleHandle::BuyEndlessStoreItem(9, draw));
  EXPECT_FALSE(RoleHandle::BuyEndlessStoreItem(-1, draw));

  RoleHandle::SetEndlessStoreList();  // the six-hour refresh
  EXPECT_FALSE(RoleHandle::BuyEndlessStoreItem(2, draw));
  for (const auto& offer : save().roleInfo.endless.storeList) EXPECT_FALSE(offer.isBuy);

  const ListDraw redrawn = RoleHandle::GetEndlessStoreDraw();
  save().roleInfo.endless.storeList.resize(8);  // eight or fewer: drawn again at the next read
  EXPECT_EQ(RoleHandle::GetEndlessStoreList().size(), 9u);
  EXPECT_FALSE(RoleHandle::BuyEndlessStoreItem(0, redrawn));

  const ListDraw current = RoleHandle::GetEndlessStoreDraw();
  store_->SetData(std::make_unique<DataBase::DataSave>(save()));  // a restored archive
  EXPECT_FALSE(RoleHandle::BuyEndlessStoreItem(0, current));
  EXPECT_TRUE(RoleHandle::BuyEndlessStoreItem(0, RoleHandle::GetEndlessStoreDraw()));
}

TEST_F(EndlessShopTest, RefreshesFallOnSixHourMarks) {
  int64_t next = 0;
  RoleHandle::SetEndlessNextRefreshTime(kJan1 + 6 * 3600);
  RoleHandle::BuyEndlessStoreItem(0, RoleHandle::GetEndlessStoreDraw());

  clock().SetUnixMillis((kJan1 + 6 * 3600 - 1) * 1000);
  EXPECT_FALSE(RoleHandle::GetEndlessNextRefreshTime(next));
  EXPECT_EQ(next, kJan1 + 6 * 3600);
  EXPECT_TRUE(RoleHandle::GetEndlessStoreList()[0].isBuy);

  clock().SetUnixMillis((kJan1 + 6 * 3600 + 1) * 1000);
  EXPECT_TRUE(RoleHandle::GetEndlessNextRefreshTime(next));
  EXPECT_EQ(next, kJan1 + 12 * 3600);
  EXPECT_FALSE(RoleHandle::GetEndlessStoreList()[0].isBuy);  // redrawn

  // Three days and an hour later: one redraw, the next mark after now.
  clock().SetUnixMillis((kJan1 + 3 * 86400 + 13 * 3600) * 1000);
  EXPECT_TRUE(RoleHandle::GetEndlessNextRefreshTime(next));
  EXPECT_EQ(next, kJan1 + 3 * 86400 + 18 * 3600);
  EXPECT_FALSE(RoleHandle::GetEndlessNextRefreshTime(next));
}

TEST_F(EndlessShopTest, ANewRecordDrawsItsFirstListOnTheFirstRefreshQuery) {
  int64_t next = 0;
  EXPECT_TRUE(RoleHandle::GetEndlessNextRefreshTime(next));
  EXPECT_EQ(next % 21600, 0);
  EXPECT_GE(next, kJan1);
  EXPECT_EQ(save().roleInfo.endless.storeList.size(), 9u);
}

}  // namespace
