/*
 * Turns trees of scene objects into JSON and builds trees from it. Writer first maps each object
 * to its path and then writes the nodes, so a reference can point anywhere in the tree. Builder
 * creates the objects inactive, fills their fields and queues the references, and it resolves,
 * places and activates only when the tree is whole. Copying a live object runs both in turn,
 * joined by a list of outside objects that the JSON names by index. A scene document uses a
 * separate Builder for each root, so a path reaches only within its own root.
 */
#include "engine/templates/template.h"

#include <unordered_map>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/templates/serialized_field.h"

namespace engine {
namespace {

using nlohmann::json;

// Name of a child within its parent: its name when no sibling shares it, else "#i".
std::string Segment(const GameObject* parent, std::size_t index) {
  const GameObject* c = parent->child(index);
  // Children Arm, Head, Arm get the segments #0, Head and #2.
  for (std::size_t i = 0; i < parent->childCount(); ++i) {
    if (i != index && parent->child(i)->name() == c->name()) return "#" + std::to_string(index);
  }
  // FindPath reads a leading # as an index, so a name that starts with one is replaced by its
  // index.
  if (!c->name().empty() && c->name()[0] == '#') return "#" + std::to_string(index);
  return c->name();
}

// The root's path is empty, so its child Arm is "Arm" and that child's Hand is "Arm/Hand".
std::string Join(const std::string& base, const std::string& seg) { return base.empty() ? seg : base + "/" + seg; }

Vector3 ReadVec3(const json& j, const char* key, Vector3 def) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_array() || it->size() < 3) return def;
  return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
}
Quaternion ReadQuat(const json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_array() || it->size() < 4) return Quaternion(1, 0, 0, 0);
  // Stored as x, y, z, w, while the constructor takes w first: [0, 0, 0, 1] becomes Quaternion(1,
  // 0, 0, 0).
  return Quaternion((*it)[3].get<float>(), (*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>());
}

class Writer final : public TemplateWriter {
 public:
  // Indexing runs before any node is written, because a field may refer to an object that comes
  // later. externals may be null.
  Writer(const GameObject* root, std::vector<Ref<Object>>* externals) : externals_(externals) { Index(root, ""); }

  json Node(const GameObject* g) {
    json n;
    n["name"] = g->name();
    // Default values are left out. Builder reads a missing active as true, so both sides must
    // agree on the defaults.
    if (!g->activeSelf()) n["active"] = false;
    if (g->tag() != "Untagged") n["tag"] = g->tag();
    if (g->layer() != 0) n["layer"] = g->layer();
    const Transform* t = g->transform();
    json tj;
    tj["type"] = TypeOfObject(*t)->Name();
    Vector3 p = t->localPosition(), s = t->localScale();
    Quaternion q = t->localRotation();
    tj["position"] = {p.x, p.y, p.z};
    tj["rotation"] = {q.x, q.y, q.z, q.w};
    tj["scale"] = {s.x, s.y, s.z};
    json tf = Fields(*t, TypeOfObject(*t));
    if (!tf.empty()) tj["fields"] = std::move(tf);
    n["transform"] = std::move(tj);
    json comps = json::array();
    for (const auto& c : g->components()) {
      // The transform has its own entry, and listing it here too would have Builder add it a
      // second time.
      if (c.get() == t || IsNull(c.get())) continue;
      Type type = TypeOfObject(*c);
      if (!type->IsRegistered()) {
        Debug::LogError("Template: component class " + type->Name() + " on " + g->name() +
                        " is not registered and is left out");
        continue;
      }
      json cj;
      cj["type"] = type->Name();
      if (auto* b = dynamic_cast<const Behaviour*>(c.get()); b && !b->enabled()) cj["enabled"] = false;
      json f = Fields(*c, type);
      if (!f.empty()) cj["fields"] = std::move(f);
      comps.push_back(std::move(cj));
    }
    if (!comps.empty()) n["components"] = std::move(comps);
    if (g->childCount() > 0) {
      json kids = json::array();
      for (std::size_t i = 0; i < g->childCount(); ++i) kids.push_back(Node(g->child(i)));
      n["children"] = std::move(kids);
    }
    return n;
  }

