#pragma once
// The backpack rules: materials as one stack per id, gear pieces with their affixes,
// the random affix draw and the currency change notice. Every change ends in
// BackpackInfo::Save. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "data/save/backpack_info.h"
#include "data/tables/config.h"

namespace data {

using CoinChangeEvent = std::function<void(int32_t id)>;

// Subscribers of the currency change notice; Add answers the token Remove takes.
class CoinChangeSubscribers {
 public:
  int64_t Add(CoinChangeEvent handler);
  void Remove(int64_t token);
  void Invoke(int32_t id) const;
  bool empty() const { return handlers_.empty(); }

 private:
  int64_t next_ = 1;
  std::map<int64_t, CoinChangeEvent> handlers_;
};

class BackpackHandle {
 public:
  static inline CoinChangeSubscribers CoinChange;

  // The type's list, created empty (not saved) when missing. Its entries move as it
  // grows and reorders: keep a piece by its uuid, not by its place.
  static std::vector<ItemInfo>& GetItemsByType(Table::ItemType type);
  static int64_t GetItemCountByType(Table::ItemType type, int32_t id);
  // Lookups answer copies of the stored entries, safe to keep across frames; a change
  // goes back through an operation below (AddNewEquipment(piece) writes a piece back).
  static std::optional<ItemInfo> GetItemInfoByID(Table::ItemType type, int32_t id, int64_t uuid);
  static std::optional<ItemInfo> GetItemInfoByUUID(Table::ItemType type, int64_t uuid);
  static std::optional<ItemInfo> GetEquipByUUID(int64_t uuid);

  static bool AddItemByItem(const Table::Item& item);
  static bool AddItemByType(Table::ItemType type, const ItemInfo& info);
  // A copy of the new piece with drawn affixes; none when its rows are missing.
  static std::optional<ItemInfo> AddNewEquipment(int32_t id);
  // A copy of the new piece with the given affixes, kept in the given order.
  static std::optional<ItemInfo> AddNewEquipment(int32_t id, const std::vector<EntryBackPack>& entries);
  // Writes a re-rolled piece back onto the stored one of its uuid, or appends it;
  // answers the given piece.
  static ItemInfo AddNewEquipment(const ItemInfo& piece);
  static bool RemoveItemByType(Table::ItemType type, int32_t id, int64_t num, int64_t uuid);
  // Spends a re-roll's price and counts the re-roll on the piece in one save, so a
  // stop between the two can never keep one without the other. False, nothing
  // changed, when the piece is gone or any item of the price is short.
  static bool PayTraining(Table::ItemType type, int64_t uuid, const std::vector<Table::Item>& price);
  static ItemInfo LevelUpEquip(Table::ItemType type, const ItemInfo& piece);
  static bool LockEquip(Table::ItemType type, const ItemInfo& piece);
  static std::vector<EntryBackPack> ExtractEntries(int32_t num, const std::vector<int32_t>& limit, Table::Quality quality);
  // Sorts affixes: drawn before fixed, each group by Entry.level.
  static void SortEntries(std::vector<EntryBackPack>& entries);
  // The fixed affixes of a kind followed by its drawn ones, sorted.
  static std::vector<EntryBackPack> NewEntries(const Table::EquipmentDefine& kind);
  static void Refresh(Table::ItemType type, int32_t id);

  // The Equipment row of an EquipmentLevel id's kind; null when either row is missing.
  static const Table::EquipmentDefine* GetEquipKind(int32_t equipmentLevelId);
  // The slot type of an EquipmentLevel id (ItemType::None when its rows are missing).
  static Table::ItemType GetEquipType(int32_t equipmentLevelId);
  // Weapon, Medicine, Necklace or Ring: the types kept as single gear pieces.
  static bool IsEquipmentType(Table::ItemType type);

 private:
  // Takes a count off an entry, in memory only; false, nothing changed, when it has
  // too few or is not there.
  static bool Take(Table::ItemType type, int32_t id, int64_t num, int64_t uuid);
  // What follows a saved removal: the currency notice and the spending tasks.
  static void Spent(Table::ItemType type, int32_t id, int64_t num);
};

}  // namespace data
