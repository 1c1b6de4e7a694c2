/*
 * Covers loading and unloading scenes, both at once and spread over frames. The fixture lists two
 * build scenes, gives a builder to one of them, and records the loaded and unloaded callbacks in
 * the order they arrive. Asynchronous tests start an operation and then call Step() to advance it,
 * checking after which step its effects become visible. The rest try the other places a scene can
 * come from: added sources and documents under the resources root.
 */
#include "engine/scene/scene_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/resources/resources.h"
#include "support/engine_fixture.h"

namespace {

using engine::SceneManager;

class SceneLoadingTest : public vesk_test::EngineTest {
 protected:
  SceneLoadingTest() {
    // The position in this list is the build index, so "Battle" is 1. "Init" has no builder here.
    SceneManager::SetBuildScenes({"Init", "Battle"});
    // The builder ignores the scene it is given, yet its two objects end up as roots of that
    // scene, as the first test checks.
    SceneManager::RegisterScene("Battle", [](engine::Scene*) {
      engine::GameObject::Create("Main Camera");
      engine::GameObject::Create("Monster");
    });
    SceneManager::AddSceneLoaded([this](engine::Scene* s) { events.push_back("loaded " + s->name()); });
    SceneManager::AddSceneUnloaded([this](engine::Scene* s) { events.push_back("unloaded " + s->name()); });
  }
  std::vector<std::string> events;
};

TEST_F(SceneLoadingTest, SyncLoadFillsTheSceneAndKeepsTheActiveOne) {
  engine::Scene* before = SceneManager::GetActiveScene();
  engine::Scene* battle = SceneManager::LoadScene(1);
  ASSERT_TRUE(battle);
  EXPECT_EQ(battle->name(), "Battle");
  EXPECT_EQ(battle->buildIndex(), 1);
  EXPECT_EQ(battle->rootCount(), 2u);
  EXPECT_EQ(battle->GetRootGameObjects()[0]->scene(), battle);
  // Loading adds the scene beside the ones already there and does not make it active.
  EXPECT_EQ(SceneManager::GetActiveScene(), before);
  EXPECT_EQ(events, std::vector<std::string>{"loaded Battle"});
  EXPECT_EQ(SceneManager::GetSceneByName("Battle"), battle);
}

TEST_F(SceneLoadingTest, UnknownScenesAreLoggedErrorsAndLoadNothing) {
  int scenes = SceneManager::sceneCount();
  EXPECT_EQ(SceneManager::LoadScene("Nowhere"), nullptr);
  EXPECT_EQ(SceneManager::LoadSceneAsync(7), nullptr);
  // Replaces the whole list, so "Ghost" is now index 0.
  SceneManager::SetBuildScenes({"Ghost"});
  EXPECT_EQ(SceneManager::LoadSceneAsync(0), nullptr);  // listed, but nothing makes it
  // One error for each of the three refused loads, and the scene count stays as it was.
  EXPECT_EQ(log_.Count(engine::LogType::Error), 3);
  EXPECT_EQ(SceneManager::sceneCount(), scenes);
}

TEST_F(SceneLoadingTest, AsyncLoadStallsAtNineTenthsUntilActivationAndIsDoneAfterTheCallback) {
  auto op = SceneManager::LoadSceneAsync("Battle");
  ASSERT_TRUE(op);
  // Has to be cleared before the first step, or the scene could activate while progress is being
  // recorded.
  op->allowSceneActivation = false;
  std::vector<float> seen;
  for (int i = 0; i < 5; ++i) {
    Step();
    seen.push_back(op->progress());
  }
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_FLOAT_EQ(seen.back(), 0.9f);
  EXPECT_FALSE(op->isDone());
  // While the operation is held at 0.9 the scene cannot be found by name; one step after the flag
  // is set it is loaded, announced and done.
  EXPECT_EQ(SceneManager::GetSceneByName("Battle"), nullptr);
  op->allowSceneActivation = true;
  Step();
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1);
  EXPECT_EQ(events, std::vector<std::string>{"loaded Battle"});
  EXPECT_NE(SceneManager::GetSceneByName("Battle"), nullptr);
}

