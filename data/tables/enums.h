/*
 * Gives each table enum its fixed numbers and a two-way mapping between members and their names.
 * Most enums have an EnumMembers specialisation, an array of name and value pairs that the two
 * function templates scan. EntryType names follow a number, so an overload and a specialisation
 * defined in enums.cpp serve it instead. A new member therefore needs two edits: the enum and its
 * list, or for EntryType the enum and kEntryTypeCount.
 */
#pragma once
// The design tables' enums. Values are the numbers stored in the table file and the
// save records, so they never change; member names are the game's own.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace data::Table {

// Special is negative, so a value of this enum cannot serve directly as an array index.
enum class ItemType : int32_t {
  None = 0,
  Special = -1,
  Material = 1,
  Equipment = 2,
  Weapon = 3,
  Medicine = 4,
  Necklace = 5,
  Ring = 6,
};

enum class Quality : int32_t { None = 0, White = 1, Green = 2, Blue = 3, Purple = 4, Gold = 5 };

// The values are sparse, so a range test does not tell whether a number is a member; EnumName
// does, by searching the list.
enum class MaterialType : int32_t { None = 0, Gold = 1001, Diamond = 1002 };

// Member entryN has the value N - 1.
enum class EntryType : int32_t {
  // There is no None member here: a zero-initialised EntryType is entry1.
  entry1 = 0,
  entry2 = 1,
  entry3 = 2,
  entry4 = 3,
  entry5 = 4,
  entry6 = 5,
  entry7 = 6,
  entry8 = 7,
  entry9 = 8,
  entry10 = 9,
  entry11 = 10,
  entry12 = 11,
  entry13 = 12,
  entry14 = 13,
  entry15 = 14,
  entry16 = 15,
  entry17 = 16,
  entry18 = 17,
  entry19 = 18,
  entry20 = 19,
  entry21 = 20,
  entry22 = 21,
  entry23 = 22,
  entry24 = 23,
  entry25 = 24,
  entry26 = 25,
  entry27 = 26,
  entry28 = 27,
  entry29 = 28,
  entry30 = 29,
  entry31 = 30,
  entry32 = 31,
  entry33 = 32,
  entry34 = 33,
  entry35 = 34,
  entry36 = 35,
  entry37 = 36,
  entry38 = 37,
  entry39 = 38,
  entry40 = 39,
  entry41 = 40,
  entry42 = 41,
  entry43 = 42,
  entry44 = 43,
  entry45 = 44,
  entry46 = 45,
  entry47 = 46,
  entry48 = 47,
  entry49 = 48,
  entry50 = 49,
  entry51 = 50,
  entry52 = 51,
  entry53 = 52,
  entry54 = 53,
  entry55 = 54,
  entry56 = 55,
  entry57 = 56,
  entry58 = 57,
  entry59 = 58,
  entry60 = 59,
  entry61 = 60,
  entry62 = 61,
  entry63 = 62,
  entry64 = 63,
  entry65 = 64,
  entry66 = 65,
  entry67 = 66,
  entry68 = 67,
  entry69 = 68,
  entry70 = 69,
  entry71 = 70,
  entry72 = 71,
  entry73 = 72,
  entry74 = 73,
  entry75 = 74,
  entry76 = 75,
  entry77 = 76,
  entry78 = 77,
  entry79 = 78,
  entry80 = 79,
  entry81 = 80,
  entry82 = 81,
  entry83 = 82,
  entry84 = 83,
  entry85 = 84,
  entry86 = 85,
  entry87 = 86,
  entry88 = 87,
  entry89 = 88,
  entry90 = 89,
  entry91 = 90,
  entry92 = 91,
  entry93 = 92,
  entry94 = 93,
  entry95 = 94,
  entry96 = 95,
  entry97 = 96,
  entry98 = 97,
  entry99 = 98,
  entry100 = 99,
  entry101 = 100,
  entry102 = 101,
  entry103 = 102,
  entry104 = 103,
  entry105 = 104,
  entry106 = 105,
  entry107 = 106,
  entry108 = 107,
  entry109 = 108,
  entry110 = 109,
  entry111 = 110,
  entry112 = 111,
  entry113 = 112,
  entry114 = 113,
  entry115 = 114,
  entry116 = 115,
  entry117 = 116,
  entry118 = 117,
};
// Kept equal to the number of enumerators by hand. EnumName accepts values 0 to 117 and
// EnumFromName accepts numbers 1 to 118, so a member added without raising this count would have
// no name and could not be found by one.
inline constexpr int32_t kEntryTypeCount = 118;

