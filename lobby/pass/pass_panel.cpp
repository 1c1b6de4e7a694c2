/*
 * Runs the pass page: the experience bar, the tab with the level list and the tab with the daily
 * and weekly tasks. SetData must run after opening; it reads the level, sizes the list, fills the
 * tasks and opens the level tab. Redrawing a tab is a coroutine that waits for the end of the
 * frame before it scrolls or lays out, so the page is looked up again after the wait. Update then
 * counts down the refresh times and moves the bar towards the experience held, one level at a
 * time. The level the bar shows, nowLevel, can therefore lag behind the real pass level.
 */
#include "lobby/pass/pass_panel.h"

#include "data/rules/backpack_handle.h"
#include "data/rules/pass_handle.h"
#include "data/tables/config_handle.h"
#include "engine/core/time.h"
#include "engine/text/format.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "framework/pool/object_management.h"
#include "framework/tasks/async_task.h"
#include "framework/time/time.h"
#include "framework/ui/ui_manager.h"
#include "lobby/home/main_panel.h"
#include "lobby/lobby_bar/open_page.h"
#include "lobby/pass/pass_buy_panel.h"
#include "lobby/pass/pass_task_item.h"
#include "lobby/store/store_view.h"
#include "ui/base/ui_pair.h"
#include "ui/common/localized_text_manager.h"
#include "ui/common/tool_controler.h"

