/*
 * Drives toggles, sliders, scroll views, input fields and buttons as a user would, and checks
 * their state and the events they send. Simulated taps, drags, keys and text are queued first and
 * take effect only as the engine steps, so each gesture is followed by enough steps to play it
 * out. Widgets sit on a canvas over a 400 by 400 screen, with their boxes given in the same units
 * as the pointer positions. The last test covers opening web addresses and builds its own engine.
 */
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/platform/open_url.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout.h"
#include "engine/ui/pointer_simulator.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "support/engine_fixture.h"
#include "ui_test_helpers.h"

using namespace engine;
using vesk_test::Box;
using vesk_test::ImageBox;

namespace {

class WidgetsTest : public vesk_test::EngineTest {
 protected:
  WidgetsTest() {
    eng().screen().width = 400;
    eng().screen().height = 400;
    canvas_ = vesk_test::OverlayCanvas("Canvas");
  }
  RectTransform* canvas_;
};

TEST_F(WidgetsTest, ToggleFiresOnlyOnRealChangeAndGroupKeepsOneOn) {
  auto* a = ImageBox(canvas_, "a", {0, 0, 50, 50})->gameObject()->AddComponent<Toggle>();
  auto* b = ImageBox(canvas_, "b", {100, 0, 50, 50})->gameObject()->AddComponent<Toggle>();
  std::vector<std::string> events;
  a->onValueChanged.AddListener([&](bool on) { events.push_back(std::string("a") + (on ? "1" : "0")); });
  b->onValueChanged.AddListener([&](bool on) { events.push_back(std::string("b") + (on ? "1" : "0")); });
  a->SetIsOn(true);  // already on
  EXPECT_TRUE(events.empty());
  a->SetIsOnWithoutNotify(false);
  EXPECT_TRUE(events.empty());
  PointerSimulator::Tap("Canvas/a");
  Step(2);
  EXPECT_EQ(events, std::vector<std::string>{"a1"});

  auto* group = canvas_->gameObject()->AddComponent<ToggleGroup>();
  // Leaves a as the only toggle that is on before both join the group, so the tap on b has
  // something to switch off.
  b->SetIsOnWithoutNotify(false);
  a->SetGroup(group);
  b->SetGroup(group);
  events.clear();
  PointerSimulator::Tap("Canvas/b");
  Step(2);
  // The order matters: the toggle that was on reports going off before the tapped one reports
  // going on.
  EXPECT_EQ(events, (std::vector<std::string>{"a0", "b1"}));
  PointerSimulator::Tap("Canvas/b");  // the only one on stays on
  Step(2);
  EXPECT_TRUE(b->isOn());
  EXPECT_EQ(events.size(), 2u);
}

TEST_F(WidgetsTest, SliderClampsFollowsMaxAndTakesThePointer) {
  RectTransform* root = Box(canvas_, "slider", {0, 0, 200, 20});
  auto* s = root->gameObject()->AddComponent<Slider>();
  RectTransform* fill = Box(root, "fill", {0, 0, 0, 0});
  // The fill stretches over the slider's height and has no width of its own; the slider sets its
  // width from the value.
  fill->SetAnchorMin({0, 0});
  fill->SetAnchorMax({0, 1});
  s->SetFillRect(fill);
  std::vector<float> values;
  s->onValueChanged.AddListener([&](float v) { values.push_back(v); });
  s->SetMaxValue(10);
  s->SetValue(25);
  EXPECT_FLOAT_EQ(s->value(), 10);
  EXPECT_NEAR(fill->rect().width, 200, 1e-3f);
  s->SetValue(10);  // no change, no event
  // Lowering the maximum below the value pulls the value down to 4, and that counts as a change
  // and is reported.
  s->SetMaxValue(4);
  EXPECT_FLOAT_EQ(s->value(), 4);
  s->SetValue(-3);
  EXPECT_FLOAT_EQ(s->value(), 0);
  EXPECT_EQ(values, (std::vector<float>{10, 4, 0}));

  s->SetWholeNumbers(true);
  // The slider's root has no graphic, so this child takes the hit and the press is passed up to
  // the slider.
  ImageBox(root, "hit", {0, 0, 200, 20});  // the slider's own graphic area
  PointerSimulator::TapAt({149, 10});
  Step(2);
  EXPECT_FLOAT_EQ(s->value(), 3);  // 149 / 200 of 4, rounded
  // The fill follows the rounded value, 3 / 4 of 200 = 150, and not the pointer at 149.
  EXPECT_NEAR(fill->rect().width, 150, 1e-3f);
}

TEST_F(WidgetsTest, ScrollRectDragsClampedContentAndReportsPosition) {
  RectTransform* view = ImageBox(canvas_, "view", {0, 0, 100, 200})->rectTransform();
  auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
  RectTransform* content = Box(view, "content", {0, 0, 100, 600});
  // Anchor and pivot at the top left make the anchored y the distance scrolled: 0 shows the top
  // and 600 - 200 = 400 shows the end.
  content->SetAnchorMin({0, 1});
  content->SetAnchorMax({0, 1});
  content->SetPivot({0, 1});
  content->SetAnchoredPosition({0, 0});
  scroll->SetContent(content);
  scroll->horizontal = false;
  // Clamping without inertia keeps the content from overshooting or gliding on, so exact positions
  // can be checked after the drag.
  scroll->movementType = ScrollRect::MovementType::Clamped;
  scroll->inertia = false;
  std::vector<Vector2> reported;
  scroll->onValueChanged.AddListener([&](Vector2 p) { reported.push_back(p); });
  Step();
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4f);

