#pragma once
// The battle's short ways to the shared utilities: sounds and the on-screen test of
// the screens layer (through its hooks), and the pool keeper of the game's mode.
#include <cstdint>
#include <string>

#include "engine/core/math.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace battle {

// Whether the game is in a battle now (else in the lobby).
bool InBattle();
// The first battle while the tutorial's first stage is not done.
bool TutorialBattle();
// The sound's uid, or -1 (also without the screens layer).
int64_t PlayClip(const std::string& name, float pitch = 1, bool isLoop = false, bool repeatCheck = false);
// Whether the world point lies off screen; on screen without the screens layer.
bool BoundaryDetection(engine::Vector3 point);
// Makes sure of the named pool through the pool keeper of the game's mode (the
// battle's or the lobby's); false (logged) without that keeper.
bool CheckPool(const std::string& poolName);
// Pops from the named pool (made sure of first) at a world position under `parent`;
// null when the pool cannot be made.
engine::GameObject* PopPooled(const std::string& poolName, engine::Vector3 position, engine::Transform* parent);
// An effect: popped, its particle system played, back to its pool after `pushTime`
// seconds of game time.
engine::GameObject* ShowEffect(const std::string& poolName, engine::Vector3 position, engine::Transform* parent,
                               float pushTime);

}  // namespace battle
