#include "ui/base/ui_button.h"

#include <gtest/gtest.h>

#include "engine/ui/image.h"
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
  Step();
  EXPECT_EQ(events, (V{"click", "double"}));
  EXPECT_EQ(Clicks(), 1);

  events.clear();
  Tap();
  Run(0.35);
  Tap();  // the window ran out: two clicks, no double
  Run(0.35);
  EXPECT_EQ(events, (V{"click", "click"}));
}

TEST_F(UIButtonTest, LongPressSwallowsTheReleaseClick) {
  button->is_open_longclick = true;
  Down();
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

}  // namespace uibutton
