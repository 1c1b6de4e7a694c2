#pragma once
// The generic confirm dialog (UIType 30 "通用提示弹窗"): a message, an optional row
// of item cells (from the lobby's pool "道具Item") and up to two buttons, each shown
// only when its callback is given. The dialog only reports: the callbacks decide
// what happens and close it with CloseOnClick on the view's logic; once it closes,
// its buttons take no more clicks.
//
//   auto* view = framework::UIManager::Open<ui::PromptPopRef>(framework::UIType::通用提示弹窗);
//   view->logic->OpenPlane(true, true);
//   view->logic->SetData(text, std::nullopt, sure, cls);
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/tables/structures.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/text.h"
#include "ui/base/ui_base_logic.h"
#include "ui/base/ui_base_ref.h"
#include "ui/base/ui_button.h"

namespace ui {

class PromptPopLogic;

class PromptPopRef : public UIBaseRef {
 public:
  engine::Ref<engine::Text> text;
  engine::Ref<engine::GameObject> con;
  engine::Ref<UIButton> sureButton;
  engine::Ref<UIButton> clsButton;
  engine::Ref<PromptPopLogic> logic;
  void OnCreate() override;
};

class PromptPopLogic : public UIBaseLogic {
 public:
  using ItemList = std::optional<std::vector<data::Table::Item>>;
  using SureCall = std::function<void(PromptPopRef* view, const ItemList& itemList)>;
  using ClsCall = std::function<void(PromptPopRef* view)>;

  engine::Ref<PromptPopRef> viewRef;
  SureCall sureClick;
  ClsCall clsClick;
  ItemList itemList;

  void Start() override;
  void SetData(const std::string& text, ItemList itemList, SureCall sureClick, ClsCall clsClick);
  void SureClick();
  void ClsClick();
  void OnClose() override;

 private:
  void ShowItems(engine::Transform* row, const std::vector<data::Table::Item>& items);
};

}  // namespace ui
