/*
 * Makes a pool the first time its name is asked for and records the name, so that RemovePools can
 * later take down the same pools.
 */
#include "battle/level/pool_list.h"

#include "engine/core/log.h"
#include "engine/templates/template.h"
#include "framework/assets/assets_manager.h"
#include "framework/pool/object_pool.h"

namespace battle {

void CheckPoolFor(framework::WorkBehaviour* owner, const std::string& poolName, std::vector<std::string>& poolList) {
  // A pool that already exists is not recorded, so this owner will not remove it.
  if (framework::ObjectPool::AlreadyOwnedPool(poolName)) return;
  auto* original = framework::AssetsManager::GetAsset<engine::Template>(owner, poolName);
  if (!original) {
    engine::Debug::LogError("no asset for the pool " + poolName);
    return;
  }
  poolList.push_back(poolName);
  framework::ObjectPool::CreatePool(poolName, original, 0, -1, false);
}

void RemovePools(std::vector<std::string>& poolList) {
  for (const std::string& name : poolList) framework::ObjectPool::RemovePool(name);
  poolList.clear();
}

}  // namespace battle
