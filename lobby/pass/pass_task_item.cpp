/*
 * Fills one task row of the pass page with its text and reward icons, and pays out a finished
 * task. SetData keeps a copy of the task, finds its BattleTask row by id, clones an icon per
 * reward and puts the row into one of three states: collected, in progress or ready. A tap goes
 * through OnClick, which has PassHandle receive the task, grants the rewards, shows them and asks
 * the open page to rebuild its tasks. The row does not follow the save by itself, so a change
 * shows only after another SetData.
 */
#include "lobby/pass/pass_task_item.h"

#include <cmath>

#include "data/rules/backpack_handle.h"
#include "data/rules/pass_handle.h"
#include "data/tables/config_handle.h"
#include "engine/text/format.h"
#include "framework/pool/object_management.h"
#include "framework/ui/ui_manager.h"
#include "lobby/lobby_bar/open_page.h"
#include "lobby/pass/pass_buy_panel.h"
#include "lobby/pass/pass_panel.h"
#include "lobby/store/store_grant.h"
#include "lobby/store/store_view.h"
#include "ui/base/ui_pair.h"
#include "ui/common/localized_text_manager.h"
#include "ui/common/tool_controler.h"
#include "ui/common/ui_read_image.h"

namespace lobby {

VESK_REGISTER_TYPE_WITH(ShowItemRef, framework::UIBehaviour, [](auto& b) {
  engine::SerializeField(b, "bgI", &ShowItemRef::bgI);
  engine::SerializeField(b, "iconI", &ShowItemRef::iconI);
  engine::SerializeField(b, "outlineI", &ShowItemRef::outlineI);
  engine::SerializeField(b, "numT", &ShowItemRef::numT);
  engine::SerializeField(b, "button", &ShowItemRef::button);
});
VESK_REGISTER_TYPE(ShowItemLogic, framework::WorkBehaviour);
UI_LOGIC_START(ShowItemLogic);

VESK_REGISTER_TYPE_WITH(PassTaskItemRef, framework::UIBehaviour, [](auto& b) {
  engine::SerializeField(b, "infoT", &PassTaskItemRef::infoT);
  engine::SerializeField(b, "item", &PassTaskItemRef::item);
  engine::SerializeField(b, "con", &PassTaskItemRef::con);
  engine::SerializeField(b, "valueT", &PassTaskItemRef::valueT);
  engine::SerializeField(b, "button", &PassTaskItemRef::button);
  engine::SerializeField(b, "buttonT", &PassTaskItemRef::buttonT);
  engine::SerializeField(b, "suoButton", &PassTaskItemRef::suoButton);
  engine::SerializeField(b, "suoT", &PassTaskItemRef::suoT);
  engine::SerializeField(b, "gou", &PassTaskItemRef::gou);
});
VESK_REGISTER_TYPE(PassTaskItemLogic, framework::WorkBehaviour);
UI_LOGIC_START(PassTaskItemLogic);

namespace {

using data::Table::BattleTaskConditionType;
using data::Table::Item;
using data::Table::ItemType;

// Null both when there is no config and when no row has the id, so callers need a single test.
const data::Table::BattleTaskDefine* TaskRow(int32_t id) {
  const auto& config = data::ConfigHandle::Config();
  return config ? config->FindBattleTaskByid(id) : nullptr;
}

// A parameter as a number in a key: no decimals for a whole value.
std::string Number(float value) {
  // A parameter of 12.0 gives "12"; std::to_string on the float itself would give "12.000000" and
  // so a different translation key.
  if (value == std::floor(value)) return std::to_string(static_cast<int64_t>(value));
  return engine::FormatFloat(value, "");
}

}  // namespace

void ShowItemRef::OnCreate() {
  UIBehaviour::OnCreate();
  ui::BindLogic(this, logic);
}

void ShowItemLogic::Start() {
  ShowItemRef* view = viewRef.Get();
  if (!view || !view->button) return;
  engine::Ref<ShowItemLogic> self(this);
  // The action is read at tap time, so one that SetData stores later is the one that runs, and an
  // empty one makes the tap do nothing.
  view->button->AddOnClickListener([self] { if (self && self->call) self->call(); }, true);
}

// A material shows its amount, a piece of equipment its name instead. Other types leave the
// pictures and text as they were but still take the action. A null action is allowed and gives an
// icon for display only.
void ShowItemLogic::SetData(ItemType type, int32_t id, int64_t num, std::function<void()> action) {
  ShowItemRef* view = viewRef.Get();
  if (!view) return;
  const auto& config = data::ConfigHandle::Config();
  if (type == ItemType::Material) {
    if (const data::Table::PropDefine* prop = config ? config->FindPropByid(id) : nullptr) {
      if (engine::Image* i = view->bgI.Get()) i->SetSprite(ui::UIReadImage::ReadQualitIco(this, prop->quality));
      if (engine::Image* i = view->iconI.Get()) i->SetSprite(ui::UIReadImage::ReadUISprite(this, prop->icon));
    }
    // Clears an outline that an earlier call with equipment may have left on the same icon.
    StoreView::Show(view->outlineI, false);
    StoreView::SetText(view->numT, ui::ToolControler::CurrencyConversion(num, true, false));
  } else if (data::BackpackHandle::IsEquipmentType(type)) {
    const data::Table::EquipmentDefine* kind =
        StoreView::ShowEquip(this, id, view->bgI.Get(), view->iconI.Get(), view->outlineI.Get());
    if (kind) ui::LocalizedTextManager::TranslationLasting(view->numT.Get(), "[" + kind->txt + "]", {}, 42);
  }
  // An icon without an action takes no raycasts on its background. This test has to stay above the
  // move below, which leaves action in an unspecified state.
  if (engine::Image* bg = view->bgI.Get()) bg->SetRaycastTarget(action != nullptr);
  call = std::move(action);
  if (ui::UIButton* b = view->button.Get()) {
    engine::Ref<ShowItemLogic> self(this);
    b->AddOnClickListener([self] { if (self && self->call) self->call(); }, true);
  }
}

void PassTaskItemRef::OnCreate() {
  UIBehaviour::OnCreate();
  ui::BindLogic(this, logic);
}

void PassTaskItemLogic::Start() {
  PassTaskItemRef* view = viewRef.Get();
  if (!view) return;
  engine::Ref<PassTaskItemLogic> self(this);
  if (ui::UIButton* b = view->button.Get()) b->AddOnClickListener([self] { if (self) self->OnClick(); }, true);
  if (ui::UIButton* b = view->suoButton.Get()) b->AddOnClickListener([self] { if (self) self->OnSuoClick(); }, true);
  StoreView::SetText(view->suoT, ui::LocalizedTextManager::Translation("购买通行证解锁", 42));
}

// The target's name is translated first because it is an argument of the second translation, whose
// key is the name of the condition type. Types outside the switch, and ids without a table row,
// leave the name empty. The list has four entries in every case, the last two blank.
std::string PassTaskItemLogic::FormatDescription(const data::Table::BattleTaskCondition& condition) {
  const auto& config = data::ConfigHandle::Config();
  std::string named;
  switch (condition.type) {
    case BattleTaskConditionType::指定小怪击杀:
      named = ui::LocalizedTextManager::Translation("怪物名称" + Number(condition.params1), 42);
      break;
    case BattleTaskConditionType::指定角色通关_检测持有状况:
      // A parameter of 0 or less names no particular hero, so the name stays empty.
      if (condition.params1 > 0) named = ui::LocalizedTextManager::Translation("角色名称" + Number(condition.params1), 42);
      break;
    case BattleTaskConditionType::消耗材料:
      if (const auto* prop = config ? config->FindPropByid(static_cast<int32_t>(condition.params1)) : nullptr) {
        named = ui::LocalizedTextManager::Translation(prop->txt, 42);
      }
      break;
    // All three kinds are rows of the same SkillResources table, so one lookup serves them.
    case BattleTaskConditionType::局内获得武器:
    case BattleTaskConditionType::局内获得被动:
    case BattleTaskConditionType::局内合成超武:
      if (const auto* skill = config ? config->FindSkillResourcesByID(static_cast<int32_t>(condition.params1)) : nullptr) {
        named = ui::LocalizedTextManager::Translation(skill->name, 42);
      }
      break;
    default:
      break;
  }
  const std::string key(data::Table::EnumName(condition.type));
  return ui::LocalizedTextManager::Translation(
      key, std::vector<std::string>{std::to_string(condition.schedule), named, "", ""}, 42);
}

void PassTaskItemLogic::SetData(const data::TaskDetail& task, int32_t place) {
  // Stored before the early return below, because OnClick works from this copy and looks the row
  // up again.
  taskData = task;
  index = place;
  PassTaskItemRef* view = viewRef.Get();
  const data::Table::BattleTaskDefine* row = TaskRow(task.id);
  if (!view || !row) return;
  StoreView::SetText(view->infoT, FormatDescription(row->taskConditions));
  if (engine::RectTransform* con = view->con.Get()) {
    // Removes the icons of an earlier call; otherwise a second SetData on this row would add
    // another set beside them.
    ui::ToolControler::DestroyChildImmediate(con, "");
    for (const Item& reward : row->taskReward) {
      engine::GameObject* made = framework::ObjectManagement::Instantiate(view->item.Get(), con);
      if (!made) continue;
      // Switched on explicitly, so the template itself may be kept inactive.
      made->SetActive(true);
      auto* icon = made->GetComponent<ShowItemRef>();
      if (!icon) continue;
      // Called by hand because it binds logic, which the next line needs at once.
      icon->OnCreate();
      if (icon->logic) icon->logic->SetData(reward.type, reward.id, reward.num, nullptr);
    }
  }
  StoreView::Show(view->gou, task.isReceive);
  // Collected is tested before progress, so a collected task shows neither a count nor a button
  // whatever its schedule says. For a target of 5, a schedule of 3 shows "3/5", and 5 shows the
  // collect button.
  if (task.isReceive) {
    StoreView::Show(view->button, false);
    StoreView::Show(view->valueT, true);
    StoreView::SetText(view->valueT, "");
  } else if (task.schedule < row->taskConditions.schedule) {
    StoreView::Show(view->button, false);
    StoreView::Show(view->valueT, true);
    StoreView::SetText(view->valueT, std::to_string(task.schedule) + "/" + std::to_string(row->taskConditions.schedule));
  } else {
    StoreView::Show(view->button, true);
    StoreView::Show(view->valueT, false);
    StoreView::SetText(view->buttonT, ui::LocalizedTextManager::Translation("领取", 42));
  }
  StoreView::Show(view->suoButton, false);
}

void PassTaskItemLogic::OnClick() {
  const data::Table::BattleTaskDefine* row = TaskRow(taskData.id);
  // Only a finished task is collected, and only once.
  if (!row || taskData.isReceive || taskData.schedule < row->taskConditions.schedule) return;
  // This comes before any grant: when it returns false the tap ends with nothing paid out.
  if (!data::PassHandle::ReceiveTask(taskData.id)) return;
  std::vector<Item> shown;
  for (const Item& reward : row->taskReward) {
    // The reward popup lists what GrantItem hands back, not the table's row; a reward with an
    // empty result is left out of it.
    if (std::optional<Item> listed = StoreGrant::GrantItem(reward)) shown.push_back(*listed);
  }
  StoreView::ShowReward(shown);
  // taskData is not changed by the tap; the page's rebuild brings in the new state. Without an
  // active pass page this step is skipped.
  if (auto* page = framework::UIManager::GetActiveUI<PassPanelRef>(framework::UIType::通行证界面)) {
    if (page->logic) page->logic->UpTask();
  }
}

void PassTaskItemLogic::OnSuoClick() {
  if (auto* popup = OpenPage<PassBuyPanelRef>(framework::UIType::通行证购买弹窗)) popup->SetData();
}

}  // namespace lobby
