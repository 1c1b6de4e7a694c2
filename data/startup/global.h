#pragma once
// The running game's one entry: loads the design tables and the save, logs in,
// checks the cloud archive, starts and ends battles, selects the hero, writes the
// save when the program quits and restarts the whole game in place after a cloud
// archive replaced the local save. Sits on the first scene's "Canvas" object.
#include <cstdint>
#include <string>

#include "engine/core/math.h"
#include "framework/core/ui_behaviour.h"
#include "framework/tasks/task.h"

namespace data {

class DataBase;
class LevelFlow;

enum class GameMode : int32_t { Lobby = 0, Battle = 1 };

class Global : public framework::UIBehaviour {
 public:
  static Global* instance;

  GameMode gameMode = GameMode::Lobby;
  LevelFlow* levelManager = nullptr;
  DataBase* dataBase = nullptr;
  engine::Vector4 DestructiblesBorder;
  engine::Vector4 Border;

  // Start-up once the assets are ready; again at every restart in place.
  void OnCreate() override;
  void CheckCloud(int32_t num);
  void FL();
  void StartGame(const std::string& leveName, int32_t levelID);
  void EndGame(const std::string& levelName);
  void SelectRole(int32_t roleID);
  void BackLoading();

  void OnApplicationQuit() override;
  void OnDispose() override;

 private:
  framework::Task<void> CheckCloudLater(int32_t num);
};

}  // namespace data
