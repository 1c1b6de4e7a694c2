#pragma once
// Scene objects. A scene owns its root objects; an object owns its components and
// its children (in sibling order). Transform is always the first component.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/child_list.h"
#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace engine {

class Scene;
class Transform;

class GameObject final : public Object {
 public:
  // A new active object in the engine's active scene, or under `parent`.
  static GameObject* Create(std::string name = "New Game Object", Transform* parent = nullptr);
  ~GameObject() override;

  Transform* transform() const { return transform_; }
  Scene* scene() const;

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component");
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* p = c.get();
    if constexpr (std::is_base_of_v<Transform, T>) {
      ReplaceTransform(std::move(c));
    } else {
      Attach(std::move(c));
    }
    return p;
  }
  // By class identity or class name through the type registry; null (and an error
  // log naming the class) when the class is unknown or not a component.
  Component* AddComponent(Type type);
  Component* AddComponent(const std::string& className);

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (auto* p = dynamic_cast<T*>(c.get())) return p;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
      if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
    }
    return out;
  }
  // Depth first from this object; inactive objects only with includeInactive.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* p = GetComponent<T>()) return p;
    for (const auto& child : children_) {
      if (T* p = child->GetComponentInChildren<T>(includeInactive)) return p;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->parent_) {
      if (T* p = g->GetComponent<T>()) return p;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Grows whenever a component is added, removed or replaced (for caches of them).
  unsigned componentsVersion() const { return componentsVersion_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  // Hierarchy (Transform is the usual way in).
  GameObject* parent() const { return parent_; }
  std::size_t childCount() const { return children_.size(); }
  GameObject* child(std::size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  // Moves this object (and its subtree) under `newParent`, or to the root of
  // `scene` when newParent is null (the object's own scene when scene is null).
  void Reparent(GameObject* newParent, int siblingIndex = -1, Scene* scene = nullptr);
  int SiblingIndex() const;
  void SetSiblingIndex(int index);

  // Active objects by name ("a/b/c" is a path from a root) in the loaded scenes.
  static GameObject* Find(std::string_view nameOrPath);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

 protected:
  void DestroyNow() override;

 private:
  friend class Scene;
  friend class ChildList;
  friend class Component;
  friend class Engine;
  friend class Transform;
  GameObject(std::string name);
  void Attach(std::unique_ptr<Component> c);
  void ReplaceTransform(std::unique_ptr<Transform> t);
  void RemoveComponentNow(Component* c);
  void UpdateActiveInHierarchy(bool parentActive);
  void DeliverActivationTree();
  void DeliverDeactivationTree();
  void DestroyTree();  // callbacks already delivered; frees children and components
  void SetSceneRecursive(Scene* s);
  static ChildList* ContainerOf(GameObject* parent, Scene* scene);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (const auto& c : components_) {
      if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
    }
    for (const auto& child : children_) child->CollectInChildren(out, includeInactive);
  }

  std::vector<std::unique_ptr<Component>> components_;
  ChildList children_;
  std::size_t slot_ = 0;  // in the parent's (or scene's) list, kept by ChildList
  Transform* transform_ = nullptr;
  GameObject* parent_ = nullptr;
  Scene* scene_ = nullptr;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  unsigned componentsVersion_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
};

template <class T>
T* Component::GetComponent() const {
  return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}
template <class T>
std::vector<T*> Component::GetComponents() const {
  return gameObject_ ? gameObject_->GetComponents<T>() : std::vector<T*>{};
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_ ? gameObject_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::GetComponentInParent() const {
  return gameObject_ ? gameObject_->GetComponentInParent<T>() : nullptr;
}

}  // namespace engine
