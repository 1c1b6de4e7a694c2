#pragma once
// A task row of the pass page (daily or weekly) and the reward icon it shows. A
// finished task's reward is collected once.
#include <cstdint>
#include <functional>
#include <string>

#include "data/save/pass_info.h"
#include "data/tables/structures.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/core/component.h"
#include "framework/core/ui_behaviour.h"
#include "ui/base/ui_button.h"

namespace lobby {

class ShowItemLogic;

// A reward icon: a material or a piece of equipment, with an optional tap action.
class ShowItemRef : public framework::UIBehaviour {
 public:
  engine::Ref<engine::Image> bgI;
  engine::Ref<engine::Image> iconI;
  engine::Ref<engine::Image> outlineI;
  engine::Ref<engine::Text> numT;
  engine::Ref<ui::UIButton> button;
  engine::Ref<ShowItemLogic> logic;
  void OnCreate() override;
};

class ShowItemLogic : public framework::WorkBehaviour {
 public:
  engine::Ref<ShowItemRef> viewRef;
  std::function<void()> call;

  void Start();
  void SetData(data::Table::ItemType type, int32_t id, int64_t num, std::function<void()> call);
};

class PassTaskItemLogic;

class PassTaskItemRef : public framework::UIBehaviour {
 public:
  engine::Ref<engine::Text> infoT;
  // The reward icon template and the icons' container.
  engine::Ref<engine::GameObject> item;
  engine::Ref<engine::RectTransform> con;
  engine::Ref<engine::Text> valueT;
  engine::Ref<ui::UIButton> button;
  engine::Ref<engine::Text> buttonT;
  // The premium pass's lock: always hidden.
  engine::Ref<ui::UIButton> suoButton;
  engine::Ref<engine::Text> suoT;
  engine::Ref<engine::GameObject> gou;
  engine::Ref<PassTaskItemLogic> logic;
  void OnCreate() override;
};

class PassTaskItemLogic : public framework::WorkBehaviour {
 public:
  engine::Ref<PassTaskItemRef> viewRef;
  data::TaskDetail taskData;
  // The weekly task's place in its list; -1 for a daily task.
  int32_t index = -1;

  void Start();
  void SetData(const data::TaskDetail& taskData, int32_t index);
  void OnClick();
  void OnSuoClick();

  // The task's text: the format named after the condition's type, {0} the target,
  // {1} the monster, hero, material or skill the condition names.
  static std::string FormatDescription(const data::Table::BattleTaskCondition& condition);
};

}  // namespace lobby
