#pragma once
// The hero rules: roster, selection and rank, the one loadout with its presets, the
// combined stats, the backpack capacity and the endless shop; the hero-progress
// operations (levels, idle reward, sweeps, chapters, sign-in, tutorial) are in the
// block at the end. Every change ends in RoleInfo::Save. Main thread only.
#include <cstdint>
#include <optional>
#include <vector>

#include "data/rules/role_combine_data.h"
#include "data/save/role_info.h"
#include "data/tables/config.h"

namespace data {

class RoleHandle {
 public:
  // Roster and selection.
  static bool GetUnlocked(int32_t id);
  // The stored detail of an owned hero, else null.
  static RoleDetail* GetRoleInfo(int32_t id);
  static void UnlockRole(int32_t id);
  // Rank + 1 of an owned hero; the cost and the next row are the caller's checks.
  static void LevelUp(int32_t id);
  static int32_t GetUseRole();
  static bool SetUseRole(int32_t id);

  // Loadout, shared by all heroes.
  static RoleEquip& GetRoleEquip();
  static int64_t GetRoleEquip(Table::ItemType type);
  static bool SetRoleEquip(Table::ItemType equipType, int64_t uuid);
  static RoleEquip& GetPreset(int32_t index);
  static void SetPreset(int32_t index, const RoleEquip& equip);

  // Combined stats; none for a hero not owned or without its rank row.
  static std::optional<RoleCombineData> GetRoleBaseData(int32_t id);
  static std::optional<RoleCombineData> GetRoleCombineData(int32_t id);
  static void SpliceEntry(RoleCombineData& data, Table::GeneralSkillDefine& bonus,
                          const std::vector<EntryBackPack>& entries, int32_t equipLevel);
  static void SpliceEntry(RoleCombineData& data, Table::GeneralSkillDefine& bonus,
                          const std::vector<Table::EntryAttribute>& attributes);

  // Backpack capacity.
  static bool CheckBackPackFull(Table::ItemType type);
  static int32_t GetBackPackNum();
  static int32_t GetBuyBackPackNum();
  static void SetBuyBackPackNum(int32_t num);

  // Endless shop.
  static std::vector<EndlessStoreItem>& GetEndlessStoreList();
  static void SetEndlessStoreList();
  static void CreatEndlessStoreList(std::vector<EndlessStoreItem>& list,
                                    std::vector<const Table::EndlessShopDefine*>& scratch,
                                    Table::EndlessShopType type, int32_t num);
  // The very offer when it is in the current list (marked bought and saved), else null.
  static EndlessStoreItem* BuyEndlessStoreItem(const EndlessStoreItem* item);
  static bool GetEndlessNextRefreshTime(int64_t& time);
  static void SetEndlessNextRefreshTime();
  static void SetEndlessNextRefreshTime(int64_t time);

  // ---- hero progress: levels, idle reward, sweeps, chapters, sign-in, tutorial ----
  // ---- end of hero progress ----
};

}  // namespace data
