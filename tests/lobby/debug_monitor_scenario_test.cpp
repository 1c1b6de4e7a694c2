// The debug overlay in the whole game: the first scene carries it; switched on it
// starts a second after the scene and its floating button opens the panel, switched
// off it is hidden.
#include <gtest/gtest.h>

#include "engine/audio/audio_output.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/pointer_simulator.h"
#include "engine/ui/text.h"
#include "framework/assets/assets_manager.h"
#include "framework/audio/audio_manager.h"
#include "framework/core/kernel.h"
#include "framework/debug/framework_monitor.h"
#include "framework/net/runtime.h"
#include "framework/scene/scene_manager.h"
#include "framework/time/time.h"
#include "framework/ui/ui_manager.h"
#include "lobby/game/game_program.h"
#include "tests/platform/server/platform_fixture.h"

namespace {

using framework::FrameworkMonitorUIRef;

// Boots the real game for each test. The framework's managers are static and outlive a test, so
// they are reset before the boot, and TearDown stops the game before the platform fixture goes.
class MonitorScenarioTest : public vesk_test::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    framework::Runtime::Refresh();
    engine::AudioOutput::UseNullOutput();
    framework::SceneManager::ResetForTests();
    framework::UIManager::ResetForTests();
    framework::AudioManager::ResetForTests();
    framework::AssetsManager::Shutdown();
  }
  void TearDown() override {
    if (running_) lobby::GameProgram::Stop(eng());
    // The switch is static, so the value from before the test is put back for whatever test runs
    // next.
    FrameworkMonitorUIRef::enabled = saved_;
    framework::Time::Continue();
    PlatformTest::TearDown();
    framework::Runtime::Refresh();
  }
  // Starts the game and returns the overlay object, or null if the first scene or the overlay is
  // not there.
  engine::GameObject* Boot() {
    EXPECT_TRUE(lobby::GameProgram::Start(eng()));
    running_ = true;
    Step(2);
    // Found among the first scene's roots: a hidden object is not found by name.
    engine::Scene* init = engine::SceneManager::GetSceneByName("Init");
    if (!init) return nullptr;
    for (engine::GameObject* root : init->GetRootGameObjects()) {
      if (root->name() == "FrameworkMonitor") return root;
    }
    return nullptr;
  }

  // Read when the fixture is constructed, thus before a test body changes the switch.
  bool saved_ = FrameworkMonitorUIRef::enabled;
  // Set by Boot, so TearDown does not stop a game that a test never started.
  bool running_ = false;
};

TEST_F(MonitorScenarioTest, TheFirstSceneCarriesTheOverlayAndItsButtonOpensThePanel) {
  // Switched before the boot, so the setting already holds when the scene brings up its overlay.
  FrameworkMonitorUIRef::enabled = true;
  engine::GameObject* overlay = Boot();
  ASSERT_NE(overlay, nullptr);
  auto* ui = overlay->GetComponent<FrameworkMonitorUIRef>();
  ASSERT_NE(ui, nullptr);
  EXPECT_TRUE(overlay->activeInHierarchy());
  EXPECT_EQ(ui->frameworkMonitor, nullptr) << "it waits a second of real time";
  // The wait is measured in real time, so the test steps until the monitor appears, for 200 steps
  // at most, and does not count on a fixed frame.
  ASSERT_TRUE(StepUntil([&] { return ui->frameworkMonitor != nullptr; }, 200));
  framework::FrameworkMonitor* m = ui->frameworkMonitor;
  EXPECT_EQ(m->kernel, engine::GameObject::Find("Canvas")->GetComponent<framework::Kernel>());

  Step(2);
  // The panel starts closed, which makes the tap the cause of its opening.
  EXPECT_FALSE(ui->view->activeSelf());
  ASSERT_TRUE(engine::PointerSimulator::Tap("FrameworkMonitor/button"));
  ASSERT_TRUE(StepUntil([&] { return ui->view->activeSelf(); }, 30));
  EXPECT_EQ(m->monitorView, framework::MonitorView::Performance);
  Step(3);
  EXPECT_NE(ui->fps->text(), "") << "the performance page refreshes";
}

TEST_F(MonitorScenarioTest, SwitchedOffTheOverlayIsHidden) {
  FrameworkMonitorUIRef::enabled = false;
  engine::GameObject* overlay = Boot();
  ASSERT_NE(overlay, nullptr);
  EXPECT_FALSE(overlay->activeSelf());
  // The monitor starts with a delay, so its absence is checked after 120 more steps and not right
  // after the boot.
  Step(120);
  EXPECT_EQ(overlay->GetComponent<FrameworkMonitorUIRef>()->frameworkMonitor, nullptr);
}

}  // namespace
