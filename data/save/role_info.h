/*
 * Gathers the player's progress into one saved root, RoleInfo, made of plain records that nest by
 * value. A visitor given to RoleInfo::Fields receives each part under its name and can go on
 * through that part's Fields, down to the gear slots. Slots refer to gear by uuid and do not hold
 * the piece, so nothing here notices when a piece is gone. The types carry no rules of their own
 * beyond defaults and comparison.
 */
#pragma once
// Heroes, loadout, level progress, sign-in, tutorial, idle reward and endless mode.
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "data/save/backpack_info.h"
#include "data/save/save_record.h"

namespace data {

// One gear slot: the uuid of the piece in it, 0 when empty.
struct EquipBase {
  int64_t uuid = 0;

  template <class Self, class F>
  static void Fields(Self& s, F&& f) {
    f("uuid", s.uuid);
  }
  bool operator==(const EquipBase&) const = default;
};
// The slots add nothing to EquipBase but a type of their own, so a plain assignment between slots
// of different kinds does not compile. Fields and the comparison come from the base.
struct WeaponEquip : EquipBase {};
struct BodyEquip : EquipBase {};
struct NecklaceEquip : EquipBase {};
struct RingEquip : EquipBase {};

struct RoleEquip {
  WeaponEquip weaponEquip;
  // The body slot, going by its type; the saved key follows the member's name.
  BodyEquip medicineEquip;
  NecklaceEquip necklaceEquip;
  RingEquip ringEquip;

  template <class Self, class F>
  static void Fields(Self& s, F&& f) {
    f("weaponEquip", s.weaponEquip);
    f("medicineEquip", s.medicineEquip);
    f("necklaceEquip", s.necklaceEquip);
    f("ringEquip", s.ringEquip);
  }
  bool operator==(const RoleEquip&) const = default;
};

struct PlayerDetail {
  // A new record names hero 1 here while roles is still empty; nothing in these types links the
  // two.
  int32_t roleID = 1;
  RoleEquip roleEquip;
  // Presets are full copies of the slots, so changing roleEquip leaves them as they were.
  std::map<int32_t, RoleEquip> equipPresets;
  std::vector<int32_t> lockLevel;
  std::vector<int32_t> passLevel;
  int32_t lastChapter = 0;
  int32_t lastUnlockChapter = 0;
  std::map<int32_t, int32_t> sweepNum;
  int32_t buyBackPackNum = 0;
  bool isEvaluation = false;

  template <class Self, class F>
  static void Fields(Self& s, F&& f) {
    f("roleID", s.roleID);
    f("roleEquip", s.roleEquip);
    f("equipPresets", s.equipPresets);
    f("lockLevel", s.lockLevel);
    f("passLevel", s.passLevel);
    f("lastChapter", s.lastChapter);
    f("lastUnlockChapter", s.lastUnlockChapter);
    f("sweepNum", s.sweepNum);
    f("buyBackPackNum", s.buyBackPackNum);
    f("isEvaluation", s.isEvaluation);
  }
  bool operator==(const PlayerDetail&) const = default;
};

// One owned hero.
struct RoleDetail {
  int32_t roleID = 0;
  int32_t rank = 0;

  template <class Self, class F>
  static void Fields(Self& s, F&& f) {
    f("roleID", s.roleID);
    f("rank", s.rank);
  }
  bool operator==(const RoleDetail&) const = default;
};

struct SignInDetail {
  // Whole items, not ids; SaveCodec writes each as an object with type, id and num.
  std::vector<Table::Item> itemList;
  int32_t signInNum = 0;
  int64_t signInNextTime = 0;

  template <class Self, class F>
  static void Fields(Self& s, F&& f) {
    f("itemList", s.itemList);
    f("signInNum", s.signInNum);
    f("signInNextTime", s.signInNextTime);
  }
  bool operator==(const SignInDetail&) const = default;
};

struct NoviceDetail {
  int32_t runNoviceId = 0;  // the running tutorial step; never saved
  std::vector<int32_t> comNovice;

  template <class Self, class F>
  static void Fields(Self& s, F&& f) {
    f("comNovice", s.comNovice);
  }
  // Compares runNoviceId too, although Fields leaves it out, so two records with the same saved
  // content can still differ.
  bool operator==(const NoviceDetail&) const = default;
};

struct IdleDetail {
  int64_t oldTime = 0;
  int64_t oldAward = 0;
  int64_t nowStartTime = 0;

  template <class Self, class F>
  static void Fields(Self& s, F&& f) {
    f("oldTime", s.oldTime);
    f("oldAward", s.oldAward);
    f("nowStartTime", s.nowStartTime);
  }
  bool operator==(const IdleDetail&) const = default;
};

// One endless-shop offer; `data` is a copy of its table row.
struct EndlessStoreItem {
  // Empty until a row is put in, so test it before reading.
  std::optional<Table::EndlessShopDefine> data;
  bool isBuy = false;
  std::vector<EntryBackPack> entries;

  template <class Self, class F>
  static void Fields(Self& s, F&& f) {
    f("data", s.data);
    f("isBuy", s.isBuy);
    f("entries", s.entries);
  }
  bool operator==(const EndlessStoreItem&) const = default;
};

struct EndlessDetail {
  int64_t time = 0;
  std::vector<EndlessStoreItem> storeList;
  int64_t nextRefreshTime = 0;

  template <class Self, class F>
  static void Fields(Self& s, F&& f) {
    f("time", s.time);
    f("storeList", s.storeList);
    f("nextRefreshTime", s.nextRefreshTime);
  }
  bool operator==(const EndlessDetail&) const = default;
};

class RoleInfo : public SaveRecord<RoleInfo> {
 public:
  static constexpr const char* kFileName = "/Data/r.dat";

  PlayerDetail player;
  // Each value carries a roleID beside its map key; nothing in these types keeps the two in step.
  std::map<int32_t, RoleDetail> roles;
  SignInDetail signIn;
  NoviceDetail novice;
  IdleDetail idle;
  EndlessDetail endless;

  template <class Self, class F>
  static void Fields(Self& s, F&& f) {
    f("player", s.player);
    f("roles", s.roles);
    f("signIn", s.signIn);
    f("novice", s.novice);
    f("idle", s.idle);
    f("endless", s.endless);
  }
  bool operator==(const RoleInfo&) const = default;
};

}  // namespace data
