#pragma once
// The lobby's pool keeper, added by the lobby bar: code running in the lobby makes
// sure of a pool through CheckPool before popping from it, and the pools made here
// are removed when the keeper is disposed.
#include <string>
#include <vector>

#include "framework/core/component.h"

namespace battle {

class LobbyManager : public framework::WorkBehaviour {
 public:
  static LobbyManager* instance;

  LobbyManager();

  std::vector<std::string> poolList;

  // Makes the named pool once, from the asset of that name, owned by the lobby.
  void CheckPool(const std::string& poolName);
  void OnDispose() override;
};

}  // namespace battle
