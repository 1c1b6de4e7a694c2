#pragma once
// The hero rules: roster, selection and rank, the one loadout with its presets, the
// combined stats, the backpack capacity and the endless shop; the hero-progress
// operations (levels, idle reward, sweeps, chapters, sign-in, tutorial) are in the
// block at the end. Every change ends in RoleInfo::Save. Main thread only.
#include <cstdint>
#include <optional>
#include <vector>

#include "data/rules/list_draw.h"
#include "data/rules/novice_guide_hook.h"
#include "data/rules/role_combine_data.h"
#include "data/save/role_info.h"
#include "data/tables/config.h"

namespace data {

class RoleHandle {
 public:
  // Roster and selection.
  static bool GetUnlocked(int32_t id);
  // A copy of an owned hero's detail, else none.
  static std::optional<RoleDetail> GetRoleInfo(int32_t id);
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

  // Endless shop. The list is redrawn (first when it holds 8 or fewer offers, then
  // every six hours), so a page keeps a copy of it with its draw and buys an offer by
  // its place in that draw.
  static std::vector<EndlessStoreItem> GetEndlessStoreList();
  static ListDraw GetEndlessStoreDraw();
  static void SetEndlessStoreList();
  static void CreatEndlessStoreList(std::vector<EndlessStoreItem>& list,
                                    std::vector<const Table::EndlessShopDefine*>& scratch,
                                    Table::EndlessShopType type, int32_t num);
  // The offer at `index` of `draw`, marked bought and saved; none (nothing changed)
  // when the list was redrawn or its save replaced since, no offer is there or it is
  // already bought.
  static std::optional<EndlessStoreItem> BuyEndlessStoreItem(int32_t index, ListDraw draw);
  static bool GetEndlessNextRefreshTime(int64_t& time);
  static void SetEndlessNextRefreshTime();
  static void SetEndlessNextRefreshTime(int64_t time);

  // ---- hero progress: levels, idle reward, sweeps, chapters, sign-in, tutorial ----
  // Level 1 counts as unlocked and passed whatever the record says.
  static bool CheckLevelLock(int32_t id);
  static bool AddLockLevel(int32_t id);
  static bool CheckLevelPass(int32_t id);
  static const std::vector<int32_t>& GetAllPassLevel();
  // Banks the idle reward first; the first passes of 101, 103 and 201 are announced.
  static bool AddPassLevel(int32_t id);
  // Set when the endless mode or the idle reward has just been unlocked; the home
  // page announces it and clears the flag. Not saved.
  static inline bool endLessUnlock = false;
  static inline bool idleUnlock = false;

  // Idle reward: whole 5-second units at the summed rate of the passed levels, at
  // most 21600 s in all until collected.
  static constexpr int64_t kIdleUnit = 5;
  static constexpr int64_t kIdleCap = 21600;
  static int64_t GetOldTime();
  static int64_t GetOldAward();
  static int64_t GetNowTime();
  static int64_t GetAllTime();
  static int64_t GetAllAward();
  static void SetOldIdel();
  // Takes the reward (gold); granting it is the caller's.
  static Table::Item GetAward();

  // Sweeps per chapter today; chapters last played and last unlocked.
  static int32_t GetSweepNum(int32_t chapter);
  static void SetSweepNum(int32_t chapter, int32_t num);
  static void AddSweepNum(int32_t chapter);
  static int32_t GetLastChapter();
  static void SetLastChapter(int32_t chapter);
  static int32_t GetLastUnlockChapter();
  static void SetLastUnlockChapter(int32_t chapter);

  // Seven-day sign-in: one claim per local day, a new cycle after the seventh.
  static constexpr int32_t kSignInCycle = 7;
  static std::vector<Table::Item>& GetSignInItemList();
  static void SetSignInItemList();
  static int32_t GetSignInNum();
  static int64_t GetSignInNextTime();
  static bool SetSignInNum();

  // Tutorial: completed stages are saved, the running step lives until the game ends.
  static bool CheckNovice(int32_t stage);
  static int32_t GetRunNovice();
  static void SetRunNovice(int32_t step);
  static void SaveNovice(int32_t stage);
  static void Novice(int32_t step, engine::RectTransform* target = nullptr);

  static bool GetIsEvaluation();
  static void SetIsEvaluation(bool isEvaluation);
  static int64_t GetEndlessTime();
  static void SetEndlessTime(int64_t seconds);
  // ---- end of hero progress ----
};

}  // namespace data
