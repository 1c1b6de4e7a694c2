/*
 * Calls a button's pointer and submit handlers directly and checks which callbacks follow, in what
 * order and when. The fixture's listeners append one word per callback to a shared list, so a test
 * compares a whole sequence at once and clears the list between phases. Time passes only through
 * Run and Step, which sit between the handler calls to cross or stay inside the button's time
 * limits. The last test instead stacks full-size layers on a canvas and checks which one a
 * passed-on click reaches.
 */
#include "ui/base/ui_button.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/script.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "framework/time/time.h"
#include "ui/ui_world.h"

namespace uibutton {

using ui::UIButton;

class UIButtonTest : public vesk_test::UiWorld {
 protected:
  UIButtonTest() {
    data::Table::Config config;
    config.Sound = {{"界面按钮", 1, "click"}};
    UseTables(config);
    auto* go = engine::GameObject::Create("Button");
    go->AddComponent<engine::Image>();
    button = go->AddComponent<UIButton>();
    button->onClick.AddListener([this] { events.push_back("click"); });
    button->onDoubleClick.AddListener([this] { events.push_back("double"); });
    button->onPress.AddListener([this] { events.push_back("press"); });
    // With scaled time stopped, a timer that used it would never run out, and the long-press tests
    // would see no press.
    framework::Time::Pause();  // every timing is on unscaled time
  }
  void Down() { button->OnPointerDown(e); }
  void Up() { button->OnPointerUp(e); }
  void Click() { button->OnPointerClick(e); }
  void Tap() {
    Down();
    Up();
    Click();
  }
  // The size of the source cache, not a count of plays; it is never cleared within a test, so an
  // unchanged value means no new source.
  int Clicks() { return static_cast<int>(framework::AudioManager::sourceCache.size()); }

