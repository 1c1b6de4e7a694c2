#pragma once
// Sizes a rectangle from the sizes of listed children: their widths and heights
// added (a rich-text label counts the height its text needs), those of a second
// list taken off, extra operations in their order, then an extra size and bounds.
// Designers put it on object templates; it runs once at start and/or after every
// frame.
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/script.h"
#include "engine/templates/serialized_field.h"
#include "engine/ui/rect_transform.h"

namespace ui {

class AutoCalculationSize : public engine::Script {
 public:
  enum class MyEnum { 加 = 0, 减 = 1, 乘 = 2, 除 = 3 };
  // One entry of the operations, a map kept in its order (one entry per kind).
  struct Operation {
    MyEnum key = MyEnum::加;
    engine::Vector2 value{0, 0};
  };

  std::vector<engine::Ref<engine::RectTransform>> calculationItems;
  bool isCalculationHide = false;
  std::vector<engine::Ref<engine::RectTransform>> LessItems;
  engine::Vector2 extraSize{0, 0};
  engine::Vector2 minSize{0, 0};
  // A component of 0 or less means no bound.
  engine::Vector2 maxSize{0, 0};
  bool isH = false;
  bool isV = true;
  bool isStart = false;
  bool isUpdate = true;
  std::vector<Operation> AdditionalCalculation;
  // The sized rectangle; the object's own when not set.
  engine::Ref<engine::RectTransform> rectTransform;

  void CalculationSize();

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
};

}  // namespace ui

namespace engine {

// {"key": 2, "value": [x, y]}; a later entry of a kind already listed replaces its value.
template <>
struct FieldCodec<std::vector<ui::AutoCalculationSize::Operation>> {
  static nlohmann::json Save(const std::vector<ui::AutoCalculationSize::Operation>& v, TemplateWriter& w);
  static void Load(std::vector<ui::AutoCalculationSize::Operation>& v, const nlohmann::json& j, TemplateReader& r);
};

}  // namespace engine
