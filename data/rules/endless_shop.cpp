// RoleHandle: the endless mode's shop of nine offers, redrawn every six hours.
#include "data/rules/backpack_handle.h"
#include "data/rules/role_handle.h"
#include "data/store/data_base.h"
#include "data/tables/config_handle.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/text/format.h"
#include "framework/time/time.h"

namespace data {
namespace {

constexpr int32_t kGoldOffers = 3;
constexpr int32_t kSilverOffers = 6;
constexpr size_t kRedrawAtOrBelow = 8;
constexpr int64_t kRefreshStep = 21600;

EndlessDetail& Endless() { return DataBase::CurrentData().roleInfo.endless; }

// Redraws of the list in this run.
uint64_t draws = 0;

std::vector<EndlessStoreItem>& CurrentList() {
  if (Endless().storeList.size() <= kRedrawAtOrBelow) RoleHandle::SetEndlessStoreList();
  return Endless().storeList;
}

// The offer of a row, with its own copy of the row; false when its gear does not exist.
bool MakeOffer(const Table::Config& config, const Table::EndlessShopDefine& row, EndlessStoreItem& offer) {
  offer = EndlessStoreItem{};
  offer.data = Table::Copy::Clone(row);
  Table::Item& item = offer.data->item;
  if (!BackpackHandle::IsEquipmentType(item.type)) return true;
  const Table::EquipmentLevelDefine* level = config.GetEquipmentLevelByid(item.id);
  if (!level) {
    // The row names a kind: the offer is its first level.
    item.id = item.id * 100 + 1;
    level = config.GetEquipmentLevelByid(item.id);
  }
  const Table::EquipmentDefine* kind = level ? config.GetEquipmentByid(level->kind) : nullptr;
  if (!kind) {
    engine::Debug::Log(engine::Format("装备不存在:{0}-ID:{1}", Table::EnumName(row.item.type), row.item.id));
    return false;
  }
  offer.entries = BackpackHandle::NewEntries(*kind);
  return true;
}

}  // namespace

std::vector<EndlessStoreItem> RoleHandle::GetEndlessStoreList() { return CurrentList(); }

ListDraw RoleHandle::GetEndlessStoreDraw() {
  CurrentList();
  return ListDraw{DataBase::Generation(), draws};
}

void RoleHandle::SetEndlessStoreList() {
  std::vector<EndlessStoreItem> list;
  std::vector<const Table::EndlessShopDefine*> scratch;
  CreatEndlessStoreList(list, scratch, Table::EndlessShopType::金魂, kGoldOffers);
  CreatEndlessStoreList(list, scratch, Table::EndlessShopType::银魂, kSilverOffers);
  Endless().storeList = std::move(list);
  ++draws;
  DataBase::CurrentData().roleInfo.Save();
}

void RoleHandle::CreatEndlessStoreList(std::vector<EndlessStoreItem>& list,
                                       std::vector<const Table::EndlessShopDefine*>& scratch,
                                       Table::EndlessShopType type, int32_t num) {
  const auto& config = ConfigHandle::Config();
  if (!config) return;
  for (int32_t pass = 0; pass < num; ++pass) {
    scratch.clear();
    int64_t total = 0;
    for (const Table::EndlessShopDefine& row : config->EndlessShop) {
      if (row.type != type) continue;
      scratch.push_back(&row);
      total += row.weights;
    }
    int64_t r = total > 0 ? engine::Random::Range(0, static_cast<int>(total)) : 0;
    for (const Table::EndlessShopDefine* row : scratch) {
      r -= row->weights;
      if (r >= 0) continue;
      // A row whose gear does not exist gives way to the next gathered row.
      EndlessStoreItem offer;
      if (MakeOffer(*config, *row, offer)) {
        list.push_back(std::move(offer));
        break;
      }
    }
  }
}

std::optional<EndlessStoreItem> RoleHandle::BuyEndlessStoreItem(int32_t index, ListDraw draw) {
  std::vector<EndlessStoreItem>& list = Endless().storeList;
  if (draw != GetEndlessStoreDraw() || index < 0 || static_cast<size_t>(index) >= list.size()) return std::nullopt;
  EndlessStoreItem& offer = list[static_cast<size_t>(index)];
  // A sold-out offer is not sold twice.
  if (offer.isBuy) return std::nullopt;
  offer.isBuy = true;
  DataBase::CurrentData().roleInfo.Save();
  return offer;
}

bool RoleHandle::GetEndlessNextRefreshTime(int64_t& time) {
  bool refreshed = false;
  if (Endless().nextRefreshTime < framework::Time::GetTimestampNow()) {
    SetEndlessNextRefreshTime();
    refreshed = true;
  }
  time = Endless().nextRefreshTime;
  return refreshed;
}

void RoleHandle::SetEndlessNextRefreshTime() {
  const int64_t now = framework::Time::GetTimestampNow();
  int64_t& next = Endless().nextRefreshTime;
  // Whole steps at once: a long absence costs no loop of thousands of steps.
  if (next < now) next += ((now - next + kRefreshStep - 1) / kRefreshStep) * kRefreshStep;
  else next += kRefreshStep;
  SetEndlessStoreList();
}

void RoleHandle::SetEndlessNextRefreshTime(int64_t time) {
  Endless().nextRefreshTime = time;
  DataBase::CurrentData().roleInfo.Save();
}

}  // namespace data