  UIButton* button = nullptr;
  engine::PointerEventData e;
  std::vector<std::string> events;
};

using V = std::vector<std::string>;

TEST_F(UIButtonTest, SecondTapInsideTheWindowIsADoubleClickWithoutSound) {
  Tap();
  EXPECT_EQ(events, V{"click"});
  EXPECT_EQ(Clicks(), 1);  // the click sound
  Run(0.1);
  Tap();
  EXPECT_EQ(events, V{"click"});
  // The second tap adds nothing by itself; the double comes with the next frame.
  Step();
  EXPECT_EQ(events, (V{"click", "double"}));
  EXPECT_EQ(Clicks(), 1);

  events.clear();
  // This tap follows the double at once yet counts as a first click, so the double must have
  // closed its window.
  Tap();
  Run(0.35);
  Tap();  // the window ran out: two clicks, no double
  Run(0.35);
  EXPECT_EQ(events, (V{"click", "click"}));
}

TEST_F(UIButtonTest, LongPressSwallowsTheReleaseClick) {
  button->is_open_longclick = true;
  Down();
  // Just past the one-second threshold; the next full second brings the hold to 2.05 s and the
  // second press.
  Run(1.05);
  EXPECT_EQ(events, V{"press"});
  Run(1.0);  // repeats every second while held
  EXPECT_EQ(events, (V{"press", "press"}));
  Up();
  Click();
  EXPECT_EQ(events, (V{"press", "press"}));

  events.clear();
  button->responseOnceByPress = true;
  Down();
  // Long enough for presses at 1 s and 2 s, so a single one shows that the flag stops the repeat.
  Run(2.5);
  Up();
  Click();
  EXPECT_EQ(events, V{"press"});

  events.clear();
  button->is_open_longclick = false;  // without it a long hold is a click
  Down();
  Run(2);
  Up();
  Click();
  EXPECT_EQ(events, V{"click"});
}

TEST_F(UIButtonTest, ANonInteractableButtonFiresNothing) {
  button->SetInteractable(false);
  Tap();
  Run(0.5);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(Clicks(), 0);
  button->SetInteractable(true);
  button->isSound = false;
  Tap();
  EXPECT_EQ(events, V{"click"});
  EXPECT_EQ(Clicks(), 0);
}

TEST_F(UIButtonTest, LongPressVariantsOverAHold) {
  struct Case {
    bool once, reset;
    // Bounds on the presses in a 2.5 s hold. In the last case 1.5 s remain after the threshold,
    // about 90 frames at 60 a second, hence 85 to 95.
    int min, max;
  } cases[] = {
      {false, true, 2, 2},    // every second
      {true, true, 1, 1},     // once
      {true, false, 1, 1},    // once
      {false, false, 85, 95},  // after a second, then every frame
  };
  button->is_open_longclick = true;
  for (const Case& c : cases) {
    events.clear();
    button->responseOnceByPress = c.once;
    button->resetDurationTime = c.reset;
    Down();
    Run(2.5);
    Up();
    Click();
    Run(0.5);
    int presses = static_cast<int>(std::count(events.begin(), events.end(), "press"));
    // A failure prints the two flags side by side: 01 means once off and reset on.
    EXPECT_GE(presses, c.min) << c.once << c.reset;
    EXPECT_LE(presses, c.max) << c.once << c.reset;
    EXPECT_EQ(std::count(events.begin(), events.end(), "click"), 0) << c.once << c.reset;
  }
}

TEST_F(UIButtonTest, PressScaleOnlyWhileInteractable) {
  button->is_play_scale_anim = true;
  Down();
  Run(0.2);
  EXPECT_NEAR(button->transform()->localScale().x, 0.95f, 1e-4);
  Up();
  Run(0.2);
  EXPECT_NEAR(button->transform()->localScale().x, 1.0f, 1e-4);
  button->SetInteractable(false);
  Down();
  Run(0.2);
  EXPECT_NEAR(button->transform()->localScale().x, 1.0f, 1e-4);
}

TEST_F(UIButtonTest, SubmitClicksWithoutSoundOrWindow) {
  engine::BaseEventData submit;
  button->OnSubmit(submit);
  // Two submits in the same frame give two clicks, where two taps that close would give a click
  // and a double.
  button->OnSubmit(submit);
  EXPECT_EQ(events, (V{"click", "click"}));
  EXPECT_EQ(Clicks(), 0);
  EXPECT_TRUE(button->submitRoutine.IsRunning());
  Run(0.2);  // back to its own look once the colour fade has had its time
  EXPECT_FALSE(button->submitRoutine.IsRunning());
}

// Takes clicks passed on to it.
struct ClickSink : engine::Script, engine::IPointerClickHandler {
  int clicks = 0;
  void OnPointerClick(engine::PointerEventData&) override { ++clicks; }
};

// Anchors on opposite corners with no size delta make the layer fill its parent, so all layers
// overlap and sibling order decides which is in front.
engine::Image* Layer(engine::Transform* parent, const char* name) {
  auto* go = engine::GameObject::Create(name, parent);
  auto* rt = go->AddComponent<engine::RectTransform>();
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({1, 1});
  rt->SetSizeDelta({0, 0});
  return go->AddComponent<engine::Image>();
}

TEST_F(UIButtonTest, PassThroughReachesTheHandlerUnderTheButton) {
  // Back to front: a sink whose child covers it, then a button that passes clicks on.
  engine::Transform* root = canvas->transform();
  engine::Image* sinkImage = Layer(root, "Sink");
  auto* sink = sinkImage->gameObject()->AddComponent<ClickSink>();
  // The cover has no handler of its own, so the click has to climb from it to its parent to be
  // counted.
  Layer(sinkImage->transform(), "Cover");
  engine::Image* top = Layer(root, "Top");
  auto* pass = top->gameObject()->AddComponent<UIButton>();
  Layer(top->transform(), "Label");  // the button's own label is hit too, and skipped
  pass->is_passevent = true;
  pass->isSound = false;
  Step();

  engine::PointerEventData at;
  at.position = {100, 100};
  at.pointerCurrentRaycast.gameObject = top->gameObject();
  pass->OnPointerClick(at);
  EXPECT_EQ(sink->clicks, 1);

  // A raycast target without a handler between them blocks the click.
  Run(0.5);
  // Taking the top button's index puts the blocker right behind it: with the sink at 0 and the
  // button at 1, the blocker moves from 2 to 1 and the button becomes 2.
  Layer(root, "Blocker")->transform()->SetSiblingIndex(top->transform()->GetSiblingIndex());
  Step();
  pass->OnPointerClick(at);
  EXPECT_EQ(sink->clicks, 1);
}

}  // namespace uibutton
