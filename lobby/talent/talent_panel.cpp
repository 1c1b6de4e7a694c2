/*
 * Builds the talent tree from pooled nodes and lines, and opens an info box between its rows.
 * SetData empties the containers and starts BuildTree, which waits for the end of the frame, makes
 * the nodes, then the lines between them, and finishes by choosing tab 0. The nodes by talent id,
 * the lines, the selection and the spacing are shared by the later steps. UpTalentPos derives
 * positions from them and from the box's current height, so ChangeShow, Select and the growth
 * timer set the selection or height first and call it afterwards.
 */
#include "lobby/talent/talent_panel.h"

#include "battle/level/battle_tools.h"
#include "data/tables/config_handle.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/templates/serialized_field.h"
#include "framework/pool/object_pool.h"
#include "framework/tasks/async_task.h"
#include "framework/time/timer.h"
#include "lobby/talent/talent_layout.h"
#include "ui/base/ui_pair.h"
#include "ui/common/tool_controler.h"

namespace lobby {

VESK_REGISTER_TYPE_WITH(TalentPanelRef, ui::UIBaseRef, [](auto& b) {
  engine::SerializeField(b, "con", &TalentPanelRef::con);
  engine::SerializeField(b, "con2", &TalentPanelRef::con2);
  engine::SerializeField(b, "changeButtonList", &TalentPanelRef::changeButtonList);
  engine::SerializeField(b, "redPointList", &TalentPanelRef::redPointList);
  engine::SerializeField(b, "infoP", &TalentPanelRef::infoP);
});
VESK_REGISTER_TYPE(TalentPanelLogic, ui::UIBaseLogic);
UI_LOGIC_START(TalentPanelLogic);

namespace layout = talent_layout;

namespace {

constexpr float kBoxHeight = 370;
constexpr float kGrowSeconds = 0.1f;
// Children of a node container that a rebuild keeps (its line container).
constexpr const char* kKeptChild = "连线";

engine::RectTransform* RectOf(engine::Component* c) {
  return c ? c->GetComponent<engine::RectTransform>() : nullptr;
}

// Line ends are measured in these local positions but applied as anchored positions under con2, so
// the node and line containers have to stay aligned with each other.
engine::Vector2 Local(TalentPanelItemRef* node) {
  const engine::Vector3 p = node->transform()->localPosition();
  return {p.x, p.y};
}

// CreatTalent refuses rows that fail this test, which is why code working on existing nodes reads
// pos[0] (column) and pos[1] (row) without checking again.
bool HasCell(const data::Table::TalentDefine& row) { return row.pos.size() >= 2; }

// A tab's scroll view: two levels above its node container.
engine::Transform* ScrollOf(engine::RectTransform* con) {
  engine::Transform* viewport = con ? con->parent() : nullptr;
  return viewport ? viewport->parent() : nullptr;
}

}  // namespace

void TalentPanelRef::OnCreate() {
  UIBaseRef::OnCreate();
  ui::BindLogic(this, logic);
}

void TalentPanelLogic::Start() {
  UIBaseLogic::Start();
  TalentPanelRef* view = viewRef.Get();
  if (!view) return;
  engine::Ref<TalentPanelLogic> self(this);
  // Each handler captures its own k by value. The tabs are wired here and not in SetData, which
  // may run again for a rebuild.
  for (int32_t k = 0; k < static_cast<int32_t>(view->changeButtonList.size()); ++k) {
    if (ui::UIButton* tab = view->changeButtonList[k].Get()) {
      tab->AddOnClickListener([self, k] { if (self) self->ChangeShow(k); }, true);
    }
  }
}

void TalentPanelLogic::SetData() {
  TalentPanelRef* view = viewRef.Get();
  if (!view) return;
  select = nullptr;
  // A timer still running from an open box would go on resizing it and moving nodes during the
  // rebuild.
  StopGrowing();
  for (const char* pool : {layout::kNodePool, layout::kStraightPool, layout::kLeftPool, layout::kRightPool}) {
    // CreatTalent and CreatLine give up when AlreadyOwnedPool is false for their pool, so all four
    // names used by the layout are checked before the build.
    battle::CheckPool(pool);
  }
  // The box waits under the page while the containers are emptied.
  if (TalentPanelInfoRef* info = view->infoP.Get()) {
    SetBoxHeight(0);
    if (engine::GameObject* arrow = info->jiantou.Get()) arrow->SetActive(false);
    // Select hangs the box under a tab's node container, where DestroyChild spares only
    // kKeptChild; left there, the box would go with the nodes.
    info->transform()->SetParent(view->transform(), false);
  }
  for (auto& c : view->con) {
    engine::RectTransform* rt = c.Get();
    if (!rt) continue;
    // Every tab shows while the tree is built: nodes made under a hidden tab would
    // get no logic. The build ends by choosing tab 0.
    if (engine::Transform* scroll = ScrollOf(rt)) scroll->gameObject()->SetActive(true);
    ui::ToolControler::DestroyChild(rt, "", kKeptChild);
    // CreatTalent only ever enlarges a container, so without this reset a shorter tree would keep
    // the old scroll height.
    rt->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, 0);
  }
  for (auto& c : view->con2) {
    if (engine::RectTransform* rt = c.Get()) {
      // Shown for the same reason as the tabs: CreatLine drops a line that has no logic.
      rt->gameObject()->SetActive(true);
      ui::ToolControler::DestroyChild(rt, "");
    }
  }
  allTalent.clear();
  allTalentLine.clear();
  // Not awaited: SetData returns while allTalent and allTalentLine are still empty, and the tree
  // appears once the frame has ended.
  BuildTree();
}

