#pragma once
// The ground of a battle outside the game's start-up, shared by the battle tests and
// the battle benchmark: the first scene (a base camera at (0, 0, -10) showing
// 10.8 x 19.2 units, "Canvas" with the Kernel) and Global in battle mode with the
// field borders of the loaded tables.
#include "data/startup/global.h"
#include "data/tables/config_handle.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_manager.h"
#include "framework/core/kernel.h"

namespace vesk_test {

inline void OpenBattleScene(engine::Engine& eng) {
  engine::SceneManager::SetBuildScenes({"Init"});
  engine::SceneManager::RegisterScene("Init", [](engine::Scene*) {
    auto* cam = engine::GameObject::Create("UICamera");
    cam->SetTag("UICamera");
    cam->transform()->SetPosition({0, 0, -10});
    cam->AddComponent<engine::Camera>()->SetOrthographicSize(9.6f);
    engine::GameObject::Create("Canvas")->AddComponent<framework::Kernel>();
  });
  engine::Scene* untitled = engine::SceneManager::GetActiveScene();
  engine::SceneManager::SetActiveScene(engine::SceneManager::LoadScene("Init"));
  eng.DestroyScene(untitled);
}

inline data::Global* MakeBattleGlobal() {
  auto* global = engine::GameObject::Find("Canvas")->AddComponent<data::Global>();
  data::Global::instance = global;
  global->gameMode = data::GameMode::Battle;
  const auto& consts = data::ConfigHandle::Config()->GetConsts();
  global->Border = {consts.Border[0], consts.Border[1], consts.Border[2], consts.Border[3]};
  global->DestructiblesBorder = {consts.DestructiblesBorder[0], consts.DestructiblesBorder[1],
                                 consts.DestructiblesBorder[2], consts.DestructiblesBorder[3]};
  return global;
}

}  // namespace vesk_test
