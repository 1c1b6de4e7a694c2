#pragma once
// The HUD's small views, used by other battle screens too: a weapon or passive slot
// (SkillItemRef; the pause and results panels show slots as well), a reward ball
// (BonusBallRef; the battle's ball chain and the results panel) and a codex notice
// (IllustrationLockItemRef).
#include <cstdint>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/core/ui_behaviour.h"

namespace data::Table {
struct SkillResourcesDefine;
}

namespace ui {

class SkillItemRef : public framework::UIBehaviour {
 public:
  engine::Ref<engine::Image> bg;
  engine::Ref<engine::Image> ico;
  engine::Ref<engine::GameObject> level;
  std::vector<engine::Ref<engine::Image>> levelList;
  // The SkillResources ID shown; 0 for an empty slot.
  int32_t id = 0;

  // Shows `skill` at `level`: its icon and maxLevel pips, "hong" up to the level and
  // "bai" above it; a null skill empties the slot (no icon, no pips).
  void Show(const data::Table::SkillResourcesDefine* skill, int32_t level, engine::Sprite* hong,
            engine::Sprite* bai, framework::WorkBehaviour* owner);
};

class BonusBallRef : public framework::UIBehaviour {
 public:
  engine::Ref<engine::Animator> animator;
  // One object per ball size, index = size.
  std::vector<engine::Ref<engine::GameObject>> spriteList;

  // Shows the ball of that size (0 to 4) and plays its birth.
  void SetData(int32_t type);
  int32_t state() const { return state_; }
  // 1 while the ball runs after the one ahead.
  void SetState(int32_t value);

 private:
  int32_t state_ = 0;
};

class IllustrationLockItemRef : public framework::UIBehaviour {
 public:
  engine::Ref<engine::RectTransform> obj;
  engine::Ref<engine::Image> iconI;
  engine::Ref<engine::Text> text;

  // Slides in from the right; the notice goes back to its pool 3 s of game time later.
  void Move();
};

}  // namespace ui
