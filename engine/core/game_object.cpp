/*
 * Builds and changes the object tree, where each object is owned by its parent's child list or by
 * its scene's root list. Moving an object takes its owning pointer out of one list and puts it
 * into another, then brings its scene and activity up to date. Activity is stored per object and
 * recomputed for a whole subtree before any callback runs, so callbacks see a consistent tree.
 * Because callbacks may add, move or destroy objects, the delivery walks work on snapshots and
 * check each entry again. The searches read the same lists in sibling order and pass over inactive
 * objects.
 */
#include "engine/core/game_object.h"

#include <algorithm>

#include "engine/core/assert.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"

namespace engine {
namespace {

// Copies the raw pointers so that a callback can change the list without invalidating the loop.
// The copy owns nothing, so an entry may have died or moved by the time it is reached.
template <class List>
auto Snapshot(const List& v) {
  std::vector<decltype(v.begin()->get())> out;
  out.reserve(v.size());
  for (const auto& p : v) out.push_back(p.get());
  return out;
}

}  // namespace

GameObject::GameObject(std::string name) {
  name_ = std::move(name);
  auto t = std::make_unique<Transform>();
  transform_ = t.get();
  t->gameObject_ = this;
  // The transform goes in first and keeps slot 0, which ReplaceTransform relies on.
  components_.push_back(std::move(t));
}

GameObject::~GameObject() {
  // Children and components go without callbacks here; the callbacks were
  // delivered by DestroyNow or the scene's teardown.
  children_.clear();
  components_.clear();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
  Engine& e = Engine::Get();
  auto obj = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
  GameObject* raw = obj.get();
  if (parent) {
    GameObject* p = parent->gameObject();
    raw->parent_ = p;
    raw->scene_ = p->scene_;
    // A child takes on its parent's activity, while a root counts as active because nothing stands
    // above it.
    raw->activeInHierarchy_ = p->activeInHierarchy_;
    p->children_.push_back(std::move(obj));
  } else {
    Scene* s = e.ActiveScene();
    VESK_ASSERT(s != nullptr, "no active scene");
    raw->scene_ = s;
    raw->activeInHierarchy_ = true;
    s->roots_.push_back(std::move(obj));
  }
  return raw;
}

Scene* GameObject::scene() const { return scene_; }

Component* GameObject::AddComponent(Type type) {
  if (!type) {
    Debug::LogError("AddComponent: no class given on " + name_);
    return nullptr;
  }
  if (!type->CanCreate()) {
    Debug::LogError("AddComponent: class " + type->Name() + " cannot be created (on " + name_ + ")");
    return nullptr;
  }
  Tracked* raw = type->CreateRaw();
  auto* c = dynamic_cast<Component*>(raw);
  if (!c) {
    delete raw;
    Debug::LogError("AddComponent: class " + type->Name() + " is not a component (on " + name_ + ")");
    return nullptr;
  }
  // An object has exactly one transform, so adding a class derived from Transform swaps the
  // present one instead of attaching a second.
  if (auto* t = dynamic_cast<Transform*>(c)) {
    ReplaceTransform(std::unique_ptr<Transform>(t));
  } else {
    Attach(std::unique_ptr<Component>(c));
  }
  return c;
}

Component* GameObject::AddComponent(const std::string& className) {
  Type t = TypeRegistry::FindByName(className);
  if (!t) {
    Debug::LogError("AddComponent: unknown class " + className + " (on " + name_ + ")");
    return nullptr;
  }
  return AddComponent(t);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->gameObject_ = this;
  components_.push_back(std::move(c));
  ++componentsVersion_;
  // On an inactive object the component gets no awake yet; DeliverActivationTree delivers it when
  // the object becomes active.
  if (activeInHierarchy_ && !destroying_) raw->DeliverActivation();
}

void GameObject::ReplaceTransform(std::unique_ptr<Transform> t) {
  Transform* old = transform_;
  t->localPosition_ = old->localPosition_;
  t->localRotation_ = old->localRotation_;
  t->localScale_ = old->localScale_;
  t->gameObject_ = this;
  // Taking over the delivery flags keeps the replacement from being awoken or enabled a second
  // time, and lets a later disable still reach it. Parent and child links sit on GameObject, so
  // they need no change.
  t->awoken_ = old->awoken_;
  t->enableDelivered_ = old->enableDelivered_;
  transform_ = t.get();
  components_[0] = std::move(t);  // the old one is freed here
  ++componentsVersion_;
  transform_->Touch();
}

void GameObject::RemoveComponentNow(Component* c) {
  auto it = std::find_if(components_.begin(), components_.end(), [c](const auto& p) { return p.get() == c; });
  if (it != components_.end()) components_.erase(it);
  ++componentsVersion_;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  bool parentActive = parent_ ? parent_->activeInHierarchy_ : (scene_ != nullptr);
  bool now = active && parentActive;
  // Under an inactive parent only activeSelf_ changes. The callbacks come later, when the parent's
  // own activation walks down to this object.
  if (now == activeInHierarchy_) return;
  UpdateActiveInHierarchy(parentActive);
  if (now) {
    DeliverActivationTree();
  } else {
    DeliverDeactivationTree();
  }
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
  activeInHierarchy_ = activeSelf_ && parentActive;
  // Each child combines its own switch with the new value, so a child that was switched off itself
  // stays inactive under an active parent.
  for (auto& c : children_) c->UpdateActiveInHierarchy(activeInHierarchy_);
}

void GameObject::DeliverActivationTree() {
  if (!activeInHierarchy_ || destroying_) return;
  for (Component* c : Snapshot(components_)) {
    // A callback may have deactivated or destroyed this object, in which case the remaining
    // components and children must not be told they are active.
    if (!IsAlive() || !activeInHierarchy_) return;
    if (!IsNull(c) && c->gameObject_ == this && !c->IsDestroying()) c->DeliverActivation();
  }
  for (GameObject* child : Snapshot(children_)) {
    if (!IsAlive() || !activeInHierarchy_) return;
    if (!IsNull(child) && child->parent_ == this) child->DeliverActivationTree();
  }
}

void GameObject::DeliverDeactivationTree() {
  for (Component* c : Snapshot(components_)) {
    if (!IsNull(c) && c->gameObject_ == this) c->DeliverDeactivation();
  }
  for (GameObject* child : Snapshot(children_)) {
    if (!IsNull(child) && child->parent_ == this) child->DeliverDeactivationTree();
  }
}

// Works in passes over the subtree: mark everything as going, deliver disables, deliver destroy
// callbacks, mark everything dead, then free it. Memory is released only at the end, so a callback
// can still reach other objects of the tree.
void GameObject::DestroyNow() {
  // Mark the whole subtree first, so callbacks see what is going.
  std::vector<GameObject*> all;
  std::vector<GameObject*> stack{this};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->destroying_ = true;
    all.push_back(g);
    for (auto& c : g->components_) c->destroying_ = true;
    for (auto& ch : g->children_) stack.push_back(ch.get());
  }
  if (activeInHierarchy_) {
    activeInHierarchy_ = false;
    // The flags are cleared throughout the tree before the first disable callback, so none of them
    // sees a sibling or child that still claims to be active.
    for (GameObject* g : all) g->activeInHierarchy_ = false;
    DeliverDeactivationTree();
  }
  // Destroy callbacks, parents first.
  for (GameObject* g : all) {
    for (Component* c : Snapshot(g->components_)) {
      // A component that was never awoken gets no destroy callback, which keeps the two paired.
      if (!IsNull(c) && c->awoken_) c->EngineDestroy();
    }
  }
  // Objects added under the tree by the callbacks go too.
  stack = {this};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->MarkDead();
    for (auto& c : g->components_) c->MarkDead();
    for (auto& ch : g->children_) stack.push_back(ch.get());
  }
  auto* container = ContainerOf(parent_, scene_);
  if (container) {
    if (std::unique_ptr<GameObject> self = container->Take(this)) return;  // `self` frees this object and its tree
  }
  delete this;
}