  // Tried in order: a path inside the tree, an entry in externals, an asset's kind and name. A
  // scene object outside the tree becomes null when there is no externals list.
  json ObjectRef(const Object* target) override {
    if (IsNull(target)) return nullptr;
    if (auto* g = dynamic_cast<const GameObject*>(target)) {
      auto it = paths_.find(g);
      if (it != paths_.end()) return json{{"path", it->second}};
    } else if (auto* c = dynamic_cast<const Component*>(target)) {
      auto it = paths_.find(c->gameObject());
      if (it != paths_.end()) {
        Type type = TypeOfObject(*c);
        int index = 0;
        // Only components of exactly the same class count, so the third Mover on an object gets
        // index 2 and the first has no index key.
        for (const auto& other : c->gameObject()->components()) {
          if (other.get() == c) break;
          if (TypeOfObject(*other) == type) ++index;
        }
        json r{{"path", it->second}, {"component", type->Name()}};
        if (index > 0) r["index"] = index;
        return r;
      }
    }
    // Also takes assets, so a copy of a live object refers to the same ones without a resolver.
    // The first entry gets index 0.
    if (externals_) {
      externals_->emplace_back(const_cast<Object*>(target));
      return json{{"external", externals_->size() - 1}};
    }
    if (!dynamic_cast<const GameObject*>(target) && !dynamic_cast<const Component*>(target)) {
      return json{{"asset", TypeOfObject(*target)->Name()}, {"name", target->name()}};
    }
    return nullptr;
  }

 private:
  void Index(const GameObject* g, const std::string& path) {
    paths_[g] = path;
    for (std::size_t i = 0; i < g->childCount(); ++i) Index(g->child(i), Join(path, Segment(g, i)));
  }
  json Fields(const Object& o, Type type) {
    json f = json::object();
    // Bases come first, so a derived field with the same name overwrites the base's value.
    for (const SerializedField* field : AllFieldsOf(type)) f[field->name] = field->save(o, *this);
    return f;
  }

  std::unordered_map<const GameObject*, std::string> paths_;
  std::vector<Ref<Object>>* externals_;
};

// position and rotation count only for At. In BuildRoot the first two modes act alike; FromLive
// tells them apart by turning AsTemplate into At.
struct Placement {
  enum Mode { AsTemplate, Local, WorldAsTemplate, At } mode = AsTemplate;
  Vector3 position{0, 0, 0};
  Quaternion rotation{1, 0, 0, 0};
};

// Keeps references and pointers to its arguments and to the JSON, so these must outlive BuildRoot.
class Builder final : public TemplateReader {
 public:
  Builder(const std::string& source, const AssetResolver* resolver, const std::vector<Ref<Object>>* externals)
      : source_(source), resolver_(resolver), externals_(externals) {}

  GameObject* BuildRoot(const json& node, Transform* parent, Scene* scene, const Placement& place) {
    if (!node.is_object()) {
      Debug::LogError("Template " + source_ + ": the root is not an object node");
      return nullptr;
    }
    Engine* e = Engine::Current();
    if (!e) {
      Debug::LogError("Template " + source_ + ": no engine to instantiate into");
      return nullptr;
    }
    // Needed even when scene is given, because the root is built first and moved to that scene
    // afterwards.
    if (!parent && !e->ActiveScene()) {
      Debug::LogError("Template " + source_ + ": no active scene");
      return nullptr;
    }
    GameObject* root = Build(node, parent, nullptr);
    if (scene && root->scene() != scene) root->Reparent(nullptr, -1, scene);
    root_ = root;
    // References are set while the root is still inactive, and only now can a path find every
    // object.
    for (auto& [ref, assign] : pending_) assign(Resolve(*ref));
    pending_.clear();

    Transform* t = root->transform();
    Vector3 p = ReadVec3(node.value("transform", json::object()), "position", {0, 0, 0});
    Quaternion q = ReadQuat(node.value("transform", json::object()), "rotation");
    switch (place.mode) {
      case Placement::AsTemplate:
      case Placement::Local:
        break;  // the local values are already set
      case Placement::WorldAsTemplate:
        // The saved position is taken as a world position. With position (1, 0, 0) under an
        // unrotated, unscaled parent at (5, 0, 0), Local puts the root at world x 6 and this mode
        // at 1. The scale stays local.
        t->SetPosition(p);
        t->SetRotation(q);
        break;
      case Placement::At:
        t->SetPosition(place.position);
        t->SetRotation(place.rotation);
        break;
    }
    if (node.value("active", true)) root->SetActive(true);
    return root;
  }

  void ResolveLater(const json& ref, std::function<void(Object*)> assign) override {
    // Only the address of the JSON is kept, so the node must not change or move before BuildRoot
    // has resolved it.
    pending_.emplace_back(&ref, std::move(assign));
  }

