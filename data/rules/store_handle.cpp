/*
 * Keeps the shop's part of the current save and answers questions about it by comparing stored
 * times with the clock and looking rows up in the tables. Setters change one field and save at
 * once through Set. The daily goods and the chest counts share one refresh time: their readers go
 * through CheckTime first, which redraws the goods and refills the chests when that time has
 * passed. A purchase names its good by index plus the ListDraw taken with the list, so a redraw in
 * between makes it miss.
 */
#include "data/rules/store_handle.h"

#include <optional>

#include "data/rules/backpack_handle.h"
#include "data/rules/role_handle.h"
#include "data/rules/weighted_draw.h"
#include "data/store/data_base.h"
#include "data/tables/config_handle.h"
#include "framework/time/time.h"

namespace data {
namespace {

using Table::StoreDefine;
using Table::StoreType;

// Fetched from DataBase on each call and not kept, so the accessors below follow whichever save is
// current.
StoreInfo& Store() { return DataBase::CurrentData().storeInfo; }
GiftBox& Gift() { return Store().giftBox; }
YueKa& Card() { return Store().yueka; }
void Save() { Store().Save(); }
int64_t Now() { return framework::Time::GetTimestampNow(); }
const Table::Config* Tables() { return ConfigHandle::Config().get(); }

// Redraws of the daily goods in this run.
uint64_t draws = 0;

std::vector<StoreItem>& TodaysPack() {
  // Must come before the reference is taken, since a redraw replaces the whole list.
  StoreHandle::CheckTime();
  auto& pack = Store().dailyPack.dailyPack;
  if (!pack) pack.emplace();
  return *pack;
}

// The affixes a gear good comes with, as a new piece of its kind would have them.
std::vector<EntryBackPack> GoodEntries(const StoreDefine& row) {
  // The first item alone decides; a good without items, or whose first item is no gear, gets no
  // affixes.
  if (row.item.empty() || !BackpackHandle::IsEquipmentType(row.item.front().type)) return {};
  const Table::EquipmentDefine* kind = BackpackHandle::GetEquipKind(row.item.front().id);
  return kind ? BackpackHandle::NewEntries(*kind) : std::vector<EntryBackPack>{};
}

// The end and claim times of a card; null for any other type.
int64_t* CardEnd(StoreType card) {
  // The pointer leads into the save itself, so a write through it still needs a Save.
  if (card == StoreType::YueKa1) return &Card().endTime1;
  if (card == StoreType::YueKa2) return &Card().endTime2;
  return nullptr;
}
int64_t* CardClaim(StoreType card) {
  if (card == StoreType::YueKa1) return &Card().canTime1;
  if (card == StoreType::YueKa2) return &Card().canTime2;
  return nullptr;
}

// The hero offer 5 names, or null when its row is gone.
const StoreDefine* Gift5Row() {
  const Table::Config* config = Tables();
  const StoreDefine* row = config ? config->GetStoreByid(Gift().gift5ID) : nullptr;
  // Callers read item.front() without a test of their own, so a row without items has to count as
  // gone.
  return row && !row->item.empty() ? row : nullptr;
}

// The field must belong to the StoreInfo record, because that is the one saved. T is deduced from
// both arguments, so their types must match exactly; a plain 0 for an int64_t field would not
// compile.
template <class T>
void Set(T& field, T value) {
  field = value;
  Save();
}

}  // namespace

// ---- daily goods and chests ----

int64_t StoreHandle::GetRefreshTime() { return Store().dailyPack.refreshTime; }

// Reads the stored time without CheckTime, so asking for the countdown does not itself cause a
// redraw.
int64_t StoreHandle::GetTimeLeft() { return Store().dailyPack.refreshTime - Now(); }

void StoreHandle::CheckTime() {
  StoreInfo& store = Store();
  // The refresh second still belongs to the old list: with 1000 stored, a call at 1000 returns
  // here and one at 1001 redraws.
  if (store.dailyPack.refreshTime >= Now()) return;
  std::vector<StoreItem> goods = GetStoreItem(StoreType::DailyPackFree, 1);
  // The paid goods go behind the free one, so a free good, when one was drawn, has index 0.
  for (StoreItem& good : GetStoreItem(StoreType::DailyPack, 2)) goods.push_back(std::move(good));
  store.dailyPack.dailyPack = std::move(goods);
  // Any ListDraw handed out before this point stops matching, which is what BuyDailyPack relies
  // on.
  ++draws;
  store.dailyPack.refreshTime = framework::Time::GetTimestampTomorrow();
  // Set to 1, not raised by 1, so unused free openings do not pile up over several days.
  store.boxPack.box1FreeNum = 1;
  store.boxPack.box2FreeNum = 1;
  Save();
}

// Collects the rows of the type with their total weight, then draws dropNum times from that same
// list. A drawn row stays in, so one good can come up twice, and the result is shorter than
// dropNum when a draw finds nothing.
std::vector<StoreItem> StoreHandle::GetStoreItem(StoreType type, int32_t dropNum) {
  std::vector<StoreItem> goods;
  const Table::Config* config = Tables();
  if (!config) return goods;
  std::vector<const StoreDefine*> candidates;
  int64_t total = 0;
  for (const StoreDefine& row : config->Store) {
    if (row.type != type) continue;
    // A free good needs its hero unlocked, and the hero id is the item id without its last two
    // digits: item 1203 asks for hero 12.
    if (type == StoreType::DailyPackFree &&
        (row.item.empty() || !RoleHandle::GetUnlocked(row.item.front().id / 100))) {
      continue;
    }
    candidates.push_back(&row);
    // The total has to cover exactly the rows pushed, or the draw would no longer follow the
    // weights.
    total += row.weights;
  }
  for (int32_t n = 0; n < dropNum; ++n) {
    // With weights 10, 30 and 60 the total is 100; a random 35 becomes 25, then -5, so index 1
    // wins.
    const int drawn = WeightedDraw(candidates, total, [](const StoreDefine* row) { return row->weights; });
    if (drawn < 0) continue;
    StoreItem good;
    good.data = *candidates[drawn];
    // Settled at draw time and stored with the good, so later reads of the list show the same
    // affixes.
    good.entries = GoodEntries(*candidates[drawn]);
    goods.push_back(std::move(good));
  }
  return goods;
}

std::vector<StoreItem> StoreHandle::GetDailyPack() { return TodaysPack(); }

ListDraw StoreHandle::GetDailyPackDraw() {
  // Brings the list up to date first, so the draw returned is that of the current goods.
  CheckTime();
  return ListDraw{DataBase::Generation(), draws};
}

void StoreHandle::BuyDailyPack(int32_t index, ListDraw draw) {
  // If the day changed while the page was open, this redraws and moves the counter, say from 3 to
  // 4; a purchase carrying 3 then marks nothing.
  CheckTime();
  auto& pack = Store().dailyPack.dailyPack;
  // GetDailyPackDraw runs CheckTime again, so the size is read after it and belongs to the list
  // just compared.
  if (pack && draw == GetDailyPackDraw() && index >= 0 && static_cast<size_t>(index) < pack->size()) {
    (*pack)[static_cast<size_t>(index)].isBuy = true;
  }
  Save();
}

int32_t StoreHandle::GetBox1FreeNum() {
  CheckTime();
  return Store().boxPack.box1FreeNum;
}
int32_t StoreHandle::GetBox2FreeNum() {
  CheckTime();
  return Store().boxPack.box2FreeNum;
}
// Takes one opening off the stored count: 1 becomes 0, and the next redraw puts it back to 1.
void StoreHandle::SetBox1FreeNum() { Set(Store().boxPack.box1FreeNum, Store().boxPack.box1FreeNum - 1); }
void StoreHandle::SetBox2FreeNum() { Set(Store().boxPack.box2FreeNum, Store().boxPack.box2FreeNum - 1); }

// ---- timed gift offers ----

bool StoreHandle::GetGift1Open() { return Gift().gift1EndTime >= Now() && Gift().gift1Open; }
// The end second still counts, as in GetGift1Open: with 500 stored, the answer is 500 at 500 and 0
// at 501.
int64_t StoreHandle::GetGift1EndTime() { return Gift().gift1EndTime < Now() ? 0 : Gift().gift1EndTime; }
int64_t StoreHandle::GetGift1NextTime() { return Gift().gift1NextTime < Now() ? 0 : Gift().gift1NextTime; }
bool StoreHandle::GetGift2Open() { return false; }
int32_t StoreHandle::GetGift2Type() { return 2; }
bool StoreHandle::GetGift3Open() { return Gift().gift3EndTime >= Now() && Gift().gift3Open; }
bool StoreHandle::GetGift4Open() { return Gift().gift4EndTime >= Now() && Gift().gift4Open; }
// The gold and chest offers end as offer 1 does, so the screens that arm and sell
// them can show them until their end.
int64_t StoreHandle::GetGift3EndTime() { return Gift().gift3EndTime < Now() ? 0 : Gift().gift3EndTime; }
int64_t StoreHandle::GetGift4EndTime() { return Gift().gift4EndTime < Now() ? 0 : Gift().gift4EndTime; }
int64_t StoreHandle::GetGift5EndTime() { return 0; }
// The offer's end decides here, not the next time itself: once the end has passed the answer is 0,
// even if the next time lies ahead.
int64_t StoreHandle::GetGift3NextTime() { return Gift().gift3EndTime < Now() ? 0 : Gift().gift3NextTime; }
int64_t StoreHandle::GetGift4NextTime() { return Gift().gift4EndTime < Now() ? 0 : Gift().gift4NextTime; }
int32_t StoreHandle::GetGift5GiftID() { return Gift().gift5ID; }

bool StoreHandle::GetGift5Open() {
  if (Gift().gift5EndTime < Now()) return false;
  const StoreDefine* row = Gift5Row();
  // Owning the hero closes the offer. Here the item id is the hero id as it stands, with no
  // division by 100 as in the daily goods.
  return row && !RoleHandle::GetUnlocked(row->item.front().id) && Gift().gift5Open;
}

int64_t StoreHandle::GetGift5NextTime() {
  if (Gift().gift5EndTime < Now()) return 0;
  const StoreDefine* row = Gift5Row();
  if (!row || RoleHandle::GetUnlocked(row->item.front().id)) return 0;
  return Gift().gift5NextTime;
}

int32_t StoreHandle::GetFirstDeathRole() { return Gift().firstDeathRole; }
int32_t StoreHandle::GetFirstEndlessRole() { return Gift().firstEndlessRole; }
void StoreHandle::SetGift1Open(bool open) { Set(Gift().gift1Open, open); }
void StoreHandle::SetGift2Open(bool open) { Set(Gift().gift2Open, open); }
void StoreHandle::SetGift3Open(bool open) { Set(Gift().gift3Open, open); }
void StoreHandle::SetGift4Open(bool open) { Set(Gift().gift4Open, open); }
void StoreHandle::SetGift5Open(bool) { Set(Gift().gift5Open, false); }
void StoreHandle::SetGift2Type(int32_t type) { Set(Gift().gift2Type, type); }
void StoreHandle::SetGift1EndTime(int64_t time) { Set(Gift().gift1EndTime, time); }
void StoreHandle::SetGift3EndTime(int64_t time) { Set(Gift().gift3EndTime, time); }
void StoreHandle::SetGift4EndTime(int64_t time) { Set(Gift().gift4EndTime, time); }
void StoreHandle::SetGift5EndTime(int64_t) { Set(Gift().gift5EndTime, int64_t{0}); }
void StoreHandle::SetGift1NextTime(int64_t time) { Set(Gift().gift1NextTime, time); }
void StoreHandle::SetGift3NextTime(int64_t time) { Set(Gift().gift3NextTime, time); }
void StoreHandle::SetGift4NextTime(int64_t time) { Set(Gift().gift4NextTime, time); }
void StoreHandle::SetGift5NextTime(int64_t time) { Set(Gift().gift5NextTime, time); }
void StoreHandle::SetGift5GiftID(int32_t id) { Set(Gift().gift5ID, id); }
void StoreHandle::SetFirstDeathRole(int32_t id) { Set(Gift().firstDeathRole, id); }
void StoreHandle::SetFirstEndlessRole(int32_t id) { Set(Gift().firstEndlessRole, id); }

// ---- monthly cards, battle speed, adverts ----

int32_t StoreHandle::GetYKShow() { return Card().showType; }
void StoreHandle::SetYKShow(int32_t show) { Set(Card().showType, show); }

bool StoreHandle::GetHaveYK(StoreType card) {
  const int64_t* end = CardEnd(card);
  return end && *end >= Now();
}

// A begun card day counts as a full one: 100000 s left gives 100000 / 68400 + 1 = 2.
int32_t StoreHandle::GetYueKaNum(StoreType card) {
  const int64_t* end = CardEnd(card);
  if (!end) return 0;
  const int64_t left = *end - Now();
  if (left <= 0) return -1;
  return static_cast<int32_t>(left / kCardDay + 1);
}

void StoreHandle::AddYueKaNum(StoreType card, int32_t num) {
  int64_t* end = CardEnd(card);
  if (!end) return;
  // Counts from the coming day and replaces the old end, so time left on a running card is not
  // added. One day ends at tomorrow's timestamp; 30 days end 29 * 68400 = 1983600 s after it.
  Set(*end, framework::Time::GetTimestampTomorrow() + num * kCardDay - kCardDay);
}

bool StoreHandle::GetCanRe(StoreType card) {
  const int64_t* end = CardEnd(card);
  const int64_t now = Now();
  if (!end || *end < now) return false;
  // No null test is needed as long as CardEnd and CardClaim know the same types; a new card has to
  // be added to both.
  return *CardClaim(card) < now;
}

// Moves the claim time to tomorrow, so GetCanRe stays false until that moment has passed. Whether
// a claim was due is not tested here.
void StoreHandle::ReYueKa(StoreType card) {
  if (int64_t* claim = CardClaim(card)) Set(*claim, framework::Time::GetTimestampTomorrow());
}

int64_t StoreHandle::GetYueKaTime() { return Card().adTime; }
// Stores the moment the period ends, counted from now; what was left of an earlier period is
// dropped.
void StoreHandle::SetYueKaTime() { Set(Card().adTime, Now() + kSpeedAdPeriod); }
bool StoreHandle::GetCloseAd() { return Gift().closeAd; }
void StoreHandle::SetCloseAd(bool closeAd) { Set(Gift().closeAd, closeAd); }

}  // namespace data
