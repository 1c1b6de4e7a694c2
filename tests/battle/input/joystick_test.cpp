/*
 * Drives the on-screen stick with simulated fingers, mouse and arrow keys and checks the knob, the
 * heading and the events it raises. JoystickTest builds the stick from its template, and Take then
 * sets the mode, initialises it and sizes it, which a test does before any input. Some tests call
 * the touch handlers directly to look at one computation; others queue a drag and step frames, so
 * that the stick reads the input itself. The last two groups check the art of the pooled stick and
 * the screen scale, which needs no stick at all.
 */
#include "battle/input/joystick.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/templates/template.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_simulator.h"
#include "engine/ui/rect_transform.h"
#include "battle/level/lobby_manager.h"
#include "framework/pool/object_pool.h"
#include "support/engine_fixture.h"
#include "tests/battle/content_world.h"

namespace {

using battle::Joystick;
using engine::GameObject;
using engine::Input;
using engine::KeyCode;
using engine::PointerSimulator;
using engine::Vector2;
using engine::Vector3;
using Mode = Joystick::Mode;

// Paths are taken from VESK_SOURCE_DIR, or from the working directory when it is unset. A file
// that cannot be opened gives an empty string, not an error.
std::string ReadSource(const std::string& file) {
  const char* src = std::getenv("VESK_SOURCE_DIR");
  std::ifstream in(std::string(src ? src : ".") + "/" + file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void ExpectNear(Vector3 a, Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-3f);
  EXPECT_NEAR(a.y, b.y, 1e-3f);
  EXPECT_NEAR(a.z, b.z, 1e-3f);
}

// Heading of a stick rotation about the vertical axis, degrees clockwise from up.
float Heading(const engine::Quaternion& q) { return engine::QuaternionToEuler(q).y; }

// The stick's template on a 1080 x 1920 canvas drawn over the screen; its centre is
// at (540, 420) on screen. The stick's events are written into `events` as d, t, u.
class JoystickTest : public vesk_test::EngineTest {
 protected:
  void SetUp() override {
    engine::EventSystem::current();
    canvas_ = GameObject::Create("Canvas");
    canvas_->AddComponent<engine::RectTransform>();
    canvas_->AddComponent<engine::Canvas>();
    auto original = engine::Template::Parse("Joystick", ReadSource("content/templates/battle/joystick.json"));
    ASSERT_NE(original, nullptr);
    GameObject* g = engine::Instantiate(*original, canvas_->transform());
    ASSERT_NE(g, nullptr);
    stick = g->GetComponent<Joystick>();
    ASSERT_NE(stick, nullptr);
    // One letter per event lets a single string comparison check both the number and the order of
    // the events: "dttu" is a press, two moves and a release.
    stick->JoystickTouchDown.AddListener([this] { events += 'd'; });
    stick->JoystickTouching.AddListener([this] { events += 't'; });
    stick->JoystickTouchUp.AddListener([this] { events += 'u'; });
  }
  // As the hero takes the stick: its mode, the UI camera (none for this canvas) and
  // the game's sizes.
  void Take(Mode mode) {
    // The mode is in place before Init, after which a stick in ClickFllow mode has its background
    // hidden. The sizes give the radius of 125 that the knob positions in the tests rest on.
    stick->mode = mode;
    stick->Init(nullptr);
    stick->UpdateSize(500, 250);
  }
  void Key(KeyCode k, bool down) {
    // The key change is seen by the stick in the frame that follows, so each call covers one
    // frame.
    Input::FeedKey(k, down);
    Step();
  }
  // A control with a raycast image, as the HUD's pause button.
  GameObject* Control(Vector2 at) {
    GameObject* b = GameObject::Create("Pause", canvas_->transform());
    auto* rt = b->AddComponent<engine::RectTransform>();
    // With both anchors in the bottom left corner the anchored position equals screen pixels on
    // this canvas. A control at (100, 1800) covers x from 0 to 200 and y from 1700 to 1900.
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({0, 0});
    rt->SetSizeDelta({200, 200});
    rt->SetAnchoredPosition(at);
    b->AddComponent<engine::Image>();
    return b;
  }
  Vector3 Knob() const { return stick->joystickCircle->localPosition(); }
  bool BackgroundShown() const { return stick->background->gameObject()->activeSelf(); }

  static constexpr Vector2 kCentre{540, 420};
  GameObject* canvas_ = nullptr;
  Joystick* stick = nullptr;
  std::string events;
};

TEST_F(JoystickTest, InitFindsTheKnobAndSizesTheRadiusFromTheGameSizes) {
  Take(Mode::Always);
  EXPECT_TRUE(stick->enable);
  EXPECT_EQ(stick->background->gameObject()->name(), "Background");
  EXPECT_EQ(stick->joystickCircle->gameObject()->name(), "Center");
  EXPECT_FLOAT_EQ(stick->joyRadius, 125);
  EXPECT_FLOAT_EQ(stick->background->rect().width, 500);
  EXPECT_FLOAT_EQ(stick->joystickCircle->rect().width, 250);
  // A finger that lands on a raycast image belongs to that image, so the stick's own disc must not
  // be a raycast target.
  EXPECT_FALSE(stick->background->GetComponent<engine::Image>()->raycastTarget());
  EXPECT_TRUE(BackgroundShown());
  // Init was given no camera, and that must not be reported as an error.
  EXPECT_EQ(log_.Count(engine::LogType::Error), 0);
}

TEST_F(JoystickTest, TouchingPlacesTheKnobWithinTheRadiusOutsideTheDeadZone) {
  struct Case {
    Vector2 finger;  // screen pixels from the centre
    float scale;
    bool touching;
    Vector2 knob;
    float heading;
  };
  const Case cases[] = {
      {{300, 0}, 1, true, {125, 0}, 90},   // clamped to the radius
      {{0, 50}, 1, true, {0, 50}, 0},
      {{-60, 0}, 1, true, {-60, 0}, 270},
      {{0, -200}, 1, true, {0, -125}, 180},
      {{100, 0}, 2, true, {50, 0}, 90},  // screen pixels become canvas units
      {{6, 8}, 1, false, {0, 0}, 45},    // 10 px: inside the dead zone, the rotation stays
  };
  Take(Mode::Always);
  // The dead zone for these cases: the finger at (6, 8) is 10 from the centre and inside it, while
  // the nearest finger that counts is 50 away.
  stick->antiMissing = 20;
  for (const Case& c : cases) {
    stick->scale = c.scale;
    // Starting from 45 degrees, which no touching case expects, shows whether the rotation was
    // written or left alone.
    stick->quaternion = engine::QuaternionAngleAxis(45, Vector3(0, 1, 0));
    events.clear();
    // The handler is called without a frame, so one call can raise at most the one event checked
    // here. The offset is divided by the scale before it is clamped: 100 pixels at scale 2 give
    // 50, and 300 at scale 1 give 125.
    stick->TouchingEvent(Vector3(kCentre + c.finger, 0));
    EXPECT_EQ(events, c.touching ? "t" : "") << c.finger.x << "," << c.finger.y;
    ExpectNear(Knob(), Vector3(c.knob, 0));
    EXPECT_NEAR(Heading(stick->quaternion), c.heading, 1e-2f);
    if (c.touching) {
      // The stick's plane is laid flat: screen y becomes z, so a finger straight down by 200 gives
      // dir (0, 0, -125).
      ExpectNear(stick->dir, Vector3(c.knob.x, 0, c.knob.y));
      EXPECT_NEAR(stick->realtimeRadius, glm::length(c.knob), 1e-3f);
      // The axis has length 1 however far the knob is out, so the distance has to be read from
      // realtimeRadius.
      ExpectNear(Vector3(stick->GetAxis(), 0), Vector3(engine::Vector2Normalized(c.knob), 0));
    } else {
      EXPECT_FLOAT_EQ(stick->realtimeRadius, 0);
    }
  }
}

TEST_F(JoystickTest, RealtimeRadiusIsAShareOnlyWhereTheDataMethodSetsOne) {
  struct Case {
    Joystick::DataMethod data;
    Joystick::Motion motion;
    float radius;
  };
  const Case cases[] = {{Joystick::DataMethod::Origin, Joystick::Motion::Static, 0},
                        {Joystick::DataMethod::Custom, Joystick::Motion::Static, 1},
                        {Joystick::DataMethod::Origin, Joystick::Motion::Dynamic, 1}};
  for (const Case& c : cases) {
    // Cleared in each round, so that a share of 1 left by the case before cannot pass for this
    // one's. The finger at 300 is past the radius, which makes the full share 1.
    stick->perRadius = 0;
    stick->dataMethod = c.data;
    stick->motion = c.motion;
    Take(Mode::Always);
    stick->TouchingEvent(Vector3(kCentre + Vector2(300, 0), 0));
    EXPECT_FLOAT_EQ(stick->GetRealtimeRadius(), c.radius) << static_cast<int>(c.data) << static_cast<int>(c.motion);
  }
}

TEST_F(JoystickTest, ADragRaisesDownTouchingUpAndReleaseResetsTheStick) {
  for (bool desktop : {true, false}) {
    SCOPED_TRACE(desktop ? "mouse" : "touch");
    Take(Mode::Always);
    // Selects whether the mouse or the touches are read; the same drag has to give the same events
    // either way.
    stick->isEditor = desktop;
    events.clear();
    PointerSimulator::Drag(kCentre, kCentre + Vector2(300, 0), 3);
    // Four frames take the press and the three moves; the release comes in the fifth, so the stick
    // is still in use at this point.
    Step(4);
    EXPECT_EQ(events, "dttt");
    EXPECT_EQ(stick->GetJoystickStatus(), Joystick::JoystickStatus::Using);
    ExpectNear(Knob(), Vector3(125, 0, 0));
    EXPECT_NEAR(Heading(stick->GetRotation()), 90, 1e-2f);
    Step();
    EXPECT_EQ(events, "dtttu");
    EXPECT_EQ(stick->GetJoystickStatus(), Joystick::JoystickStatus::Unused);
    // The release puts back the rotation as well as the knob, so a heading needed later must be
    // read before it.
    EXPECT_EQ(Knob(), Vector3(0));
    EXPECT_EQ(stick->GetRotation(), engine::QuaternionIdentity());
    EXPECT_FLOAT_EQ(stick->realtimeRadius, 0);
  }
}

TEST_F(JoystickTest, FollowModeShowsTheStickWhereTheFingerLands) {
  Take(Mode::ClickFllow);
  EXPECT_FALSE(BackgroundShown());
  // The finger lands far from the stick's resting place at (540, 420). The stick moves under it,
  // and the knob's 100 is measured from the landing point, within the radius and so not clamped.
  PointerSimulator::Drag({300, 900}, {400, 900}, 1);
  Step();
  EXPECT_EQ(events, "d");
  EXPECT_TRUE(BackgroundShown());
  EXPECT_NEAR(stick->transform()->position().x, 300, 1e-3f);
  EXPECT_NEAR(stick->transform()->position().y, 900, 1e-3f);
  Step();
  ExpectNear(Knob(), Vector3(100, 0, 0));
  Step();
  EXPECT_EQ(events, "dtu");
  EXPECT_FALSE(BackgroundShown());
}

TEST_F(JoystickTest, TurningOffReleasesTheStickOnlyWhereItHidesItself) {
  for (Mode mode : {Mode::Always, Mode::ClickFllow, Mode::Click}) {
    Take(mode);
    events.clear();
    // The press is made by hand so that the stick is held when it is turned off. Always mode
    // raises no release then, while the two other modes do.
    stick->TouchDownEvent(Vector3(kCentre, 0));
    stick->SetEnable(false);
    EXPECT_FALSE(stick->enable);
    EXPECT_EQ(events, mode == Mode::Always ? "d" : "du") << static_cast<int>(mode);
    PointerSimulator::Drag(kCentre, kCentre + Vector2(100, 0), 1);
    // Three frames cover the press, the move and the release of this drag, so a stick that still
    // read input would have added letters.
    Step(3);
    EXPECT_EQ(events, mode == Mode::Always ? "d" : "du") << "no input is read while off";
  }
}

TEST_F(JoystickTest, AControlKeepsTheFingerThatLandsOnItButNotOneThatSlidesOver) {
  Take(Mode::Always);
  Control({100, 1800});
  // This finger leaves the control on its way to x 300, yet the stick must not pick it up halfway:
  // the landing point decides for the whole drag.
  PointerSimulator::Drag({100, 1800}, {300, 1800}, 2);
  Step(4);
  EXPECT_EQ(events, "");
  EXPECT_EQ(stick->GetJoystickStatus(), Joystick::JoystickStatus::Unused);

  Control({540, 900});
  // The second control lies 480 above the stick's centre, so the knob ends at the radius, 125
  // straight up.
  PointerSimulator::Drag(kCentre, {540, 900}, 2);
  Step(3);
  EXPECT_EQ(events, "dtt") << "the stick keeps a finger that slides over a control";
  ExpectNear(Knob(), Vector3(0, 125, 0));
  Step();
  EXPECT_EQ(events, "dttu");
}

TEST_F(JoystickTest, ArrowKeysActAsAStickEvenWithTheMousePointerOverAControl) {
  Take(Mode::Always);
  Control({100, 1800});
  // The resting mouse pointer is over the control, which would keep a press from the stick but
  // must not block the keys.
  Input::FeedMouseMove({100, 1800});
  Step();
  Key(KeyCode::RightArrow, true);
  EXPECT_EQ(events, "d");
  Step(30);  // the axes ease in
  EXPECT_EQ(events.back(), 't');
  EXPECT_NEAR(Heading(stick->quaternion), 90, 1e-2f);
  // A fully eased key puts the knob at 100, short of the radius of 125 that a finger can reach.
  ExpectNear(Knob(), Vector3(100, 0, 0));

  Key(KeyCode::UpArrow, true);
  Step(30);
  EXPECT_NEAR(Heading(stick->quaternion), 45, 1e-2f);
  // Held keys are counted, and the release is raised when the last one goes up: with right and up
  // held, letting go of right leaves the stick in use and turns the heading from 45 back to 0.
  EXPECT_EQ(stick->keyboardKeyCount, 2);
  Key(KeyCode::RightArrow, false);
  EXPECT_EQ(events.find('u'), std::string::npos) << "one key still held";
  Step(30);
  EXPECT_NEAR(Heading(stick->quaternion), 0, 1e-2f);
  Key(KeyCode::UpArrow, false);
  EXPECT_EQ(events.back(), 'u');
  EXPECT_EQ(stick->GetJoystickStatus(), Joystick::JoystickStatus::Unused);
}

TEST_F(JoystickTest, AKeyPressedWhileTheStickWasOffDoesNotLeaveItHeld) {
  Take(Mode::Always);
  stick->SetEnable(false);
  Key(KeyCode::LeftArrow, true);
  stick->SetEnable(true);
  // This release belongs to a press the stick did not see while it was off. It must not upset the
  // count of held keys, or the full press and release that follow would not end in Unused.
  Key(KeyCode::LeftArrow, false);
  Key(KeyCode::LeftArrow, true);
  Step(20);
  EXPECT_EQ(stick->GetJoystickStatus(), Joystick::JoystickStatus::Using);
  Key(KeyCode::LeftArrow, false);
  EXPECT_EQ(stick->GetJoystickStatus(), Joystick::JoystickStatus::Unused);
  EXPECT_EQ(events.back(), 'u');
}

class JoystickContentTest : public vesk_test::ContentWorld {};

TEST_F(JoystickContentTest, TheBuiltStickHasItsDiscAndKnobArt) {
  auto lobby = framework::Create<battle::LobbyManager>();
  lobby->CheckPool("Joystick");
  GameObject* g = framework::ObjectPool::Pop("Joystick");
  ASSERT_NE(g, nullptr);
  ASSERT_NE(g->GetComponent<Joystick>(), nullptr);
  // Hidden children are included, so both images are found whether or not the stick shows its
  // background.
  auto images = g->GetComponentsInChildren<engine::Image>(true);
  ASSERT_EQ(images.size(), 2u);
  for (auto* image : images) EXPECT_NE(image->sprite(), nullptr) << image->gameObject()->name();
  EXPECT_EQ(log_.Count(engine::LogType::Warning), 0);
  lobby->Dispose();
}

TEST(JoystickScale, FollowsTheScalerOnlyWhenItScalesWithTheScreen) {
  using S = engine::CanvasScaler;
  struct Case {
    S::ScaleMode mode;
    S::ScreenMatchMode match;
    float matchWidthOrHeight;
    Vector2 screen;
    float scale;
  };
  const Case cases[] = {
      {S::ScaleMode::ConstantPixelSize, S::ScreenMatchMode::MatchWidthOrHeight, 0, {540, 960}, 1},
      {S::ScaleMode::ScaleWithScreenSize, S::ScreenMatchMode::MatchWidthOrHeight, 0.5f, {540, 960}, 0.5f},
      {S::ScaleMode::ScaleWithScreenSize, S::ScreenMatchMode::MatchWidthOrHeight, 0, {2160, 1920}, 2},
      {S::ScaleMode::ScaleWithScreenSize, S::ScreenMatchMode::MatchWidthOrHeight, 1, {2160, 1920}, 1},
      {S::ScaleMode::ScaleWithScreenSize, S::ScreenMatchMode::Expand, 0, {1080, 960}, 0.5f},
      {S::ScaleMode::ScaleWithScreenSize, S::ScreenMatchMode::Shrink, 0, {1080, 960}, 1},
  };
  // Without a scaler, screen pixels count as canvas units.
  EXPECT_FLOAT_EQ(Joystick::GetScale(540, 960, nullptr), 1);
  for (const Case& c : cases) {
    S scaler;
    scaler.uiScaleMode = c.mode;
    // A factor other than 1 shows that it is ignored: the constant pixel size case still expects
    // 1.
    scaler.scaleFactor = 3;
    scaler.referenceResolution = {1080, 1920};
    scaler.screenMatchMode = c.match;
    scaler.matchWidthOrHeight = c.matchWidthOrHeight;
    // The width and height ratios to 1080 x 1920 are combined by the match mode. A 2160 x 1920
    // screen has ratios 2 and 1, and match 0 takes the width's, match 1 the height's. For 1080 x
    // 960 they are 1 and 0.5, where Expand takes the smaller and Shrink the larger.
    EXPECT_NEAR(Joystick::GetScale(c.screen.x, c.screen.y, &scaler), c.scale, 1e-4f);
  }
}

}  // namespace
