#include "lobby/game/game_program.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/scene/scene_manager.h"
#include "framework/save/file_helper.h"
#include "framework/tasks/async_task.h"
#include "platform/sdk/sdk_fuc.h"

namespace lobby {

bool GameProgram::Start(engine::Engine& engine) {
  // Battles load over the first scene, whose "Canvas" carries the start-up script.
  engine::SceneManager::SetBuildScenes({"Init", "Battle_1", "Battle_2", "Battle_3"});
  engine::Scene* untitled = engine.ActiveScene();
  engine::Scene* first = engine::SceneManager::LoadScene("Init");
  if (!first) {
    engine::Debug::LogError("the first scene \"Init\" is missing from the built-in resources");
    return false;
  }
  engine::SceneManager::SetActiveScene(first);
  if (untitled && untitled != first) engine.DestroyScene(untitled);
  // Before the first scene's scripts start; the facade's scheduler lives in it.
  platform::SdkFuc::Init();
  framework::AsyncTask::Init();
  return true;
}

void GameProgram::Stop(engine::Engine& engine) {
  engine.SendApplicationQuit();
  platform::SdkFuc::Shutdown();
  // Queued saves reach the disk before the program ends.
  framework::FileHelper::Shutdown();
}

}  // namespace lobby
