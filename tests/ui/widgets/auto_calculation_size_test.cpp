/*
 * Checks how a box is sized from the rectangles listed in its sizer, mostly by calling the
 * calculation directly and reading the result back. The fixture's box starts at 10 by 10, and an
 * axis that is switched off keeps whatever size it had, so the expected values within a test
 * depend on the calls before them.
 */
#include "ui/widgets/auto_calculation_size.h"

#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "ui/ui_world.h"

namespace uiautosize {

using ui::AutoCalculationSize;

class AutoSizeTest : public vesk_test::UiWorld {
 protected:
  AutoSizeTest() {
    auto* go = engine::GameObject::Create("Box", canvas->transform());
    box = go->AddComponent<engine::RectTransform>();
    box->SetSizeDelta({10, 10});
    sizer = go->AddComponent<AutoCalculationSize>();
    // Off, so the box changes only when Size() asks; the end of the last test turns it on.
    sizer->isUpdate = false;
  }
  engine::RectTransform* Item(float w, float h, bool active = true) {
    auto* go = engine::GameObject::Create("Item", box->transform());
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->SetSizeDelta({w, h});
    go->SetActive(active);
    return rt;
  }
  engine::Vector2 Size() {
    sizer->CalculationSize();
    return box->sizeDelta();
  }
  engine::RectTransform* box = nullptr;
  AutoCalculationSize* sizer = nullptr;
};

TEST_F(AutoSizeTest, SumsItemsLessTheOthersOnTheChosenAxes) {
  EXPECT_EQ(sizer->rectTransform.Get(), box);  // its own rectangle by default
  sizer->calculationItems = {Item(100, 40), Item(50, 60), Item(30, 500, false)};
  sizer->LessItems = {Item(20, 10)};
  // Height is 40 + 60 - 10 = 90; the width is still the fixture's 10.
  EXPECT_EQ(Size(), engine::Vector2(10, 90));  // only the height, the hidden item left out
  sizer->isH = true;
  sizer->isV = false;
  // Width is 100 + 50 - 20 = 130; the height stays at 90 from the call before.
  EXPECT_EQ(Size(), engine::Vector2(130, 90));
  sizer->isV = true;
  sizer->isCalculationHide = true;
  // The hidden item now counts: 100 + 50 + 30 - 20 = 160 and 40 + 60 + 500 - 10 = 590.
  EXPECT_EQ(Size(), engine::Vector2(160, 590));
  sizer->maxSize = {0, 300};  // bounds only the height
  sizer->minSize = {200, 0};
  sizer->extraSize = {5, 5};
  // 160 + 5 is raised to the minimum of 200, and 590 + 5 is cut to 300.
  EXPECT_EQ(Size(), engine::Vector2(200, 300));
}

TEST_F(AutoSizeTest, OperationsRunInTheirOrderAndALabelCountsItsText) {
  sizer->calculationItems = {Item(100, 40)};
  sizer->isH = true;
  sizer->AdditionalCalculation = {{AutoCalculationSize::MyEnum::加, {10, 10}}, {AutoCalculationSize::MyEnum::乘, {2, 3}}};
  // (100 + 10) * 2 = 220 and (40 + 10) * 3 = 150.
  EXPECT_EQ(Size(), engine::Vector2(220, 150));
  sizer->AdditionalCalculation = {{AutoCalculationSize::MyEnum::乘, {2, 3}}, {AutoCalculationSize::MyEnum::加, {10, 10}},
                                  {AutoCalculationSize::MyEnum::除, {0, 2}}};
  // 100 * 2 + 10 = 210 and (40 * 3 + 10) / 2 = 65.
  EXPECT_EQ(Size(), engine::Vector2(210, 65));  // a zero divisor leaves that axis

  engine::RectTransform* labelBox = Item(300, 10);
  auto* label = labelBox->gameObject()->AddComponent<engine::Text>();
  label->SetText("one\ntwo\nthree");
  sizer->AdditionalCalculation.clear();
  sizer->isH = false;
  sizer->calculationItems = {labelBox};
  EXPECT_FLOAT_EQ(Size().y, label->preferredHeight());
  // Shows that the text's height was used, not the 10 of the label's own rectangle.
  EXPECT_GT(label->preferredHeight(), 10);

  sizer->isUpdate = true;  // after every frame
  label->SetText("one");
  Step();
  EXPECT_FLOAT_EQ(box->sizeDelta().y, label->preferredHeight());
}

}  // namespace uiautosize
