#pragma once
// The codex, opened from the home page (UIType 5 "图鉴界面"): every weapon, passive
// skill and level prop of the tables as a cell, locked until met in a battle, the
// count met, and the details of the cell last tapped (for an evolved weapon, the
// two entries it is made from). Rebuilt from the tables at every SetData.
#include <cstdint>
#include <vector>

#include "data/tables/battle_rows.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/templates/serialized_field.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "lobby/codex/illustration_item.h"
#include "ui/base/ui_base_logic.h"
#include "ui/base/ui_base_ref.h"

namespace lobby {

class IllustrationPanelLogic;

class IllustrationPanelRef : public ui::UIBaseRef {
 public:
  // The detail area.
  struct IllustrationInfo {
    engine::Ref<engine::Image> iconI;
    engine::Ref<engine::Text> nameT;
    engine::Ref<engine::Text> infoT;
    engine::Ref<engine::GameObject> suo;
    // The two related cells; they share one parent row.
    std::vector<engine::Ref<IllustrationItemRef>> itemList;
  };

  engine::Ref<engine::Text> pT;
  // 0 weapons with a positive weight, 1 other weapons, 2 passive skills, 3 level props.
  std::vector<engine::Ref<engine::Transform>> con;
  IllustrationInfo illustrationInfo;
  std::vector<engine::Ref<engine::RectTransform>> layouts;
  engine::Ref<IllustrationPanelLogic> logic;
  void OnCreate() override;
};

class IllustrationPanelLogic : public ui::UIBaseLogic {
 public:
  engine::Ref<IllustrationPanelRef> viewRef;
  void SetData();
  void SkillCall(const data::Table::SkillResourcesDefine& skillData);
  void PropCall(const data::Table::LevelPropsDefine& propData);
  void OnClose() override;

 private:
  IllustrationItemRef* PopCell(int32_t container);
  // The related cells' row, all of its children hidden.
  engine::Transform* HideRelated();
};

}  // namespace lobby

namespace engine {

// {"iconI": ref, "nameT": ref, "infoT": ref, "suo": ref, "itemList": [ref, ref]}
template <>
struct FieldCodec<lobby::IllustrationPanelRef::IllustrationInfo> {
  static nlohmann::json Save(const lobby::IllustrationPanelRef::IllustrationInfo& v, TemplateWriter& w);
  static void Load(lobby::IllustrationPanelRef::IllustrationInfo& v, const nlohmann::json& j, TemplateReader& r);
};

}  // namespace engine
