/*
 * Numbers objects as they are constructed and routes their destruction, queued with the current
 * engine or immediate when there is none.
 */
#include "engine/core/object.h"

#include <atomic>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {
namespace {
std::atomic<int> g_nextInstanceId{1};
}

Object::Object() : instanceId_(g_nextInstanceId++) {}
Object::~Object() = default;

void Object::Destroy(Object* obj, float delaySeconds) {
  if (IsNull(obj)) return;
  Engine* e = Engine::Current();
  if (!e) {
    DestroyImmediate(obj);
    return;
  }
  e->QueueDestroy(obj, delaySeconds);
}

void Object::DestroyImmediate(Object* obj) {
  if (IsNull(obj) || obj->destroying_) return;
  // Set before DestroyNow so that a callback asking again for the same object returns early.
  obj->destroying_ = true;
  obj->DestroyNow();
}

}  // namespace engine