// Member spellings, TimeGreeze included, are the very strings EnumFromName compares with, so
// renaming a member changes which source text is accepted.
enum class LevelPropType : int32_t {
  None = 0,
  TimeGreeze = 1,
  ExperienceAbsorber = 2,
  GoldCoinAbsorber = 3,
  BloodBag = 4,
  Gold = 5,
  Exp = 6,
  Power = 7,
  Box = 8,
};

// Zero is a real member here, so a default of 0 means ordinary and not "unset".
enum class MonsterType : int32_t { ordinary = 0, Elite = 1, Boss = 2, Destructibles = 3 };

enum class FormatType : int32_t {
  V = 0,
  F0 = 1,
  x100F0 = 2,
  x20F0 = 3,
  F2 = 4,
  BF = 5,
  BF1 = 6,
  JBF = 7,
  x100F1BF = 8,
  x100F0BF = 9,
  F0UP = 10,
  BFUP = 11,
  WARM = 12,
};

// The order is that of the stored numbers, not of related goods: HeroGift2 is 14 while HeroGift is
// 9. Inserting a member in the middle and renumbering would change the meaning of stored values.
enum class StoreType : int32_t {
  DailyPackFree = 0,
  DailyPack = 1,
  Box1 = 2,
  Box2 = 3,
  Box3 = 4,
  Diamond = 5,
  Gold = 6,
  seven1 = 7,
  seven2 = 8,
  HeroGift = 9,
  HeroFragmentGift = 10,
  BoxGift = 11,
  GoldGift = 12,
  AD = 13,
  HeroGift2 = 14,
  Pass = 15,
  YueKa1 = 16,
  YueKa2 = 17,
};

// The Chinese identifiers also become the name strings below. They are compared byte for byte, so
// they must be compiled to UTF-8 to match text from JSON.
enum class EndlessShopType : int32_t { 银魂 = 0, 金魂 = 1 };

enum class BattleTaskType : int32_t { 日常 = 0, 周常 = 1 };

enum class BattleTaskConditionType : int32_t {
  小怪击杀 = 0,
  指定小怪击杀 = 1,
  精英击杀 = 2,
  BOSS击杀 = 3,
  关卡通关 = 4,
  指定角色通关_检测持有状况 = 5,
  登录次数 = 6,
  消耗材料 = 7,
  装备升级 = 8,
  装备分解 = 9,
  局内获得武器 = 10,
  局内获得被动 = 11,
  局内合成超武 = 12,
  领取挂机奖励 = 13,
  开启商城宝箱次数_不分等级 = 14,
};

// Member names, for the content sources and for tables keyed by a member's name
// (a TextFormat row is named after its EntryType member).
template <class E>
struct EnumMembers;  // static constexpr std::array<std::pair<std::string_view, E>, N> list

// Takes the text and the value from the same token, so the two cannot drift apart: (Quality, Blue)
// becomes the pair {"Blue", Quality::Blue}. The views point at string literals and stay valid for
// the whole run.
#define VESK_ENUM_MEMBER(E, m) std::pair<std::string_view, E>{#m, E::m}

