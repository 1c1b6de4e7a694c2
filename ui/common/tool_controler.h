#pragma once
// Shared utilities of the screens and the battle. Static; main thread.
//   texts (tool_controler_text.cpp): amounts with units, trailing zeros, rounding
//     on decimal digits, dates and durations, attribute and affix texts, colours,
//     the heading angle between two points, the safe-area shift of a top edge;
//   the rest (tool_controler.cpp): sound effects and the one background-music
//     channel, drops from the drop-pool table, the backpack's display order, the
//     on-screen test, touch shortcuts, destroying children, the shortage toast;
//   toasts (universal_tip.cpp), the input blocker (ui_mask.cpp) and the flying
//   icons (ui/reward/fly_item.cpp).
#include <cstdint>
#include <string>
#include <vector>

#include "data/save/backpack_info.h"
#include "data/tables/enums.h"
#include "data/tables/structures.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/ref.h"
#include "engine/text/date_time.h"
#include "engine/ui/rect_transform.h"

namespace engine {
class GameObject;
class Sprite;
class Transform;
}

namespace data::Table {
struct TextFormatDefine;
}

namespace ui {

class UniversalTipRef;
class UniversalTipParentRef;

class ToolControler {
 public:
  static inline const std::string no_breaking_space = "\u00A0";
  static inline const engine::DateTime default_time{1970, 1, 1};
  // The background-music sound, 0 before any music started.
  static inline int64_t bgmID = 0;
  // Open toasts, newest first, and their parent page once opened.
  static std::vector<engine::Ref<UniversalTipRef>> tipsList;
  static engine::Ref<UniversalTipParentRef> tipsP;

  // ---- Amounts, numbers, times and texts

  // The amount in full, or shortened (CurrencyConversion / CurrencyConversionZH).
  static std::string CurrencyConversion(int64_t number, bool isConversion, bool isZH);
  // Up to 9999 in full; else three or four digits with K, M, B or T ("12.3K").
  static std::string CurrencyConversion(int64_t number);
  // The same with 万, 亿, 兆 and 京.
  static std::string CurrencyConversionZH(int64_t number);
  // Trailing zeros after a decimal point, and a bare point, taken off.
  static std::string RemoveZero(std::string value);
  // Away from zero at `digits` decimals, on the value's decimal digits (a float's
  // seven significant digits, a double's fifteen).
  static float RoundUp(float value, int digits);
  static double RoundUp(double value, int digits);
  // Unix seconds (negative counts as 0) as the local date text of the format, each
  // instant with the zone offset in force at that instant.
  static std::string ToDate(double time, const std::string& type);
  // "dd:hh:mm:ss" from one day on, else "hh:mm:ss"; type 2 writes a day or more as
  // the text of `str_key` with "{0}" the days.
  static std::string SecondToTimeStr(int64_t second, int type, const std::string& str_key);
  // One attribute value written by its format type, with an optional colour tag.
  static std::string AttributesChanging(float value, data::Table::FormatType type, const std::string& color);
  // An affix or talent list as one text, entries joined by ";".
  static std::string FormatCiTiaoText(const std::vector<data::Table::EntryAttribute>& data);
  // The text format of an entry kind; null (logged) when there is none.
  static const data::Table::TextFormatDefine* KeyGetType(const std::string& classID);
  // "#RRGGBB", "#RRGGBBAA" or a colour name; transparent black when unreadable.
  static engine::Color TurnColor(const std::string& color_str);
  // Heading from point 1 to point 2, from +y growing towards +x, in [-180, 180)
  // degrees (radians with isHu). Coincident points have no heading: NaN.
  static float ComputingAngle(float x1, float y1, float x2, float y2, bool isHu);
  static float ComputingAngle(engine::Vector2 point1, engine::Vector2 point2, bool isHu);
  static float ComputingAngle(engine::Vector3 point1, engine::Vector3 point2, bool isHu);
  static float ComputingAngleZ(engine::Vector3 point1, engine::Vector3 point2, bool isHu);
  // Lowers the rectangle's top edge below the unsafe strip at the top of the screen.
  static void FullScreenOffSetMove(engine::RectTransform* rect);

  // ---- Toasts and the input blocker

  // Shows an (already translated) text for 2 s; at most five at once.
  static void CreatTips(const std::string& text);
  static void RemoveTips(UniversalTipRef* tip);
  // Shows the full-screen blocker (with the loading text when asked) or removes it.
  static void UIMask(bool isShow, bool isShowLoding);
  // The toast "<item name>不足"; for gold it also arms the timed gold offer.
  static void CreatInsufficientTips(int32_t id);

  // ---- Sounds

  // Sounds of the `Sound` table: the sound's uid, or -1.
  static int64_t PlayClip(const std::string& name, float pitch = 1, bool isLoop = false, bool repeatCheck = false);
  static void StopClip(int64_t uid);
  static void ChangeBGM(const std::string& name);
  static void StopBGM();

  // ---- Drops and the backpack

  // `dropNum` weighted draws (by `expect`) among the `ItemDropPool` rows of the
  // level, each giving all of its row's items; every item of those rows.
  static std::vector<data::Table::Item> GetDrop(int dropLevel, int dropNum);
  static std::vector<data::Table::Item> GetDropAll(int dropLevel);
  // The entries of one kind for display: materials by id, highest first (hidden
  // ones and ones without a Prop row left out); gear with the loadout first, then
  // by quality, level and id. Entries of the exclude list (same id and uuid) are
  // left out.
  static std::vector<data::ItemInfo> BackPackSort(data::Table::ItemType type, const std::vector<data::ItemInfo>& itemList,
                                                  const std::vector<data::ItemInfo>* excludeList = nullptr);

  // ---- Screen, input and objects

  // Whether the world point, seen by the base camera, is off screen.
  static bool BoundaryDetection(engine::Vector3 pos);
  // The first touch: its position ((0, 0) without one) and its phase.
  static engine::Vector2 GetMousePos();
  static bool GetMouseButtonDown();
  static bool GetMouseButtonUp();
  static bool GetMouseButtonPressed();
  // Destroys (at the end of the frame, tweens killed first) every direct child of
  // that name, every child for an empty name, but the one named `excludeName`.
  static void DestroyChild(engine::GameObject* parentObj, const std::string& childName,
                           const std::string& excludeName = "");
  static void DestroyChild(engine::Transform* parent, const std::string& childName,
                           const std::string& excludeName = "");
  // The same at once, without the exclusion.
  static void DestroyChildImmediate(engine::GameObject* parentObj, const std::string& childName);
  static void DestroyChildImmediate(engine::Transform* parent, const std::string& childName);

  // One flying icon on the flying-icon page, from the pool "飞行物Item" of the
  // running mode's keeper, with the sound of its kind (1 gold, 2 diamonds, else an
  // item) (fly_item.cpp).
  static void CreatFlyItem(engine::Vector3 startPos, engine::Vector3 endPos, int flyType, engine::Sprite* icon,
                           engine::Sprite* outline, float flyTime, float flyTime2);

  // A uniformly drawn member of a design-table enum.
  template <class T>
  static T RandomEnum() {
    const auto& members = data::Table::EnumMembers<T>::list;
    return members[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(members.size())))].second;
  }
};

}  // namespace ui
