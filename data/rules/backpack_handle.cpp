/*
 * Keeps the item lists of the current save: stacks of materials and single pieces of gear, each
 * list found by its item type. Additions and removals change the list in memory first, then save,
 * and then tell the currency subscribers, who thus see the saved state. Removals go through Take,
 * which either takes the full count or changes nothing, so PayTraining can combine several of them
 * into one save. New gear gets its affixes from NewEntries, which joins a kind's fixed affixes
 * with a weighted draw and sorts the result.
 */
#include "data/rules/backpack_handle.h"

#include <algorithm>

#include "data/rules/pass_handle.h"
#include "data/store/data_base.h"
#include "data/tables/config_handle.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "framework/core/identification.h"

namespace data {
namespace {

using Table::ItemType;

BackpackInfo& Backpack() { return DataBase::CurrentData().backpackInfo; }

// Null when there are no tables; each caller tests for it.
const Table::Config* Tables() { return ConfigHandle::Config().get(); }

// Searches with find, so that asking about a type does not create its list as GetItemsByType
// would.
std::vector<ItemInfo>* FindList(ItemType type) {
  auto& backpacks = Backpack().backpacks;
  auto it = backpacks.find(type);
  return it == backpacks.end() ? nullptr : &it->second;
}

// Both id and uuid must match. PayTraining reaches material stacks with uuid 0.
std::vector<ItemInfo>::iterator FindEntry(std::vector<ItemInfo>& list, int32_t id, int64_t uuid) {
  return std::find_if(list.begin(), list.end(), [&](const ItemInfo& i) { return i.id == id && i.uuid == uuid; });
}

// The upload-forcing ids: the hero unlock items and diamonds.
bool ForcesUpload(int32_t id) { return (id >= 101 && id <= 801 && id % 100 == 1) || id == 1002; }

// The shared last step of the two AddNewEquipment overloads that take an id. It answers a copy,
// since later changes to the list may move the stored entry. No Refresh follows, as that ignores
// everything but materials.
ItemInfo StorePiece(int32_t id, std::vector<EntryBackPack> entries, ItemType slot) {
  ItemInfo piece;
  piece.id = id;
  piece.uuid = framework::Identification::Generate();
  piece.num = 1;
  piece.entries = std::move(entries);
  auto& list = BackpackHandle::GetItemsByType(slot);
  list.push_back(piece);
  Backpack().Save();
  return piece;
}

}  // namespace

// Tokens count up from 1 and are not reused, so an old token cannot remove a later subscriber.
// Handlers run in token order, which is the order of subscription.
int64_t CoinChangeSubscribers::Add(CoinChangeEvent handler) {
  const int64_t token = next_++;
  handlers_.emplace(token, std::move(handler));
  return token;
}

void CoinChangeSubscribers::Remove(int64_t token) { handlers_.erase(token); }

void CoinChangeSubscribers::Invoke(int32_t id) const {
  // A handler may unsubscribe while it runs.
  const auto snapshot = handlers_;
  for (const auto& [token, handler] : snapshot) {
    // The second test skips a handler that an earlier one removed during this round. A handler
    // added during the round is not in the snapshot and waits for the next notice.
    if (handler && handlers_.count(token)) handler(id);
  }
}

std::vector<ItemInfo>& BackpackHandle::GetItemsByType(ItemType type) { return Backpack().backpacks[type]; }

// Answers the count of the first entry with this id, without summing. That suits materials, with
// their one stack per id; two gear pieces of the same id, stored with a count of 1 each, still
// answer 1.
int64_t BackpackHandle::GetItemCountByType(ItemType type, int32_t id) {
  std::vector<ItemInfo>* list = FindList(type);
  if (!list) return 0;
  for (const ItemInfo& i : *list) {
    if (i.id == id) return i.num;
  }
  return 0;
}

std::optional<ItemInfo> BackpackHandle::GetItemInfoByID(ItemType type, int32_t id, int64_t uuid) {
  std::vector<ItemInfo>* list = FindList(type);
  if (!list) return std::nullopt;
  auto it = FindEntry(*list, id, uuid);
  if (it == list->end()) return std::nullopt;
  return *it;
}

std::optional<ItemInfo> BackpackHandle::GetItemInfoByUUID(ItemType type, int64_t uuid) {
  // Entries stored under uuid 0 are stacks, not single pieces, and must not match here.
  if (uuid <= 0) return std::nullopt;
  std::vector<ItemInfo>* list = FindList(type);
  if (!list) return std::nullopt;
  auto it = std::find_if(list->begin(), list->end(), [&](const ItemInfo& i) { return i.uuid == uuid; });
  if (it == list->end()) return std::nullopt;
  return *it;
}

std::optional<ItemInfo> BackpackHandle::GetEquipByUUID(int64_t uuid) {
  if (uuid <= 0) return std::nullopt;
  for (ItemType type : {ItemType::Weapon, ItemType::Medicine, ItemType::Necklace, ItemType::Ring}) {
    if (std::optional<ItemInfo> piece = GetItemInfoByUUID(type, uuid)) return piece;
  }
  return std::nullopt;
}

bool BackpackHandle::AddItemByItem(const Table::Item& item) {
  if (item.type == ItemType::Material) {
    ItemInfo info;
    info.id = item.id;
    info.num = item.num;
    return AddItemByType(ItemType::Material, info);
  }
  if (IsEquipmentType(item.type)) {
    AddNewEquipment(item.id);
    return true;
  }
  return false;
}

bool BackpackHandle::AddItemByType(ItemType type, const ItemInfo& info) {
  if (info.num == 0) {
    engine::Debug::LogError("添加物品数为0");
    return false;
  }
  if (info.num < 0) {
    // Adding a negative count would spend through the back door.
    engine::Debug::LogError("negative item count " + std::to_string(info.num) + " for item " + std::to_string(info.id));
    return false;
  }
  auto& list = GetItemsByType(type);
  auto it = FindEntry(list, info.id, info.uuid);
  if (it != list.end()) {
    // A gear entry with the same id and uuid is the same piece, so its count stays as it is; only
    // stacks grow.
    if (type == ItemType::Material) it->num += info.num;
  } else {
    ItemInfo entry;
    entry.id = info.id;
    entry.uuid = info.uuid;
    entry.num = info.num;
    list.push_back(std::move(entry));
  }
  Backpack().Save();
  Refresh(type, info.id);
  return true;
}

std::vector<EntryBackPack> BackpackHandle::NewEntries(const Table::EquipmentDefine& kind) {
  std::vector<EntryBackPack> entries;
  const Table::Config* tables = Tables();
  for (int32_t id : kind.mast) {
    // An id without an Entry row is dropped and does not use up one of the kind's places.
    if (tables && tables->GetEntryByid(id)) entries.push_back({id, true});
  }
  const int32_t fixed = static_cast<int32_t>(entries.size());
  // With maxNumber 4 and two fixed affixes, up to two are drawn. When the fixed ones already fill
  // the kind, the number is zero or less and nothing is drawn.
  for (const EntryBackPack& e : ExtractEntries(kind.maxNumber - fixed, kind.limit, kind.quality)) entries.push_back(e);
  SortEntries(entries);
  return entries;
}

std::optional<ItemInfo> BackpackHandle::AddNewEquipment(int32_t id) {
  const Table::EquipmentDefine* kind = GetEquipKind(id);
  if (!kind) return std::nullopt;
  return StorePiece(id, NewEntries(*kind), kind->type);
}

std::optional<ItemInfo> BackpackHandle::AddNewEquipment(int32_t id, const std::vector<EntryBackPack>& entries) {
  const Table::EquipmentDefine* kind = GetEquipKind(id);
  if (!kind) return std::nullopt;
  return StorePiece(id, entries, kind->type);
}

ItemInfo BackpackHandle::AddNewEquipment(const ItemInfo& piece) {
  const ItemType slot = GetEquipType(piece.id);
  if (slot == ItemType::None) {
    engine::Debug::LogError("gear piece " + std::to_string(piece.id) + " has no equipment rows; not stored");
    return piece;
  }
  auto& list = GetItemsByType(slot);
  // Matched by uuid alone, so a piece whose id has changed still overwrites its own entry and
  // keeps its place in the list.
  auto it = std::find_if(list.begin(), list.end(), [&](const ItemInfo& i) { return i.uuid == piece.uuid; });
  if (it != list.end()) {
    it->id = piece.id;
    it->uuid = piece.uuid;
    it->num = piece.num;
    it->entries = piece.entries;
    it->TrainingNum = piece.TrainingNum;
    it->suo = piece.suo;
  } else {
    list.push_back(piece);
  }
  Backpack().Save();
  return piece;
}

bool BackpackHandle::RemoveItemByType(ItemType type, int32_t id, int64_t num, int64_t uuid) {
  // Take has changed nothing when it answers false, so there is nothing to save or announce.
  if (!Take(type, id, num, uuid)) return false;
  Backpack().Save();
  Spent(type, id, num);
  return true;
}

bool BackpackHandle::PayTraining(ItemType type, int64_t uuid, const std::vector<Table::Item>& price) {
  if (!GetItemInfoByUUID(type, uuid)) return false;
  // Summed per item, so a price naming one material twice is checked in full.
  std::map<std::pair<ItemType, int32_t>, int64_t> need;
  for (const Table::Item& item : price) {
    if (item.num < 0) return false;
    // A price of 30 and then 50 of one material needs 80. A stack of 60 would pass each line by
    // itself but fails the sum.
    need[{item.type, item.id}] += item.num;
  }
  // All counts are checked before the first Take, so a refusal has nothing to put back.
  for (const auto& [key, num] : need) {
    if (GetItemCountByType(key.first, key.second) < num) return false;
  }
  for (const Table::Item& item : price) Take(item.type, item.id, item.num, 0);
  auto& pieces = GetItemsByType(type);
  // Looked up after the price is taken, because Take can erase entries and so invalidate iterators
  // into the list.
  auto piece = std::find_if(pieces.begin(), pieces.end(), [&](const ItemInfo& i) { return i.uuid == uuid; });
  if (piece != pieces.end()) piece->TrainingNum += 1;
  Backpack().Save();
  // Announced after the save and once per price line, so a material named twice gives two notices.
  for (const Table::Item& item : price) Spent(item.type, item.id, item.num);
  return true;
}

// Changes memory alone; saving and announcing are left to the caller. An entry that reaches zero
// is erased, so a used-up material has no stack rather than an empty one. A count of 0 succeeds if
// the entry exists.
bool BackpackHandle::Take(ItemType type, int32_t id, int64_t num, int64_t uuid) {
  if (num < 0) return false;
  std::vector<ItemInfo>* list = FindList(type);
  if (!list) return false;
  auto it = FindEntry(*list, id, uuid);
  if (it == list->end()) return false;
  const int64_t left = it->num - num;
  if (left < 0) return false;
  if (left == 0) {
    list->erase(it);
  } else {
    it->num = left;
  }
  return true;
}

void BackpackHandle::Spent(ItemType type, int32_t id, int64_t num) {
  Refresh(type, id);
  if (type == ItemType::Material) {
    // The item id travels as the first task parameter, which CountOn in the pass rules compares
    // for equality. A float holds whole numbers exactly up to 16777216.
    PassHandle::SetTaskSchedule(Table::BattleTaskConditionType::消耗材料, num, static_cast<float>(id), 0, 0);
  }
}

ItemInfo BackpackHandle::LevelUpEquip(ItemType type, const ItemInfo& piece) {
  ItemInfo moved = piece;  // `piece` may be the stored entry the removal erases
  const Table::Config* tables = Tables();
  // Level ids of a kind follow one another, so 1201 becomes 1202. At the top level there is no
  // next row, and the piece comes back unchanged.
  if (!tables || !tables->GetEquipmentLevelByid(piece.id + 1)) return moved;
  // A piece that is no longer stored (decomposed meanwhile) is not brought back.
  if (!RemoveItemByType(type, moved.id, 1, moved.uuid)) return moved;
  moved.id += 1;
  // The piece keeps its uuid and affixes but moves to the end of the list.
  GetItemsByType(type).push_back(moved);
  Backpack().Save();
  return moved;
}

// Flips the lock flag and answers its new state, or the given state when the piece is not stored.
// The stored entry is replaced by the given one, affixes included, so pass a current copy.
bool BackpackHandle::LockEquip(ItemType type, const ItemInfo& piece) {
  ItemInfo moved = piece;
  if (!RemoveItemByType(type, moved.id, 1, moved.uuid)) return moved.suo;
  moved.suo = !moved.suo;
  GetItemsByType(type).push_back(moved);
  Backpack().Save();
  return moved.suo;
}

std::vector<EntryBackPack> BackpackHandle::ExtractEntries(int32_t num, const std::vector<int32_t>& limit,
                                                          Table::Quality quality) {
  std::vector<EntryBackPack> out;
  if (num <= 0) return out;
  const Table::Config* tables = Tables();
  if (!tables) return out;
  // One candidate group per affix type, in limit's order.
  std::vector<std::pair<int32_t, std::vector<const Table::EntryDefine*>>> groups;
  // A type listed twice gets two groups, but the rows all go to the first, so the second adds no
  // weight.
  for (int32_t type : limit) groups.push_back({type, {}});
  for (const Table::EntryDefine& row : tables->Entry) {
    // The first value in scene is the lowest quality the row can appear on; a row without one is
    // left out.
    if (row.scene.empty() || row.scene.front() > static_cast<int32_t>(quality)) continue;
    for (auto& group : groups) {
      if (group.first == row.type) {
        group.second.push_back(&row);
        break;
      }
    }
  }
  // Each pass draws one row by weight, and its whole group then leaves, so no affix type is drawn
  // twice. The total is therefore summed anew each time. When no weight is left the loop ends
  // early, and the result may hold fewer than num.
  for (int32_t pass = 0; pass < num && !groups.empty(); ++pass) {
    int64_t total = 0;
    for (const auto& group : groups) {
      for (const Table::EntryDefine* row : group.second) total += row->weight;
    }
    if (total <= 0) break;
    int64_t r = engine::Random::Range(0, static_cast<int>(total));
    bool drawn = false;
    for (auto g = groups.begin(); g != groups.end() && !drawn; ++g) {
      for (const Table::EntryDefine* row : g->second) {
        // With weights 10, 30 and 60 and a draw of 35, the rest goes to 25 and then to -5, which
        // picks the second row.
        r -= row->weight;
        if (r < 0) {
          out.push_back({row->id, false});
          groups.erase(g);
          drawn = true;
          break;
        }
      }
    }
  }
  return out;
}

void BackpackHandle::SortEntries(std::vector<EntryBackPack>& entries) {
  const Table::Config* tables = Tables();
  auto level = [&](const EntryBackPack& e) {
    const Table::EntryDefine* row = tables ? tables->GetEntryByid(e.id) : nullptr;
    // An affix whose row is missing sorts as level 0, first in its group; the stable sort keeps
    // equal levels in their old order.
    return row ? row->level : 0;
  };
  std::stable_sort(entries.begin(), entries.end(), [&](const EntryBackPack& a, const EntryBackPack& b) {
    if (a.isTs != b.isTs) return !a.isTs;
    return level(a) < level(b);
  });
}

void BackpackHandle::Refresh(ItemType type, int32_t id) {
  if (type != ItemType::Material) return;
  CoinChange.Invoke(id);
  // 301 forces an upload and 302 does not. The hook may be unset, in which case this step is
  // skipped.
  if (ForcesUpload(id) && SaveRecordHooks::UpCloud) SaveRecordHooks::UpCloud(true, false, nullptr);
}

bool BackpackHandle::IsEquipmentType(ItemType type) {
  return type == ItemType::Weapon || type == ItemType::Medicine || type == ItemType::Necklace || type == ItemType::Ring;
}

const Table::EquipmentDefine* BackpackHandle::GetEquipKind(int32_t equipmentLevelId) {
  const Table::Config* tables = Tables();
  const Table::EquipmentLevelDefine* level = tables ? tables->GetEquipmentLevelByid(equipmentLevelId) : nullptr;
  // A level row can only have come from loaded tables, so tables is not null here.
  return level ? tables->GetEquipmentByid(level->kind) : nullptr;
}

ItemType BackpackHandle::GetEquipType(int32_t equipmentLevelId) {
  const Table::EquipmentDefine* kind = GetEquipKind(equipmentLevelId);
  return kind ? kind->type : ItemType::None;
}

}  // namespace data
