#include "battle/level/level_manager.h"

#include <utility>

#include "battle/level/pool_list.h"
#include "data/startup/global.h"
#include "data/tables/config_handle.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "framework/pool/object_pool.h"

namespace battle {

LevelManager* LevelManager::instance = nullptr;

namespace {

engine::Transform* NodeNamed(const char* name) {
  engine::GameObject* g = engine::GameObject::Find(name);
  return g ? g->transform() : nullptr;
}

}  // namespace

LevelManager::LevelManager(int32_t levelID, std::string screenName)
    : levelID(levelID), screenName(std::move(screenName)) {
  instance = this;
  if (const auto& config = data::ConfigHandle::Config()) {
    // An endless battle's id has no level row, which is no error.
    levelDefine = config->FindLevelByid(levelID);
    if (!levelDefine) endlessPatternDefine = config->FindendlessPatternByid(levelID);
  }
  MonsterNode = NodeNamed("Monster");
  PropNode = NodeNamed("Props");
  EffectNode = NodeNamed("Effects");
  AmmoNode = NodeNamed("Ammo");
  engine::Debug::Log("battle started: level " + std::to_string(levelID) + " in " + this->screenName);
}

void LevelManager::CheckPool(const std::string& poolName) { CheckPoolFor(this, poolName, pools_); }

void LevelManager::ClearLevel() {
  for (engine::Transform* node : {AmmoNode.Get(), MonsterNode.Get(), PropNode.Get(), EffectNode.Get()}) {
    if (!node) continue;
    // A snapshot: an object no pool owns is destroyed instead, so the loop always ends.
    std::vector<engine::GameObject*> children;
    for (int i = 0; i < node->childCount(); ++i) children.push_back(node->GetChild(i)->gameObject());
    framework::ObjectPool::TryPush(children);
  }
}

void LevelManager::OnDispose() {
  if (instance == this) instance = nullptr;
  RemovePools(pools_);
  for (engine::Transform* node : {MonsterNode.Get(), EffectNode.Get(), PropNode.Get()}) {
    if (node) engine::Object::Destroy(node->gameObject());
  }
  data::LevelFlow::OnDispose();
}

VESK_REGISTER_TYPE(LevelManager, framework::WorkBehaviour);

// Start-up makes the battle controller through this.
const bool kInstalled = [] {
  data::LevelFlow::Create = [](data::Global& global, int32_t levelID, const std::string& sceneName) -> data::LevelFlow* {
    return global.AddComponent<LevelManager>(levelID, sceneName);
  };
  return true;
}();

}  // namespace battle
