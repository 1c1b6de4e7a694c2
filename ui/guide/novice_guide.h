#pragma once
// The tutorial overlay (UIType 11 "引导遮罩"): darkens the screen but for a hole round
// the control the player must touch next, frames the hole and, for some steps, shows
// a hint beside it. The tutorial's step machine (data::RoleHandle::Novice) drives it
// through data::NoviceGuide; the overlay keeps no state of its own. Opened without
// OpenPlane; a step that closes the tutorial closes it with CloseOnClick.
#include <string>
#include <vector>

#include "data/rules/novice_guide_hook.h"
#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "ui/base/ui_base_logic.h"
#include "ui/base/ui_base_ref.h"
#include "ui/widgets/cutout_mask.h"

namespace ui {

class NoviceGuideLogic;

class NoviceGuideRef : public UIBaseRef {
 public:
  engine::Ref<engine::Text> textT;
  engine::Ref<CutoutMask> mask;
  engine::Ref<engine::RectTransform> kuang;
  engine::Ref<engine::GameObject> shou;
  // Step panels; the first is the explanation of step 104, its second child the close button.
  std::vector<engine::Ref<engine::GameObject>> objList;
  engine::Ref<NoviceGuideLogic> logic;
  void OnCreate() override;
};

class NoviceGuideLogic : public UIBaseLogic, public data::NoviceGuide {
 public:
  // The hint's container stays within this distance of the centre.
  static constexpr float kHintReach = 290;
  // Step 104's close button shows after this much unscaled time.
  static constexpr float kCloseDelay = 1.4f;

  engine::Ref<NoviceGuideRef> viewRef;

  void Novice102Open(engine::RectTransform* target) override;
  void Novice103Open(engine::RectTransform* target) override;
  void Novice104Open(engine::RectTransform* target) override;
  void Novice201Open(engine::RectTransform* target) override { Point(target, ""); }
  void Novice202Open(engine::RectTransform* target) override { Point(target, ""); }
  void Novice203Open(engine::RectTransform* target) override { Point(target, ""); }
  void Novice204Open(engine::RectTransform* target) override { Point(target, ""); }
  void Novice205Open(engine::RectTransform* target) override { Point(target, ""); }
  void Novice301Open(engine::RectTransform* target) override { Point(target, "升级引导文本"); }
  void Novice302Open(engine::RectTransform* target) override { Point(target, ""); }
  void Close() override { CloseOnClick(); }

  void NoviceCls();
  void MoveMask(engine::RectTransform* target);
  void MoveText(const std::string& key, engine::RectTransform* target, engine::Vector3 fix);
  void MoveText(const std::string& key, engine::RectTransform* target);
  // The frame follows the hole (every frame).
  void Update();
  void OnClose() override;
  void OnDispose() override;

  // The overlay that is open, opened when none is.
  static NoviceGuideLogic* OpenOverlay();

 private:
  // The common part of a step with a target, with the hint above it.
  void Point(engine::RectTransform* target, const std::string& key);
  // The same with the hint shifted by `fix`.
  void Point(engine::RectTransform* target, const std::string& key, engine::Vector3 fix);
  int64_t closeTimer_ = 0;
};

}  // namespace ui