framework::Task<void> TalentPanelLogic::BuildTree() {
  // The container's width is read only after this wait, which gives the layout of a page just
  // opened time to settle.
  co_await framework::AsyncTask::WaitForEndOfFrame();
  TalentPanelRef* view = viewRef.Get();
  const auto& config = data::ConfigHandle::Config();
  if (!view || !config || view->con.empty() || !view->con[0]) co_return;
  // The first tab's width sets the spacing for all tabs, so their containers are expected to be
  // equally wide.
  interval = layout::Interval(view->con[0]->rect().width);
  // All nodes come before any line because a talent may be listed ahead of the one it depends on.
  for (const data::Table::TalentDefine& row : config->Talent) CreatTalent(row, interval);
  for (const data::Table::TalentDefine& row : config->Talent) {
    auto node = allTalent.find(row.id);
    if (node == allTalent.end() || !node->second) continue;
    for (int32_t id : row.unlockConditions) {
      auto rely = allTalent.find(id);
      if (rely == allTalent.end() || !rely->second) {
        engine::Debug::LogError("talent " + std::to_string(row.id) + " needs talent " + std::to_string(id) +
                                ", which has no node");
        // Only this line is left out; the talent keeps its node and its other lines.
        continue;
      }
      CreatLine(node->second.Get(), rely->second.Get(), row.container);
    }
  }
  UpRedPoint();
  ChangeShow(0);
}

void TalentPanelLogic::CreatTalent(const data::Table::TalentDefine& talentConfig, float spacing) {
  TalentPanelRef* view = viewRef.Get();
  const int32_t tab = talentConfig.container;
  // A rejected row never enters allTalent, so BuildTree also logs each talent that lists it as a
  // prerequisite.
  if (!view || tab < 0 || tab >= static_cast<int32_t>(view->con.size()) || !view->con[tab] || !HasCell(talentConfig)) {
    engine::Debug::LogError("talent " + std::to_string(talentConfig.id) + " has no place in the tree");
    return;
  }
  if (!framework::ObjectPool::AlreadyOwnedPool(layout::kNodePool)) return;
  engine::RectTransform* container = view->con[tab].Get();
  engine::GameObject* go = framework::ObjectPool::Pop(layout::kNodePool, container);
  auto* node = go ? go->GetComponent<TalentPanelItemRef>() : nullptr;
  engine::RectTransform* rt = RectOf(node);
  if (!node || !rt || !node->logic) return;
  // Clears the depth as well; the anchored position set next carries only x and y.
  rt->SetLocalPosition({0, 0, 0});
  const engine::Vector2 at = layout::NodePosition(talentConfig.pos[0], talentConfig.pos[1], spacing);
  rt->SetAnchoredPosition(at);
  node->logic->SetData(talentConfig);
  allTalent[talentConfig.id] = node;
  // Room below the lowest row for the info box.
  if (container->rect().height < spacing - at.y) {
    container->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, spacing - at.y + 510);
  }
}

