#pragma once
// The shop state: the daily goods (one free hero good and two paid ones, redrawn each
// local day), the chests' free openings, the five timed gift offers, the two monthly
// cards, the battle-speed advert period and the ads-removed flag. Prices, purchases
// and granting are the screens'. Every change ends in StoreInfo::Save. Main thread only.
//
// Kept as the game has them: offers 2 and 5 never show (GetGift2Open is always false,
// SetGift5Open stores false, SetGift5EndTime stores 0, GetGift5EndTime is always 0),
// GetGift2Type is always 2, a card day is 68400 s, and the chest counts have no lower
// bound. The gold and chest offers (3 and 4) answer their stored end, 0 once passed.
#include <cstdint>
#include <vector>

#include "data/rules/list_draw.h"
#include "data/save/store_info.h"
#include "data/tables/config.h"

namespace data {

class StoreHandle {
 public:
  static constexpr int64_t kCardDay = 68400;
  static constexpr int64_t kSpeedAdPeriod = 1800;

  // Daily goods and chests.
  static int64_t GetRefreshTime();
  // Negative while a redraw is overdue and nothing has read the goods yet.
  static int64_t GetTimeLeft();
  static void CheckTime();
  static std::vector<StoreItem> GetStoreItem(Table::StoreType type, int32_t dropNum);
  // A copy of today's goods and the draw it shows: the goods are redrawn each day, so
  // a page buys a good by its place in that draw.
  static std::vector<StoreItem> GetDailyPack();
  static ListDraw GetDailyPackDraw();
  // Marks the good at `index` of today's list bought; a good of an earlier list or
  // save marks nothing. Saves in any case.
  static void BuyDailyPack(int32_t index, ListDraw draw);
  static int32_t GetBox1FreeNum();
  static int32_t GetBox2FreeNum();
  static void SetBox1FreeNum();
  static void SetBox2FreeNum();

  // Timed gift offers: 1 HeroFragmentGift, 2 HeroGift, 3 GoldGift, 4 BoxGift, 5 HeroGift2.
  static bool GetGift1Open();
  static int64_t GetGift1EndTime();
  static int64_t GetGift1NextTime();
  static bool GetGift2Open();
  static int32_t GetGift2Type();
  static bool GetGift3Open();
  static bool GetGift4Open();
  static int64_t GetGift3EndTime();
  static int64_t GetGift4EndTime();
  static int64_t GetGift5EndTime();
  static int64_t GetGift3NextTime();
  static int64_t GetGift4NextTime();
  static int32_t GetGift5GiftID();
  static bool GetGift5Open();
  static int64_t GetGift5NextTime();
  static int32_t GetFirstDeathRole();
  static int32_t GetFirstEndlessRole();
  static void SetGift1Open(bool open);
  static void SetGift2Open(bool open);
  static void SetGift3Open(bool open);
  static void SetGift4Open(bool open);
  static void SetGift5Open(bool open);
  static void SetGift2Type(int32_t type);
  static void SetGift1EndTime(int64_t time);
  static void SetGift3EndTime(int64_t time);
  static void SetGift4EndTime(int64_t time);
  static void SetGift5EndTime(int64_t time);
  static void SetGift1NextTime(int64_t time);
  static void SetGift3NextTime(int64_t time);
  static void SetGift4NextTime(int64_t time);
  static void SetGift5NextTime(int64_t time);
  static void SetGift5GiftID(int32_t id);
  static void SetFirstDeathRole(int32_t id);
  static void SetFirstEndlessRole(int32_t id);

  // Monthly cards (YueKa1, YueKa2; other types are ignored), battle speed, adverts.
  static int32_t GetYKShow();
  static void SetYKShow(int32_t show);
  static bool GetHaveYK(Table::StoreType card);
  // Days left: -1 once ended, 0 for a type that is no card.
  static int32_t GetYueKaNum(Table::StoreType card);
  static void AddYueKaNum(Table::StoreType card, int32_t num);
  static bool GetCanRe(Table::StoreType card);
  static void ReYueKa(Table::StoreType card);
  static int64_t GetYueKaTime();
  static void SetYueKaTime();
  static bool GetCloseAd();
  static void SetCloseAd(bool closeAd);
};

}  // namespace data
