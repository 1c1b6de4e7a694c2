#pragma once
// One affix row of a gear piece: the level from which it works, its effect text,
// the mark of a fixed affix, and its state for the row's animation ("state" 0 not
// yet working and greyed, 1 working since this level-up, 2 working).
#include <cstdint>

#include "data/save/backpack_info.h"
#include "data/tables/lobby_rows.h"
#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"
#include "framework/core/ui_behaviour.h"

namespace lobby {

class EntryItem : public framework::UIBehaviour {
 public:
  engine::Ref<engine::Text> levelT;
  engine::Ref<engine::Text> infoT;
  engine::Ref<engine::GameObject> tbg;
  // The affix's Entry row; null until filled, or when the row is missing.
  const data::Table::EntryDefine* data = nullptr;
  engine::Ref<engine::Animator> animator;

  // The state the row shows for a piece of that level.
  static int32_t StateFor(int32_t entryLevel, int32_t equipLevel, bool isLevelUp);

  void SetData(const data::EntryBackPack& entry, int32_t equipLevel, bool isLevelUp);
};

}  // namespace lobby
