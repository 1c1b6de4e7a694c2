/*
 * Carries logic objects through registration, ownership by a parent's map and disposal down the
 * tree. AfterConstruct stores a weak self-reference and hands each WorkBehaviour to the Kernel.
 * Dispose marks the object dead, runs OnDispose and disposes the children; a WorkBehaviour then
 * drops its bundle references and leaves the Kernel.
 */
#include "framework/core/component.h"

#include "framework/core/identification.h"
#include "framework/core/kernel.h"

namespace framework {

namespace detail {

void AfterConstruct(const std::shared_ptr<Component>& obj) {
  // Not possible in the constructor, since no shared_ptr owns the object until construction is
  // over.
  obj->self_ = obj;
  if (auto* w = dynamic_cast<WorkBehaviour*>(obj.get())) {
    Kernel* k = Kernel::kernel;
    if (!k) throw std::logic_error("a logic object was made before any Kernel exists");
    k->Add(std::static_pointer_cast<framework::Behaviour>(obj));
    (void)w;
  }
}

// Takes ownership in either case: an object that is no Component is deleted here, so the caller
// must not delete it.
std::shared_ptr<Component> AdoptRaw(engine::Tracked* raw) {
  auto* c = dynamic_cast<Component*>(raw);
  if (!c) {
    delete raw;
    return nullptr;
  }
  return std::shared_ptr<Component>(c);
}

}  // namespace detail

void ComponentContainer::Record(Type type, std::shared_ptr<Component> child) {
  int64_t id = child->instanceID;
  components[id] = ComponentInfo{type, std::move(child)};
}

void ComponentContainer::RemoveComponent(Component* component) {
  if (!component) return;
  auto it = components.find(component->instanceID);
  // An object that is not a child of this container is left alone, not disposed.
  if (it == components.end() || it->second.component.get() != component) return;
  std::shared_ptr<Component> keep = it->second.component;  // alive through its dispose
  keep->Dispose();
  // Erased by id, not through `it`: the dispose may have removed the entry already and left the
  // iterator invalid. `keep` still holds the object, so its id can be read.
  components.erase(component->instanceID);
}

void ComponentContainer::RemoveAllComponents() {
  // A child's dispose may remove others from this map: walk a snapshot.
  std::vector<std::shared_ptr<Component>> children;
  children.reserve(components.size());
  for (auto& [id, info] : components) children.push_back(info.component);
  for (auto& c : children) c->Dispose();
  components.clear();
}

void ComponentContainer::SetAllCompoentsActive(bool status) {
  std::vector<std::shared_ptr<Component>> children;
  for (auto& [id, info] : components) children.push_back(info.component);
  for (auto& c : children) {
    c->isActive = status;
    c->SetAllCompoentsActive(status);
  }
}

void ComponentContainer::PoolChildren() {
  std::vector<std::shared_ptr<Component>> children;
  for (auto& [id, info] : components) children.push_back(info.component);
  for (auto& c : children) {
    c->isActive = false;
    c->OnPooled();
    c->PoolChildren();
  }
}

void ComponentContainer::SetAllCompoentsPooled() { PoolChildren(); }

Component::Component() : instanceID(Identification::Generate()) {}
Component::~Component() = default;

std::shared_ptr<Component> Component::SharedFromThis() { return self_.lock(); }

void Component::Dispose() {
  if (isDisposed) return;
  // Set before OnDispose, so cleanup that leads back to this object returns at once.
  isDisposed = true;
  MarkDead();
  // An exception stops here so that the children are still disposed.
  try {
    OnDispose();
  } catch (const std::exception& e) {
    engine::Debug::LogException(e);
  } catch (...) {
    engine::Debug::LogException("unknown exception in OnDispose");
  }
  RemoveAllComponents();
}

void (*WorkBehaviour::removeBundleRef)(WorkBehaviour*) = nullptr;

WorkBehaviour::WorkBehaviour() { isActive = true; }

void WorkBehaviour::Dispose() {
  Component::Dispose();
  // The early return for a disposed object is in the base only, so this step and the next run
  // again on a repeated Dispose.
  if (removeBundleRef) removeBundleRef(this);
  if (Kernel::kernel) Kernel::kernel->Remove(instanceID);
}

bool WorkBehaviour::Equals(const WorkBehaviour* other) const {
  return other != nullptr && !other->isDisposed && instanceID == other->instanceID;
}

// Folds the high half of the id into the low half: 0x100000002 gives 1 ^ 2 = 3, then 0x6F0A043A.
// The unsigned sum may wrap.
int32_t WorkBehaviour::GetHashCode() const {
  uint64_t id = static_cast<uint64_t>(instanceID);
  uint32_t folded = static_cast<uint32_t>(id) ^ static_cast<uint32_t>(id >> 32);
  return static_cast<int32_t>(folded + 0x6F0A0437u);
}

// A disposed object equals null on either side and still equals itself through the pointer test,
// but two different disposed objects are not equal.
bool Equal(const WorkBehaviour* a, const WorkBehaviour* b) {
  if (a == b) return true;
  if (!a) return b->isDisposed;
  if (!b) return a->isDisposed;
  return a->Equals(b);
}

}  // namespace framework