 private:
  // Made inactive, so no script wakes before its fields and references are set.
  GameObject* Build(const json& node, Transform* parent, GameObject* /*unused*/) {
    std::string name = node.value("name", std::string("GameObject"));
    GameObject* g = GameObject::Create(name, parent);
    g->SetActive(false);
    if (auto it = node.find("tag"); it != node.end() && it->is_string()) g->SetTag(it->get<std::string>());
    if (auto it = node.find("layer"); it != node.end() && it->is_number_integer()) g->SetLayer(it->get<int>());

    if (auto it = node.find("transform"); it != node.end() && it->is_object()) {
      const json& tj = *it;
      std::string tname = tj.value("type", std::string("Transform"));
      // The object already has a plain Transform, so only another class is added; an unknown one
      // is logged and the present transform is used.
      if (tname != "Transform") {
        Type tt = TypeRegistry::FindByName(tname);
        if (!tt || !tt->IsSubclassOfOrSame(TypeOf<Transform>())) {
          Debug::LogError("Template " + source_ + ": unknown transform class " + tname + " on " + name);
        } else {
          g->AddComponent(tt);
        }
      }
      // Fetched after the class was added, since that may have changed the object's transform.
      Transform* t = g->transform();
      t->SetLocalPosition(ReadVec3(tj, "position", {0, 0, 0}));
      t->SetLocalRotation(ReadQuat(tj, "rotation"));
      t->SetLocalScale(ReadVec3(tj, "scale", {1, 1, 1}));
      if (auto f = tj.find("fields"); f != tj.end()) LoadFields(*t, TypeOfObject(*t), *f, name);
    }
    if (auto it = node.find("components"); it != node.end() && it->is_array()) {
      for (const json& cj : *it) {
        std::string cname = cj.is_object() ? cj.value("type", std::string()) : std::string();
        Type ct = cname.empty() ? nullptr : TypeRegistry::FindByName(cname);
        // An entry that is not an object ends up here with an empty name. The rest of the node is
        // still built.
        if (!ct || !ct->CanCreate()) {
          Debug::LogError("Template " + source_ + ": unknown class \"" + cname + "\" on " + name);
          continue;
        }
        Component* c = g->AddComponent(ct);
        if (!c) continue;
        if (auto f = cj.find("fields"); f != cj.end()) LoadFields(*c, ct, *f, name);
        if (auto* b = dynamic_cast<Behaviour*>(c); b && !cj.value("enabled", true)) b->SetEnabled(false);
      }
    }
    if (auto it = node.find("children"); it != node.end() && it->is_array()) {
      for (const json& child : *it) {
        if (!child.is_object()) continue;
        GameObject* k = Build(child, g->transform(), nullptr);
        // Sets the child's own flag while its ancestors in the tree are still inactive, so it
        // takes effect when the root is activated.
        if (child.value("active", true)) k->SetActive(true);
      }
    }
    return g;
  }

  void LoadFields(Object& o, Type type, const json& fields, const std::string& node) {
    if (!fields.is_object()) return;
    // Goes by the class's fields and not by the JSON keys: an unknown key is ignored and an absent
    // field keeps its present value.
    for (const SerializedField* f : AllFieldsOf(type)) {
      auto it = fields.find(f->name);
      if (it == fields.end()) continue;
      // A value that throws is logged, and the remaining fields still load.
      try {
        f->load(o, *it, *this);
      } catch (const std::exception& ex) {
        Debug::LogError("Template " + source_ + ": field " + f->name + " on " + node + ": " + ex.what());
      }
    }
  }

  Object* Resolve(const json& ref) {
    if (!ref.is_object()) return nullptr;
    if (auto it = ref.find("external"); it != ref.end()) {
      std::size_t i = it->get<std::size_t>();
      return externals_ && i < externals_->size() ? (*externals_)[i].Get() : nullptr;
    }
    if (auto it = ref.find("asset"); it != ref.end()) {
      // A live copy passes no resolver, and a template's may be empty.
      if (!resolver_ || !*resolver_) return nullptr;
      Object* a = (*resolver_)(it->get<std::string>(), ref.value("name", std::string()));
      if (!a) Debug::LogWarning("Template " + source_ + ": asset " + ref.value("name", std::string()) + " not found");
      return a;
    }
    auto pit = ref.find("path");
    if (pit == ref.end() || !pit->is_string()) return nullptr;
    GameObject* g = FindPath(pit->get<std::string>());
    if (!g) return nullptr;
    auto cit = ref.find("component");
    if (cit == ref.end()) return g;
    std::string cname = cit->get<std::string>();
    if (cname == "Transform") return g->transform();
    int index = ref.value("index", 0);
    for (const auto& c : g->components()) {
      // index drops only on a name match: with 2, two matches are passed over and the third is
      // returned.
      if (TypeOfObject(*c)->Name() == cname && index-- == 0) return c.get();
    }
    return nullptr;
  }

