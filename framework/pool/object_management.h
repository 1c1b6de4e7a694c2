#pragma once
// Creating and destroying scene objects with the framework's lifecycle walks: pooled
// when a pool of the template's name exists or its root script class carries
// PoolAttribute, a fresh copy otherwise.
#include <string>
#include <type_traits>

#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace engine {
class Transform;
}

namespace framework {

class ObjectManagement {
 public:
  // The pool to take the template from (made from PoolAttribute when needed), or "".
  static std::string GetObjectPoolName(const engine::Object* original);

  static engine::GameObject* Instantiate(const engine::Object* original);
  static engine::GameObject* Instantiate(const engine::Object* original, engine::Transform* parent);
  static engine::GameObject* Instantiate(const engine::Object* original, engine::Vector3 position,
                                         engine::Quaternion rotation);
  static engine::GameObject* Instantiate(const engine::Object* original, engine::Vector3 position,
                                         engine::Quaternion rotation, engine::Transform* parent);
  static engine::GameObject* Instantiate(const engine::Object* original, engine::Transform* parent,
                                         bool worldPositionStays);

  // The same, answering the copy's T (the object itself, or its first component T;
  // null when it has none).
  template <class T, class... A>
  static T* Instantiate(const engine::Object* original, A&&... args) {
    engine::GameObject* g = Instantiate(original, std::forward<A>(args)...);
    if constexpr (std::is_same_v<T, engine::GameObject>) {
      return g;
    } else {
      return g ? g->GetComponent<T>() : nullptr;
    }
  }

  static void Destroy(engine::Object* obj, float t = 0);
  static void DestroyImmediate(engine::Object* obj, bool allowDestroyingAssets = false);
  static void SetActive(engine::GameObject* obj, bool value);
};

}  // namespace framework
