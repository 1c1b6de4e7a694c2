/*
 * Checks the shop rules: the daily goods and free boxes, monthly cards, timed gift offers and the
 * speed advert. Each test starts at noon on a fixed day with one owned hero and five shop rows,
 * and acts through static StoreHandle calls. Reading the daily state is what draws a new list once
 * the local day has changed, so a plain getter can change the save. A purchase names a place
 * together with the draw it was shown from, which ties it to one particular list.
 */
#include "data/rules/store_handle.h"

#include <gtest/gtest.h>

#include "data/rules/progress_world.h"

namespace {
using data::StoreHandle;
using data::StoreItem;
using data::Table::ItemType;
using data::Table::StoreType;

// Wraps the one item in the list that a shop row carries; price and the remaining columns keep
// their defaults.
data::Table::StoreDefine Row(int32_t id, StoreType type, data::Table::Item item, int32_t weights = 10) {
  data::Table::StoreDefine row;
  row.id = id;
  row.type = type;
  row.item = {item};
  row.weights = weights;
  return row;
}

class StoreHandleTest : public vesk_test::ProgressWorld {
 protected:
  StoreHandleTest() {
    data::Table::Config config;
    // The free rows differ in whose fragments they give, so owning hero 2 alone leaves row 1 as
    // the only candidate. The paid rows are one material and one weapon, to compare goods without
    // and with affixes.
    config.Store = {Row(1, StoreType::DailyPackFree, {ItemType::Material, 201, 5}),   // hero 2's fragments
                    Row(2, StoreType::DailyPackFree, {ItemType::Material, 901, 5}),   // hero 9's
                    Row(3, StoreType::DailyPack, {ItemType::Material, 1001, 500}, 5),
                    Row(4, StoreType::DailyPack, {ItemType::Weapon, 1201, 1}, 5),
                    Row(5, StoreType::HeroGift2, {ItemType::Material, 9, 1})};
    data::Table::EquipmentDefine kind;
    kind.id = 12;
    kind.type = ItemType::Weapon;
    kind.quality = data::Table::Quality::White;
    kind.maxNumber = 2;
    // mast names 50, an affix id in the first Entry row, and limit names 3, the first value of the
    // row with affix 60. With a single candidate for each, the affixes of weapon 1201 are fixed as
    // {60, false} and {50, true}.
    kind.mast = {50};
    kind.limit = {3};
    config.Equipment = {kind};
    config.EquipmentLevel = {{12, 1201, {}, 0, 0}};
    config.Entry = {{9, 50, 1, {}, 1, {1}}, {3, 60, 2, {}, 5, {1}}};
    UseTables(config);
    SetLocal(2026, 3, 10, 12);
    Own(2);
  }
  // Writes straight into the save at rank 1. An existing record of that hero is replaced.
  void Own(int32_t hero) { save().roleInfo.roles[hero] = data::RoleDetail{hero, 1}; }
};

TEST_F(StoreHandleTest, DailyGoodsAreOneFreeHeroGoodAndTwoPaidOnesADay) {
  const std::vector<StoreItem> goods = StoreHandle::GetDailyPack();
  ASSERT_EQ(goods.size(), 3u);
  EXPECT_EQ(goods[0].data->id, 1) << "only an owned hero's free good";
  // The two paid goods may come in either order, so the loop looks at the id before it decides
  // which affixes to expect.
  for (size_t i = 1; i < 3; ++i) {
    const int32_t id = goods[i].data->id;
    EXPECT_TRUE(id == 3 || id == 4) << id;
    const std::vector<data::EntryBackPack> gear = {{60, false}, {50, true}};
    EXPECT_EQ(goods[i].entries, id == 4 ? gear : std::vector<data::EntryBackPack>{}) << "affixes of gear only";
  }
  EXPECT_EQ(StoreHandle::GetBox1FreeNum(), 1);
  EXPECT_EQ(StoreHandle::GetBox2FreeNum(), 1);
  EXPECT_EQ(StoreHandle::GetRefreshTime(), Local(2026, 3, 11));
  // The list lasts until local midnight, and from noon that is 43200 s.
  EXPECT_EQ(StoreHandle::GetTimeLeft(), 12 * 3600);

  const std::vector<StoreItem> first = goods;
  // Two uses take the count from 1 to 0 and then to -1.
  StoreHandle::SetBox1FreeNum();
  StoreHandle::SetBox1FreeNum();
  EXPECT_EQ(StoreHandle::GetBox1FreeNum(), -1) << "no lower bound";
  SetLocal(2026, 3, 10, 23, 59, 59);
  EXPECT_EQ(StoreHandle::GetDailyPack(), first);
  SetLocal(2026, 3, 11, 0, 0, 1);
  // The count was -1, so reading 1 shows that this getter alone notices the new day and resets the
  // daily state.
  EXPECT_EQ(StoreHandle::GetBox1FreeNum(), 1) << "a new day";
  EXPECT_EQ(StoreHandle::GetRefreshTime(), Local(2026, 3, 12));
}

TEST_F(StoreHandleTest, NoOwnedHeroMeansNoFreeGood) {
  // Must come before the first read of the daily goods, because the draw looks at the owned heroes
  // at that moment.
  save().roleInfo.roles.clear();
  const std::vector<StoreItem>& goods = StoreHandle::GetDailyPack();
  ASSERT_EQ(goods.size(), 2u);
  EXPECT_EQ(goods[0].data->type, StoreType::DailyPack);
}

// A page keeps the goods it shows with their draw and buys by place.
TEST_F(StoreHandleTest, BuyingMarksOnlyThatGoodOfTodaysList) {
  const std::vector<StoreItem> shown = StoreHandle::GetDailyPack();
  // Taken after the list has been read, so it belongs to the goods in shown.
  const data::ListDraw draw = StoreHandle::GetDailyPackDraw();
  StoreHandle::BuyDailyPack(1, draw);
  // Three goods have places 0 to 2; 3 and -1 lie just outside on either side and must be ignored.
  StoreHandle::BuyDailyPack(3, draw);  // no such place
  StoreHandle::BuyDailyPack(-1, draw);
  const std::vector<StoreItem> after = StoreHandle::GetDailyPack();
  EXPECT_TRUE(after[1].isBuy);
  EXPECT_FALSE(after[0].isBuy);
  EXPECT_FALSE(after[2].isBuy);
  EXPECT_FALSE(shown[1].isBuy) << "a copy, not the stored good";

  // The page still shows yesterday's goods when the day turns.
  SetLocal(2026, 3, 11, 8);
  StoreHandle::GetBox1FreeNum();  // the redraw happens here
  // Place 0 exists in the new list too, so the place alone would mark a good the player never saw.
  // The outdated draw is what stops it.
  StoreHandle::BuyDailyPack(0, draw);
  for (const StoreItem& good : StoreHandle::GetDailyPack()) EXPECT_FALSE(good.isBuy);
  EXPECT_NE(StoreHandle::GetDailyPackDraw(), draw);
}

// A restore puts a new save in place: a draw shown from the old one buys nothing.
TEST_F(StoreHandleTest, AGoodOfAReplacedSaveIsNotBought) {
  StoreHandle::GetDailyPack();
  const data::ListDraw draw = StoreHandle::GetDailyPackDraw();
  // The new save is an exact copy with the same goods and the same day, so nothing but the draw
  // can tell the two lists apart.
  auto restored = std::make_unique<data::DataBase::DataSave>(save());
  data::DataBase::Current()->SetData(std::move(restored));
  StoreHandle::BuyDailyPack(0, draw);
  EXPECT_FALSE(StoreHandle::GetDailyPack()[0].isBuy);
  // With the draw fetched again, the same purchase goes through.
  StoreHandle::BuyDailyPack(0, StoreHandle::GetDailyPackDraw());
  EXPECT_TRUE(StoreHandle::GetDailyPack()[0].isBuy);
}

TEST_F(StoreHandleTest, MonthlyCardDaysAre68400Seconds) {
  StoreHandle::AddYueKaNum(StoreType::YueKa1, 30);  // bought at 12:00
  // The rest of the purchase day is the first of the 30. The other 29 add 1983600 s after
  // midnight.
  const int64_t end = Local(2026, 3, 11) + 29 * 68400;
  EXPECT_EQ(save().storeInfo.yueka.endTime1, end);
  // 2026800 s remain, which is 29.6 steps of 68400 s; a begun step counts as a full one, so 30.
  EXPECT_EQ(StoreHandle::GetYueKaNum(StoreType::YueKa1), 30);
  EXPECT_TRUE(StoreHandle::GetHaveYK(StoreType::YueKa1));
  EXPECT_FALSE(StoreHandle::GetHaveYK(StoreType::YueKa2));
  EXPECT_EQ(StoreHandle::GetYueKaNum(StoreType::YueKa2), -1);

  EXPECT_TRUE(StoreHandle::GetCanRe(StoreType::YueKa1));
  // Claiming blocks the card until the next local midnight, whatever the hour of the claim.
  StoreHandle::ReYueKa(StoreType::YueKa1);
  EXPECT_FALSE(StoreHandle::GetCanRe(StoreType::YueKa1));
  SetLocal(2026, 3, 11, 0, 0, 1);
  EXPECT_TRUE(StoreHandle::GetCanRe(StoreType::YueKa1));
  EXPECT_EQ(StoreHandle::GetYueKaNum(StoreType::YueKa1), 29) << "the days count back from the end in steps of 68400 s";

  // The clock takes milliseconds. At the exact end the card is still held but has no days left,
  // and one second later it is gone.
  clock().SetUnixMillis(end * 1000);
  EXPECT_TRUE(StoreHandle::GetHaveYK(StoreType::YueKa1));
  EXPECT_EQ(StoreHandle::GetYueKaNum(StoreType::YueKa1), -1);
  Advance(1);
  EXPECT_FALSE(StoreHandle::GetHaveYK(StoreType::YueKa1));
  EXPECT_FALSE(StoreHandle::GetCanRe(StoreType::YueKa1)) << "expired, though the claim time has passed";

  // Bought at midnight, a card shows one day more.
  SetLocal(2026, 5, 1, 0, 0, 0);
  // The next midnight is a full 86400 s away, so 2070000 s remain. That is 30.3 steps, which shows
  // as 31.
  StoreHandle::AddYueKaNum(StoreType::YueKa2, 30);
  EXPECT_EQ(StoreHandle::GetYueKaNum(StoreType::YueKa2), 31);

  // Other store types are no cards.
  StoreHandle::AddYueKaNum(StoreType::Gold, 30);
  StoreHandle::ReYueKa(StoreType::Gold);
  // A type that is no card gives 0, unlike the -1 of a card that is missing or has run out.
  EXPECT_EQ(StoreHandle::GetYueKaNum(StoreType::Gold), 0);
  EXPECT_FALSE(StoreHandle::GetHaveYK(StoreType::Gold));
  EXPECT_FALSE(StoreHandle::GetCanRe(StoreType::Gold));
}

TEST_F(StoreHandleTest, OffersTwoAndFiveNeverShow) {
  const int64_t now = framework::Time::GetTimestampNow();
  StoreHandle::SetGift2Open(true);
  // The type is set to 0 and still reads 2, so this setter changes nothing that the getter shows.
  StoreHandle::SetGift2Type(0);
  EXPECT_FALSE(StoreHandle::GetGift2Open());
  EXPECT_EQ(StoreHandle::GetGift2Type(), 2);
  // Row 5 is a gift for hero 9, who is not owned at this point.
  StoreHandle::SetGift5GiftID(5);
  StoreHandle::SetGift5Open(true);
  StoreHandle::SetGift5EndTime(now + 14400);
  // Unlike the open flag and the end time, this value is stored. The getter hides it as 0 while
  // the offer is closed, and it shows up below once the record is opened by hand.
  StoreHandle::SetGift5NextTime(now + 86400);
  EXPECT_FALSE(save().storeInfo.giftBox.gift5Open);
  EXPECT_EQ(save().storeInfo.giftBox.gift5EndTime, 0);
  EXPECT_FALSE(StoreHandle::GetGift5Open());
  EXPECT_EQ(StoreHandle::GetGift5NextTime(), 0);
  EXPECT_EQ(StoreHandle::GetGift5EndTime(), 0);

  // Were the record to hold a running offer 5, it would show only for a hero not owned.
  auto& gift = save().storeInfo.giftBox;
  gift.gift5Open = true;
  gift.gift5EndTime = now + 14400;
  EXPECT_TRUE(StoreHandle::GetGift5Open());
  EXPECT_EQ(StoreHandle::GetGift5NextTime(), now + 86400);
  Own(9);
  EXPECT_FALSE(StoreHandle::GetGift5Open());
  EXPECT_EQ(StoreHandle::GetGift5NextTime(), 0);
  gift.gift5ID = 77;  // no such row
  EXPECT_FALSE(StoreHandle::GetGift5Open());
}

TEST_F(StoreHandleTest, TimedOffersExpireAtTheirEnd) {
  SetLocal(2026, 3, 10, 10);
  const int64_t now = framework::Time::GetTimestampNow();
  const int64_t tomorrow = Local(2026, 3, 11);
  // Offer 3 (gold) armed at 10:00 for two hours, offer 4 (chests) for four, offer 1
  // (hero fragments) for twelve.
  StoreHandle::SetGift3Open(true);
  StoreHandle::SetGift3EndTime(now + 7200);
  StoreHandle::SetGift3NextTime(tomorrow);
  StoreHandle::SetGift4Open(true);
  StoreHandle::SetGift4EndTime(now + 14400);
  StoreHandle::SetGift4NextTime(tomorrow);
  StoreHandle::SetGift1Open(true);
  StoreHandle::SetGift1EndTime(now + 43200);
  StoreHandle::SetGift1NextTime(tomorrow + 86400);

  // The rows are filled by position, and the times are not in offer order: end1, next1, next3,
  // next4, end3, end4.
  struct Check {
    int h, mi, s;
    bool open1, open3, open4;
    int64_t end1, next1, next3, next4, end3, end4;
  };
  // An offer is open through its end second and closed one second later, as 12:00:00 and 12:00:01
  // show for offer 3. Once closed, 3 and 4 report 0 for their next time as well, while offer 1
  // keeps its own until that time has passed. The rows run forward in time.
  const Check checks[] = {
      {12, 0, 0, true, true, true, now + 43200, tomorrow + 86400, tomorrow, tomorrow, now + 7200, now + 14400},
      {12, 0, 1, true, false, true, now + 43200, tomorrow + 86400, 0, tomorrow, 0, now + 14400},
      {14, 0, 1, true, false, false, now + 43200, tomorrow + 86400, 0, 0, 0, 0},
      {22, 0, 1, false, false, false, 0, tomorrow + 86400, 0, 0, 0, 0},
  };
  for (const Check& c : checks) {
    SetLocal(2026, 3, 10, c.h, c.mi, c.s);
    const std::string at = std::to_string(c.h) + ":" + std::to_string(c.mi) + ":" + std::to_string(c.s);
    EXPECT_EQ(StoreHandle::GetGift1Open(), c.open1) << at;
    EXPECT_EQ(StoreHandle::GetGift3Open(), c.open3) << at;
    EXPECT_EQ(StoreHandle::GetGift4Open(), c.open4) << at;
    EXPECT_EQ(StoreHandle::GetGift1EndTime(), c.end1) << at;
    EXPECT_EQ(StoreHandle::GetGift1NextTime(), c.next1) << at;
    EXPECT_EQ(StoreHandle::GetGift3NextTime(), c.next3) << at;
    EXPECT_EQ(StoreHandle::GetGift4NextTime(), c.next4) << at;
    EXPECT_EQ(StoreHandle::GetGift3EndTime(), c.end3) << at;
    EXPECT_EQ(StoreHandle::GetGift4EndTime(), c.end4) << at;
  }
  // One second past offer 1's next time, which was set to midnight on 12 March.
  SetLocal(2026, 3, 12, 0, 0, 1);
  EXPECT_EQ(StoreHandle::GetGift1NextTime(), 0) << "offer 1 may be armed again";
}

TEST_F(StoreHandleTest, SpeedAdvertLastsHalfAnHour) {
  StoreHandle::SetYueKaTime();
  EXPECT_EQ(StoreHandle::GetYueKaTime(), framework::Time::GetTimestampNow() + 1800);
}

}  // namespace