// A line starts at the prerequisite's node and takes its size and turn from ShapeOf. Both nodes
// must already have been filled by CreatTalent, since the talent rows are read from their logic.
// It lies in the con2 entry of the talent that needs the prerequisite.
void TalentPanelLogic::CreatLine(TalentPanelItemRef* talentConfig, TalentPanelItemRef* relyTalentConfig,
                                 int32_t container) {
  TalentPanelRef* view = viewRef.Get();
  if (!view || !talentConfig || !relyTalentConfig || !talentConfig->logic || !relyTalentConfig->logic) return;
  if (container < 0 || container >= static_cast<int32_t>(view->con2.size()) || !view->con2[container]) return;
  const layout::LineShape shape = layout::ShapeOf(Local(talentConfig), Local(relyTalentConfig));
  if (!framework::ObjectPool::AlreadyOwnedPool(shape.pool)) return;
  engine::GameObject* go = framework::ObjectPool::Pop(shape.pool, view->con2[container].Get());
  auto* line = go ? go->GetComponent<TalentPanelLineRef>() : nullptr;
  engine::RectTransform* rt = RectOf(line);
  if (!line || !rt || !line->logic) return;
  rt->SetLocalPosition({0, 0, 0});
  rt->SetAnchoredPosition(Local(relyTalentConfig));
  rt->SetSizeDelta({shape.width, shape.height});
  rt->SetLocalEulerAngles({0, 0, shape.rotation});
  const data::Table::TalentDefine& talent = talentConfig->logic->data;
  const data::Table::TalentDefine& rely = relyTalentConfig->logic->data;
  line->logic->SetData(talent, rely);
  go->SetName(layout::LineName(talent.id, talent.pos[0], talent.pos[1], rely.pos[0], rely.pos[1]));
  allTalentLine.emplace_back(line);
}

// Positions are worked out afresh from the grid, never added to the previous ones, so calling this
// on every timer tick builds up no drift. With nothing selected the shift is 0 and the plain grid
// returns. Nodes of hidden tabs move too, but ChangeShow clears the selection and lays everything
// out again before another tab is used.
void TalentPanelLogic::UpTalentPos() {
  TalentPanelRef* view = viewRef.Get();
  if (!view) return;
  float shift = 0;
  int32_t selectedRow = 0;
  if (TalentPanelItemRef* chosen = select.Get(); chosen && chosen->logic) {
    selectedRow = chosen->logic->data.pos[1];
    if (TalentPanelInfoRef* info = view->infoP.Get(); info && info->obj) shift = info->obj->rect().height;
  }
  for (auto& [id, ref] : allTalent) {
    TalentPanelItemRef* node = ref.Get();
    engine::RectTransform* rt = RectOf(node);
    if (!rt || !node->logic) continue;
    const data::Table::TalentDefine& row = node->logic->data;
    engine::Vector2 at = layout::NodePosition(row.pos[0], row.pos[1], interval);
    // Only rows strictly below the selected one make room. With spacing 170, row 2 selected and
    // the box at 185, row 3 moves from -525 to -710, while row 2 stays put.
    if (select && row.pos[1] > selectedRow) at.y -= shift;
    rt->SetAnchoredPosition(at);
  }
  // Lines follow the nodes because their ends are read from the positions just set.
  for (auto& ref : allTalentLine) {
    TalentPanelLineRef* line = ref.Get();
    engine::RectTransform* rt = RectOf(line);
    if (!rt || !line->logic) continue;
    auto node = allTalent.find(line->logic->data.id);
    auto rely = allTalent.find(line->logic->relyData.id);
    if (node == allTalent.end() || rely == allTalent.end() || !node->second || !rely->second) continue;
    // The pool and rotation need no update: a shift moves whole rows downward, so nodes sharing a
    // row or a column still do, and left stays left.
    const layout::LineShape shape = layout::ShapeOf(Local(node->second.Get()), Local(rely->second.Get()));
    rt->SetSizeDelta({shape.width, shape.height});
    rt->SetAnchoredPosition(Local(rely->second.Get()));
  }
}

