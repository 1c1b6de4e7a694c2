/*
 * Holds the shop's saved state as plain records and names their JSON members. Only StoreInfo has a
 * file and the Save calls, so a change to one of its parts reaches the disk through it, with the
 * other parts. One Fields list serves both directions: SaveCodec passes a const record to write
 * and a fresh mutable one to read, which then replaces the old record whole.
 */
#pragma once
// Daily goods, free chests, timed offers and monthly cards.
#include <cstdint>
#include <optional>
#include <vector>

#include "data/save/backpack_info.h"
#include "data/save/save_record.h"

namespace data {

// One daily good; `data` is its table row, written whole.
struct StoreItem {
  std::optional<Table::StoreDefine> data;
  bool isBuy = false;
  std::vector<EntryBackPack> entries;

  // The quoted names are the keys in saved files, so after a rename the old value reads as
  // missing. A member left out of this list is not written, though operator== still compares it.
  template <class Self, class F>
  static void Fields(Self& s, F&& f) {
    f("data", s.data);
    f("isBuy", s.isBuy);
    f("entries", s.entries);
  }
  bool operator==(const StoreItem&) const = default;
};

struct DailyPack {
  int64_t refreshTime = 0;
  // An empty list differs from none: it is written as [] and reads back as an empty list, while
  // none is written as null.
  std::optional<std::vector<StoreItem>> dailyPack;  // none until the first draw

  template <class Self, class F>
  static void Fields(Self& s, F&& f) {
    f("refreshTime", s.refreshTime);
    f("dailyPack", s.dailyPack);
  }
  bool operator==(const DailyPack&) const = default;
};

struct BoxPack {
  int32_t box1FreeNum = 0;
  int32_t box2FreeNum = 0;

  template <class Self, class F>
  static void Fields(Self& s, F&& f) {
    f("box1FreeNum", s.box1FreeNum);
    f("box2FreeNum", s.box2FreeNum);
  }
  bool operator==(const BoxPack&) const = default;
};

// The timed offers.
struct GiftBox {
  bool gift1Open = false;
  int32_t firstDeathRole = 0;
  int32_t firstEndlessRole = 0;
  int64_t gift1EndTime = 0;
  int64_t gift1NextTime = 0;
  bool gift2Open = false;
  int32_t gift2Type = 0;
  bool gift3Open = false;
  int64_t gift3EndTime = 0;
  int64_t gift3NextTime = 0;
  bool gift4Open = false;
  int64_t gift4EndTime = 0;
  int64_t gift4NextTime = 0;
  int32_t gift5ID = 0;
  bool gift5Open = false;
  int64_t gift5EndTime = 0;
  int64_t gift5NextTime = 0;
  bool closeAd = false;

  // A stored object without gift5ID loads with gift5ID 0 and the other members as stored. A member
  // of the wrong kind throws, and the whole StoreInfo file then counts as damaged.
  template <class Self, class F>
  static void Fields(Self& s, F&& f) {
    f("gift1Open", s.gift1Open);
    f("firstDeathRole", s.firstDeathRole);
    f("firstEndlessRole", s.firstEndlessRole);
    f("gift1EndTime", s.gift1EndTime);
    f("gift1NextTime", s.gift1NextTime);
    f("gift2Open", s.gift2Open);
    f("gift2Type", s.gift2Type);
    f("gift3Open", s.gift3Open);
    f("gift3EndTime", s.gift3EndTime);
    f("gift3NextTime", s.gift3NextTime);
    f("gift4Open", s.gift4Open);
    f("gift4EndTime", s.gift4EndTime);
    f("gift4NextTime", s.gift4NextTime);
    f("gift5ID", s.gift5ID);
    f("gift5Open", s.gift5Open);
    f("gift5EndTime", s.gift5EndTime);
    f("gift5NextTime", s.gift5NextTime);
    f("closeAd", s.closeAd);
  }
  bool operator==(const GiftBox&) const = default;
};

// The two monthly cards.
struct YueKa {
  int32_t showType = 0;
  int64_t endTime1 = 0;
  int64_t endTime2 = 0;
  int64_t canTime1 = 0;
  int64_t canTime2 = 0;
  int64_t adTime = 0;

  template <class Self, class F>
  static void Fields(Self& s, F&& f) {
    f("showType", s.showType);
    f("endTime1", s.endTime1);
    f("endTime2", s.endTime2);
    f("canTime1", s.canTime1);
    f("canTime2", s.canTime2);
    f("adTime", s.adTime);
  }
  bool operator==(const YueKa&) const = default;
};

class StoreInfo : public SaveRecord<StoreInfo> {
 public:
  // Starts with a slash because SavePath appends it to the data folder without a separator.
  static constexpr const char* kFileName = "/Data/s.dat";

  DailyPack dailyPack;
  BoxPack boxPack;
  GiftBox giftBox;
  YueKa yueka;

  template <class Self, class F>
  static void Fields(Self& s, F&& f) {
    f("dailyPack", s.dailyPack);
    f("boxPack", s.boxPack);
    f("giftBox", s.giftBox);
    f("yueka", s.yueka);
  }
  bool operator==(const StoreInfo&) const = default;
};

}  // namespace data
