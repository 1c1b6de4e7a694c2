/*
 * Tracks the current lobby keeper and hands its own name list to the shared pool functions.
 */
#include "battle/level/lobby_manager.h"

#include "battle/level/pool_list.h"

namespace battle {

LobbyManager* LobbyManager::instance = nullptr;

LobbyManager::LobbyManager() { instance = this; }

void LobbyManager::CheckPool(const std::string& poolName) { CheckPoolFor(this, poolName, poolList); }

void LobbyManager::OnDispose() {
  framework::WorkBehaviour::OnDispose();
  // A keeper constructed later has already taken the pointer and must keep it.
  if (instance == this) instance = nullptr;
  RemovePools(poolList);
}

VESK_REGISTER_TYPE(LobbyManager, framework::WorkBehaviour);

}  // namespace battle
