/*
 * Reuses scene objects by moving one PoolDetail record per object between a pool's idle queue and
 * its busy map. Pop takes a living idle object or copies the original, places it, files its record
 * as busy under the instance ID and then runs the create walk. Push looks that ID up across the
 * pools, and PushHandle moves the record back to idle or destroys the object when the queue is
 * full. Delayed returns end in the same PushHandle, so the busy map decides whether an object can
 * be returned.
 */
#include "framework/pool/object_pool.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/templates/template.h"
#include "framework/core/kernel_internal_component.h"
#include "framework/core/lifecycle.h"
#include "framework/pool/object_management.h"
#include "framework/pool/object_pool_behaviour.h"

namespace framework {
namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

// Starts with the bracket that closes the object name opened by each message using it.
const std::string kTail = "]到目标对象池,可能是重复回收或该对象来源不是对象池";

// How a failed return names the object.
std::string NameOf(const GameObject* obj) { return engine::IsNull(obj) ? std::string("null") : obj->name(); }

// The original's own local placement.
void OriginLocal(const engine::Object* orgin, Vector3& position, Quaternion& rotation) {
  // Zero and identity stay in place when the original is of neither kind, or when its data lacks a
  // field or has too few numbers.
  position = Vector3(0, 0, 0);
  rotation = Quaternion(1, 0, 0, 0);
  if (auto* g = dynamic_cast<const GameObject*>(orgin)) {
    position = g->transform()->localPosition();
    rotation = g->transform()->localRotation();
  } else if (auto* t = dynamic_cast<const engine::Template*>(orgin)) {
    const auto& tj = t->root().value("transform", nlohmann::json::object());
    if (auto p = tj.find("position"); p != tj.end() && p->is_array() && p->size() >= 3) {
      position = Vector3((*p)[0].get<float>(), (*p)[1].get<float>(), (*p)[2].get<float>());
    }
    if (auto r = tj.find("rotation"); r != tj.end() && r->is_array() && r->size() >= 4) {
      // The data stores x, y, z, w while the constructor takes w first: [0, 0, 0, 1] becomes
      // Quaternion(1, 0, 0, 0), the identity set above.
      rotation = Quaternion((*r)[3].get<float>(), (*r)[0].get<float>(), (*r)[1].get<float>(), (*r)[2].get<float>());
    }
  }
}

// The reference stays good while other pools are added, since std::map does not move its entries,
// but not once this pool is removed.
ObjectPool::Pool& FindPool(const std::string& name) {
  auto it = ObjectPool::defaultObj.find(name);
  if (it == ObjectPool::defaultObj.end()) throw ObjectPoolException("无法从目标对象池中取出对象");
  return it->second;
}

// An idle object still alive, or null when the pool has none (dead ones are dropped).
std::shared_ptr<PoolDetail> TakeIdle(ObjectPool::Pool& pool) {
  while (!pool.idleObjects.empty()) {
    std::shared_ptr<PoolDetail> d = pool.idleObjects.front();
    pool.idleObjects.pop_front();
    if (d->obj) return d;
  }
  return nullptr;
}

// The ID is copied into the record so that the busy entry can still be found and erased after the
// object itself has died.
std::shared_ptr<PoolDetail> Record(const std::string& name, GameObject* g) {
  auto d = std::make_shared<PoolDetail>();
  d->poolName = name;
  d->uid = g->GetInstanceID();
  d->obj = g;
  return d;
}

GameObject* HandOut(const std::string& name, ObjectPool::Pool& pool, std::shared_ptr<PoolDetail> d, GameObject* g) {
  // Thrown before anything is recorded, so a failed copy leaves no busy entry behind.
  if (!g) throw ObjectPoolException("无法从目标对象池中取出对象");
  if (!d) d = Record(name, g);
  d->Pop();
  // Filed before the create walk, so a hook that looks the object up or returns it already finds
  // it busy.
  pool.busyObjects[d->uid] = d;
  Lifecycle::RunOnCreate(g);
  return g;
}

}  // namespace

std::map<std::string, ObjectPool::Pool> ObjectPool::defaultObj;
engine::Ref<engine::GameObject> ObjectPool::poolNode_;

engine::GameObject* ObjectPool::poolNode() {
  // Also true again once the node has been destroyed, so a new one is made on the next use.
  if (!poolNode_) {
    GameObject* g = GameObject::Create("Pool");
    g->SetActive(false);
    poolNode_ = g;
  }
  return poolNode_.Get();
}

