#pragma once
// Object templates: a JSON form of an object tree with its components and their
// serialized fields. Copies are made from a template or from a live tree through
// the same form, so references inside a copy point into the copy.
//
// Node form:
//   {"name": "Root", "active": true, "tag": "Untagged", "layer": 0,
//    "transform": {"type": "Transform", "position": [x,y,z], "rotation": [x,y,z,w],
//                  "scale": [x,y,z], "fields": {...}},
//    "components": [{"type": "Mover", "enabled": true, "fields": {"speed": 2,
//                    "target": {"path": "Arm/Hand", "component": "Transform"},
//                    "icon": {"asset": "Sprite", "name": "hero_icon"}}}],
//    "children": [ ...nodes ]}
// A path names children by name from the root ("" is the root; "#2" is the third
// child); "index" picks among several components of one class.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Scene;
class Transform;

// Finds an asset by kind and name for the references of a template (the bundle
// or the built-in resources it came from); null when there is none.
using AssetResolver = std::function<Object*(const std::string& kind, const std::string& name)>;

class Template : public Object {
 public:
  Template() = default;
  Template(std::string name, nlohmann::json root, AssetResolver resolver = {});

  // Null with a logged error when the text is not a template.
  static std::shared_ptr<Template> Parse(const std::string& name, const std::string& text, AssetResolver resolver = {});
  // The form of a live tree (references leaving the tree are dropped).
  static std::shared_ptr<Template> FromObject(const GameObject* root);

  const nlohmann::json& root() const { return root_; }
  const AssetResolver& resolver() const { return resolver_; }
  void SetResolver(AssetResolver r) { resolver_ = std::move(r); }
  // Class names of the root object's components.
  std::vector<std::string> RootComponentTypes() const;

 private:
  nlohmann::json root_;
  AssetResolver resolver_;
};

// A scene stored in a bundle or the built-in resources: its root trees, in order. A
// root may instead name a template, {"template": "<name>", "name": ..., "active": ...},
// found through the resolver as kind "Template" and copied as that root.
class SceneDocument : public Object {
 public:
  SceneDocument() = default;
  SceneDocument(std::string name, nlohmann::json roots, AssetResolver resolver = {});
  static std::shared_ptr<SceneDocument> Parse(const std::string& name, const std::string& text,
                                              AssetResolver resolver = {});
  const nlohmann::json& roots() const { return roots_; }
  const AssetResolver& resolver() const { return resolver_; }

 private:
  nlohmann::json roots_;
  AssetResolver resolver_;
};

// The document of a live tree. References to objects outside the tree and to assets
// are kept as pointers in `externals` (valid for this process) when it is given,
// else they are written as asset names where possible and dropped otherwise.
nlohmann::json SaveTree(const GameObject* root, std::vector<Ref<Object>>* externals = nullptr);

// Copies. Without a parent the copy is a root of the active scene. Placement: at the
// template's root values; under a parent with the template's local values, or with
// worldPositionStays the template's values as world values; or at a world position
// and rotation. Null (and a logged error) for a broken template.
GameObject* Instantiate(const Template& original);
GameObject* Instantiate(const Template& original, Transform* parent, bool worldPositionStays = false);
GameObject* Instantiate(const Template& original, Vector3 position, Quaternion rotation, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject* original);
GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays = false);
GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);

// Either kind of original (a Template or a GameObject); null for anything else.
GameObject* InstantiateOriginal(const Object* original, Transform* parent, bool worldPositionStays = false);
GameObject* InstantiateOriginal(const Object* original, Vector3 position, Quaternion rotation,
                                Transform* parent = nullptr);
GameObject* InstantiateOriginal(const Object* original);

// Makes a scene document's roots as roots of `scene`, in order.
std::vector<GameObject*> InstantiateScene(const SceneDocument& document, Scene* scene);

}  // namespace engine