// An index outside the lists matches no entry, so it would hide every tab and leave every tab
// button enabled.
void TalentPanelLogic::ChangeShow(int32_t type) {
  TalentPanelRef* view = viewRef.Get();
  if (!view) return;
  for (int32_t i = 0; i < static_cast<int32_t>(view->con.size()); ++i) {
    if (engine::Transform* scroll = ScrollOf(view->con[i].Get())) scroll->gameObject()->SetActive(i == type);
  }
  for (int32_t i = 0; i < static_cast<int32_t>(view->con2.size()); ++i) {
    if (engine::RectTransform* c = view->con2[i].Get()) c->gameObject()->SetActive(i == type);
  }
  for (int32_t i = 0; i < static_cast<int32_t>(view->changeButtonList.size()); ++i) {
    ui::UIButton* tab = view->changeButtonList[i].Get();
    if (!tab) continue;
    // The second child of a tab button serves as its selected mark; buttons with fewer children go
    // without one.
    if (tab->transform()->childCount() > 1) tab->transform()->GetChild(1)->gameObject()->SetActive(i == type);
    tab->SetInteractable(i != type);
  }
  // Selection and box height are cleared before UpTalentPos at the end, which would otherwise keep
  // the lower rows pushed down.
  select = nullptr;
  StopGrowing();
  SetBoxHeight(0);
  if (TalentPanelInfoRef* info = view->infoP.Get()) {
    if (engine::GameObject* arrow = info->jiantou.Get()) arrow->SetActive(false);
  }
  UpTalentPos();
}