  // Four moves of 25 take the pointer from 50 to 150. The first only starts the drag, which leaves
  // 150 - 75 = 75 for the content.
  PointerSimulator::Drag({50, 50}, {50, 150}, 4);  // drag up: the content goes up
  Step(7);
  // The drag starts at the first step past the threshold (75), so the content follows from there.
  EXPECT_NEAR(content->anchoredPosition().y, 75, 1e-3f);
  ASSERT_FALSE(reported.empty());
  EXPECT_LT(reported.back().y, 1.0f);

  // Dragging far past the end stops at the end.
  PointerSimulator::Drag({50, 0}, {50, 390}, 10);
  Step(13);
  EXPECT_NEAR(content->anchoredPosition().y, 400, 1e-3f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4f);
  scroll->SetVerticalNormalizedPosition(0.5f);
  EXPECT_NEAR(content->anchoredPosition().y, 200, 1e-3f);
}

TEST_F(WidgetsTest, InputFieldTypesFiltersAndEndsEdit) {
  auto* field = ImageBox(canvas_, "field", {0, 0, 200, 40})->gameObject()->AddComponent<InputField>();
  auto* label = Box(field->transform(), "Text", {0, 0, 200, 40})->gameObject()->AddComponent<Text>();
  field->SetTextComponent(label);
  field->characterLimit = 4;
  std::string ended;
  field->onEndEdit.AddListener([&](const std::string& s) { ended = s; });
  Input::FeedText("x");  // typed before the field has focus
  PointerSimulator::Tap("Canvas/field");
  Step(2);
  EXPECT_TRUE(field->isFocused());
  // The limit of 4 counts characters and not bytes: these four fill the field, and the "cd" that
  // follows is dropped.
  Input::FeedText("金币ab");
  Step();
  Input::FeedText("cd");
  Step();
  EXPECT_EQ(field->text(), "金币ab");
  Input::FeedKey(KeyCode::Backspace, true);
  Step();
  // Backspace is released before Return goes down, so only one character, the "b", is deleted.
  Input::FeedKey(KeyCode::Backspace, false);
  Input::FeedKey(KeyCode::Return, true);
  Step(2);
  EXPECT_EQ(field->text(), "金币a");
  EXPECT_EQ(label->text(), "金币a");
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended, "金币a");

  field->contentType = InputField::ContentType::IntegerNumber;
  field->SetText("");
  field->ActivateInputField();
  Step();
  // The leading minus and the digits pass, while the letter and the point are dropped, leaving
  // "-12". That is also within the limit of 4 still in force.
  Input::FeedText("-1a2.");
  Step();
  EXPECT_EQ(field->text(), "-12");
}

TEST_F(WidgetsTest, SelectableFadesToPressedColour) {
  Image* img = ImageBox(canvas_, "btn", {0, 0, 100, 100});
  auto* b = img->gameObject()->AddComponent<Button>();
  b->colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
  b->colors.fadeDuration = 0.1f;
  // Moving one unit over 20 steps keeps the button pressed, so the check after 10 steps falls in
  // the middle of the hold, once the fade is done.
  PointerSimulator::Drag({10, 10}, {11, 11}, 20);  // held down for a while
  Step(10);
  EXPECT_NEAR(img->CurrentTint().r, 0.5f, 1e-3f);
  Step(20);  // released: it stays selected
  EXPECT_NEAR(img->CurrentTint().r, b->colors.selectedColor.r, 1e-3f);
}

TEST(OpenUrl, OpensOnlyWebPagesAndLogsWithoutAWindow) {
  vesk_test::LogCapture log;
  // This test has no fixture, so the engine is made here, after the log capture that has to see
  // its messages.
  engine::Engine e;
  EXPECT_TRUE(IsOpenableUrl("https://example.com/rank?id=1"));
  // The entries cover other schemes, a space or line break inside the address, a missing host and
  // a missing scheme.
  for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "https://a b", "http://", "https://x\n", "-x"})
    EXPECT_FALSE(IsOpenableUrl(bad)) << bad;
  // With no window the address is only logged, yet the call still reports success.
  EXPECT_TRUE(OpenURL("https://example.com/"));
  EXPECT_TRUE(log.Contains("OpenURL: https://example.com/"));
  EXPECT_FALSE(OpenURL("file:///etc/passwd"));
  EXPECT_TRUE(log.Contains("refused"));
}

}  // namespace
