/*
 * CalculationSize totals two lists of rectangles, subtracts the second from the first on the
 * enabled axes, runs the listed operations and then applies padding and limits before writing the
 * size back. Awake has to settle which rectangle is written before Start or LateUpdate triggers
 * that work. The codec at the end stores the operations as an array, since their order affects the
 * result.
 */
#include "ui/widgets/auto_calculation_size.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/templates/serialized_field.h"
#include "engine/ui/text.h"

namespace ui {

VESK_REGISTER_TYPE_WITH(AutoCalculationSize, engine::Script, [](auto& b) {
  engine::SerializeField(b, "calculationItems", &AutoCalculationSize::calculationItems);
  engine::SerializeField(b, "isCalculationHide", &AutoCalculationSize::isCalculationHide);
  engine::SerializeField(b, "LessItems", &AutoCalculationSize::LessItems);
  engine::SerializeField(b, "extraSize", &AutoCalculationSize::extraSize);
  engine::SerializeField(b, "minSize", &AutoCalculationSize::minSize);
  engine::SerializeField(b, "maxSize", &AutoCalculationSize::maxSize);
  engine::SerializeField(b, "isH", &AutoCalculationSize::isH);
  engine::SerializeField(b, "isV", &AutoCalculationSize::isV);
  engine::SerializeField(b, "isStart", &AutoCalculationSize::isStart);
  engine::SerializeField(b, "isUpdate", &AutoCalculationSize::isUpdate);
  engine::SerializeField(b, "AdditionalCalculation", &AutoCalculationSize::AdditionalCalculation);
  engine::SerializeField(b, "rectTransform", &AutoCalculationSize::rectTransform);
});

namespace {

// The summed size of the items counted (active ones, or all with `hidden`).
engine::Vector2 Sum(const std::vector<engine::Ref<engine::RectTransform>>& items, bool hidden) {
  engine::Vector2 sum{0, 0};
  for (const auto& ref : items) {
    engine::RectTransform* rt = ref.Get();
    // A dead reference is skipped in either mode. Without the hidden flag an item also drops out
    // when one of its parents is inactive, not just the item itself.
    if (!rt || (!hidden && !rt->gameObject()->activeInHierarchy())) continue;
    sum.x += rt->sizeDelta().x;
    // Only the height comes from the text; a label's width is still its rectangle's own.
    auto* label = rt->gameObject()->GetComponent<engine::Text>();
    sum.y += label ? label->preferredHeight() : rt->sizeDelta().y;
  }
  return sum;
}

// The padding goes in before the limits, so the limits hold for the final size. The upper limit is
// tested last and wins if it is below the lower one. With v 80, extra 20, lo 120 and hi 0, the
// result is 120.
void Bound(float& v, float extra, float lo, float hi) {
  v += extra;
  if (v < lo) v = lo;
  if (hi > 0 && v > hi) v = hi;
}

}  // namespace

void AutoCalculationSize::Awake() {
  // A rectangle assigned in the template takes precedence over the object's own.
  if (!rectTransform) rectTransform = GetComponent<engine::RectTransform>();
}

void AutoCalculationSize::Start() {
  if (isStart) CalculationSize();
}

void AutoCalculationSize::LateUpdate() {
  if (isUpdate) CalculationSize();
}

void AutoCalculationSize::CalculationSize() {
  engine::RectTransform* rt = rectTransform.Get();
  if (!rt) return;
  engine::Vector2 add = Sum(calculationItems, isCalculationHide);
  engine::Vector2 less = Sum(LessItems, isCalculationHide);
  engine::Vector2 size = rt->sizeDelta();
  if (isH) size.x = add.x - less.x;
  if (isV) size.y = add.y - less.y;
  // Order matters: from 120, adding 10 and then dividing by 2 gives 65, while dividing first gives
  // 70.
  for (const Operation& op : AdditionalCalculation) {
    switch (op.key) {
      case MyEnum::加: size += op.value; break;
      case MyEnum::减: size -= op.value; break;
      case MyEnum::乘: size *= op.value; break;
      case MyEnum::除:
        // A zero divisor is a template slip; that axis keeps its size.
        if (op.value.x != 0) size.x /= op.value.x;
        if (op.value.y != 0) size.y /= op.value.y;
        break;
    }
  }
  // Traced for height: items of 100 and 50 less one of 30 give 120, a division by 2 gives 60, an
  // extra 20 gives 80, and a minimum of 100 raises it to 100.
  Bound(size.x, extraSize.x, minSize.x, maxSize.x);
  Bound(size.y, extraSize.y, minSize.y, maxSize.y);
  rt->SetSizeDelta(size);
}

}  // namespace ui

namespace engine {

using Operation = ui::AutoCalculationSize::Operation;

nlohmann::json FieldCodec<std::vector<Operation>>::Save(const std::vector<Operation>& v, TemplateWriter& w) {
  nlohmann::json out = nlohmann::json::array();
  for (const Operation& op : v) {
    // The kind is saved as its number, so renumbering MyEnum would change the meaning of saved
    // templates.
    out.push_back({{"key", static_cast<int>(op.key)}, {"value", FieldCodec<Vector2>::Save(op.value, w)}});
  }
  return out;
}

void FieldCodec<std::vector<Operation>>::Load(std::vector<Operation>& v, const nlohmann::json& j, TemplateReader& r) {
  // Cleared first, so loading replaces the old list, and data that is not an array leaves it
  // empty.
  v.clear();
  if (!j.is_array()) return;
  for (const nlohmann::json& e : j) {
    if (!e.is_object()) continue;
    // A missing key or value keeps the defaults, which amount to adding zero.
    Operation op;
    if (auto it = e.find("key"); it != e.end()) FieldCodec<ui::AutoCalculationSize::MyEnum>::Load(op.key, *it, r);
    if (auto it = e.find("value"); it != e.end()) FieldCodec<Vector2>::Load(op.value, *it, r);
    // A repeated kind keeps its first position but takes the last value: keys 2, 0, 2 load as 2, 0
    // with the value of the third entry.
    auto same = std::find_if(v.begin(), v.end(), [&op](const Operation& o) { return o.key == op.key; });
    if (same != v.end()) {
      same->value = op.value;
    } else {
      v.push_back(op);
    }
  }
}

}  // namespace engine