namespace lobby {

// The logic handle is absent from this list because OnCreate binds it.
VESK_REGISTER_TYPE_WITH(PassPanelRef, ui::UIBaseRef, [](auto& b) {
  engine::SerializeField(b, "levelT", &PassPanelRef::levelT);
  engine::SerializeField(b, "expSlider", &PassPanelRef::expSlider);
  engine::SerializeField(b, "expT", &PassPanelRef::expT);
  engine::SerializeField(b, "passButton", &PassPanelRef::passButton);
  engine::SerializeField(b, "passPanel", &PassPanelRef::passPanel);
  engine::SerializeField(b, "taskButton", &PassPanelRef::taskButton);
  engine::SerializeField(b, "taskPanel", &PassPanelRef::taskPanel);
  engine::SerializeField(b, "vipBuyButton", &PassPanelRef::vipBuyButton);
  engine::SerializeField(b, "bgSlider", &PassPanelRef::bgSlider);
  engine::SerializeField(b, "infiniteScrollRectUI", &PassPanelRef::infiniteScrollRectUI);
  engine::SerializeField(b, "passRedPoint", &PassPanelRef::passRedPoint);
  engine::SerializeField(b, "taskItem", &PassPanelRef::taskItem);
  engine::SerializeField(b, "dayTimeT", &PassPanelRef::dayTimeT);
  engine::SerializeField(b, "dayCon", &PassPanelRef::dayCon);
  engine::SerializeField(b, "weekTimeT", &PassPanelRef::weekTimeT);
  engine::SerializeField(b, "weekCon", &PassPanelRef::weekCon);
  engine::SerializeField(b, "taskRedPoint", &PassPanelRef::taskRedPoint);
});
VESK_REGISTER_TYPE(PassPanelLogic, ui::UIBaseLogic);
UI_LOGIC_START(PassPanelLogic);
UI_LOGIC_UPDATE(PassPanelLogic);

namespace {

using data::PassHandle;
using data::Table::BattleLvDefine;

// Returns a copy, which lets the page keep its level rows between frames without pointing into the
// config table.
std::optional<BattleLvDefine> LevelRow(int32_t id) {
  const auto& config = data::ConfigHandle::Config();
  const BattleLvDefine* row = config ? config->FindBattleLvByid(id) : nullptr;
  return row ? std::optional<BattleLvDefine>(*row) : std::nullopt;
}

// Pass experience is held as a material in the backpack, so its count is the total gathered and
// not the progress within a level.
int64_t Experience() {
  return data::BackpackHandle::GetItemCountByType(data::Table::ItemType::Material, PassHandle::kPassExpItem);
}

// True only when the level is reached and both the free and the VIP reward are taken. A level with
// just its VIP reward left still counts as open.
bool FullyCollected(const BattleLvDefine& row) {
  return PassHandle::GetPassLevel() >= row.id && PassHandle::CheckPickUp(row.id, false) &&
         PassHandle::CheckPickUp(row.id, true);
}

// Means finished but not yet collected: a task at 5 of 5 counts until its reward is received. An
// id without a config row does not count.
bool Finished(const data::TaskDetail& task) {
  const auto& config = data::ConfigHandle::Config();
  const data::Table::BattleTaskDefine* row = config ? config->FindBattleTaskByid(task.id) : nullptr;
  return row && !task.isReceive && task.schedule >= row->taskConditions.schedule;
}

// The value is shown without decimals because the moving bar passes through fractions: 37.6 reads
// as 38.
std::string BarText(float value, float max) {
  return engine::FormatFloat(value, "F0") + "/" + engine::FormatFloat(max, "");
}

// The routines hold the page by a handle: a page closed meanwhile ends them.
framework::Task<void> UpPassSteps(engine::Ref<PassPanelLogic> self, bool isMove, int32_t jumpNum) {
  PassPanelRef* view = self ? self->viewRef.Get() : nullptr;
  if (!view) co_return;
  StoreView::Show(view->vipBuyButton, false);
  if (auto* list = view->infiniteScrollRectUI.Get()) list->Refresh();
  self->UpRedPoint();
  co_await framework::AsyncTask::WaitForEndOfFrame();
  // The page may have closed during the wait, so the earlier view pointer must not be used again.
  view = self ? self->viewRef.Get() : nullptr;
  if (!view || !isMove) co_return;
  // A jumpNum of 0 or more is a list index to scroll to; a negative one means the last row of the
  // fully collected run.
  const int32_t index = jumpNum >= 0 ? jumpNum : PassPanelLogic::CollectedIndex();
  if (auto* list = view->infiniteScrollRectUI.Get()) list->MoveTo(index);
}

// The tasks are taken by value, so the loop works on its own copy even if the task lists change
// while rows are made.
void FillTasks(engine::GameObject* rowTemplate, engine::RectTransform* con, std::vector<data::TaskDetail> tasks,
               bool weekly) {
  if (!con) return;
  ui::ToolControler::DestroyChild(con, "", "Image");
  if (!rowTemplate) return;
  for (size_t i = 0; i < tasks.size(); ++i) {
    engine::GameObject* made = framework::ObjectManagement::Instantiate(rowTemplate, con);
    if (!made) continue;
    made->SetActive(true);
    auto* row = made->GetComponent<PassTaskItemRef>();
    if (!row) continue;
    // Called by hand so the row's logic can be bound before the next line asks for it.
    row->OnCreate();
    // A weekly row gets its place in the list, 2 for the third one; a daily row gets -1, which
    // marks it as not weekly.
    if (row->logic) row->logic->SetData(tasks[i], weekly ? static_cast<int32_t>(i) : -1);
  }
}

framework::Task<void> UpTaskSteps(engine::Ref<PassPanelLogic> self) {
  PassPanelRef* view = self ? self->viewRef.Get() : nullptr;
  if (!view) co_return;
  FillTasks(view->taskItem.Get(), view->dayCon.Get(), PassHandle::GetDayTaskList(), false);
  FillTasks(view->taskItem.Get(), view->weekCon.Get(), PassHandle::GetWeekTaskList(), true);
  co_await framework::AsyncTask::WaitForEndOfFrame();
  view = self ? self->viewRef.Get() : nullptr;
  if (!view) co_return;
  // The two containers are laid out before their parent, whose layout builds on their new sizes.
  // The other way round, the parent would be arranged with the old ones.
  for (engine::RectTransform* rt : {view->dayCon.Get(), view->weekCon.Get()}) {
    if (rt) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
  }
  if (engine::RectTransform* day = view->dayCon.Get()) {
    // The cast gives null when the parent is not a RectTransform, and the rebuild is then skipped.
    if (auto* parent = dynamic_cast<engine::RectTransform*>(day->parent())) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(parent);
  }
  engine::Canvas::ForceUpdateCanvases();
  self->RefreshLabels();
  self->UpRedPoint();
}

}  // namespace

void PassPanelRef::OnCreate() {
  UIBaseRef::OnCreate();
  ui::BindLogic(this, logic);
}

void PassPanelLogic::Start() {
  UIBaseLogic::Start();
  PassPanelRef* view = viewRef.Get();
  if (!view) return;
  engine::Ref<PassPanelLogic> self(this);
  if (ui::UIButton* b = view->vipBuyButton.Get()) b->AddOnClickListener([self] { if (self) self->OnBuyPassClick(); }, true);
  if (auto* list = view->infiniteScrollRectUI.Get()) {
    list->AddOnValueChange([self](engine::Vector2 position) { if (self) self->OnValueChange(position); });
  }
  if (ui::UIButton* b = view->passButton.Get()) b->AddOnClickListener([self] { if (self) self->OnPassClick(); }, true);
  if (ui::UIButton* b = view->taskButton.Get()) b->AddOnClickListener([self] { if (self) self->OnTaskClick(); }, true);
}

// The order matters: CreatPass sets the row count before OnPassClick refreshes and scrolls the
// list. OnPassClick starts a scroll to the collected rows, so a requested jump is started after
// it.
void PassPanelLogic::SetData(int32_t jumpNum) {
  SetPassExp();
  CreatPass();
  UpTask();
  OnPassClick();
  if (jumpNum >= 0) UpPass(true, jumpNum);
}

// The upgrade column is a running total, so a level spans from the previous row's value to its
// own. With 100 on the previous row, 250 on this one and 180 experience, the bar shows 80 of 150.
// Without a previous row the span starts at 0.
void PassPanelLogic::SetPassExp() {
  PassPanelRef* view = viewRef.Get();
  nowLevel = PassHandle::GetPassLevel();
  levelData = LevelRow(nowLevel);
  firstLevelData = LevelRow(nowLevel - 1);
  firstUpgrade = firstLevelData ? firstLevelData->upgrade : 0;
  if (!view) return;
  StoreView::SetText(view->levelT, std::to_string(levelData ? levelData->id : 0));
  if (engine::Slider* bar = view->expSlider.Get()) {
    bar->SetMaxValue(static_cast<float>((levelData ? levelData->upgrade : 0) - firstUpgrade));
    bar->SetValue(static_cast<float>(Experience() - firstUpgrade));
    StoreView::SetText(view->expT, engine::FormatFloat(bar->value(), "") + "/" + engine::FormatFloat(bar->maxValue(), ""));
  }
}

void PassPanelLogic::CreatPass() {
  PassPanelRef* view = viewRef.Get();
  const auto& config = data::ConfigHandle::Config();
  if (!view || !config) return;
  StoreView::Show(view->vipBuyButton, false);
  // One cell per level row. The cells turn their index into a level id by adding 1, so the table's
  // ids must match its order.
  if (auto* list = view->infiniteScrollRectUI.Get()) list->Init(static_cast<int32_t>(config->BattleLv.size()));
}

// The open tab's button is disabled, so a second tap cannot restart the scroll. Opening the tab
// always refreshes the list and moves it to the collected rows.
void PassPanelLogic::OnPassClick() {
  PassPanelRef* view = viewRef.Get();
  if (!view) return;
  if (ui::UIButton* b = view->passButton.Get()) b->SetInteractable(false);
  StoreView::Show(view->passPanel, true);
  if (ui::UIButton* b = view->taskButton.Get()) b->SetInteractable(true);
  StoreView::Show(view->taskPanel, false);
  UpPass(true, -1);
}

void PassPanelLogic::OnTaskClick() {
  PassPanelRef* view = viewRef.Get();
  if (!view) return;
  if (ui::UIButton* b = view->passButton.Get()) b->SetInteractable(true);
  StoreView::Show(view->passPanel, false);
  if (ui::UIButton* b = view->taskButton.Get()) b->SetInteractable(false);
  StoreView::Show(view->taskPanel, true);
  // The task rows are rebuilt on each switch, so progress made since the last visit shows.
  UpTask();
}

void PassPanelLogic::OnBuyPassClick() {
  if (auto* popup = OpenPage<PassBuyPanelRef>(framework::UIType::通行证购买弹窗)) popup->SetData();
}

void PassPanelLogic::OnValueChange(engine::Vector2 position) {
  PassPanelRef* view = viewRef.Get();
  // The background takes one of two values, not a smooth one: 0.7 gives 1, while 0.5 and below
  // give 0.
  if (engine::Slider* bg = view ? view->bgSlider.Get() : nullptr) bg->SetValue(position.y > 0.5f ? 1.0f : 0.0f);
}

void PassPanelLogic::UpPass(bool isMove, int32_t jumpNum) { UpPassSteps(engine::Ref<PassPanelLogic>(this), isMove, jumpNum); }

void PassPanelLogic::UpTask() { UpTaskSteps(engine::Ref<PassPanelLogic>(this)); }

// The list index of the last row in the unbroken run of collected levels from the top. Levels 1 to
// 3 collected give 2, and none gives -1. A gap ends the run even if later levels are complete.
int32_t PassPanelLogic::CollectedIndex() {
  const auto& config = data::ConfigHandle::Config();
  int32_t index = -1;
  if (!config) return index;
  for (const BattleLvDefine& row : config->BattleLv) {
    if (!FullyCollected(row)) break;
    ++index;
  }
  return index;
}

void PassPanelLogic::UpRedPoint() {
  PassPanelRef* view = viewRef.Get();
  const auto& config = data::ConfigHandle::Config();
  if (!view || !config) return;
  bool passDot = false;
  for (const BattleLvDefine& row : config->BattleLv) {
    if (FullyCollected(row)) continue;
    // Only the first open row needs a look, as long as the levels ascend: if it is not reached, no
    // later one is. At pass level 4 with levels 1 to 4 collected, row 5 decides and the dot stays
    // dark.
    passDot = PassHandle::GetPassLevel() >= row.id;
    break;
  }
  StoreView::Show(view->passRedPoint, passDot);
  bool taskDot = false;
  // One finished task in either list is enough to light the dot.
  for (const auto* list : {&PassHandle::GetDayTaskList(), &PassHandle::GetWeekTaskList()}) {
    for (const data::TaskDetail& task : *list) taskDot = taskDot || Finished(task);
  }
  StoreView::Show(view->taskRedPoint, taskDot);
}

void PassPanelLogic::RefreshLabels() {
  PassPanelRef* view = viewRef.Get();
  if (!view) return;
  const std::string title = ui::LocalizedTextManager::Translation("刷新时间", 42);
  const int64_t now = framework::Time::GetTimestampNow();
  const struct {
    bool isDay;
    engine::Ref<engine::Text>& label;
  } lists[] = {{true, view->dayTimeT}, {false, view->weekTimeT}};
  for (const auto& list : lists) {
    const int64_t at = PassHandle::GetRefreshTime(list.isDay);
    // A refresh time equal to now is still drawn, as zero seconds left; the rebuild starts once it
    // has passed.
    if (at < now) {
      // The list is drawn again: the task tab is rebuilt.
      UpTask();
      // The rest can be skipped because the task routine ends by calling this method again, which
      // writes both labels.
      return;
    }
    StoreView::SetText(list.label, title + ":" + ui::ToolControler::SecondToTimeStr(at - now, 0, "天"));
  }
}

void PassPanelLogic::Update() {
  PassPanelRef* view = viewRef.Get();
  // Stops as soon as the page is closing, so a countdown that runs out then does not rebuild the
  // tasks.
  if (!view || closing()) return;
  RefreshLabels();
  engine::Slider* bar = view->expSlider.Get();
  if (!bar || !levelData) return;
  // Measured from the start of the level shown, so it can exceed the bar's maximum when experience
  // covers several levels. With totals of 100 and 250 and 180 experience, level 1 aims at 180 and
  // fills at 100; level 2 then aims at 80 of 150.
  const float target = static_cast<float>(Experience() - firstUpgrade);
  if (bar->value() < target) {
    // Set on each climbing frame, which also gives the bar its new length after a level step.
    bar->SetMaxValue(static_cast<float>(levelData->upgrade - firstUpgrade));
    bar->SetValue(bar->value() + kBarSpeed * engine::Time::deltaTime());
    StoreView::SetText(view->expT, BarText(bar->value(), bar->maxValue()));
    // Both tests are needed: the real level must be ahead, and the bar must have filled visibly.
    // Several levels gained at once are thus played one after another.
    if (nowLevel < PassHandle::GetPassLevel() && bar->value() >= bar->maxValue()) {
      // Without a next row the bar stays full on the last level.
      if (std::optional<BattleLvDefine> next = LevelRow(nowLevel + 1)) {
        ++nowLevel;
        levelData = next;
        StoreView::SetText(view->levelT, std::to_string(next->id));
        // The start of the span has to move together with nowLevel and levelData, or the next
        // target would be measured from the old level.
        firstLevelData = LevelRow(nowLevel - 1);
        firstUpgrade = firstLevelData ? firstLevelData->upgrade : 0;
        bar->SetValue(0);
      }
    }
  } else {
    // Snaps to the exact value, which removes the overshoot of the last step and also follows a
    // drop in experience at once.
    bar->SetValue(target);
    StoreView::SetText(view->expT, BarText(bar->value(), bar->maxValue()));
  }
}

void PassPanelLogic::OnClose() {
  if (PassPanelRef* view = viewRef.Get()) view->Dispose();
}

void PassPanelLogic::OnDispose() {
  UIBaseLogic::OnDispose();
  // Levels and rewards may have changed here, so the home page, if it is open, is told to update
  // its pass display.
  if (auto* home = framework::UIManager::GetActiveUI<MainPanelRef>(framework::UIType::主页界面)) {
    if (home->logic) home->logic->UpPass();
  }
}

}  // namespace lobby
