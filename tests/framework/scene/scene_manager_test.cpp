/*
 * Runs the framework's scene manager on a live engine and checks what a load, an unload and a
 * reload do to the cameras, the audio listener, the UI and the clean-up steps. The fixture clears
 * the managers' static state, registers two scenes built in code, loads "Init" and then wraps the
 * clean-up steps. Those wrappers and the "Battle" builder write to one shared list, `events`, so a
 * test can compare the order of cleaning and building. A test starts an operation, checks what
 * happened within the call itself, then steps frames until the asynchronous rest is done.
 */
#include "framework/scene/scene_manager.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/audio/audio_output.h"
#include "engine/audio/audio_source.h"
#include "engine/bundles/bundle_writer.h"
#include "engine/core/game_object.h"
#include "engine/scene/light.h"
#include "framework/assets/assets_manager.h"
#include "framework/audio/audio_manager.h"
#include "framework/core/kernel.h"
#include "framework/ui/ui_manager.h"
#include "support/engine_fixture.h"

namespace scenetest {

using framework::SceneManager;

// Counts its OnCreate calls, so a test can tell that the UI behaviours found in a loaded scene are
// created exactly once.
class Panel : public framework::UIBehaviour {
 public:
  int creates = 0;
  void OnCreate() override {
    UIBehaviour::OnCreate();
    ++creates;
  }
};
VESK_REGISTER_TYPE(Panel, framework::UIBehaviour);

// "Init" with the UI camera, a light rig and the framework host; a built-in
// "Battle" with its own camera; every clean-up step recorded before it runs.
class SceneManagerTest : public vesk_test::EngineTest {
 protected:
  // The order matters: static state left by an earlier test is cleared first, both scenes are
  // registered before "Init" is loaded, and the clean-up steps are wrapped last, so nothing done
  // while "Init" loads ends up in `events`.
  SceneManagerTest() {
    engine::AudioOutput::UseNullOutput();
    SceneManager::ResetForTests();
    framework::AudioManager::ResetForTests();
    framework::UIManager::ResetForTests();
    framework::AssetsManager::Shutdown();
    // The position in this list is the scene's build index: "Init" is 0 and "Battle" is 1, which
    // is what LoadScene(1) relies on. Index 5 names no scene.
    engine::SceneManager::SetBuildScenes({"Init", "Battle"});
    engine::SceneManager::RegisterScene("Init", [this](engine::Scene*) {
      auto* cam = engine::GameObject::Create("UICamera");
      cam->SetTag("UICamera");
      uiCam = cam->AddComponent<engine::Camera>();
      cam->AddComponent<engine::AudioListener>();
      light = engine::GameObject::Create("Light");
      light->AddComponent<engine::Light>();
      auto* canvas = engine::GameObject::Create("Canvas");
      // The canvas children exist before the Kernel is added below, so they are already in place
      // when the host starts.
      for (const char* n : {"Hidden", "NoneUI", "Dynamic", "Bottom", "Middle", "Top", "Highest", "Popup"}) {
        engine::GameObject::Create(n, canvas->transform());
      }
      canvas->AddComponent<framework::Kernel>();
    });
    engine::SceneManager::RegisterScene("Battle", [this](engine::Scene*) {
      // Marks the moment the scene's content is made, in the same list as the clean-up steps.
      events.push_back("built");
      auto* cam = engine::GameObject::Create("Main Camera");
      battleCam = cam->AddComponent<engine::Camera>();
      // "Battle" brings a listener of its own. The load test expects it to be gone afterwards,
      // with the shared audio node hanging under this camera instead.
      cam->AddComponent<engine::AudioListener>();
      auto* hud = engine::GameObject::Create("Hud");
      panel = engine::GameObject::Create("Panel", hud->transform())->AddComponent<Panel>();
    });
    engine::Scene* init = engine::SceneManager::LoadScene("Init");
    engine::SceneManager::SetActiveScene(init);
    auto wrap = [this](std::function<void()>& step, const char* name) {
      // `real` copies the old step before the assignment replaces it, so the wrapper calls the
      // original and not itself. The name is pushed first and is therefore recorded even if the
      // step throws. The wrapper holds `this`, so it must not outlive the fixture.
      step = [this, name, real = step] {
        events.push_back(name);
        real();
      };
    };
    wrap(SceneManager::steps.releasePool, "pools");
    wrap(SceneManager::steps.removeCurrentSceneUI, "pages");
    wrap(SceneManager::steps.releaseIdleAudioSource, "audio");
    wrap(SceneManager::steps.releaseBundle, "bundles");
    framework::AudioManager::InitAudioListener(SceneManager::UICamera()->transform());
  }
  // Runs before the base class destructor, so the managers are reset while the fixture's engine
  // members still exist.
  ~SceneManagerTest() override {
    SceneManager::ResetForTests();
    framework::AudioManager::ResetForTests();
    framework::UIManager::ResetForTests();
  }
  // The base tear-down comes first; the asset manager is shut down only after it.
  void TearDown() override {
    EngineTest::TearDown();
    framework::AssetsManager::Shutdown();
  }
  // The transform that carries the audio node, which shows the camera the listener currently
  // follows.
  engine::Transform* ListenerParent() { return framework::AudioManager::audioNode->transform()->parent(); }