void GameObject::SetSceneRecursive(Scene* s) {
  scene_ = s;
  for (auto& c : children_) c->SetSceneRecursive(s);
}

void GameObject::Reparent(GameObject* newParent, int siblingIndex, Scene* scene) {
  if (newParent == parent_ && !scene && siblingIndex < 0) return;
  // Walks up from the new parent. Meeting this object, even at the first step, means the move
  // would close a loop and cut the tree off from its scene.
  for (GameObject* g = newParent; g; g = g->parent_) {
    if (g == this) {
      Debug::LogError("Cannot make " + name_ + " a child of its own descendant " + newParent->name_);
      return;
    }
  }
  Scene* targetScene = newParent ? newParent->scene_ : (scene ? scene : scene_);
  auto* from = ContainerOf(parent_, scene_);
  auto* to = newParent ? &newParent->children_ : (targetScene ? &targetScene->roots_ : nullptr);
  VESK_ASSERT(from && to, "object outside any container");
  // Taken out before the insert, so the index counts the other siblings only, and a negative index
  // appends after them.
  std::unique_ptr<GameObject> self = from->Take(this);
  VESK_ASSERT(self != nullptr, "object missing from its container");
  to->insert(siblingIndex < 0 ? to->size() : static_cast<std::size_t>(siblingIndex), std::move(self));
  parent_ = newParent;
  if (targetScene != scene_) SetSceneRecursive(targetScene);
  transform_->Touch();

  bool parentActive = newParent ? newParent->activeInHierarchy_ : true;
  bool was = activeInHierarchy_;
  bool now = activeSelf_ && parentActive;
  // Callbacks run only if the move changed the activity, and only after parent, scene and list are
  // final, so they see the object in its new place.
  if (was != now && !destroying_) {
    UpdateActiveInHierarchy(parentActive);
    if (now) {
      DeliverActivationTree();
    } else {
      DeliverDeactivationTree();
    }
  }
}

