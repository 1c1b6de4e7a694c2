#pragma once
// A codex cell (pooled "图鉴Item", and the detail's related cells): the icon and
// name of a weapon, passive skill or level prop, with a lock while it was never
// met. Its button runs the action it was filled with, when there is one.
#include <functional>
#include <optional>

#include "data/tables/battle_rows.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/core/component.h"
#include "framework/core/ui_behaviour.h"
#include "ui/base/ui_button.h"

namespace lobby {

class IllustrationItemLogic;

class IllustrationItemRef : public framework::UIBehaviour {
 public:
  engine::Ref<ui::UIButton> button;  // may be absent
  engine::Ref<engine::Image> bgI;
  engine::Ref<engine::Image> iconI;
  engine::Ref<engine::Text> nameT;  // may be absent
  engine::Ref<engine::GameObject> suo;
  engine::Ref<IllustrationItemLogic> logic;
  void OnCreate() override;
};

class IllustrationItemLogic : public framework::WorkBehaviour {
 public:
  using SkillCall = std::function<void(const data::Table::SkillResourcesDefine&)>;
  using PropCall = std::function<void(const data::Table::LevelPropsDefine&)>;

  engine::Ref<IllustrationItemRef> viewRef;
  std::optional<data::Table::SkillResourcesDefine> skillData;
  SkillCall skillCall;
  std::optional<data::Table::LevelPropsDefine> propData;
  PropCall propCall;

  void SetData(const data::Table::SkillResourcesDefine& skill, SkillCall call);
  void SetData(const data::Table::LevelPropsDefine& prop, PropCall call);
  void SkillClick();
  void PropClick();
};

}  // namespace lobby
