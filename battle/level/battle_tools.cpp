/*
 * Helpers that keep no state of their own, for mode checks, sounds, the off-screen test and pooled
 * effects. Sound and screen calls go to the BattleScreens hooks. Pooled objects follow a chain:
 * ShowEffect calls PopPooled, which pops only after CheckPool has had the current mode's keeper
 * look at the pool.
 */
#include "battle/level/battle_tools.h"

#include "battle/level/battle_screens.h"
#include "battle/level/level_manager.h"
#include "battle/level/lobby_manager.h"
#include "data/rules/role_handle.h"
#include "data/startup/global.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/particles/particle_system.h"
#include "framework/pool/object_pool.h"

namespace battle {

bool InBattle() { return data::Global::instance && data::Global::instance->gameMode == data::GameMode::Battle; }

bool TutorialBattle() {
  return LevelManager::instance && LevelManager::instance->levelID == 0 && !data::RoleHandle::CheckNovice(1);
}

int64_t PlayClip(const std::string& name, float pitch, bool isLoop, bool repeatCheck) {
  return BattleScreens::PlayClip ? BattleScreens::PlayClip(name, pitch, isLoop, repeatCheck) : -1;
}

bool BoundaryDetection(engine::Vector3 point) {
  return BattleScreens::BoundaryDetection && BattleScreens::BoundaryDetection(point);
}

bool CheckPool(const std::string& poolName) {
  // Mode and keeper must agree: a battle without a LevelManager does not fall back to the lobby's
  // keeper but logs and fails.
  if (InBattle() && LevelManager::instance) {
    LevelManager::instance->CheckPool(poolName);
  } else if (!InBattle() && LobbyManager::instance) {
    LobbyManager::instance->CheckPool(poolName);
  } else {
    engine::Debug::LogError("no pool keeper for the pool " + poolName);
    return false;
  }
  // The keeper's call is not taken as proof; the pool itself is asked whether it exists.
  return framework::ObjectPool::AlreadyOwnedPool(poolName);
}

engine::GameObject* PopPooled(const std::string& poolName, engine::Vector3 position, engine::Transform* parent) {
  if (!CheckPool(poolName)) return nullptr;
  return framework::ObjectPool::Pop(poolName, position, engine::QuaternionIdentity(), parent);
}

engine::GameObject* ShowEffect(const std::string& poolName, engine::Vector3 position, engine::Transform* parent,
                               float pushTime) {
  engine::GameObject* effect = PopPooled(poolName, position, parent);
  if (!effect) return nullptr;
  // Started by hand, as a reused object may have played before. An effect without particles is
  // still shown.
  if (auto* particles = effect->GetComponentInChildren<engine::ParticleSystem>()) particles->Play();
  framework::ObjectPool::TryDelayPush(effect, pushTime);
  return effect;
}

}  // namespace battle