int GameObject::SiblingIndex() const {
  auto* c = ContainerOf(parent_, scene_);
  return c ? std::max(c->IndexOf(this), 0) : 0;
}

void GameObject::SetSiblingIndex(int index) {
  auto* c = ContainerOf(parent_, scene_);
  if (!c) return;
  int cur = c->IndexOf(this);
  if (cur < 0) return;
  // The object was found in the list, so the size is at least 1 and the upper bound cannot fall
  // below 0.
  index = std::clamp(index, 0, static_cast<int>(c->size()) - 1);
  if (cur == index) return;
  std::unique_ptr<GameObject> self = c->Take(this);
  // The index is the final position: moving A to 2 in A, B, C, D leaves B, C, D, and inserting
  // there gives B, C, A, D.
  c->insert(static_cast<std::size_t>(index), std::move(self));
  transform_->Touch();
}

ChildList* GameObject::ContainerOf(GameObject* parent, Scene* scene) {
  if (parent) return &parent->children_;
  return scene ? &scene->roots_ : nullptr;
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
  Engine* e = Engine::Current();
  if (!e) return nullptr;
  std::vector<Scene*> scenes = e->Scenes();
  // The kept-objects scene goes last, so a match in an ordinary scene wins.
  if (e->DontDestroyScene()) scenes.push_back(e->DontDestroyScene());
  bool isPath = nameOrPath.find('/') != std::string_view::npos;
  if (isPath) {
    std::string_view path = nameOrPath;
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    // For "/UI/Menu/Title" the root name is "UI" and the rest, "Menu/Title", is looked up from
    // that root's transform. If that fails or the result is inactive, other roots with the same
    // name are tried.
    auto slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (Scene* s : scenes) {
      for (auto& r : s->roots_) {
        if (r->name_ != rootName || !r->activeInHierarchy_) continue;
        if (rest.empty()) return r.get();
        Transform* t = r->transform()->Find(rest);
        if (t && t->gameObject()->activeInHierarchy_) return t->gameObject();
      }
    }
    return nullptr;
  }
  std::vector<GameObject*> stack;
  for (Scene* s : scenes) {
    // Pushed in reverse so that the first sibling is popped first, which gives a depth-first walk
    // in sibling order.
    for (auto it = s->roots_.rbegin(); it != s->roots_.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
      GameObject* g = stack.back();
      stack.pop_back();
      // Skipping an inactive object also skips its subtree, whose members are inactive as well.
      if (!g->activeInHierarchy_) continue;
      if (g->name_ == nameOrPath) return g;
      for (auto it = g->children_.rbegin(); it != g->children_.rend(); ++it) stack.push_back(it->get());
    }
  }
  return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  Engine* e = Engine::Current();
  if (!e) return out;
  std::vector<Scene*> scenes = e->Scenes();
  if (e->DontDestroyScene()) scenes.push_back(e->DontDestroyScene());
  std::vector<GameObject*> stack;
  for (Scene* s : scenes) {
    for (auto it = s->roots_.rbegin(); it != s->roots_.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
      GameObject* g = stack.back();
      stack.pop_back();
      if (!g->activeInHierarchy_) continue;
      if (g->tag_ == tag) out.push_back(g);
      for (auto it = g->children_.rbegin(); it != g->children_.rend(); ++it) stack.push_back(it->get());
    }
  }
  return out;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  // Collects every match before taking the first, so it costs a full walk of the active objects
  // even when the match comes early.
  auto all = FindGameObjectsWithTag(tag);
  return all.empty() ? nullptr : all.front();
}

}  // namespace engine
