/*
 * Decides whether a new scene object comes out of a pool or is a fresh copy, and runs the
 * lifecycle walks around that. The Instantiate overloads pass Make two callables, one that pops
 * from a named pool and one that copies the original, and GetObjectPoolName picks between them. A
 * popped object has its create walk run inside the pool, so Make runs that walk only for a fresh
 * copy. The destroying methods run the destroy walk first, while the object still exists.
 */
#include "framework/pool/object_management.h"

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/templates/template.h"
#include "framework/core/lifecycle.h"
#include "framework/core/ui_behaviour.h"
#include "framework/pool/object_pool.h"

namespace framework {
namespace {

using engine::GameObject;

// The pool attribute of the original's root script class (or a base class of it).
const PoolAttribute* RootPoolAttribute(const engine::Object* original) {
  engine::Type ui = engine::TypeOf<UIBehaviour>();
  auto of = [](engine::Type t) -> const PoolAttribute* {
    auto attrs = t->GetAttributes<PoolAttribute>(true);
    return attrs.empty() ? nullptr : attrs.front();
  };
  if (auto* g = dynamic_cast<const GameObject*>(original)) {
    // For a live object the first UIBehaviour found settles the answer, with or without an
    // attribute.
    if (auto* s = g->GetComponent<UIBehaviour>()) return of(engine::TypeOfObject(*s));
    return nullptr;
  }
  if (auto* t = dynamic_cast<const engine::Template*>(original)) {
    for (const std::string& cls : t->RootComponentTypes()) {
      engine::Type type = engine::TypeRegistry::FindByName(cls);
      // Names that resolve to no type, or to one outside UIBehaviour, are passed over. The first
      // that fits ends the search even when it carries no attribute.
      if (type && type->IsSubclassOfOrSame(ui)) return of(type);
    }
  }
  return nullptr;
}

template <class Pop, class Copy>
GameObject* Make(const engine::Object* original, Pop pop, Copy copy) {
  std::string pool = ObjectManagement::GetObjectPoolName(original);
  if (!pool.empty()) return pop(pool);
  GameObject* g = copy();
  if (g) Lifecycle::RunOnCreate(g);
  return g;
}

}  // namespace

std::string ObjectManagement::GetObjectPoolName(const engine::Object* original) {
  if (engine::IsNull(original)) return {};
  // A pool under the object's own name wins over the attribute, so a pool made by hand keeps its
  // own limits.
  if (ObjectPool::AlreadyOwnedPool(original->name())) return original->name();
  const PoolAttribute* attr = RootPoolAttribute(original);
  if (!attr) return {};
  // This check also removes a pool whose original is gone, so the pool can then be rebuilt from
  // the present original. With the attribute's defaults that makes 5 idle copies now and keeps at
  // most 20 idle later.
  if (!ObjectPool::AlreadyOwnedPool(attr->name)) {
    ObjectPool::CreatePool(attr->name, original, attr->minSize, attr->maxSize, false);
  }
  return attr->name;
}

GameObject* ObjectManagement::Instantiate(const engine::Object* original) {
  return Make(
      original, [](const std::string& p) { return ObjectPool::Pop(p); },
      [&] { return engine::InstantiateOriginal(original); });
}

GameObject* ObjectManagement::Instantiate(const engine::Object* original, engine::Transform* parent) {
  return Make(
      original, [&](const std::string& p) { return ObjectPool::Pop(p, parent); },
      [&] { return engine::InstantiateOriginal(original, parent, false); });
}

GameObject* ObjectManagement::Instantiate(const engine::Object* original, engine::Vector3 position,
                                          engine::Quaternion rotation) {
  return Make(
      original, [&](const std::string& p) { return ObjectPool::Pop(p, position, rotation); },
      [&] { return engine::InstantiateOriginal(original, position, rotation, nullptr); });
}

GameObject* ObjectManagement::Instantiate(const engine::Object* original, engine::Vector3 position,
                                          engine::Quaternion rotation, engine::Transform* parent) {
  return Make(
      original, [&](const std::string& p) { return ObjectPool::Pop(p, position, rotation, parent); },
      [&] { return engine::InstantiateOriginal(original, position, rotation, parent); });
}

GameObject* ObjectManagement::Instantiate(const engine::Object* original, engine::Transform* parent,
                                          bool worldPositionStays) {
  return Make(
      original, [&](const std::string& p) { return ObjectPool::Pop(p, parent, worldPositionStays); },
      [&] { return engine::InstantiateOriginal(original, parent, worldPositionStays); });
}

void ObjectManagement::Destroy(engine::Object* obj, float t) {
  if (engine::IsNull(obj)) return;
  // The walk runs now, even when t puts off the removal itself.
  if (auto* g = dynamic_cast<GameObject*>(obj)) Lifecycle::RunOnDestroy(g);
  engine::Object::Destroy(obj, t);
}

void ObjectManagement::DestroyImmediate(engine::Object* obj, bool /*allowDestroyingAssets*/) {
  if (engine::IsNull(obj)) return;
  if (auto* g = dynamic_cast<GameObject*>(obj)) Lifecycle::RunOnDestroy(g);
  engine::Object::DestroyImmediate(obj);
}

void ObjectManagement::SetActive(GameObject* obj, bool value) {
  if (engine::IsNull(obj)) return;
  obj->SetActive(value);
  GameObject* parent = obj->parent();
  // Under an inactive parent the object is inactive in the hierarchy whatever its own flag says,
  // so only the flag changes and no walk runs. A root object has no parent and goes on.
  if (parent && !parent->activeInHierarchy()) return;
  if (value) {
    Lifecycle::RunOnCreateWithActive(obj);
  } else {
    Lifecycle::RunOnDisable(obj);
  }
}

}  // namespace framework
