#pragma once
// Shared utilities of the screens and the battle: toasts, sound effects and the
// one background-music channel, drops from the drop-pool table, the on-screen test
// and the heading angle between two points, and the safe-area shift of a screen's
// top edge. Static; main thread.
#include <cstdint>
#include <string>
#include <vector>

#include "data/tables/structures.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/rect_transform.h"

namespace ui {

class UniversalTipRef;
class UniversalTipParentRef;

class ToolControler {
 public:
  static inline const std::string no_breaking_space = "\u00A0";
  // The background-music sound, 0 before any music started.
  static inline int64_t bgmID = 0;
  // Open toasts, newest first, and their parent page once opened.
  static std::vector<engine::Ref<UniversalTipRef>> tipsList;
  static engine::Ref<UniversalTipParentRef> tipsP;

  // Toasts (universal_tip.cpp): at most five at once, each for 2 s.
  static void CreatTips(const std::string& text);
  static void RemoveTips(UniversalTipRef* tip);

  // Sounds of the `Sound` table: the sound's uid, or -1.
  static int64_t PlayClip(const std::string& name, float pitch = 1, bool isLoop = false, bool repeatCheck = false);
  static void StopClip(int64_t uid);
  static void ChangeBGM(const std::string& name);
  static void StopBGM();

  // `dropNum` weighted draws (by `expect`) among the `ItemDropPool` rows of the
  // level, each giving all of its row's items; every item of those rows.
  static std::vector<data::Table::Item> GetDrop(int dropLevel, int dropNum);
  static std::vector<data::Table::Item> GetDropAll(int dropLevel);

  // Whether the world point, seen by the base camera, is off screen.
  static bool BoundaryDetection(engine::Vector3 pos);
  // Heading from point 1 to point 2, from +y growing towards +x, in [-180, 180)
  // degrees (radians with isHu). Coincident points give 0.
  static float ComputingAngle(float x1, float y1, float x2, float y2, bool isHu);
  static float ComputingAngle(engine::Vector2 point1, engine::Vector2 point2, bool isHu);
  static float ComputingAngle(engine::Vector3 point1, engine::Vector3 point2, bool isHu);
  static float ComputingAngleZ(engine::Vector3 point1, engine::Vector3 point2, bool isHu);

  // Lowers the rectangle's top edge below the unsafe strip at the top of the screen.
  static void FullScreenOffSetMove(engine::RectTransform* rect);
};

}  // namespace ui