  GameObject* FindPath(const std::string& path) {
    GameObject* g = root_;
    std::size_t start = 0;
    // An empty path skips the loop and gives the root. "Arm/#2" goes to the child named Arm and
    // then to its child at index 2.
    while (g && start < path.size()) {
      std::size_t end = path.find('/', start);
      if (end == std::string::npos) end = path.size();
      std::string seg = path.substr(start, end - start);
      GameObject* next = nullptr;
      if (!seg.empty() && seg[0] == '#') {
        next = g->child(static_cast<std::size_t>(std::atoi(seg.c_str() + 1)));
      } else {
        for (std::size_t i = 0; i < g->childCount() && !next; ++i) {
          if (g->child(i)->name() == seg) next = g->child(i);
        }
      }
      g = next;
      start = end + 1;
    }
    return g;
  }

  const std::string& source_;
  const AssetResolver* resolver_;
  const std::vector<Ref<Object>>* externals_;
  GameObject* root_ = nullptr;
  std::vector<std::pair<const json*, std::function<void(Object*)>>> pending_;
};

GameObject* FromTemplate(const Template& t, Transform* parent, const Placement& place) {
  Builder b(t.name(), &t.resolver(), nullptr);
  return b.BuildRoot(t.root(), parent, nullptr, place);
}

GameObject* FromLive(const GameObject* original, Transform* parent, Placement place) {
  if (IsNull(original)) {
    Debug::LogError("Instantiate: the original is null or destroyed");
    return nullptr;
  }
  std::vector<Ref<Object>> externals;
  json doc = SaveTree(original, &externals);
  if (place.mode == Placement::AsTemplate || place.mode == Placement::WorldAsTemplate) {
    // A live original is copied at its world placement.
    place.mode = Placement::At;
    place.position = original->transform()->position();
    place.rotation = original->transform()->rotation();
  }
  Builder b(original->name(), nullptr, &externals);
  GameObject* g = b.BuildRoot(doc, parent, nullptr, place);
  // Crate becomes Crate(Clone); a tree built from a template keeps its saved name.
  if (g) g->SetName(original->name() + "(Clone)");
  return g;
}

}  // namespace

// Registration lets a resolver find the class by the kind name "Template", which InstantiateScene
// asks for.
VESK_REGISTER_TYPE(Template, Object);
VESK_REGISTER_TYPE(SceneDocument, Object);

Template::Template(std::string name, nlohmann::json root, AssetResolver resolver)
    : root_(std::move(root)), resolver_(std::move(resolver)) {
  SetName(std::move(name));
}

std::shared_ptr<Template> Template::Parse(const std::string& name, const std::string& text, AssetResolver resolver) {
  // With false as the last argument a syntax error gives a discarded value instead of an
  // exception.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Debug::LogError("Template " + name + ": not a JSON object tree");
    return nullptr;
  }
  return std::make_shared<Template>(name, std::move(doc), std::move(resolver));
}

std::shared_ptr<Template> Template::FromObject(const GameObject* root) {
  if (IsNull(root)) return nullptr;
  // No externals list is passed, so references to scene objects outside the tree are stored as
  // null.
  return std::make_shared<Template>(root->name(), SaveTree(root));
}

// Names come in stored order with repeats, and the transform is not among them because it has its
// own key.
std::vector<std::string> Template::RootComponentTypes() const {
  std::vector<std::string> out;
  auto it = root_.find("components");
  if (it == root_.end() || !it->is_array()) return out;
  for (const json& c : *it) {
    if (c.is_object() && c.contains("type") && c["type"].is_string()) out.push_back(c["type"].get<std::string>());
  }
  return out;
}

SceneDocument::SceneDocument(std::string name, nlohmann::json roots, AssetResolver resolver)
    : roots_(std::move(roots)), resolver_(std::move(resolver)) {
  SetName(std::move(name));
}