TEST_F(SceneLoadingTest, OperationsRunOneAfterAnother) {
  auto first = SceneManager::LoadSceneAsync("Battle");
  auto second = SceneManager::LoadSceneAsync("Battle");
  // Four steps complete the first load while the second still stands at 0: a waiting operation
  // makes no progress until its turn.
  Step(4);
  EXPECT_TRUE(first->isDone());
  EXPECT_FALSE(second->isDone());
  EXPECT_FLOAT_EQ(second->progress(), 0);
  Step(4);
  EXPECT_TRUE(second->isDone());
  // The scene that was there from the start, plus the two copies.
  EXPECT_EQ(SceneManager::sceneCount(), 3);  // two additive copies
}

TEST_F(SceneLoadingTest, AsyncUnloadDestroysTheObjectsAndNotifies) {
  engine::Scene* battle = SceneManager::LoadScene("Battle");
  // A Ref turns false once its object is destroyed, so it can be tested safely after the unload.
  engine::Ref<engine::GameObject> camera = battle->GetRootGameObjects()[0];
  // Makes the scene active so that unloading it also forces another one to become active, which is
  // checked below.
  SceneManager::SetActiveScene(battle);
  auto op = SceneManager::UnloadSceneAsync("Battle");
  ASSERT_TRUE(op);
  EXPECT_EQ(SceneManager::UnloadSceneAsync("Battle"), nullptr);  // already on its way
  // The objects must survive the first three steps; the fourth destroys them and completes the
  // operation.
  Step(3);
  EXPECT_TRUE(camera);
  Step();
  EXPECT_TRUE(op->isDone());
  EXPECT_FALSE(camera);
  EXPECT_EQ(SceneManager::GetSceneByName("Battle"), nullptr);
  EXPECT_NE(SceneManager::GetActiveScene(), nullptr);
  EXPECT_EQ(events, (std::vector<std::string>{"loaded Battle", "unloaded Battle"}));
}

TEST_F(SceneLoadingTest, UnloadOfAMissingOrTheLastSceneIsRefused) {
  EXPECT_EQ(SceneManager::UnloadSceneAsync("Battle"), nullptr);
  // Only one scene exists at this point, and the last one cannot be unloaded.
  EXPECT_EQ(SceneManager::UnloadSceneAsync(SceneManager::GetActiveScene()), nullptr);
  EXPECT_EQ(SceneManager::sceneCount(), 1);
}

TEST_F(SceneLoadingTest, AddedSourcesServeScenesByName) {
  // A source is a pair: a test for the names it serves and a function that fills the scene. The
  // returned id is what removes it again.
  int id = SceneManager::AddSceneSource({[](const std::string& n) { return n == "FromBundle"; },
                                         [](const std::string&, engine::Scene*) { engine::GameObject::Create("x"); }});
  engine::Scene* s = SceneManager::LoadScene("FromBundle");
  ASSERT_TRUE(s);
  // -1 marks a scene that is not in the build list.
  EXPECT_EQ(s->buildIndex(), -1);
  EXPECT_EQ(s->rootCount(), 1u);
  SceneManager::RemoveSceneSource(id);
  EXPECT_EQ(SceneManager::LoadScene("FromBundle"), nullptr);
}

TEST_F(SceneLoadingTest, BuiltInSceneDocumentsComeFromTheResources) {
  auto dir = std::filesystem::temp_directory_path() /
             ("vesk_scenes_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::create_directories(dir / "Scenes");
  std::ofstream(dir / "Scenes" / "Lobby.json") << R"({"roots": [{"name": "Lobby Camera"}, {"name": "Shop"}]})";
  std::ofstream(dir / "Scenes" / "Broken.json") << "not json";
  // The root is shared by the whole process, so it is put back at the end for the tests that
  // follow.
  std::string saved = engine::Resources::root();
  engine::Resources::SetRoot(dir.string());
  engine::Scene* lobby = SceneManager::LoadScene("Lobby");
  ASSERT_TRUE(lobby);
  ASSERT_EQ(lobby->rootCount(), 2u);
  EXPECT_EQ(lobby->GetRootGameObjects()[1]->name(), "Shop");
  engine::Scene* broken = SceneManager::LoadScene("Broken");  // an empty scene and a logged error
  ASSERT_TRUE(broken);
  // A document that cannot be parsed still gives a scene, only without objects.
  EXPECT_EQ(broken->rootCount(), 0u);
  EXPECT_GE(log_.Count(engine::LogType::Error), 1);
  engine::Resources::SetRoot(saved);
  std::error_code ec;
  // The overload with an error code does not throw, so a failed clean-up does not fail the test.
  std::filesystem::remove_all(dir, ec);
}

}  // namespace
