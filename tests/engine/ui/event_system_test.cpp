/*
 * Feeds simulated pointer and key input through frames and checks which objects the event system
 * reaches. A ray at the pointer gives a list of graphics from front to back; the press goes from
 * the first hit up through its parents to an object that handles it, and the release settles
 * whether a click or the end of a drag follows. Input is queued, so a fed event shows its effect
 * once Step runs a frame.
 */
#include "engine/ui/event_system.h"

#include <gtest/gtest.h>

#include "engine/core/script.h"
#include "engine/input/input.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/pointer_simulator.h"
#include "engine/ui/selectable.h"
#include "support/engine_fixture.h"
#include "ui_test_helpers.h"

using namespace engine;
using vesk_test::Box;
using vesk_test::ImageBox;
using vesk_test::OverlayCanvas;

namespace {

// Writes down the handler calls in the order they come, so a test can compare a whole gesture at
// once.
struct Recorder : Script, IPointerDownHandler, IPointerUpHandler, IPointerClickHandler, IBeginDragHandler, IDragHandler,
                  IEndDragHandler {
  std::vector<std::string> calls;
  void OnPointerDown(PointerEventData&) override { calls.push_back("down"); }
  void OnPointerUp(PointerEventData&) override { calls.push_back("up"); }
  void OnPointerClick(PointerEventData&) override { calls.push_back("click"); }
  void OnBeginDrag(PointerEventData&) override { calls.push_back("begin"); }
  void OnDrag(PointerEventData&) override { calls.push_back("drag"); }
  void OnEndDrag(PointerEventData&) override { calls.push_back("end"); }
};

class EventSystemTest : public vesk_test::EngineTest {
 protected:
  EventSystemTest() {
    eng().screen().width = 400;
    eng().screen().height = 400;
  }
  std::vector<std::string> HitsAt(Vector2 p) {
    std::vector<std::string> names;
    for (const RaycastResult& r : EventSystem::current()->RaycastAll(p)) names.push_back(r.gameObject->name());
    return names;
  }
};

TEST_F(EventSystemTest, RaycastOrderFollowsCanvasSortingSiblingsAndGroups) {
  RectTransform* low = OverlayCanvas("low", 0);
  RectTransform* high = OverlayCanvas("high", 5);
  ImageBox(low, "back", {0, 0, 400, 400});
  ImageBox(low, "front", {100, 100, 200, 200});
  Image* popup = ImageBox(high, "popup", {150, 150, 100, 100});
  ImageBox(popup->transform(), "label", {0, 0, 50, 50});

  using V = std::vector<std::string>;
  // The popup covers 150 to 250 and its label 150 to 200, since a child's box is placed within its
  // parent. At 160 the four overlap; the higher canvas comes first, and within a canvas later
  // siblings and children lie in front.
  EXPECT_EQ(HitsAt({160, 160}), (V{"label", "popup", "front", "back"}));
  EXPECT_EQ(HitsAt({120, 120}), (V{"front", "back"}));
  EXPECT_EQ(HitsAt({390, 390}), (V{"back"}));

  // A graphic that is not a target lets the ray through; set back at run time, it takes it again.
  popup->SetRaycastTarget(false);
  EXPECT_EQ(HitsAt({230, 230}), (V{"front", "back"}));
  popup->SetRaycastTarget(true);

  // A canvas group that does not block hides its whole subtree from rays, though still drawn.
  auto* group = popup->gameObject()->AddComponent<CanvasGroup>();
  group->blocksRaycasts = false;
  EXPECT_EQ(HitsAt({160, 160}), (V{"front", "back"}));
  group->blocksRaycasts = true;

  // The lower canvas sorted above brings its graphics on top.
  low->GetComponent<Canvas>()->SetSortingOrder(10);
  EXPECT_EQ(HitsAt({160, 160}), (V{"front", "back", "label", "popup"}));

  // Inactive objects take no rays.
  low->gameObject()->SetActive(false);
  EXPECT_EQ(HitsAt({160, 160}), (V{"label", "popup"}));
  EXPECT_TRUE(HitsAt({10, 10}).empty());
}

TEST_F(EventSystemTest, TapOnNamedButtonReachesClickThroughChildGraphic) {
  RectTransform* canvas = OverlayCanvas("Canvas");
  RectTransform* panel = Box(canvas, "Panel", {0, 0, 400, 400});
  Image* okImage = ImageBox(panel, "OK", {50, 50, 100, 40});
  auto* button = okImage->gameObject()->AddComponent<Button>();
  ImageBox(okImage->transform(), "Text", {0, 0, 100, 40});  // covers the button, no handler of its own
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });

  // The tap is spread over two frames, the press in the first and the release in the second, so
  // the click can come no sooner than the second Step. The path names the text, which has no
  // handler, so the press climbs to the button.
  ASSERT_TRUE(PointerSimulator::Tap("Canvas/Panel/OK/Text"));
  Step();
  EXPECT_TRUE(button->isPointerDown());
  EXPECT_EQ(clicks, 0);
  Step();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button->isPointerDown());
  EXPECT_TRUE(EventSystem::current()->currentSelectedGameObject() == button->gameObject());

  // Not interactable, directly or through a canvas group: no click.
  button->SetInteractable(false);
  PointerSimulator::Tap("Canvas/Panel/OK");
  Step(2);
  button->SetInteractable(true);
  // The group sits on the panel, above the button, and still turns it off even though the button's
  // own flag is true again.
  panel->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
  PointerSimulator::Tap("Canvas/Panel/OK");
  Step(2);
  EXPECT_EQ(clicks, 1);

  EXPECT_FALSE(PointerSimulator::Tap("Canvas/Panel/Missing"));
  EXPECT_TRUE(log_.Contains("no active object at Canvas/Panel/Missing"));
}

