#pragma once
// A damage number over a point of the field: a row of digit sprites of one of three
// styles, kept over that point while the camera moves, scaled along its curve on
// unscaled time (read from its last key back to 0), then back to its pool
// "UIBloodFont". The glyph sets "None", "CritHurt" and "AddHp" are made from the
// sprites "BloodFont_<set>_<0..9|Minus>" the first time a number is shown.
#include <cstdint>
#include <string>

#include "engine/anim/animation_curve.h"
#include "engine/core/math.h"
#include "engine/ui/text.h"
#include "framework/core/component.h"
#include "framework/core/ui_behaviour.h"

namespace ui {

enum class BloodFontColorType { 白色 = 0, 红色 = 1, 绿色 = 2 };

class BloodFontLogic;

class BloodFontRef : public framework::UIBehaviour {
 public:
  engine::Ref<engine::Text> text;
  engine::AnimationCurve curve;
  engine::Ref<BloodFontLogic> logic;
  void OnCreate() override;
};

class BloodFontLogic : public framework::WorkBehaviour {
 public:
  static constexpr float kScaleInterval = 0.05f;

  engine::Ref<BloodFontRef> viewRef;
  int64_t bloodTimerID = 0;
  engine::Vector3 monPos{0, 0, 0};
  // Reused for every number this object shows.
  std::string t;

  void SetData(int32_t num, engine::Vector3 monPos, BloodFontColorType type);
  // Places the number over a field position (the scene camera's screen point, in
  // reference units of a 1242 x 2688 screen).
  void SetPos(engine::Vector3 position);
  void ScaleAnim(double time);
  void Complete();
  void OnPooled() override;
  void OnDispose() override;

  // The label's text for a number: one sprite tag per character.
  static void BuildText(std::string& out, int32_t num, BloodFontColorType type);
  // Reference units per screen pixel: max(1242 / width, 2688 / height).
  static float PositionFactor(float width, float height);
  // Makes the three glyph sets (again, when their sprites went); `owner` keeps the
  // sprites' bundle loaded.
  static void EnsureGlyphs(framework::WorkBehaviour* owner);

 private:
  void CancelTimer();
};

}  // namespace ui