// Opens the info box under the node's row, or only changes its content if the box is already open
// on that row. A node in a different row or tab closes the old gap first and then lets a new one
// grow.
void TalentPanelLogic::Select(TalentPanelItemRef* node) {
  TalentPanelRef* view = viewRef.Get();
  TalentPanelInfoRef* info = view ? view->infoP.Get() : nullptr;
  if (!info || !info->logic || !node || !node->logic) return;
  const data::Table::TalentDefine& row = node->logic->data;
  auto showArrowAt = [&](TalentPanelItemRef* target) {
    engine::GameObject* arrow = info->jiantou.Get();
    if (!arrow) return;
    arrow->SetActive(true);
    // Only x follows the node, in world space, since arrow and node have different parents; the
    // arrow's height is kept.
    engine::Vector3 p = arrow->transform()->position();
    p.x = target->transform()->position().x;
    arrow->transform()->SetPosition(p);
  };
  TalentPanelItemRef* chosen = select.Get();
  // In the same tab and row the box is already in place, so it is not moved or regrown; a growth
  // still running simply continues. Clicking the selected node again also ends here.
  if (chosen && chosen->logic && chosen->logic->data.container == row.container &&
      chosen->logic->data.pos[1] == row.pos[1]) {
    select = node;
    info->logic->SetData(row);
    info->transform()->SetLocalScale({1, 1, 1});
    showArrowAt(node);
    return;
  }
  const int32_t tab = row.container;
  if (tab < 0 || tab >= static_cast<int32_t>(view->con.size()) || !view->con[tab]) return;
  info->transform()->SetParent(view->con[tab].Get(), false);
  // The box lies along the container's top; its body is placed under the row.
  if (engine::RectTransform* box = RectOf(info)) box->SetAnchoredPosition({0, 0});
  select = node;
  info->logic->SetData(row);
  info->transform()->SetLocalScale({1, 1, 1});
  StopGrowing();
  SetBoxHeight(0);
  // With the height at 0 this returns all rows to the grid before the node's y is read below.
  // Otherwise, going from an open box on row 2 to row 4 would read a y still lowered by up to 370.
  UpTalentPos();
  if (engine::RectTransform* body = info->obj.Get()) {
    engine::RectTransform* rt = RectOf(node);
    // At spacing 170 a node in row 2 has y -355, which puts the body at -485. The selected row
    // does not shift while the box grows, so this is set once.
    body->SetAnchoredPosition({0, (rt ? rt->anchoredPosition().y : 0) - 130});
  }
  showArrowAt(node);
  engine::Ref<TalentPanelLogic> self(this);
  growTimer_ = framework::Timer::Add(
      kGrowSeconds, framework::TimerType::Scaled, 0,
      [self](double left) {
        if (!self) return;
        // The time left counts down: 0.05 of the 0.1 seconds gives 185, and 0 gives the full 370.
        self->SetBoxHeight(kBoxHeight * (1 - static_cast<float>(left) / kGrowSeconds));
        // Moves the lower rows along with the box on each tick, so they do not overlap it as it
        // grows.
        self->UpTalentPos();
      },
      nullptr, this);
}

// UpTalentPos reads this height back from the body as its shift, so a change here shows in the
// tree only after the next UpTalentPos.
void TalentPanelLogic::SetBoxHeight(float height) {
  TalentPanelRef* view = viewRef.Get();
  TalentPanelInfoRef* info = view ? view->infoP.Get() : nullptr;
  if (engine::RectTransform* body = info ? info->obj.Get() : nullptr) {
    body->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, height);
  }
}

void TalentPanelLogic::StopGrowing() {
  // A box reopened or closed mid-growth must not be grown by the old timer.
  if (growTimer_ != 0) framework::Timer::Cancel(growTimer_);
  // 0 stands for no timer, so calling this again cancels nothing.
  growTimer_ = 0;
}

// Redraws nodes and lines by passing each its own stored rows again, so that they pick up changed
// progress. Positions, selection and the info box are left alone.
void TalentPanelLogic::UpTalent() {
  for (auto& [id, ref] : allTalent) {
    if (TalentPanelItemRef* node = ref.Get(); node && node->logic) node->logic->SetData(node->logic->data);
  }
  for (auto& ref : allTalentLine) {
    if (TalentPanelLineRef* line = ref.Get(); line && line->logic) {
      line->logic->SetData(line->logic->data, line->logic->relyData);
    }
  }
}

// A dot's index in redPointList is matched against the talent's container number, so the dots must
// be in the same order as the tabs. One affordable talent is enough to light a tab, and a tab
// without talents stays dark.
void TalentPanelLogic::UpRedPoint() {
  TalentPanelRef* view = viewRef.Get();
  const auto& config = data::ConfigHandle::Config();
  if (!view || !config) return;
  for (int32_t k = 0; k < static_cast<int32_t>(view->redPointList.size()); ++k) {
    engine::GameObject* dot = view->redPointList[k].Get();
    if (!dot) continue;
    bool lit = false;
    for (const data::Table::TalentDefine& row : config->Talent) {
      if (row.container == k && TalentAffordable(row.id)) {
        lit = true;
        break;
      }
    }
    dot->SetActive(lit);
  }
}

void TalentPanelLogic::OnClose() {
  // Stopped before Dispose so that no growth tick reaches a page being taken down.
  StopGrowing();
  if (TalentPanelRef* view = viewRef.Get()) view->Dispose();
}

}  // namespace lobby
