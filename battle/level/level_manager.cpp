#include "battle/level/level_manager.h"

#include <utility>

#include "battle/camera/camera_control.h"
#include "battle/entity/entity_ui.h"
#include "battle/level/battle_tools.h"
#include "battle/level/pool_list.h"
#include "data/startup/global.h"
#include "data/tables/config_handle.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "framework/pool/object_pool.h"
#include "framework/time/time.h"
#include "platform/sdk/sdk_fuc.h"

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

bool LevelManager::IsInRegion(engine::Vector3 position, engine::Vector4 border) const {
  engine::Transform* hero = player ? player->transform() : nullptr;
  if (!hero) return true;
  engine::Vector3 h = hero->position();
  return h.x - border.x <= position.x && position.x <= h.x + border.y && h.y - border.w <= position.y &&
         position.y <= h.y + border.z;
}

engine::Vector3 LevelManager::RandomVector(engine::Vector3 centre, const std::vector<float>& border) {
  auto at = [&](std::size_t i) { return i < border.size() ? border[i] : 0.0f; };
  engine::Vector3 candidate = centre;
  // The border box normally reaches past the screen; a box that lies wholly on
  // screen (a very wide display) must not hang the battle.
  for (int draw = 0; draw < 100; ++draw) {
    float dx = engine::Random::Range(-at(0), at(1));
    float dy = engine::Random::Range(-at(3), at(2));
    candidate = engine::Vector3(centre.x + dx, centre.y + dy, centre.z);
    if (BoundaryDetection(candidate)) break;
  }
  return candidate;
}

void LevelManager::BonusBall(engine::Vector3 /*position*/) {}

void LevelManager::InitialPositionConstraint(engine::Transform* target) {
  if (!_cameraControl) _cameraControl = AddComponent<CameraControl>();
  _cameraControl->Init(target);
}

void LevelManager::Complete() {
  isCom = true;
  framework::Time::Pause();
  if (platform::SdkFuc::Instance) {
    platform::SdkFuc::Instance->LogEvent("Level", "Level_" + std::to_string(levelID), "关卡胜利");
  }
}

void LevelManager::Fail() {
  isCom = true;
  framework::Time::Pause();
}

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