std::shared_ptr<SceneDocument> SceneDocument::Parse(const std::string& name, const std::string& text,
                                                    AssetResolver resolver) {
  json doc = json::parse(text, nullptr, false);
  // Accepts a bare array or an object with a roots array. The child is copied before doc is
  // overwritten.
  if (doc.is_object() && doc.contains("roots")) doc = doc["roots"];
  if (doc.is_discarded() || !doc.is_array()) {
    Debug::LogError("Scene " + name + ": not a list of root trees");
    return nullptr;
  }
  return std::make_shared<SceneDocument>(name, std::move(doc), std::move(resolver));
}

nlohmann::json SaveTree(const GameObject* root, std::vector<Ref<Object>>* externals) {
  if (IsNull(root)) return nullptr;
  Writer w(root, externals);
  return w.Node(root);
}

GameObject* Instantiate(const Template& original) { return FromTemplate(original, nullptr, {}); }

GameObject* Instantiate(const Template& original, Transform* parent, bool worldPositionStays) {
  Placement p;
  p.mode = worldPositionStays ? Placement::WorldAsTemplate : Placement::Local;
  return FromTemplate(original, parent, p);
}

GameObject* Instantiate(const Template& original, Vector3 position, Quaternion rotation, Transform* parent) {
  Placement p{Placement::At, position, rotation};
  return FromTemplate(original, parent, p);
}

GameObject* Instantiate(const GameObject* original) { return FromLive(original, nullptr, {}); }

GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
  Placement p;
  // With true FromLive uses the original's world placement; with false the copy keeps the local
  // values under the new parent.
  p.mode = worldPositionStays ? Placement::WorldAsTemplate : Placement::Local;
  return FromLive(original, parent, p);
}

GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation, Transform* parent) {
  return FromLive(original, parent, Placement{Placement::At, position, rotation});
}

namespace {
// The arguments choose the overload at compile time, so Instantiate needs matching overloads for
// templates and for scene objects.
template <class... A>
GameObject* Dispatch(const Object* original, A&&... args) {
  if (IsNull(original)) {
    Debug::LogError("Instantiate: the original is null or destroyed");
    return nullptr;
  }
  if (auto* t = dynamic_cast<const Template*>(original)) return Instantiate(*t, std::forward<A>(args)...);
  if (auto* g = dynamic_cast<const GameObject*>(original)) return Instantiate(g, std::forward<A>(args)...);
  Debug::LogError("Instantiate: " + original->name() + " is neither a template nor a scene object");
  return nullptr;
}
}  // namespace

GameObject* InstantiateOriginal(const Object* original, Transform* parent, bool worldPositionStays) {
  return Dispatch(original, parent, worldPositionStays);
}
GameObject* InstantiateOriginal(const Object* original, Vector3 position, Quaternion rotation, Transform* parent) {
  return Dispatch(original, position, rotation, parent);
}
GameObject* InstantiateOriginal(const Object* original) { return Dispatch(original); }

// A root that fails is skipped, so the result can be shorter than the document's list.
std::vector<GameObject*> InstantiateScene(const SceneDocument& document, Scene* scene) {
  std::vector<GameObject*> out;
  if (!scene) {
    Debug::LogError("Scene " + document.name() + ": no scene to instantiate into");
    return out;
  }
  for (const json& node : document.roots()) {
    // A node that is not an object also goes to BuildRoot, which logs it and returns null.
    auto made = node.is_object() ? node.find("template") : node.end();
    if (made == node.end()) {
      Builder b(document.name(), &document.resolver(), nullptr);
      if (GameObject* g = b.BuildRoot(node, nullptr, scene, {})) out.push_back(g);
      continue;
    }
    // A root made from a template the scene carries: a designer-made part kept once,
    // in its own file.
    const std::string name = made->is_string() ? made->get<std::string>() : std::string();
    Object* found = document.resolver() ? document.resolver()("Template", name) : nullptr;
    const auto* tpl = dynamic_cast<const Template*>(found);
    if (!tpl) {
      Debug::LogError("Scene " + document.name() + ": template \"" + name + "\" not found");
      continue;
    }
    // A copy, so the overrides below leave the template unchanged for other roots that use it.
    json root = tpl->root();
    for (const char* key : {"name", "active"}) {
      if (auto it = node.find(key); it != node.end() && root.is_object()) root[key] = *it;
    }
    // The template's own resolver is passed, so its asset references are looked up through it and
    // not through the scene's.
    Builder b(tpl->name(), &tpl->resolver(), nullptr);
    if (GameObject* g = b.BuildRoot(root, nullptr, scene, {})) out.push_back(g);
  }
  return out;
}

}  // namespace engine
