/*
 * Shows a long list with only enough cells for the visible lines. InfiniteScrollRectUIRef holds
 * the settings and the view size and forwards calls to InfiniteScrollRect, which does the work.
 * Init measures the cell template, sizes the content, creates a cell pool and fills the first
 * lines; after that, scroll events pass through ValueChange to Scroll, which moves the window of
 * lines from lastStart to lastEnd. Line then takes cells from the pool or returns them, and
 * visibleObjs maps each data index to its live cell.
 */
#include "framework/scroll/infinite_scroll_rect.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/log.h"
#include "engine/render/field_helpers.h"
#include "engine/templates/template.h"
#include "engine/ui/rect_transform.h"
#include "framework/assets/assets_manager.h"
#include "framework/core/identification.h"
#include "framework/pool/object_pool.h"
#include "framework/tasks/async_task.h"

namespace framework {

// The list's settings in a template; "margin" is [left, right, top, bottom].
VESK_REGISTER_TYPE_WITH(InfiniteScrollRectUIRef, UIBehaviour, [](auto& b) {
  using U = InfiniteScrollRectUIRef;
  engine::SerializeField(b, "childItem", &U::childItem);
  engine::SerializeField(b, "axis", &U::axis);
  engine::SerializeField(b, "direction", &U::direction);
  engine::SerializeField(b, "anchor", &U::anchor);
  engine::SerializeField(b, "spacing", &U::spacing);
  engine::SerializeField(b, "overflow", &U::overflow);
  // The margin travels as one vector, so the getter and the setter must keep the same order.
  engine::FieldProperty<engine::Vector4>(
      b, "margin", [](const U& u) { return engine::Vector4(u.margin.left, u.margin.right, u.margin.top, u.margin.bottom); },
      [](U& u, const engine::Vector4& v) { u.margin = Margin{v.x, v.y, v.z, v.w}; });
});
VESK_REGISTER_TYPE(InfiniteScrollRect, WorkBehaviour);

namespace {

// Float to int with NaN and out-of-range values made harmless: a degenerate view
// (a cell wider than it, no data) must never reach an undefined conversion.
int32_t ToInt(float v) {
  // Infinity gives 0 as well, not one of the limits.
  if (!std::isfinite(v)) return 0;
  // INT32_MAX has no exact float and rounds up to 2147483648, which would overflow the cast; hence
  // >= and not >.
  if (v >= static_cast<float>(INT32_MAX)) return INT32_MAX;
  if (v <= static_cast<float>(INT32_MIN)) return INT32_MIN;
  return static_cast<int32_t>(v);
}
// Division by zero gives 0, so an empty list or a cell of no size yields plain zeros further on.
float SafeDiv(float a, float b) {
  float q = a / b;
  return std::isfinite(q) ? q : 0.0f;
}
engine::RectTransform* RectOf(engine::GameObject* go) {
  return go ? dynamic_cast<engine::RectTransform*>(go->transform()) : nullptr;
}
// The rectangle of a template's root: a root rectangle is its size, the default
// size when the template does not set it; no rectangle at all is 0 by 0.
engine::Vector2 TemplateSize(const engine::Template& t) {
  using nlohmann::json;
  const json& root = t.root();
  auto tr = root.is_object() ? root.find("transform") : root.end();
  if (tr == root.end() || !tr->is_object()) return {0, 0};
  auto type = tr->find("type");
  if (type == tr->end() || *type != "RectTransform") return {0, 0};
  engine::Vector2 size{100, 100};  // a rectangle's own default
  auto fields = tr->find("fields");
  if (fields == tr->end() || !fields->is_object()) return size;
  auto sd = fields->find("sizeDelta");
  // Anything but two leading numbers keeps the default of 100 by 100.
  if (sd != fields->end() && sd->is_array() && sd->size() >= 2 && (*sd)[0].is_number() && (*sd)[1].is_number()) {
    size = {(*sd)[0].get<float>(), (*sd)[1].get<float>()};
  }
  return size;
}

}  // namespace

void InfiniteScrollRectUIRef::OnCreate() {
  UIBehaviour::OnCreate();
  scrollRect = GetComponent<engine::ScrollRect>();
  if (!infiniteScroll) infiniteScroll = AddComponent<InfiniteScrollRect>(this);
  // Handlers added before the list component existed move over in the order they came.
  while (!preAddAction.empty()) {
    infiniteScroll->OnValueChange.push_back(std::move(preAddAction.front()));
    preAddAction.pop_front();
  }
}

Task<void> InfiniteScrollRectUIRef::Init(int32_t count) {
  // The rectangle is measured after the frame ends, so size changes made during this frame count.
  co_await AsyncTask::WaitForEndOfFrame();
  engine::Rect r{};
  if (auto* rt = RectOf(gameObject())) r = rt->rect();
  Init(count, r.width, r.height);
}

void InfiniteScrollRectUIRef::Init(int32_t count, float w, float h) {
  // Stored before the inner Init, whose layout reads width and height from here. The warning does
  // not stop the call: a view with no room across gets no cells per line and shows nothing.
  width = w;
  height = h;
  if (w <= 0 || h <= 0) engine::Debug::LogWarning("矩形宽高异常");
  if (infiniteScroll) infiniteScroll->Init(count);
}

void InfiniteScrollRectUIRef::Refresh() {
  if (infiniteScroll) infiniteScroll->Refresh();
}

void InfiniteScrollRectUIRef::MoveTo(int32_t index) {
  if (infiniteScroll) infiniteScroll->MoveTo(index);
}

void InfiniteScrollRectUIRef::AddOnValueChange(OnValueChangeEvent handler) {
  if (IsNull(infiniteScroll)) {
    preAddAction.push_back(std::move(handler));
    return;
  }
  infiniteScroll->OnValueChange.push_back(std::move(handler));
}

// Starts the list over for a new count, and a negative count is taken as 0. This has to run before
// Refresh, MoveTo or scrolling can have an effect.
void InfiniteScrollRect::Init(int32_t count) {
  dataCount = std::max(0, count);
  CalculateLayout();
  anchorMin = anchorMax = {0, 1};
  const bool vertical = ui->axis == Axis::Vertical;
  float offset = 0;
  if (vertical && ui->anchor == 2) {
    // Right alignment. A width of 320 with cells of 100, spacing 10 and no margins has 2 columns
    // and an offset of 10 + 320 - 220 = 110: the cells span 110 to 210 and 220 to 320.
    offset = ui->spacing.x + ui->width - (itemWidth + ui->spacing.x) * column;
  } else if (vertical && ui->anchor == 1) {
    // Centring leaves out the gap after the last column: (320 - 210) / 2 gives 55 on both sides.
    offset = (ui->width - ((itemWidth + ui->spacing.x) * column - ui->spacing.x)) / 2;
  }
  // The centre of the first cell, measured from the top left corner of the content; y grows
  // upwards, so going down is negative.
  startPos = {offset + itemHalfWidth + ui->margin.left, -itemHalfHeight - ui->margin.top};
  const int32_t end = (vertical ? visibleRow : visibleColumn) + ui->overflow;
  for (int32_t line = 0; line < end; ++line) Line(vertical, 0, end, line);
  // Recorded before the update below, because Scroll hides cells by walking the previous window.
  lastStart = 0;
  lastEnd = end;
  // Our scroll view reports the move to the far end made by the layout at once,
  // before the list listens: the lines for that position are laid out here.
  if (engine::ScrollRect* view = ui->scrollRect) {
    const engine::Vector2 p = view->normalizedPosition();
    if (vertical) {
      UpdateY(p.y);
    } else {
      UpdateX(p.x);
    }
  }
}

// Gives rows and columns one set of names, so layout and scrolling are written once. In a vertical
// list a line is a row and the column count is its cells per line; a horizontal list swaps the
// two.
InfiniteScrollRect::Lines InfiniteScrollRect::LinesOf(bool vertical) {
  if (vertical) {
    return {column, visibleRow, totalRow, topPercent, bottomPercent, totalHeight,
            ui->direction == Direction::BottomToTop};
  }
  return {row, visibleColumn, totalColumn, leftPercent, rightPercent, totalWidth,
          ui->direction == Direction::RightToLeft};
}

void InfiniteScrollRect::RemovePool() {
  if (!poolName.empty()) ObjectPool::RemovePool(poolName);
}

void InfiniteScrollRect::CalculateLayout() {
  if (poolName.empty()) {
    // A generated name gives each list its own pool, even when two lists use the same template.
    poolName = std::to_string(Identification::Generate());
  } else {
    // Cleared before the pool goes, since the entries refer to cells that are destroyed with it.
    // Their handlers get no Invisible call.
    visibleObjs.clear();
    RemovePool();  // destroys the cells of the last layout
  }
  const engine::Template* cell = nullptr;
  try {
    cell = AssetsManager::GetAsset<engine::Template>(this, ui->childItem);
  } catch (const AssetsException& e) {
    engine::Debug::LogError(std::string("InfiniteScrollRect: ") + e.what());
  }
  if (!cell) engine::Debug::LogError("InfiniteScrollRect: no cell template " + ui->childItem);
  const engine::Vector2 size = cell ? TemplateSize(*cell) : engine::Vector2{0, 0};
  itemWidth = size.x;
  itemHeight = size.y;
  itemHalfWidth = itemWidth / 2;
  itemHalfHeight = itemHeight / 2;
  const bool vertical = ui->axis == Axis::Vertical;
  // Comes before the pool is made, which needs the cells per line and the visible lines worked out
  // here.
  Layout(vertical);
  const Lines l = LinesOf(vertical);
  // Without a template no cell can be made: the list stays empty.
  if (cell) {
    // Enough cells for a full window: 3 per line with 4 visible lines and 1 overflow line make 15,
    // and the upper figure allows one line more, 18.
    const int minSize = l.perLine * (l.visible + ui->overflow);
    ObjectPool::CreatePool(poolName, cell, minSize, minSize + l.perLine, false);
  }
  if (engine::ScrollRect* view = ui->scrollRect) {
    engine::Ref<InfiniteScrollRect> self(this);
    view->onValueChanged.AddListener([self](engine::Vector2 p) {
      // The listener asks its reference at each event, so an event that arrives after the list has
      // gone does nothing.
      if (InfiniteScrollRect* s = self.Get()) s->ValueChange(p);
    });
  }
}

void InfiniteScrollRect::Layout(bool vertical) {
  const Margin& m = ui->margin;
  const engine::Vector2 sp = ui->spacing;
  // Along the lines (across the scroll axis) and along the scroll axis.
  const float crossRoom = vertical ? ui->width - (m.left + m.right) : ui->height - (m.top + m.bottom);
  const float crossStep = vertical ? itemWidth + sp.x : itemHeight + sp.y;
  const float lineStep = vertical ? itemHeight + sp.y : itemWidth + sp.x;
  const float lineGap = vertical ? sp.y : sp.x;
  const float nearMargin = vertical ? m.top : m.left;
  const float farMargin = vertical ? m.bottom : m.right;
  const float viewLength = vertical ? ui->height : ui->width;
  Lines l = LinesOf(vertical);
  engine::ScrollRect* view = ui->scrollRect;
  engine::RectTransform* content = view ? view->content() : nullptr;
  // Old listeners go first, so that placing the view runs no stale layout.
  if (view) {
    view->onValueChanged.RemoveAllListeners();
    view->vertical = vertical;
    view->horizontal = !vertical;
  }
  // Each cell counts with its spacing, and the fraction is dropped: 320 / 110 gives 2 cells.
  l.perLine = std::max(0, ToInt(SafeDiv(crossRoom, crossStep)));
  // A view narrower than one cell holds no line: nothing is laid out.
  l.total = l.perLine > 0 ? ToInt(std::ceil(static_cast<float>(dataCount) / static_cast<float>(l.perLine))) : 0;
  // The last line has no gap after it. Ten lines of 50 with spacing 10 and margins of 20 at both
  // ends make 40 + 600 - 10 = 630.
  l.totalSize = nearMargin + farMargin + lineStep * static_cast<float>(l.total) - lineGap;
  if (content) {  // anchored first: size and position are set on the final geometry
    content->SetAnchorMin(vertical ? engine::Vector2{0, 1} : engine::Vector2{0, 0});
    content->SetAnchorMax(vertical ? engine::Vector2{1, 1} : engine::Vector2{0, 1});
    content->SetPivot({0, 1});
    content->SetInsetAndSizeFromParentEdge(vertical ? engine::RectTransform::Edge::Top : engine::RectTransform::Edge::Left,
                                           0, l.totalSize);
  }
  // Both ratios let Scroll and MoveTo convert between bar progress and lines. In the example the
  // near one is 20 / 630, about 0.032, and the far one 630 / 590, about 1.068.
  l.nearPercent = SafeDiv(nearMargin, l.totalSize);
  l.farPercent = SafeDiv(l.totalSize, lineStep * static_cast<float>(l.total) - lineGap);
  if (view) {
    // The first line shows: the top of a top-down list, the left of a left-to-right one.
    const float start = vertical != l.reversed ? 1.0f : 0.0f;
    const engine::Vector2 p = view->normalizedPosition();
    view->SetNormalizedPosition(vertical ? engine::Vector2{p.x, start} : engine::Vector2{start, p.y});
  }
  // A partly visible line counts as a whole one: a view of 300 less a margin of 20, with steps of
  // 60, gives 4.67 and so 5 lines.
  l.visible = std::max(0, ToInt(std::ceil(SafeDiv(viewLength - (l.reversed ? farMargin : nearMargin), lineStep))));
}

void InfiniteScrollRect::UpdateColumn(int32_t startRow, int32_t endRow, int32_t rowValue) {
  Line(true, startRow, endRow, rowValue);
}

void InfiniteScrollRect::UpdateRow(int32_t startColumn, int32_t endColumn, int32_t columnValue) {
  Line(false, startColumn, endColumn, columnValue);
}

void InfiniteScrollRect::Hide(int32_t index) {
  auto it = visibleObjs.find(index);
  if (it == visibleObjs.end()) return;
  CellInfo cell = it->second;
  // Erased before the handler runs, so a handler that calls back into the list finds this index no
  // longer shown.
  visibleObjs.erase(it);
  if (cell.handle && cell.gameObject) cell.handle->Invisible(index);
  engine::GameObject* g = cell.gameObject.Get();
  if (!g) return;
  // A pool removed meanwhile (a scene change) no longer owns the cell.
  if (ObjectPool::FindBusy(g)) {
    ObjectPool::Push(g);
  } else {
    engine::Object::Destroy(g);
  }
}

// Brings one line into the state the window asks for. Cells already in that state are left alone,
// so a repeated call for the same window neither moves them nor calls Visible again.
void InfiniteScrollRect::Line(bool vertical, int32_t start, int32_t end, int32_t lineValue) {
  const Lines l = LinesOf(vertical);
  if (l.perLine < 1) return;
  const bool wanted = start <= lineValue && lineValue < std::min(end, l.total);
  const int64_t first = l.First(lineValue);
  // The last line may be partly filled: with 11 items and 3 per line, a line that starts at 9 ends
  // at 11 and has two cells. The 64-bit sums cannot overflow near the top of the index range.
  const int64_t last = std::min<int64_t>(dataCount, first + l.perLine);
  engine::ScrollRect* view = ui->scrollRect;
  engine::Transform* parent = view ? view->content() : nullptr;
  for (int64_t i = std::max<int64_t>(first, 0); i < last; ++i) {
    const auto index = static_cast<int32_t>(i);
    const bool shown = visibleObjs.count(index) != 0;
    if (shown && !wanted) {
      Hide(index);
    } else if (!shown && wanted) {
      if (!ObjectPool::defaultObj.count(poolName)) return;  // no template, or removed at a scene change
      engine::GameObject* go = ObjectPool::Pop(poolName, parent);
      const auto k = static_cast<float>(i - first);
      // k is the place within the line. With startPos (50, -25), cells of 100 by 50 and spacing
      // 10, place 1 of row 2 is at (160, -145).
      engine::Vector2 pos = vertical ? engine::Vector2{startPos.x + (itemWidth + ui->spacing.x) * k,
                                                       startPos.y - (itemHeight + ui->spacing.y) * lineValue}
                                     : engine::Vector2{startPos.x + (itemWidth + ui->spacing.x) * lineValue,
                                                       startPos.y - (itemHeight + ui->spacing.y) * k};
      if (auto* rt = RectOf(go)) {
        rt->SetAnchorMin(anchorMin);
        rt->SetAnchorMax(anchorMax);
        rt->SetAnchoredPosition3D({pos.x, pos.y, 0});
      } else {
        go->transform()->SetLocalPosition({pos.x, pos.y, 0});
      }
      CellInfo cell{go, go->GetComponent<IInfiniteScrollHandle>()};
      // Stored before Visible is called, so a handler that calls back into the list finds its
      // cell.
      visibleObjs[index] = cell;
      if (cell.handle) cell.handle->Visible(index);
    }
  }
}

// Refreshes a line in place: shown cells keep their position and get Visible again to take up new
// data, and nothing is fetched from the pool.
void InfiniteScrollRect::Reline(bool vertical, int32_t lineValue) {
  const Lines l = LinesOf(vertical);
  if (l.perLine < 1) return;
  const int64_t first = l.First(lineValue), last = first + l.perLine;
  const bool gone = lineValue >= l.total;  // no data reaches this line
  for (int64_t i = std::max<int64_t>(first, 0); i < last; ++i) {
    const auto index = static_cast<int32_t>(i);
    // Looked up afresh on each turn, because Hide erases entries from the map.
    auto it = visibleObjs.find(index);
    if (it == visibleObjs.end()) continue;
    if (gone) {
      Hide(index);
    } else if (it->second.handle && it->second.gameObject) {
      it->second.handle->Visible(index);
    }
  }
}

void InfiniteScrollRect::RefreshColumn(int32_t, int32_t, int32_t rowValue) { Reline(true, rowValue); }
void InfiniteScrollRect::RefreshRow(int32_t, int32_t, int32_t columnValue) { Reline(false, columnValue); }

// Covers only the window of the last scroll; other items get their data through Visible when they
// scroll in. It takes no new count, which needs Init.
void InfiniteScrollRect::Refresh() {
  for (int32_t line = lastStart; line < lastEnd; ++line) {
    if (ui->axis == Axis::Vertical) {
      RefreshColumn(lastStart, lastEnd, line);
    } else {
      RefreshRow(lastStart, lastEnd, line);
    }
  }
}

void InfiniteScrollRect::ValueChange(engine::Vector2 p) {
  if (ui->axis == Axis::Vertical) {
    UpdateY(p.y);
  } else {
    UpdateX(p.x);
  }
  // Works on a copy, so a handler may add or remove handlers while the loop runs. The cells are
  // already updated when the handlers are called.
  auto handlers = OnValueChange;
  for (auto& h : handlers) {
    if (h) h(p);
  }
}

void InfiniteScrollRect::Scroll(bool vertical, float progress) {
  const Lines l = LinesOf(vertical);
  // Takes the margins out of the progress and scales it to the lines that can scroll. With 10
  // lines, 5 visible and the ratios 0.032 and 1.068, a progress of 0.5 gives about 0.502 * 5 =
  // 2.51: start is 2 and, with an overflow of 1, end is 8. The division by 1 turns a non-finite
  // value into 0.
  const float f = std::clamp(SafeDiv(progress * l.farPercent - l.nearPercent, 1.0f), 0.0f, 1.0f) *
                  static_cast<float>(l.total - l.visible);
  // When the data fits in the view the factor above is zero or negative, and the start is held at
  // 0.
  const int32_t start = std::max(0, ToInt(std::floor(f)));
  const int32_t end = start + l.visible + ui->overflow;
  // The old window goes first, so cells that leave are back in the pool before the second loop
  // takes new ones.
  for (int32_t line = lastStart; line < lastEnd; ++line) Line(vertical, start, end, line);
  for (int32_t line = start; line < end; ++line) Line(vertical, start, end, line);
  lastStart = start;
  lastEnd = end;
}

// A normalised y of 1 is the top, so it is turned round to count progress from the first line
// down.
void InfiniteScrollRect::UpdateY(float y) { Scroll(true, 1 - y); }
void InfiniteScrollRect::UpdateX(float x) { Scroll(false, x); }

void InfiniteScrollRect::MoveTo(int32_t index) {
  // An empty list returns here for every index.
  if (index < 0 || index >= dataCount) return;
  const bool vertical = ui->axis == Axis::Vertical;
  const Lines l = LinesOf(vertical);
  if (l.perLine < 1) return;
  const int32_t line = index / l.perLine;
  const int32_t half = l.visible / 2;
  // Data that fits in the view does not scroll: the term is 0 there.
  const float term =
      l.total > l.visible ? static_cast<float>(line - half) / static_cast<float>(l.total - l.visible) : 0;
  // The inverse of the formula in Scroll. The clamp is needed because the first lines give a
  // negative term.
  const float progress = std::clamp(SafeDiv(l.nearPercent + term, l.farPercent), 0.0f, 1.0f);
  engine::ScrollRect* view = ui->scrollRect;
  if (vertical) {
    const float y = 1 - progress;
    if (view) view->SetNormalizedPosition({view->normalizedPosition().x, y});
    // Called directly as well, so the cells follow even without a view. If the view has already
    // reported the move, this repeats the same window and changes nothing.
    UpdateY(y);
  } else {
    if (view) view->SetNormalizedPosition({progress, view->normalizedPosition().y});
    UpdateX(progress);
  }
}

void InfiniteScrollRect::OnDispose() {
  // The entries go before the pool that destroys their cells; no Invisible call is made here.
  visibleObjs.clear();
  RemovePool();
}

}  // namespace framework
