#pragma once
// A recycling grid list on a scroll view: only the lines in view (plus a few spare)
// have cell objects; cells that leave the range go back to a private pool and the
// cell scripts are told which data index they show.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/scroll_rect.h"
#include "framework/core/component.h"
#include "framework/core/ui_behaviour.h"
#include "framework/tasks/task.h"

namespace framework {

class IInfiniteScrollHandle {
 public:
  virtual ~IInfiniteScrollHandle() = default;
  virtual void Invisible(int32_t index) = 0;
  virtual void Visible(int32_t index) = 0;
};

enum class Axis { Horizontal = 0, Vertical = 1 };
enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
struct Margin {
  float left = 0, right = 0, top = 0, bottom = 0;
};

class InfiniteScrollRect;

class InfiniteScrollRectUIRef : public UIBehaviour {
 public:
  using OnValueChangeEvent = std::function<void(engine::Vector2)>;

  std::string childItem;
  Axis axis = Axis::Vertical;
  Direction direction = Direction::TopToBottom;
  int anchor = 0;
  engine::Vector2 spacing{0, 0};
  Margin margin;
  int32_t overflow = 1;
  float width = 0, height = 0;
  engine::ScrollRect* scrollRect = nullptr;
  InfiniteScrollRect* infiniteScroll = nullptr;
  std::deque<OnValueChangeEvent> preAddAction;

  void OnCreate() override;
  // Measures the view at the end of the frame, then lays out.
  Task<void> Init(int32_t count);
  void Init(int32_t count, float width, float height);
  void Refresh();
  void MoveTo(int32_t index);
  void AddOnValueChange(OnValueChangeEvent handler);
};

class InfiniteScrollRect : public WorkBehaviour {
 public:
  struct CellInfo {
    engine::Ref<engine::GameObject> gameObject;
    IInfiniteScrollHandle* handle = nullptr;
  };

  explicit InfiniteScrollRect(InfiniteScrollRectUIRef* ui) : ui(ui) {}

  void Init(int32_t count);
  void CalculateLayout();
  void UpdateColumn(int32_t startRow, int32_t endRow, int32_t rowValue);
  void UpdateRow(int32_t startColumn, int32_t endColumn, int32_t columnValue);
  void RefreshColumn(int32_t startRow, int32_t endRow, int32_t rowValue);
  void RefreshRow(int32_t startColumn, int32_t endColumn, int32_t columnValue);
  void Refresh();
  void ValueChange(engine::Vector2 position);
  void UpdateY(float y);
  void UpdateX(float x);
  void MoveTo(int32_t index);
  void OnDispose() override;

  InfiniteScrollRectUIRef* ui;
  float itemWidth = 0, itemHeight = 0, itemHalfWidth = 0, itemHalfHeight = 0;
  int32_t column = 0, row = 0;
  int32_t visibleColumn = 0, visibleRow = 0;
  int32_t totalColumn = 0, totalRow = 0;
  float leftPercent = 0, rightPercent = 0, topPercent = 0, bottomPercent = 0;
  std::map<int32_t, CellInfo> visibleObjs;
  std::string poolName;
  int32_t dataCount = 0;
  float totalWidth = 0, totalHeight = 0;
  std::vector<InfiniteScrollRectUIRef::OnValueChangeEvent> OnValueChange;
  engine::Vector2 startPos{0, 0};
  engine::Vector2 anchorMin{0, 1}, anchorMax{0, 1};
  int32_t lastStart = 0, lastEnd = 0;

 private:
  // One axis's figures: a vertical list lays out rows of `column` cells, a
  // horizontal one columns of `row` cells; the rest mirrors.
  struct Lines {
    int32_t& perLine;
    int32_t& visible;
    int32_t& total;
    float& nearPercent;
    float& farPercent;
    float& totalSize;
    bool reversed;
    // The data index of the line's first cell.
    int64_t First(int32_t line) const { return static_cast<int64_t>(perLine) * (reversed ? total - 1 - line : line); }
  };
  Lines LinesOf(bool vertical);
  void Layout(bool vertical);
  void Line(bool vertical, int32_t start, int32_t end, int32_t lineValue);
  void Reline(bool vertical, int32_t lineValue);
  // Scrolls to `progress` along the axis (0 at the first line's end).
  void Scroll(bool vertical, float progress);
  void Hide(int32_t index);
  void RemovePool();
};

}  // namespace framework
