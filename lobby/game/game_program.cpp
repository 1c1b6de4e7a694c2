#include "lobby/game/game_program.h"

#include <chrono>
#include <thread>

#include "data/store/data_base.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/net/web_request.h"
#include "engine/scene/scene_manager.h"
#include "framework/save/file_helper.h"
#include "framework/tasks/async_task.h"
#include "framework/ui/ui_manager.h"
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

namespace {

// Frames after the quit notice: web answers are read by per-frame work, so the
// forced upload only leaves and answers while frames run.
void RunUntilUploaded(engine::Engine& engine, double bound) {
  constexpr double kFrame = 1.0 / 60;
  const double start = engine.clock().Seconds();
  while (data::DataBase::UploadRunning() && engine.clock().Seconds() - start < bound) {
    // A frame's time at most: woken by the network while the request runs; its
    // answer is then read off the main thread.
    if (engine::WebRequest::runningCount() > 0) {
      engine::WebRequest::WaitForActivity(static_cast<int>(kFrame * 1000));
    } else {
      std::this_thread::sleep_for(std::chrono::duration<double>(kFrame));
    }
    if (engine.manualClock()) {
      engine.Step(kFrame);
    } else {
      engine.Frame();
    }
  }
  if (data::DataBase::UploadRunning()) {
    engine::Debug::LogWarning("quitting without the cloud upload's answer");
  }
}

}  // namespace

void GameProgram::Stop(engine::Engine& engine) {
  engine.SendApplicationQuit();
  RunUntilUploaded(engine, quitUploadSeconds);
  platform::SdkFuc::Shutdown();
  // Queued saves reach the disk before the program ends.
  framework::FileHelper::Shutdown();
}

bool GameProgram::PageShown() { return framework::UIManager::uiCount > 0; }

}  // namespace lobby
