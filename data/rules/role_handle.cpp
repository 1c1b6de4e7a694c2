/*
 * Reads and changes the hero part of the current save: the owned heroes, the hero in use, the worn
 * gear and its presets. Gear is held as uuids that point into the backpack lists, so a piece is
 * checked against the backpack before it is worn. Changes made through the setters are saved at
 * once, but GetRoleEquip and GetPreset hand out references into the save, and edits made through
 * those need a save of their own.
 */
#include "data/rules/role_handle.h"

#include "data/rules/backpack_handle.h"
#include "data/store/data_base.h"

namespace data {
namespace {

using Table::ItemType;

RoleInfo& Role() { return DataBase::CurrentData().roleInfo; }

// Null for any type other than the four gear slots, so callers have to test the result.
EquipBase* Slot(RoleEquip& equip, ItemType type) {
  switch (type) {
    case ItemType::Weapon:
      return &equip.weaponEquip;
    case ItemType::Medicine:
      return &equip.medicineEquip;
    case ItemType::Necklace:
      return &equip.necklaceEquip;
    case ItemType::Ring:
      return &equip.ringEquip;
    default:
      return nullptr;
  }
}

// An equipment list holding more than this many pieces is full.
constexpr size_t kFullAbove = 10000017;

}  // namespace

bool RoleHandle::GetUnlocked(int32_t id) { return Role().roles.count(id) != 0; }

std::optional<RoleDetail> RoleHandle::GetRoleInfo(int32_t id) {
  const auto& roles = Role().roles;
  auto it = roles.find(id);
  if (it == roles.end()) return std::nullopt;
  return it->second;
}

// A new hero starts at rank 1. The early return keeps a repeated unlock from resetting the rank of
// an owned hero.
void RoleHandle::UnlockRole(int32_t id) {
  if (GetUnlocked(id)) return;
  Role().roles[id] = RoleDetail{id, 1};
  Role().Save();
}

void RoleHandle::LevelUp(int32_t id) {
  auto& roles = Role().roles;
  auto it = roles.find(id);
  if (it == roles.end()) return;
  it->second.rank += 1;
  Role().Save();
}

int32_t RoleHandle::GetUseRole() { return Role().player.roleID; }

bool RoleHandle::SetUseRole(int32_t id) {
  if (!GetUnlocked(id)) return false;
  Role().player.roleID = id;
  Role().Save();
  return true;
}

RoleEquip& RoleHandle::GetRoleEquip() { return Role().player.roleEquip; }

int64_t RoleHandle::GetRoleEquip(ItemType type) {
  EquipBase* slot = Slot(GetRoleEquip(), type);
  return slot ? slot->uuid : 0;
}

// A uuid of 0 empties the slot. A nonzero uuid must belong to a piece in the backpack whose type
// fits the slot, otherwise nothing changes.
bool RoleHandle::SetRoleEquip(ItemType equipType, int64_t uuid) {
  const std::optional<ItemInfo> piece = BackpackHandle::GetItemInfoByUUID(equipType, uuid);
  if (piece && BackpackHandle::GetEquipType(piece->id) != equipType) return false;
  if (!piece && uuid != 0) return false;
  if (EquipBase* slot = Slot(GetRoleEquip(), equipType)) slot->uuid = piece ? uuid : 0;
  Role().Save();
  return true;
}

// Asking for an index that does not exist yet creates an empty preset and saves it, so even a read
// can write.
RoleEquip& RoleHandle::GetPreset(int32_t index) {
  auto& presets = Role().player.equipPresets;
  auto it = presets.find(index);
  if (it != presets.end()) return it->second;
  RoleEquip& made = presets[index];
  Role().Save();
  return made;
}

void RoleHandle::SetPreset(int32_t index, const RoleEquip& equip) {
  RoleEquip& preset = Role().player.equipPresets[index];
  preset.weaponEquip.uuid = equip.weaponEquip.uuid;
  preset.medicineEquip.uuid = equip.medicineEquip.uuid;
  preset.necklaceEquip.uuid = equip.necklaceEquip.uuid;
  preset.ringEquip.uuid = equip.ringEquip.uuid;
  Role().Save();
}

// None asks whether any of the four gear lists is full; materials never count as full. A type with
// no list yet is not full.
bool RoleHandle::CheckBackPackFull(ItemType type) {
  if (type == ItemType::Material) return false;
  auto full = [](ItemType t) {
    const auto& backpacks = DataBase::CurrentData().backpackInfo.backpacks;
    auto it = backpacks.find(t);
    return it != backpacks.end() && it->second.size() > kFullAbove;
  };
  if (type == ItemType::None) {
    return full(ItemType::Weapon) || full(ItemType::Medicine) || full(ItemType::Necklace) || full(ItemType::Ring);
  }
  return full(type);
}

// One more than kFullAbove, which is the smallest count that CheckBackPackFull calls full, so the
// two numbers have to change together.
int32_t RoleHandle::GetBackPackNum() { return 10000018; }

int32_t RoleHandle::GetBuyBackPackNum() { return 9999999; }

void RoleHandle::SetBuyBackPackNum(int32_t num) {
  Role().player.buyBackPackNum = num;
  Role().Save();
}

}  // namespace data