template <>
struct EnumMembers<ItemType> {
  // The element type and length of the array are deduced from the pairs, so no count has to be
  // updated. Nothing compares the list with the enum, though: a member left out still compiles,
  // but EnumName returns an empty view for it.
  static constexpr std::array list{
      VESK_ENUM_MEMBER(ItemType, None),     VESK_ENUM_MEMBER(ItemType, Special),
      VESK_ENUM_MEMBER(ItemType, Material), VESK_ENUM_MEMBER(ItemType, Equipment),
      VESK_ENUM_MEMBER(ItemType, Weapon),   VESK_ENUM_MEMBER(ItemType, Medicine),
      VESK_ENUM_MEMBER(ItemType, Necklace), VESK_ENUM_MEMBER(ItemType, Ring)};
};
template <>
struct EnumMembers<Quality> {
  static constexpr std::array list{
      VESK_ENUM_MEMBER(Quality, None), VESK_ENUM_MEMBER(Quality, White),
      VESK_ENUM_MEMBER(Quality, Green), VESK_ENUM_MEMBER(Quality, Blue),
      VESK_ENUM_MEMBER(Quality, Purple), VESK_ENUM_MEMBER(Quality, Gold)};
};
// Names are unique only within one enum: Gold is 1001 here, 5 in Quality and LevelPropType, and 6
// in StoreType. A lookup by name must therefore state which enum it means.
template <>
struct EnumMembers<MaterialType> {
  static constexpr std::array list{VESK_ENUM_MEMBER(MaterialType, None),
                                   VESK_ENUM_MEMBER(MaterialType, Gold),
                                   VESK_ENUM_MEMBER(MaterialType, Diamond)};
};
template <>
struct EnumMembers<LevelPropType> {
  static constexpr std::array list{
      VESK_ENUM_MEMBER(LevelPropType, None),
      VESK_ENUM_MEMBER(LevelPropType, TimeGreeze),
      VESK_ENUM_MEMBER(LevelPropType, ExperienceAbsorber),
      VESK_ENUM_MEMBER(LevelPropType, GoldCoinAbsorber),
      VESK_ENUM_MEMBER(LevelPropType, BloodBag),
      VESK_ENUM_MEMBER(LevelPropType, Gold),
      VESK_ENUM_MEMBER(LevelPropType, Exp),
      VESK_ENUM_MEMBER(LevelPropType, Power),
      VESK_ENUM_MEMBER(LevelPropType, Box)};
};
template <>
struct EnumMembers<MonsterType> {
  static constexpr std::array list{
      VESK_ENUM_MEMBER(MonsterType, ordinary), VESK_ENUM_MEMBER(MonsterType, Elite),
      VESK_ENUM_MEMBER(MonsterType, Boss), VESK_ENUM_MEMBER(MonsterType, Destructibles)};
};
template <>
struct EnumMembers<FormatType> {
  static constexpr std::array list{
      VESK_ENUM_MEMBER(FormatType, V),        VESK_ENUM_MEMBER(FormatType, F0),
      VESK_ENUM_MEMBER(FormatType, x100F0),   VESK_ENUM_MEMBER(FormatType, x20F0),
      VESK_ENUM_MEMBER(FormatType, F2),       VESK_ENUM_MEMBER(FormatType, BF),
      VESK_ENUM_MEMBER(FormatType, BF1),      VESK_ENUM_MEMBER(FormatType, JBF),
      VESK_ENUM_MEMBER(FormatType, x100F1BF), VESK_ENUM_MEMBER(FormatType, x100F0BF),
      VESK_ENUM_MEMBER(FormatType, F0UP),     VESK_ENUM_MEMBER(FormatType, BFUP),
      VESK_ENUM_MEMBER(FormatType, WARM)};
};
template <>
struct EnumMembers<StoreType> {
  static constexpr std::array list{
      VESK_ENUM_MEMBER(StoreType, DailyPackFree), VESK_ENUM_MEMBER(StoreType, DailyPack),
      VESK_ENUM_MEMBER(StoreType, Box1),          VESK_ENUM_MEMBER(StoreType, Box2),
      VESK_ENUM_MEMBER(StoreType, Box3),          VESK_ENUM_MEMBER(StoreType, Diamond),
      VESK_ENUM_MEMBER(StoreType, Gold),          VESK_ENUM_MEMBER(StoreType, seven1),
      VESK_ENUM_MEMBER(StoreType, seven2),        VESK_ENUM_MEMBER(StoreType, HeroGift),
      VESK_ENUM_MEMBER(StoreType, HeroFragmentGift), VESK_ENUM_MEMBER(StoreType, BoxGift),
      VESK_ENUM_MEMBER(StoreType, GoldGift),      VESK_ENUM_MEMBER(StoreType, AD),
      VESK_ENUM_MEMBER(StoreType, HeroGift2),     VESK_ENUM_MEMBER(StoreType, Pass),
      VESK_ENUM_MEMBER(StoreType, YueKa1),        VESK_ENUM_MEMBER(StoreType, YueKa2)};
};
template <>
struct EnumMembers<EndlessShopType> {
  static constexpr std::array list{VESK_ENUM_MEMBER(EndlessShopType, 银魂),
                                   VESK_ENUM_MEMBER(EndlessShopType, 金魂)};
};
template <>
struct EnumMembers<BattleTaskType> {
  static constexpr std::array list{VESK_ENUM_MEMBER(BattleTaskType, 日常),
                                   VESK_ENUM_MEMBER(BattleTaskType, 周常)};
};
template <>
struct EnumMembers<BattleTaskConditionType> {
  static constexpr std::array list{
      VESK_ENUM_MEMBER(BattleTaskConditionType, 小怪击杀),
      VESK_ENUM_MEMBER(BattleTaskConditionType, 指定小怪击杀),
      VESK_ENUM_MEMBER(BattleTaskConditionType, 精英击杀),
      VESK_ENUM_MEMBER(BattleTaskConditionType, BOSS击杀),
      VESK_ENUM_MEMBER(BattleTaskConditionType, 关卡通关),
      VESK_ENUM_MEMBER(BattleTaskConditionType, 指定角色通关_检测持有状况),
      VESK_ENUM_MEMBER(BattleTaskConditionType, 登录次数),
      VESK_ENUM_MEMBER(BattleTaskConditionType, 消耗材料),
      VESK_ENUM_MEMBER(BattleTaskConditionType, 装备升级),
      VESK_ENUM_MEMBER(BattleTaskConditionType, 装备分解),
      VESK_ENUM_MEMBER(BattleTaskConditionType, 局内获得武器),
      VESK_ENUM_MEMBER(BattleTaskConditionType, 局内获得被动),
      VESK_ENUM_MEMBER(BattleTaskConditionType, 局内合成超武),
      VESK_ENUM_MEMBER(BattleTaskConditionType, 领取挂机奖励),
      VESK_ENUM_MEMBER(BattleTaskConditionType, 开启商城宝箱次数_不分等级)};
};

#undef VESK_ENUM_MEMBER

// The member's name; "" for a value that is no member.
template <class E>
std::string_view EnumName(E value) {
  // A linear scan is enough, as the longest list, that of StoreType, has 18 entries.
  for (const auto& [name, member] : EnumMembers<E>::list) {
    if (member == value) return name;
  }
  // The enum codec in schema.h relies on this empty view to refuse numbers that are no member.
  return {};
}
template <class E>
std::optional<E> EnumFromName(std::string_view name) {
  // The match is exact and case-sensitive: for MonsterType "Elite" is found and "elite" is not,
  // while "ordinary" must be in lower case.
  for (const auto& [memberName, member] : EnumMembers<E>::list) {
    if (memberName == name) return member;
  }
  return std::nullopt;
}

// EntryType has 118 members named by number.
std::string_view EnumName(EntryType value);
// EnumMembers has no specialisation for EntryType, so the general template would not compile for
// it. This declaration has to be visible before the first use of EnumFromName<EntryType>. For
// EnumName a plain overload suffices, since it is preferred over the template.
template <>
std::optional<EntryType> EnumFromName<EntryType>(std::string_view name);

}  // namespace data::Table