void ObjectPool::CreatePool(const std::string& name, const engine::Object* obj, int minSize, int maxSize,
                            bool crossScene) {
  if (defaultObj.count(name)) throw ObjectPoolException("已存在同名对象池");
  Pool& pool = defaultObj[name];
  pool.orgin = const_cast<engine::Object*>(obj);
  // Limits the idle queue only, not how many objects are out at once; -1 means no limit.
  pool.maxSize = maxSize;
  pool.crossScene = crossScene;
  for (int i = 0; i < minSize; ++i) {
    // These copies get no create walk yet; HandOut runs it when one is popped.
    GameObject* g = engine::InstantiateOriginal(obj, poolNode()->transform(), false);
    // The pool stays usable with fewer idle objects, because Pop makes a copy when none is left.
    if (!g) break;
    pool.idleObjects.push_back(Record(name, g));
  }
}

void ObjectPool::CreatePool(const engine::Object* obj, int minSize, int maxSize, bool crossScene) {
  if (engine::IsNull(obj)) throw ObjectPoolException("无法从目标对象池中取出对象");
  CreatePool(obj->name(), obj, minSize, maxSize, crossScene);
}

// More than a query: a pool whose original has been destroyed is removed here together with its
// objects, so a reference to that pool must not be held across the call.
bool ObjectPool::AlreadyOwnedPool(const std::string& name) {
  auto it = defaultObj.find(name);
  if (it == defaultObj.end()) return false;
  if (it->second.orgin) return true;
  RemovePool(name);
  return false;
}

void ObjectPool::RemovePool(const std::string& name) {
  auto it = defaultObj.find(name);
  if (it == defaultObj.end()) return;
  // Taken out first: the dispose hooks of the destroyed objects may use the pools.
  Pool pool = std::move(it->second);
  defaultObj.erase(it);
  for (auto& d : pool.idleObjects) ObjectManagement::Destroy(d->obj.Get());
  // Objects still in use are destroyed too. A record kept elsewhere, such as in the delayed queue,
  // then fails in PushHandle because its pool is no longer in the map.
  for (auto& [uid, d] : pool.busyObjects) ObjectManagement::Destroy(d->obj.Get());
}

void ObjectPool::ReleasePool() {
  // Names are gathered first because RemovePool erases from the map, which would break the loop
  // over it.
  std::vector<std::string> names;
  for (auto& [name, pool] : defaultObj) {
    if (!pool.crossScene) names.push_back(name);
  }
  for (const std::string& n : names) RemovePool(n);
}

namespace {
// Reused idle objects get `reuse`, a new copy is made by `copy`; both are then handed out.
template <class Reuse, class Copy>
GameObject* PopWith(const std::string& name, Reuse reuse, Copy copy) {
  ObjectPool::Pool& pool = FindPool(name);
  std::shared_ptr<PoolDetail> d = TakeIdle(pool);
  GameObject* g = d ? d->obj.Get() : copy(pool.orgin.Get());
  // Placement comes before HandOut, so the create walk sees a reused object where the caller
  // wanted it.
  if (d) reuse(pool.orgin.Get(), g->transform());
  return HandOut(name, pool, d, g);
}

// Writes local values, so the result depends on the parent that t has at the time of the call.
void ToOriginLocal(const engine::Object* orgin, Transform* t) {
  Vector3 p;
  Quaternion q;
  OriginLocal(orgin, p, q);
  t->SetLocalPosition(p);
  t->SetLocalRotation(q);
}
}  // namespace

GameObject* ObjectPool::Pop(const std::string& name) {
  // Out of the "Pool" node, which sits at the origin: the template's placement at the root.
  return PopWith(
      name,
      [](const engine::Object* o, Transform* t) {
        ToOriginLocal(o, t);
        t->SetParent(nullptr, true);
      },
      [](const engine::Object* o) {
        // A new copy starts under the same node and leaves it with the same flag as a reused
        // object.
        GameObject* g = engine::InstantiateOriginal(o, poolNode()->transform(), false);
        if (g) g->transform()->SetParent(nullptr, true);
        return g;
      });
}

GameObject* ObjectPool::Pop(const std::string& name, Transform* parent) {
  return PopWith(
      name,
      [parent](const engine::Object* o, Transform* t) {
        ToOriginLocal(o, t);
        // With false the local values just written are kept and now count relative to the new
        // parent.
        t->SetParent(parent, false);
      },
      [parent](const engine::Object* o) { return engine::InstantiateOriginal(o, parent, false); });
}

GameObject* ObjectPool::Pop(const std::string& name, Vector3 position, Quaternion rotation) {
  return Pop(name, position, rotation, nullptr);
}

GameObject* ObjectPool::Pop(const std::string& name, Vector3 position, Quaternion rotation, Transform* parent) {
  return PopWith(
      name,
      [&](const engine::Object*, Transform* t) {
        t->SetPosition(position);
        t->SetRotation(rotation);
        // The world placement is set first and kept through the change of parent, so position and
        // rotation are world values even with a parent given.
        t->SetParent(parent, true);
      },
      [&](const engine::Object* o) { return engine::InstantiateOriginal(o, position, rotation, parent); });
}