  std::vector<std::string> events;
  // These are refs and not raw pointers because a ref tests false once its object is destroyed.
  // The tests use that to see that a scene's objects are really gone. Each build of "Battle"
  // overwrites `battleCam` and `panel`.
  engine::Ref<engine::Camera> uiCam, battleCam;
  engine::Ref<engine::GameObject> light;
  engine::Ref<Panel> panel;
};

TEST_F(SceneManagerTest, SetUpFindsTheUICameraAndDropsInitListeners) {
  EXPECT_EQ(SceneManager::UICamera(), uiCam.Get());
  EXPECT_EQ(SceneManager::BaseCamera(), uiCam.Get());
  EXPECT_EQ(SceneManager::baseCameraType, framework::BaseCameraType::Main);
  // The camera's own listener is checked only after a full frame has passed.
  Step();
  EXPECT_EQ(uiCam->GetComponent<engine::AudioListener>(), nullptr);
  EXPECT_EQ(engine::AudioListener::count(), 1);  // the audio node's own
  // Only "Init" is loaded, so there is no game camera to switch to and the call reports false.
  EXPECT_FALSE(SceneManager::ChangeBaseCamera(framework::BaseCameraType::Game));
}

TEST_F(SceneManagerTest, AsyncLoadCleansUpThenWiresTheNewSceneAndCompletesLater) {
  std::vector<float> progress;
  int completes = 0;
  int64_t frameLoaded = -1, frameCompleted = -1;
  // Notes the frame in which the engine reports the scene as loaded, to compare with the frame of
  // the completion callback.
  engine::SceneManager::AddSceneLoaded([&](engine::Scene*) { frameLoaded = eng().time().frameCount; });
  SceneManager::LoadSceneAsync(
      "Battle", [&](float p) { progress.push_back(p); },
      [&] {
        ++completes;
        frameCompleted = eng().time().frameCount;
      });
  // All four steps have run before LoadSceneAsync returns, while "built" is still absent: the old
  // content is cleared before the new scene is made.
  EXPECT_EQ(events, (std::vector<std::string>{"pools", "pages", "audio", "bundles"}));
  Step(8);
  EXPECT_EQ(events.back(), "built");
  EXPECT_EQ(completes, 1);
  EXPECT_GT(frameCompleted, frameLoaded);
  // Equal neighbours pass this check; only a value that falls back fails it.
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_FLOAT_EQ(progress.back(), 1);

  engine::Scene* battle = engine::SceneManager::GetSceneByName("Battle");
  EXPECT_EQ(SceneManager::GetActiveScene(), battle);
  EXPECT_EQ(SceneManager::scenes, std::vector<engine::Scene*>{battle});
  EXPECT_EQ(SceneManager::BaseCamera(), battleCam.Get());
  EXPECT_EQ(SceneManager::baseCameraType, framework::BaseCameraType::Game);
  // The game camera becomes the base and the UI camera turns into an overlay on its stack, so the
  // UI is drawn over the scene.
  EXPECT_EQ(uiCam->renderType(), engine::CameraRenderType::Overlay);
  ASSERT_EQ(battleCam->cameraStack().size(), 1u);
  EXPECT_EQ(battleCam->cameraStack()[0].Get(), uiCam.Get());
  EXPECT_EQ(ListenerParent(), battleCam->transform());
  EXPECT_EQ(battleCam->GetComponent<engine::AudioListener>(), nullptr);
  EXPECT_FALSE(light->activeSelf());
  EXPECT_EQ(panel->creates, 1);
  // Without a name the call gives the canvas of the new current scene, which must differ from the
  // one belonging to "Init".
  EXPECT_NE(framework::UIManager::GetDynamicCanvas(), framework::UIManager::GetDynamicCanvas("Init"));
}

TEST_F(SceneManagerTest, UnloadingTheOnlySceneRestoresInit) {
  SceneManager::LoadScene(1);
  Step();
  ASSERT_EQ(ListenerParent(), battleCam->transform());
  // Drops the entries of the load, so the list below holds only what the unload records.
  events.clear();
  int completes = 0;
  SceneManager::UnloadSceneAsync("Battle", {}, [&] { ++completes; });
  EXPECT_EQ(events, (std::vector<std::string>{"pools", "pages", "audio", "bundles"}));
  // The audio node is a child of the battle camera and would be destroyed with it, so it has to
  // move to the UI camera first.
  EXPECT_EQ(ListenerParent(), uiCam->transform());  // moved before the unload
  Step(6);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(battleCam);
  // `scenes` leaves "Init" out: it is empty here although "Init" is the active scene.
  EXPECT_TRUE(SceneManager::scenes.empty());
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Init");
  EXPECT_EQ(SceneManager::BaseCamera(), uiCam.Get());
  EXPECT_EQ(SceneManager::baseCameraType, framework::BaseCameraType::Main);
  EXPECT_EQ(uiCam->renderType(), engine::CameraRenderType::Base);
  EXPECT_TRUE(light->activeSelf());
  // "Battle" is gone, so asking for its canvas by name gives the same canvas as asking without
  // one.
  EXPECT_EQ(framework::UIManager::GetDynamicCanvas(), framework::UIManager::GetDynamicCanvas("Battle"));
}

// Covers a known scene that is not loaded, an index outside the build list, and a reload of an
// unloaded scene. None may call back, and the empty `events` shows that neither clean-up nor a
// build was started.
TEST_F(SceneManagerTest, UnloadOfASceneNotLoadedDoesNothing) {
  bool called = false;
  SceneManager::UnloadSceneAsync("Battle", [&](float) { called = true; }, [&] { called = true; });
  SceneManager::UnloadSceneAsync(5, [&](float) { called = true; }, [&] { called = true; });
  SceneManager::ReloadSceneAsync("Battle", [&](float) { called = true; }, [&] { called = true; });
  Step(10);
  EXPECT_FALSE(called);
  EXPECT_TRUE(events.empty());
}

// A reload is an unload followed by a load, but the caller sees one operation: the end of the
// unload must not reach the completion callback.
TEST_F(SceneManagerTest, ReloadFillsHalfTheBarEachWayAndCompletesOnceAfterTheLoad) {
  SceneManager::LoadScene("Battle");
  Step();
  // Keeps hold of the first camera, since the second build overwrites `battleCam`.
  engine::Ref<engine::Camera> firstCam = battleCam;
  events.clear();
  std::vector<float> progress;
  int completes = 0;
  bool loadedAtComplete = false;
  SceneManager::ReloadSceneAsync(
      "Battle", [&](float p) { progress.push_back(p); },
      [&] {
        ++completes;
        loadedAtComplete = engine::SceneManager::GetSceneByName("Battle") != nullptr;
      });
  Step(20);
  EXPECT_EQ(completes, 1);
  EXPECT_TRUE(loadedAtComplete);
  EXPECT_FALSE(firstCam);
  EXPECT_TRUE(battleCam);
  ASSERT_FALSE(progress.empty());
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_GT(progress.front(), 0);
  EXPECT_FLOAT_EQ(progress.back(), 1);
  // The unload fills 0 to 0.5 and the load 0.5 to 1, so a finished unload reports exactly 0.5.
  EXPECT_NE(std::find(progress.begin(), progress.end(), 0.5f), progress.end());  // unload at 0.9 reads 1
  // The pages, pools and audio are cleared once; the bundles before each half.
  EXPECT_EQ(events, (std::vector<std::string>{"pools", "pages", "audio", "bundles", "bundles", "built"}));
}

// A scene stored in a real bundle, fetched through the asset manager.
TEST_F(SceneManagerTest, BundleScenesLoadFromTheirBundleAndDropTheirCountWhenGone) {
  auto dir = std::filesystem::temp_directory_path() /
             ("vesk_scene_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::create_directories(dir / "scenes");
  engine::BundleWriter w;
  w.SetScenes(true);
  // nlohmann reads a braced list of string-keyed pairs as an object, so this is an array of two
  // root objects, the first with two components.
  nlohmann::json roots = nlohmann::json::array(
      {{{"name", "Arena Camera"}, {"components", {{{"type", "Camera"}}, {{"type", "AudioListener"}}}}},
       {{"name", "Monster"}}});
  w.AddAsset("scene", "Arena", "scenes/Arena.json", roots.dump());
  ASSERT_TRUE(w.Write((dir / "scenes/arena.bundle").string()));
  framework::AssetsManager::basePath = dir.string();
  // Maps the scene name to a bundle path relative to `basePath`.
  framework::AssetsManager::assetBundleAddress.sceneAddresses["Arena"] = "scenes/arena.bundle";

  SceneManager::bundleLoadScene = true;
  SceneManager::LoadSceneAsync("Arena");
  // The bundle is counted within the call, before any frame has run.
  EXPECT_FALSE(framework::AssetsManager::refSceneBundle["Arena"].empty());
  Step(6);
  engine::Scene* arena = engine::SceneManager::GetSceneByName("Arena");
  ASSERT_TRUE(arena);
  EXPECT_EQ(arena->rootCount(), 2u);
  auto* cam = arena->GetRootGameObjects()[0]->GetComponent<engine::Camera>();
  EXPECT_EQ(SceneManager::BaseCamera(), cam);

  SceneManager::UnloadSceneAsync("Arena");
  Step(6);
  // Uses count() because operator[] would insert an empty entry and hide whether the old one was
  // removed.
  EXPECT_FALSE(framework::AssetsManager::refSceneBundle.count("Arena"));
  std::error_code ec;
  // The error_code overload keeps a failed deletion from throwing and failing the test.
  std::filesystem::remove_all(dir, ec);
}

TEST_F(SceneManagerTest, AMissingBundleSceneFailsAfterTheCleanUp) {
  SceneManager::bundleLoadScene = true;
  // The error leaves the call itself and not a later frame. By then the four steps have run, so a
  // failed load still costs the clean-up.
  EXPECT_THROW(SceneManager::LoadSceneAsync("Nowhere"), framework::AssetsException);
  EXPECT_EQ(events, (std::vector<std::string>{"pools", "pages", "audio", "bundles"}));
  EXPECT_EQ(engine::SceneManager::sceneCount(), 2);
}

}  // namespace scenetest
