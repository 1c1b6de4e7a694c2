/*
 * Checks the delivery of purchases that were paid but never handed over. The platform reports a
 * map from order id to text, the store row id is read from the text before the first bar, and the
 * row's type decides what is granted. Granted order ids are saved in the player prefs, which is
 * what keeps a repeated report from granting twice. The fixture clears the prefs and installs a
 * small store table, so the expected counts follow from the rows below.
 */
#include "lobby/lobby_bar/missing_orders.h"

#include <gtest/gtest.h>

#include "data/rules/backpack_handle.h"
#include "data/rules/role_handle.h"
#include "data/rules/store_handle.h"
#include "engine/device/player_prefs.h"
#include "tests/data/rules/progress_world.h"

namespace lobbyorders {

using data::Table::ItemType;
using data::Table::StoreType;
using lobby::MissingOrders;

class MissingOrdersTest : public vesk_test::ProgressWorld {
 protected:
  MissingOrdersTest() {
    // The delivered ids live in the prefs; ids left by another test would make these orders look
    // handed over.
    engine::PlayerPrefs::DeleteAll();
    data::Table::Config config;
    auto row = [](int32_t id, StoreType type, std::vector<data::Table::Item> items) {
      data::Table::StoreDefine r;
      r.id = id;
      r.type = type;
      r.item = std::move(items);
      r.price = {ItemType::Material, -1, 299};
      return r;
    };
    // One row for each delivered kind, and a Gold row, 555, which Deal is expected to pass over.
    config.Store = {row(10501, StoreType::HeroFragmentGift, {{ItemType::Material, 501, 30}, {ItemType::Material, 1002, 100}}),
                    row(101, StoreType::Diamond, {{ItemType::Material, 1002, 60}, {ItemType::Material, 1001, 5}}),
                    row(2003, StoreType::BoxGift, {{ItemType::Material, 2003, 3}, {ItemType::Material, 2002, 5}}),
                    row(7777777, StoreType::HeroGift, {{ItemType::Special, 5, 1}}),
                    row(2000001, StoreType::YueKa1, {{ItemType::Material, 1002, 300}}),
                    row(9999999, StoreType::AD, {}),
                    row(555, StoreType::Gold, {{ItemType::Material, 1001, 100}})};
    // The hero gift unlocks hero 5, so the role table needs that hero.
    data::Table::RoleDefine hero;
    hero.id = 5;
    config.Role = {hero};
    UseTables(config);
  }
  static int64_t Count(int32_t id) { return data::BackpackHandle::GetItemCountByType(ItemType::Material, id); }
};

TEST_F(MissingOrdersTest, TheStoreIdIsTheTextBeforeTheFirstBarReadStrictly) {
  // The whole part before the bar has to be a plain decimal number that fits 32 bits. A minus sign
  // is accepted; spaces, a plus sign, hex and exponents are not, and 99999999999 is too large.
  const std::pair<const char*, std::optional<int32_t>> cases[] = {
      {"10501|x", 10501}, {"12|", 12},         {"12", 12},       {"7|a|b", 7},          {"-5|x", -5},
      {"abc|x", {}},      {"", {}},            {"|10501", {}},   {" 12|x", {}},         {"12 |x", {}},
      {"1e3|x", {}},      {"0x10|x", {}},      {"99999999999|x", {}},                   {"+12|x", {}}};
  for (const auto& [text, id] : cases) EXPECT_EQ(MissingOrders::ParseStoreId(text), id) << text;
}

TEST_F(MissingOrdersTest, EachKindIsGrantedAsItsPurchaseGrantsIt) {
  // Values are std::any as the platform hands them over, so an entry like "j" can hold a number
  // where a text is expected.
  std::map<std::string, std::any> orders = {
      {"a", std::string("10501|tok")},    // a pack: every item, not only the first
      {"b", std::string("101|tok")},      // a diamond good: its first item, as the store sells it
      {"c", std::string("7777777|tok")},  // the hero gift: the hero, and the offer marked bought
      {"d", std::string("2000001|tok")},  // monthly card 1: 30 days
      {"e", std::string("9999999|tok")},  // adverts removed
      {"f", std::string("555|tok")},      // a row of no delivered kind
      {"g", std::string("2003|tok")},     // the box gift
      {"h", std::string("424242|tok")},   // no such row
      {"i", std::string("abc|tok")},      // no id
      {"j", 10501}};                      // not a text
  // Ten orders, six granted: a, b, c, d, e and g.
  EXPECT_EQ(MissingOrders::Deal(orders), 6);
  EXPECT_EQ(Count(501), 30);
  // 100 from the pack and 60 from the diamond good. The monthly card's 300 are not paid out with
  // the card.
  EXPECT_EQ(Count(1002), 160);
  EXPECT_EQ(Count(1001), 0) << "neither the diamond good's second item nor the other kind";
  EXPECT_EQ(Count(2003), 3);
  EXPECT_EQ(Count(2002), 5);
  EXPECT_TRUE(data::RoleHandle::GetUnlocked(5));
  EXPECT_EQ(data::StoreHandle::GetGift2Type(), 2);
  EXPECT_TRUE(data::StoreHandle::GetHaveYK(StoreType::YueKa1));
  EXPECT_FALSE(data::StoreHandle::GetHaveYK(StoreType::YueKa2));
  EXPECT_TRUE(data::StoreHandle::GetCloseAd());
  // Skipped orders are not recorded, so they are not marked as delivered.
  EXPECT_EQ(MissingOrders::Delivered(), (std::set<std::string>{"a", "b", "c", "d", "e", "g"}));
}

TEST_F(MissingOrdersTest, AnOrderReportedAgainIsNotGrantedAgain) {
  std::map<std::string, std::any> orders = {{"order-1", std::string("10501|tok")}};
  EXPECT_EQ(MissingOrders::Deal(orders), 1);
  EXPECT_EQ(MissingOrders::Deal(orders), 0);
  EXPECT_EQ(Count(501), 30);
  // The record is a JSON array of order ids.
  EXPECT_EQ(engine::PlayerPrefs::GetString(MissingOrders::kDeliveredKey), R"(["order-1"])");
  // A second order of the same row is its own purchase.
  orders["order-2"] = std::string("10501|tok2");
  EXPECT_EQ(MissingOrders::Deal(orders), 1);
  // The order id decides, not the row: the same row under a new id grants another 30.
  EXPECT_EQ(Count(501), 60);
}

TEST_F(MissingOrdersTest, AnUnreadableRecordOfDeliveriesIsReplacedNotTrusted) {
  engine::PlayerPrefs::SetString(MissingOrders::kDeliveredKey, "{broken");
  // A record that cannot be parsed counts as empty, so the order is granted and a readable record
  // is written over it.
  EXPECT_EQ(MissingOrders::Deal({{"k", std::string("9999999|t")}}), 1);
  EXPECT_EQ(MissingOrders::Delivered(), (std::set<std::string>{"k"}));
}

}  // namespace lobbyorders