GameObject* ObjectPool::Pop(const std::string& name, Transform* parent, bool worldPositionStays) {
  return PopWith(
      name,
      [&](const engine::Object* o, Transform* t) {
        t->SetParent(parent, worldPositionStays);
        ToOriginLocal(o, t);
      },
      [&](const engine::Object* o) { return engine::InstantiateOriginal(o, parent, worldPositionStays); });
}

std::shared_ptr<PoolDetail> ObjectPool::FindBusy(const GameObject* obj) {
  if (engine::IsNull(obj)) return nullptr;
  int64_t uid = obj->GetInstanceID();
  // The caller need not know the pool. Idle objects are not in these maps, so a second return of
  // the same object finds nothing.
  for (auto& [name, pool] : defaultObj) {
    auto it = pool.busyObjects.find(uid);
    if (it != pool.busyObjects.end()) return it->second;
  }
  return nullptr;
}

bool ObjectPool::PushHandle(const std::shared_ptr<PoolDetail>& detail) {
  auto pit = defaultObj.find(detail->poolName);
  if (pit == defaultObj.end()) return false;
  Pool& pool = pit->second;
  auto it = pool.busyObjects.find(detail->uid);
  // Compares the record itself as well as the ID, so a pool made later under the same name does
  // not accept a record of the removed one.
  if (it == pool.busyObjects.end() || it->second != detail) return false;
  pool.busyObjects.erase(it);
  detail->Push();
  GameObject* g = detail->obj.Get();
  // The object died while in use: its entry is gone and there is nothing to keep, which counts as
  // a successful return.
  if (!g) return true;
  // With maxSize 20, a return that finds 19 idle is kept as the 20th, and one that finds 20 is
  // destroyed.
  if (pool.maxSize == -1 || static_cast<int>(pool.idleObjects.size()) < pool.maxSize) {
    pool.idleObjects.push_back(detail);
    g->transform()->SetParent(poolNode()->transform(), false);
    Lifecycle::RunOnPooled(g);
  } else {
    engine::Object::Destroy(g);
  }
  return true;
}

void ObjectPool::Push(GameObject* obj) {
  std::shared_ptr<PoolDetail> d = FindBusy(obj);
  if (!d || !PushHandle(d)) {
    throw ObjectPoolException("无法回收[" + NameOf(obj) + kTail);
  }
}

void ObjectPool::Push(const std::vector<GameObject*>& objects) {
  std::string failed;
  for (GameObject* obj : objects) {
    std::shared_ptr<PoolDetail> d = FindBusy(obj);
    // A failure does not stop the loop: the other objects are still returned, and one exception at
    // the end names those that were not.
    if (!d || !PushHandle(d)) failed += NameOf(obj) + ",";
  }
  if (!failed.empty()) {
    throw ObjectPoolException("无法回收[" + failed + "]到对应目标对象池,可能是重复回收或该对象来源不是对象池");
  }
}

bool ObjectPool::TryPush(GameObject* obj) {
  std::shared_ptr<PoolDetail> d = FindBusy(obj);
  if (d && PushHandle(d)) return true;
  engine::Debug::LogWarning("无法尝试回收[" + NameOf(obj) + kTail);
  // Unlike Push, the object does not survive a failed return. If it was lying idle in a pool,
  // TakeIdle later drops its dead record.
  engine::Object::Destroy(obj);
  return false;
}

bool ObjectPool::TryPush(const std::vector<GameObject*>& objects) {
  bool all = true;
  // The call stands left of && so that it still runs after an earlier failure.
  for (GameObject* obj : objects) all = TryPush(obj) && all;
  return all;
}

namespace {
// Queues the return on the Kernel's delayed-return behaviour; without a framework
// host there is nothing to wait on, so the object goes back at once.
void QueueReturn(const std::shared_ptr<PoolDetail>& d, const GameObject* obj, float time) {
  if (KernelInternalComponent::Alive()) {
    KernelInternalComponent::instance->GetObjectPoolBehaviour()->PutIntoRecycleQueue(d, time);
    return;
  }
  engine::Debug::LogError("ObjectPool: no kernel to wait on; " + obj->name() + " is returned at once");
  ObjectPool::PushHandle(d);
}
}  // namespace

void ObjectPool::DelayPush(GameObject* obj, float time) {
  std::shared_ptr<PoolDetail> d = FindBusy(obj);
  // Checked when the call is made, not when the wait ends. The object stays busy meanwhile and may
  // be returned earlier by Push, after which the queued return lapses.
  if (!d) throw ObjectPoolException("无法延迟回收[" + NameOf(obj) + kTail);
  QueueReturn(d, obj, time);
}

bool ObjectPool::TryDelayPush(GameObject* obj, float time) {
  if (std::shared_ptr<PoolDetail> d = FindBusy(obj)) {
    QueueReturn(d, obj, time);
    return true;
  }
  engine::Debug::LogWarning("无法尝试延迟回收[" + NameOf(obj) + kTail);
  engine::Object::Destroy(obj, time);
  return false;
}

}  // namespace framework