TEST_F(EventSystemTest, DragGoesToNearestAncestorHandlerAndCancelsClick) {
  RectTransform* canvas = OverlayCanvas("Canvas");
  Image* area = ImageBox(canvas, "area", {0, 0, 400, 400});
  auto* rec = area->gameObject()->AddComponent<Recorder>();
  ImageBox(area->transform(), "child", {0, 0, 100, 100});

  // Four moves give four drag calls, and the begin call comes before the first. The press lands on
  // the child and is passed up to the area. Once a drag has begun, the release gives no click.
  PointerSimulator::Drag({50, 50}, {250, 50}, 4);
  Step(6);
  using V = std::vector<std::string>;
  EXPECT_EQ(rec->calls, (V{"down", "begin", "drag", "drag", "drag", "drag", "up", "end"}))
      << ::testing::PrintToString(rec->calls);

  // A press and release in place is a click.
  rec->calls.clear();
  PointerSimulator::TapAt({50, 50});
  Step(2);
  EXPECT_EQ(rec->calls, (V{"down", "up", "click"}));
}

TEST_F(EventSystemTest, HandlerDestroyedMidPressGetsNothingMore) {
  RectTransform* canvas = OverlayCanvas("Canvas");
  Image* img = ImageBox(canvas, "btn", {0, 0, 100, 100});
  auto* button = img->gameObject()->AddComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  PointerSimulator::TapAt({10, 10});
  Step();
  // Destroyed between press and release, so the release frame must find the pressed object gone
  // and call nothing on it. From here on img and button must not be used.
  Object::DestroyImmediate(img->gameObject());
  Step(2);
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(EventSystem::current()->IsPointerOverGameObject());
}

TEST_F(EventSystemTest, InputFramesKeysAndAxes) {
  // Press and release are both fed before the first frame. If they were merged, a quick tap would
  // vanish; instead the release is held for the next frame.
  Input::FeedKey(KeyCode::RightArrow, true);
  Input::FeedPointerDown(0, {5, 6});
  Input::FeedPointerUp(0, {5, 6});
  Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::RightArrow));
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
  EXPECT_GT(Input::GetAxis("Horizontal"), 0.0f);
  EXPECT_LT(Input::GetAxis("Horizontal"), 1.0f);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  Step();  // the release waits for its own frame
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::RightArrow));
  EXPECT_TRUE(Input::GetKey(KeyCode::RightArrow));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  // An ended touch is still listed for one frame, so that game code can see the phase, and is gone
  // in the next.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Step();
  EXPECT_EQ(Input::touchCount(), 0);
  Step(30);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);
  Input::FeedKey(KeyCode::RightArrow, false);
  Step();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::RightArrow));
  EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0.0f);
}

}  // namespace
