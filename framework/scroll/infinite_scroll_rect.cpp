#include "framework/scroll/infinite_scroll_rect.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/log.h"
#include "engine/ui/rect_transform.h"
#include "framework/core/identification.h"
#include "framework/tasks/async_task.h"

namespace framework {

VESK_REGISTER_TYPE(InfiniteScrollRectUIRef, engine::Script);
VESK_REGISTER_TYPE(InfiniteScrollRect, WorkBehaviour);

namespace {

// Float to int with NaN and out-of-range values made harmless: a degenerate view
// (a cell wider than it, no data) must never reach an undefined conversion.
int32_t ToInt(float v) {
  if (!std::isfinite(v)) return 0;
  if (v >= static_cast<float>(INT32_MAX)) return INT32_MAX;
  if (v <= static_cast<float>(INT32_MIN)) return INT32_MIN;
  return static_cast<int32_t>(v);
}
float SafeDiv(float a, float b) {
  float q = a / b;
  return std::isfinite(q) ? q : 0.0f;
}
engine::RectTransform* RectOf(engine::GameObject* go) {
  return go ? dynamic_cast<engine::RectTransform*>(go->transform()) : nullptr;
}

}  // namespace

void ScrollCellPool::Prefill(int minSize) {
  while (static_cast<int>(idle.size()) < minSize && make) {
    engine::GameObject* cell = make();
    if (!cell) return;
    ++created;
    cell->SetActive(false);
    idle.emplace_back(cell);
  }
}

engine::GameObject* ScrollCellPool::Pop(engine::Transform* parent) {
  engine::GameObject* cell = nullptr;
  while (!cell && !idle.empty()) {
    cell = idle.back().Get();
    idle.pop_back();
  }
  if (!cell && make) {
    cell = make();
    if (cell) ++created;
  }
  if (!cell) return nullptr;
  cell->transform()->SetParent(parent, false);
  cell->SetActive(true);
  return cell;
}

void ScrollCellPool::Push(engine::GameObject* cell) {
  if (!cell) return;
  if (static_cast<int>(idle.size()) >= maxSize) {
    engine::Object::Destroy(cell);
    return;
  }
  cell->SetActive(false);
  idle.emplace_back(cell);
}

void ScrollCellPool::Clear() {
  for (auto& r : idle) {
    if (engine::GameObject* g = r.Get()) engine::Object::Destroy(g);
  }
  idle.clear();
}

std::function<engine::GameObject*(InfiniteScrollRect*, const std::string&)> InfiniteScrollRect::loadCell;

void InfiniteScrollRectUIRef::OnCreate() {
  UIBehaviour::OnCreate();
  scrollRect = GetComponent<engine::ScrollRect>();
  if (!infiniteScroll) infiniteScroll = AddComponent<InfiniteScrollRect>(this);
  while (!preAddAction.empty()) {
    infiniteScroll->OnValueChange.push_back(std::move(preAddAction.front()));
    preAddAction.pop_front();
  }
}

Task<void> InfiniteScrollRectUIRef::Init(int32_t count) {
  co_await AsyncTask::WaitForEndOfFrame();
  engine::Rect r{};
  if (auto* rt = RectOf(gameObject())) r = rt->rect();
  Init(count, r.width, r.height);
}

void InfiniteScrollRectUIRef::Init(int32_t count, float w, float h) {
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

void InfiniteScrollRect::Init(int32_t count) {
  dataCount = std::max(0, count);
  CalculateLayout();
  anchorMin = anchorMax = {0, 1};
  if (ui->axis == Axis::Vertical) {
    float offset = 0;
    float w = ui->width;
    if (ui->anchor == 2) {
      offset = ui->spacing.x + w - (itemWidth + ui->spacing.x) * column;
    } else if (ui->anchor == 1) {
      offset = (w - ((itemWidth + ui->spacing.x) * column - ui->spacing.x)) / 2;
    }
    startPos = {offset + itemHalfWidth + ui->margin.left, -itemHalfHeight - ui->margin.top};
    for (int32_t line = 0; line < visibleRow + ui->overflow; ++line) UpdateColumn(0, visibleRow + ui->overflow, line);
  } else {
    startPos = {itemHalfWidth + ui->margin.left, -itemHalfHeight - ui->margin.top};
    for (int32_t line = 0; line < visibleColumn + ui->overflow; ++line) UpdateRow(0, visibleColumn + ui->overflow, line);
  }
  lastStart = 0;
  lastEnd = VisibleLines() + ui->overflow;
}

int32_t InfiniteScrollRect::VisibleLines() const { return ui->axis == Axis::Vertical ? visibleRow : visibleColumn; }

void InfiniteScrollRect::CalculateLayout() {
  if (poolName.empty()) {
    poolName = std::to_string(Identification::Generate());
  } else {
    for (auto& [index, cell] : visibleObjs) {
      if (engine::GameObject* g = cell.gameObject.Get()) engine::Object::Destroy(g);
    }
    visibleObjs.clear();
    pool.Clear();
  }
  // The template's rectangle is that of a first cell, which then waits in the pool.
  pool.make = [this] { return loadCell ? loadCell(this, ui->childItem) : nullptr; };
  itemWidth = itemHeight = 0;
  if (engine::GameObject* probe = pool.Pop(nullptr)) {
    if (auto* rt = RectOf(probe)) {
      itemWidth = rt->rect().width;
      itemHeight = rt->rect().height;
    }
    pool.maxSize = 1;
    pool.Push(probe);
  }
  itemHalfWidth = itemWidth / 2;
  itemHalfHeight = itemHeight / 2;
  const Margin& m = ui->margin;
  const engine::Vector2 sp = ui->spacing;
  engine::ScrollRect* view = ui->scrollRect;
  // The old listeners go first, so that placing the view runs no stale layout.
  if (view) view->onValueChanged.RemoveAllListeners();
  engine::RectTransform* content = view ? view->content() : nullptr;
  int32_t perLine = 0, visible = 0;
  if (ui->axis == Axis::Vertical) {
    if (view) {
      view->vertical = true;
      view->horizontal = false;
    }
    column = std::max(0, ToInt(SafeDiv(ui->width - (m.left + m.right), itemWidth + sp.x)));
    // A view narrower than one cell holds no line: nothing is laid out.
    totalRow = column > 0 ? ToInt(std::ceil(static_cast<float>(dataCount) / column)) : 0;
    totalHeight = m.bottom + m.top + (itemHeight + sp.y) * totalRow - sp.y;
    if (content) {  // anchored first: size and position are set on the final geometry
      content->SetAnchorMin({0, 1});
      content->SetAnchorMax({1, 1});
      content->SetPivot({0, 1});
    }
    if (content) content->SetInsetAndSizeFromParentEdge(engine::RectTransform::Edge::Top, 0, totalHeight);
    topPercent = SafeDiv(m.top, totalHeight);
    bottomPercent = SafeDiv(totalHeight, (itemHeight + sp.y) * totalRow - sp.y);
    bool bottomUp = ui->direction == Direction::BottomToTop;
    if (view) view->SetNormalizedPosition({view->normalizedPosition().x, bottomUp ? 0.0f : 1.0f});
    visibleRow = std::max(0, ToInt(std::ceil(SafeDiv(ui->height - (bottomUp ? m.bottom : m.top), itemHeight + sp.y))));
    perLine = column;
    visible = visibleRow;
  } else {
    if (view) {
      view->vertical = false;
      view->horizontal = true;
    }
    row = std::max(0, ToInt(SafeDiv(ui->height - (m.top + m.bottom), itemHeight + sp.y)));
    totalColumn = row > 0 ? ToInt(std::ceil(static_cast<float>(dataCount) / row)) : 0;
    totalWidth = m.right + m.left + (itemWidth + sp.x) * totalColumn - sp.x;
    if (content) {  // anchored first: size and position are set on the final geometry
      content->SetAnchorMin({0, 0});
      content->SetAnchorMax({0, 1});
      content->SetPivot({0, 1});
    }
    if (content) content->SetInsetAndSizeFromParentEdge(engine::RectTransform::Edge::Left, 0, totalWidth);
    leftPercent = SafeDiv(m.left, totalWidth);
    rightPercent = SafeDiv(totalWidth, (itemWidth + sp.x) * totalColumn - sp.x);
    bool rightToLeft = ui->direction == Direction::RightToLeft;
    if (view) view->SetNormalizedPosition({rightToLeft ? 1.0f : 0.0f, view->normalizedPosition().y});
    visibleColumn = std::max(0, ToInt(std::ceil(SafeDiv(ui->width - (rightToLeft ? m.right : m.left), itemWidth + sp.x))));
    perLine = row;
    visible = visibleColumn;
  }
  int minSize = perLine * (visible + ui->overflow);
  pool.maxSize = minSize + perLine;
  pool.Prefill(minSize);
  if (view) {
    engine::Ref<InfiniteScrollRect> self(this);
    view->onValueChanged.AddListener([self](engine::Vector2 p) {
      if (InfiniteScrollRect* s = self.Get()) s->ValueChange(p);
    });
  }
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
  visibleObjs.erase(it);
  if (cell.handle && cell.gameObject) cell.handle->Invisible(index);
  pool.Push(cell.gameObject.Get());
}

void InfiniteScrollRect::Line(bool vertical, int32_t start, int32_t end, int32_t lineValue) {
  const int32_t perLine = vertical ? column : row;
  const int32_t total = vertical ? totalRow : totalColumn;
  if (perLine < 1) return;
  const bool wanted = start <= lineValue && lineValue < std::min(end, total);
  const bool reversed = vertical ? ui->direction == Direction::BottomToTop : ui->direction == Direction::RightToLeft;
  const int64_t first = static_cast<int64_t>(perLine) * (reversed ? (total - 1 - lineValue) : lineValue);
  const int64_t last = std::min<int64_t>(dataCount, first + perLine);
  engine::ScrollRect* view = ui->scrollRect;
  engine::Transform* parent = view && view->content() ? view->content() : nullptr;
  for (int64_t i = std::max<int64_t>(first, 0); i < last; ++i) {
    const auto index = static_cast<int32_t>(i);
    const bool shown = visibleObjs.count(index) != 0;
    if (shown && !wanted) {
      Hide(index);
    } else if (!shown && wanted) {
      engine::GameObject* go = pool.Pop(parent);
      if (!go) continue;
      const auto k = static_cast<float>(i - first);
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
      visibleObjs[index] = cell;
      if (cell.handle) cell.handle->Visible(index);
    }
  }
}

void InfiniteScrollRect::Reline(bool vertical, int32_t lineValue) {
  const int32_t perLine = vertical ? column : row;
  const int32_t total = vertical ? totalRow : totalColumn;
  if (perLine < 1) return;
  const bool reversed = vertical ? ui->direction == Direction::BottomToTop : ui->direction == Direction::RightToLeft;
  const int64_t first = static_cast<int64_t>(perLine) * (reversed ? (total - 1 - lineValue) : lineValue);
  for (int64_t i = std::max<int64_t>(first, 0); i < first + perLine; ++i) {
    const auto index = static_cast<int32_t>(i);
    auto it = visibleObjs.find(index);
    if (it == visibleObjs.end()) continue;
    if (lineValue >= total) {
      Hide(index);
    } else if (it->second.handle && it->second.gameObject) {
      it->second.handle->Visible(index);
    }
  }
}

void InfiniteScrollRect::RefreshColumn(int32_t, int32_t, int32_t rowValue) { Reline(true, rowValue); }
void InfiniteScrollRect::RefreshRow(int32_t, int32_t, int32_t columnValue) { Reline(false, columnValue); }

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
  auto handlers = OnValueChange;
  for (auto& h : handlers) {
    if (h) h(p);
  }
}

void InfiniteScrollRect::UpdateY(float y) {
  float f = std::clamp(SafeDiv((1 - y) * bottomPercent - topPercent, 1.0f), 0.0f, 1.0f) *
            static_cast<float>(totalRow - visibleRow);
  int32_t startRow = std::max(0, ToInt(std::floor(f)));
  int32_t endRow = startRow + visibleRow + ui->overflow;
  for (int32_t line = lastStart; line < lastEnd; ++line) UpdateColumn(startRow, endRow, line);
  for (int32_t line = startRow; line < endRow; ++line) UpdateColumn(startRow, endRow, line);
  lastStart = startRow;
  lastEnd = endRow;
}

void InfiniteScrollRect::UpdateX(float x) {
  float f = std::clamp(SafeDiv(x * rightPercent - leftPercent, 1.0f), 0.0f, 1.0f) *
            static_cast<float>(totalColumn - visibleColumn);
  int32_t startColumn = std::max(0, ToInt(std::floor(f)));
  int32_t endColumn = startColumn + visibleColumn + ui->overflow;
  for (int32_t line = lastStart; line < lastEnd; ++line) UpdateRow(startColumn, endColumn, line);
  for (int32_t line = startColumn; line < endColumn; ++line) UpdateRow(startColumn, endColumn, line);
  lastStart = startColumn;
  lastEnd = endColumn;
}

void InfiniteScrollRect::MoveTo(int32_t index) {
  if (index < 0 || index >= dataCount) return;
  engine::ScrollRect* view = ui->scrollRect;
  if (ui->axis == Axis::Vertical) {
    if (column < 1) return;
    int32_t line = index / column;
    int32_t half = visibleRow / 2;
    // Data that fits in the view does not scroll: the term is 0 there.
    float term = totalRow > visibleRow ? static_cast<float>(line - half) / static_cast<float>(totalRow - visibleRow) : 0;
    float y = 1 - std::clamp(SafeDiv(topPercent + term, bottomPercent), 0.0f, 1.0f);
    if (view) view->SetNormalizedPosition({view->normalizedPosition().x, y});
    UpdateY(y);
  } else {
    if (row < 1) return;
    int32_t line = index / row;
    int32_t half = visibleColumn / 2;
    float term =
        totalColumn > visibleColumn ? static_cast<float>(line - half) / static_cast<float>(totalColumn - visibleColumn) : 0;
    float x = std::clamp(SafeDiv(leftPercent + term, rightPercent), 0.0f, 1.0f);
    if (view) view->SetNormalizedPosition({x, view->normalizedPosition().y});
    UpdateX(x);
  }
}

void InfiniteScrollRect::OnDispose() {
  for (auto& [index, cell] : visibleObjs) {
    if (engine::GameObject* g = cell.gameObject.Get()) engine::Object::Destroy(g);
  }
  visibleObjs.clear();
  pool.Clear();
}

}  // namespace framework
