/*
 * Drives popup screens through opening, animating, closing and reopening, with a test view and
 * logic that record their opens and closes in `events`. UIManager opens a page and the view binds
 * a logic to itself. OpenPlane then shows it, and closing ends in OnClose, which disposes the view
 * and parks the page for reuse. Buttons are wired in Start, so a test has to step a frame before
 * clicking. Animations need `Run` with enough time to finish. The recorded events, the flags and
 * the popup list are shared state outside the fixture.
 */
#include "ui/base/ui_base_logic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/ui/rect_transform.h"
#include "framework/ui/ui_manager.h"
#include "ui/base/ui_button.h"
#include "ui/base/ui_pair.h"
#include "ui/ui_world.h"

namespace uibase {

class TestPopLogic;
bool throwOnDispose = false;

class TestPopRef : public ui::UIBaseRef {
 public:
  engine::Ref<TestPopLogic> logic;
  void OnCreate() override {
    UIBaseRef::OnCreate();
    ui::BindLogic(this, logic);
  }
  void OnDispose() override {
    // The flag lets a test make disposal fail on demand.
    if (throwOnDispose) throw std::runtime_error("dispose failed");
  }
};

// Records its opens and closes; like every screen, disposes its view on close
// (unless a test keeps it).
std::vector<std::string> events;
bool keepOnClose = false;

class TestPopLogic : public ui::UIBaseLogic {
 public:
  engine::Ref<TestPopRef> viewRef;
  int starts = 0;
  void Start() override {
    UIBaseLogic::Start();
    ++starts;
  }
  void OnOpen() override { events.push_back("open " + viewRef->uiName); }
  void OnClose() override {
    // The name is recorded first because disposing the view takes this logic with it, so no member
    // may be used after that call.
    events.push_back("close " + viewRef->uiName);
    if (!keepOnClose) viewRef->Dispose();
  }
};

VESK_REGISTER_TYPE(TestPopRef, ui::UIBaseRef);
VESK_REGISTER_TYPE(TestPopLogic, ui::UIBaseLogic);
UI_LOGIC_START(TestPopLogic);

using framework::UIManager;
using framework::UIType;

// A popup: a full-screen background with a close button and a panel holding a
// return button and a home button.
nlohmann::json Page(const std::string& name, int animType, bool cantClose = false) {
  nlohmann::json rect = {{"type", "RectTransform"}};
  auto button = [&](const char* n) {
    return nlohmann::json{{"name", n}, {"transform", rect}, {"components", {{{"type", "Image"}}, {{"type", "UIButton"}}}}};
  };
  return {{"name", name},
          {"transform", rect},
          {"components",
           {{{"type", "TestPopRef"},
             {"fields",
              {{"uiName", name},
               {"uiLayer", 5},
               {"animType", animType},
               {"isCantClase", cantClose},
               {"root", {{"path", "Panel"}}},
               {"bg", {{"path", "Bg"}, {"component", "Image"}}},
               {"returnButton", {{"path", "Panel/Return"}, {"component", "UIButton"}}},
               {"backHomeButton", {{"path", "Panel/Home"}, {"component", "UIButton"}}}}}}}},
          {"children",
           {button("Bg"),
            {{"name", "Panel"}, {"transform", rect}, {"children", {button("Return"), button("Home")}}}}}};
}

class UIBaseTest : public vesk_test::UiWorld {
 protected:
  UIBaseTest() {
    // These variables outlive a single test, so each fixture starts by resetting them.
    events.clear();
    keepOnClose = false;
    throwOnDispose = false;
    PublishPages({{"主页界面", Page("主页界面", 0)},
                  {"商城界面", Page("商城界面", 1)},
                  {"图鉴界面", Page("图鉴界面", 2)},
                  {"天赋界面", Page("天赋界面", 0)},
                  {"设置界面", Page("设置界面", 0, true)},
                  {"背包界面", Page("背包界面", 7)}});
  }
  ~UIBaseTest() override {
    // This body runs before the base destructor, so pages disposed during teardown neither throw
    // nor stay open.
    keepOnClose = false;
    throwOnDispose = false;
  }
  long Closes(const std::string& name) { return std::count(events.begin(), events.end(), "close " + name); }
  // Opening the page only creates and pairs the view and logic, and OpenPlane starts the showing.
  // Start has still not run when this returns.
  TestPopRef* Open(UIType type) {
    auto* view = UIManager::Open<TestPopRef>(type);
    view->logic->OpenPlane(true, true);
    return view;
  }
  // The click goes straight to the button's handler, without any hit testing by position.
  static void Click(ui::UIButton* b) {
    engine::PointerEventData e;
    b->OnPointerClick(e);
  }
};

TEST_F(UIBaseTest, ViewPairsWithAFreshLogicOnEveryOpeningOfItsPage) {
  engine::Ref<TestPopRef> view = UIManager::Open<TestPopRef>(UIType::主页界面);
  engine::Ref<TestPopLogic> first = view->logic;
  ASSERT_TRUE(first);
  EXPECT_EQ(first->viewRef.Get(), view.Get());
  EXPECT_EQ(first->baseViewRef.Get(), view.Get());
  EXPECT_EQ(first->starts, 0);  // Start waits for the Kernel's next start pass
  Step();
  EXPECT_EQ(first->starts, 1);
  Step();
  EXPECT_EQ(first->starts, 1);

  view->Dispose();  // parked: the logic goes with it
  // A Ref to a destroyed object tests as false, so this shows that the logic is gone while the
  // view lives on in the pool.
  EXPECT_FALSE(first);
  EXPECT_EQ(UIManager::simpleUIPool.size(), 1u);

  auto* again = UIManager::Open<TestPopRef>(UIType::主页界面);
  EXPECT_EQ(again, view.Get());  // the parked page itself
  ASSERT_TRUE(again->logic);
  EXPECT_EQ(again->logic->viewRef.Get(), again);
  // The count is back at 0 because the reopened page has a new logic, which needs its own Start.
  EXPECT_EQ(again->logic->starts, 0);
  Step();
  EXPECT_EQ(again->logic->starts, 1);
}

TEST_F(UIBaseTest, StartWiresBackgroundReturnAndHomeButtons) {
  auto* a = Open(UIType::主页界面);
  auto* b = Open(UIType::天赋界面);
  Step();
  // The background gets its button silenced, while the return button keeps its sound.
  auto* bgButton = b->bg->GetComponent<ui::UIButton>();
  EXPECT_FALSE(bgButton->isSound);
  EXPECT_TRUE(b->returnButton->isSound);
  Click(b->returnButton.Get());
  EXPECT_EQ(events.back(), "close 天赋界面");
  EXPECT_EQ(ui::UIBaseLogic::popWindowList.size(), 1u);  // disposed with its view

  b = Open(UIType::天赋界面);
  Step();
  Click(b->bg->GetComponent<ui::UIButton>());
  EXPECT_EQ(events.back(), "close 天赋界面");

  b = Open(UIType::天赋界面);
  Step();
  // Clearing leaves only what the home click causes: both screens close, the older one first, and
  // at once since neither is animated.
  events.clear();
  Click(b->backHomeButton.Get());
  EXPECT_EQ(events, (std::vector<std::string>{"close 主页界面", "close 天赋界面"}));
  EXPECT_TRUE(ui::UIBaseLogic::popWindowList.empty());
  (void)a;
}

TEST_F(UIBaseTest, CloseAllPlaneClosesListedScreensOldestFirst) {
  engine::Ref<TestPopRef> a = Open(UIType::主页界面);
  engine::Ref<TestPopRef> b = Open(UIType::商城界面);  // animated
  engine::Ref<TestPopRef> c = Open(UIType::天赋界面);
  engine::Ref<TestPopRef> fixed = Open(UIType::设置界面);  // never listed
  // Four screens are open but only three are listed, because the page built with `isCantClase` set
  // is left out.
  ASSERT_EQ(ui::UIBaseLogic::popWindowList.size(), 3u);
  EXPECT_EQ(ui::UIBaseLogic::popWindowList[0], a->logic.Get());
  EXPECT_EQ(ui::UIBaseLogic::popWindowList[2], c->logic.Get());
  // Half a second lets the animated screen finish opening before it is asked to close.
  Run(0.5);
  events.clear();

  // From a listed screen: it closes with its animation, the others at once.
  engine::Ref<TestPopLogic> bl = b->logic, al = a->logic;
  bl->HomeOnClick();
  // The clicked screen has left the list already, but its own close event is missing until its
  // animation has run.
  EXPECT_EQ(events, (std::vector<std::string>{"close 主页界面", "close 天赋界面"}));
  EXPECT_TRUE(ui::UIBaseLogic::popWindowList.empty());
  Run(0.5);
  EXPECT_EQ(events.back(), "close 商城界面");

  // From a screen that is not listed: the listed ones close, it stays.
  a = Open(UIType::主页界面);
  c = Open(UIType::天赋界面);
  ui::UIBaseLogic* al2 = a->logic.Get();
  events.clear();
  fixed->logic->HomeOnClick();
  EXPECT_EQ(events, (std::vector<std::string>{"close 主页界面", "close 天赋界面"}));
  EXPECT_FALSE(al2->isMask);
  EXPECT_TRUE(fixed->logic);
}

TEST_F(UIBaseTest, KindNoneShowsAndCompletesWithinTheCall) {
  auto* view = UIManager::Open<TestPopRef>(UIType::主页界面);
  // The root is hidden first, so finding it active afterwards proves that OpenPlane showed it.
  view->root->SetActive(false);
  view->logic->OpenPlane(true, true);
  EXPECT_TRUE(view->root->activeSelf());
  EXPECT_EQ(events.back(), "open 主页界面");
  view->logic->ClosePlane(true);
  EXPECT_EQ(events.back(), "close 主页界面");
}

// Popups animate in and out in real time while the game is paused.
TEST_F(UIBaseTest, AnimationsRunWhileGameTimeIsPaused) {
  // With a time scale of 0, an animation that ran on game time would never move, and the checks
  // below would fail.
  framework::Time::Pause();
  ASSERT_EQ(engine::Time::timeScale(), 0);

  engine::Ref<TestPopRef> slide = Open(UIType::商城界面);
  engine::GameObject* panel = slide->root.Get();
  // The slide starts 3000 units away and has to reach 0 within 0.35 s.
  EXPECT_FLOAT_EQ(panel->transform()->localPosition().y, 3000);
  Run(0.35);
  EXPECT_EQ(events.back(), "open 商城界面");
  EXPECT_NEAR(panel->transform()->localPosition().y, 0, 1e-3);
  slide->logic->CloseOnClick();
  Run(0.45);
  EXPECT_EQ(events.back(), "close 商城界面");
  EXPECT_TRUE(slide->isDisposed);

  engine::Ref<TestPopRef> pop = Open(UIType::图鉴界面);
  panel = pop->root.Get();
  auto* group = panel->GetComponent<engine::CanvasGroup>();
  ASSERT_TRUE(group);
  // The pop kind starts transparent at 0.8 of its size. Its scale is done within 0.25 s, but the
  // alpha is only checked half a second later, as the fade runs on its own timer.
  EXPECT_FLOAT_EQ(group->alpha(), 0);
  EXPECT_FLOAT_EQ(panel->transform()->localScale().x, 0.8f);
  Run(0.25);
  EXPECT_EQ(events.back(), "open 图鉴界面");
  EXPECT_NEAR(panel->transform()->localScale().x, 1, 1e-4);
  EXPECT_NEAR(pop->bg->color().a, 0.98f, 1e-4);
  Run(0.5);
  EXPECT_FLOAT_EQ(group->alpha(), 1);  // faded up by the unscaled fade timer

  panel->transform()->SetLocalScale({1.5f, 1.5f, 1});  // the close starts from any scale
  pop->logic->CloseOnClick();
  // The click itself leaves the alpha alone. It has begun to fall 0.2 s later, and the popup is
  // gone by 0.45 s.
  EXPECT_FLOAT_EQ(group->alpha(), 1);
  Run(0.2);
  EXPECT_LT(group->alpha(), 1);
  Run(0.25);
  EXPECT_EQ(events.back(), "close 图鉴界面");
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FALSE(pop->bg->gameObject()->activeSelf());
  EXPECT_TRUE(framework::Time::paused);  // the base never touches game time
}

TEST_F(UIBaseTest, DisposingALogicTakesItOffTheListAndStopsItsFade) {
  engine::Ref<TestPopRef> a = Open(UIType::图鉴界面);
  engine::Ref<TestPopRef> b = Open(UIType::主页界面);
  // A positive id means that the fade timer is running, so the disposal below really has something
  // to stop.
  int64_t fade = a->logic->cutdown_timerid;
  EXPECT_GT(fade, 0);
  a->Dispose();
  ASSERT_EQ(ui::UIBaseLogic::popWindowList.size(), 1u);
  EXPECT_EQ(ui::UIBaseLogic::popWindowList[0], b->logic.Get());
  Run(0.5);  // neither the fade nor the open animation reaches the parked page's logic
  EXPECT_EQ(std::count(events.begin(), events.end(), "open 图鉴界面"), 0);
}

// The double-click window (0.3 s) is shorter than a close animation (0.4 s): a
// second tap on a closing popup's button must not act again.
TEST_F(UIBaseTest, AClosingPopupTakesNoMoreClicks) {
  engine::Ref<TestPopRef> pop = Open(UIType::图鉴界面);
  Run(0.5);
  ui::UIButton* close = pop->returnButton.Get();
  int acts = 0;
  // This listener counts only clicks that the button lets through, so a refused tap leaves `acts`
  // at 1.
  close->onClick.AddListener([&] { ++acts; });
  Click(close);
  EXPECT_TRUE(pop->logic->closing());
  // At 0.35 s the 0.3 s double-click window is over but the 0.4 s close is not, so only the
  // closing state can refuse the second tap.
  Run(0.35);
  Click(close);
  pop->logic->ClosePlane(true);  // nor does a second close from code
  Run(0.5);
  EXPECT_EQ(acts, 1);
  EXPECT_EQ(Closes("图鉴界面"), 1);

  // The parked page, opened again, takes clicks.
  pop = Open(UIType::图鉴界面);
  // The reopened page has a new logic whose Start must run before its return button does anything.
  Step();
  Run(0.5);
  Click(pop->returnButton.Get());
  EXPECT_TRUE(pop->logic->closing());
}

TEST_F(UIBaseTest, CloseAllRunsOnCloseOnceForAPopupAlreadyClosing) {
  // Keeping the view alive after OnClose leaves its logic in place, so a second OnClose would be
  // recorded and not prevented by the disposal.
  keepOnClose = true;
  engine::Ref<TestPopRef> a = Open(UIType::图鉴界面);
  engine::Ref<TestPopRef> b = Open(UIType::主页界面);
  Run(0.5);
  a->logic->CloseOnClick();
  Run(0.1);  // mid-close
  b->logic->HomeOnClick();
  // The closing popup is finished at once by the home click, without waiting for the rest of its
  // animation.
  EXPECT_EQ(Closes("图鉴界面"), 1);
  EXPECT_EQ(Closes("主页界面"), 1);
  // About 0.3 s of the animation was left, so 0.6 s would be enough for it to end if it were still
  // running.
  Run(0.6);  // the stopped close animation does not end in a second OnClose
  EXPECT_EQ(Closes("图鉴界面"), 1);
  EXPECT_TRUE(ui::UIBaseLogic::popWindowList.empty());
}

TEST_F(UIBaseTest, AnUnknownAnimationKindStillOpensAndCloses) {
  engine::Ref<TestPopRef> view = Open(UIType::背包界面);
  // The page was built with kind 7. It falls back to None with a log line, so opening and closing
  // both complete within their calls and no time needs to pass.
  EXPECT_EQ(view->animType, ui::UIBaseRef::AnimType::None);
  EXPECT_TRUE(log_.Contains("unknown animation kind 7"));
  EXPECT_EQ(events.back(), "open 背包界面");
  view->logic->CloseOnClick();
  EXPECT_EQ(events.back(), "close 背包界面");
  EXPECT_TRUE(view->isDisposed);
}

TEST_F(UIBaseTest, APageWhoseDisposeThrowsIsStillParked) {
  engine::Ref<TestPopRef> view = Open(UIType::主页界面);
  engine::Ref<TestPopLogic> logic = view->logic;
  // The exception is thrown inside the close. It ends up in the log and not in the test, and the
  // logic, the popup list and the pool must still end as after a normal close.
  throwOnDispose = true;
  view->logic->CloseOnClick();
  EXPECT_TRUE(log_.Contains("dispose failed"));
  EXPECT_FALSE(logic);
  EXPECT_TRUE(ui::UIBaseLogic::popWindowList.empty());
  ASSERT_EQ(UIManager::simpleUIPool.size(), 1u);
  EXPECT_EQ(UIManager::simpleUIPool.front().Get(), view.Get());
  // Being parked also means that the page no longer counts as active.
  EXPECT_EQ(UIManager::GetActiveUI<TestPopRef>(UIType::主页界面), nullptr);
}

}  // namespace uibase
