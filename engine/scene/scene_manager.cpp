/*
 * Loads and unloads scenes, at once or spread over end-of-frame steps. SceneManager's static calls
 * check the request and then hand it to the SceneLoading module of the current engine, which holds
 * the scene list, the registered builders, the callbacks and the queue. A direct load goes
 * straight to Make, while an asynchronous one waits in ops until Advance reaches it and then takes
 * the same path. Names are checked before a load is made or queued, since Make itself reports
 * nothing for a name without a builder.
 */
#include "engine/scene/scene_manager.h"

#include <algorithm>
#include <deque>
#include <map>
#include <optional>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/resources/resources.h"
#include "engine/templates/template.h"

namespace engine {

namespace {
// Progress goes 0, 0.3, 0.6, 0.9 over three end-of-frame steps, and the fourth step finishes the
// operation.
constexpr float kStep = 0.3f;
constexpr float kStall = 0.9f;

// Built-in scenes shipped as scene documents: "Scenes/<name>.json" in the resources.
std::optional<std::string> BuiltInDocument(const std::string& name) {
  return Resources::LoadBytes("Scenes/" + name + ".json");
}

// The resolver receives the kind before the name, while Resources::Load takes the name first. Text
// that does not parse leaves the scene empty.
void BuildFromDocument(const std::string& name, const std::string& text, Scene* scene) {
  auto doc = SceneDocument::Parse(name, text, [](const std::string& kind, const std::string& asset) {
    return Resources::Load(asset, TypeRegistry::FindByName(kind));
  });
  if (doc) InstantiateScene(*doc, scene);
}
}  // namespace

// Per-engine state of scene loading.
class SceneLoading {
 public:
  explicit SceneLoading(Engine& e) : engine_(e) {
    // The hook captures this, so the destructor has to remove it before the object goes away.
    hook_ = e.AddHook(FramePhase::EndOfFrame, [this] { Advance(); });
  }
  ~SceneLoading() { engine_.RemoveHook(hook_); }

  // A scene's build index is its position here, and a repeated name gets the first position.
  std::vector<std::string> build;
  std::map<std::string, std::function<void(Scene*)>> builtIn;
  std::vector<std::pair<int, SceneSource>> sources;
  std::vector<std::pair<int, std::function<void(Scene*)>>> loaded, unloaded;
  std::deque<std::shared_ptr<AsyncOperation>> ops;
  // One counter serves the sources and both callback lists, so an id from one list matches nothing
  // in another.
  int nextId = 1;

  int IndexOf(const std::string& name) const {
    auto it = std::find(build.begin(), build.end(), name);
    return it == build.end() ? -1 : static_cast<int>(it - build.begin());
  }
  bool Known(const std::string& name) const {
    if (builtIn.count(name)) return true;
    for (const auto& [id, s] : sources) {
      if (s.has && s.has(name)) return true;
    }
    return BuiltInDocument(name).has_value();
  }

  Scene* Make(const std::string& name) {
    Scene* scene = engine_.CreateScene(name, IndexOf(name));
    Scene* before = engine_.ActiveScene();
    // The new scene is active while its builder runs, so builders that create objects in the
    // active scene fill this one.
    engine_.SetActiveScene(scene);
    Engine::SafeCall([&] {
      auto it = builtIn.find(name);
      if (it != builtIn.end()) {
        it->second(scene);
        return;
      }
      for (const auto& [id, s] : sources) {
        if (s.has && s.has(name)) {
          s.build(name, scene);
          return;
        }
      }
      if (auto text = BuiltInDocument(name)) BuildFromDocument(name, *text, scene);
    });
    // The former scene is put back only if the builder left the new one active, so a builder's own
    // choice stands. With no former scene the new one stays active.
    if (engine_.ActiveScene() == scene && before) engine_.SetActiveScene(before);
    Notify(loaded, scene);
    return scene;
  }

  void Unload(Scene* scene) {
    for (GameObject* root : scene->GetRootGameObjects()) Object::DestroyImmediate(root);
    // Cleared before the callbacks, so GetSceneByName no longer returns this scene while they
    // still get a valid pointer; it is destroyed last.
    scene->SetLoaded(false);
    Notify(unloaded, scene);
    engine_.DestroyScene(scene);
  }

  // Compares pointers without touching the scene, so a pointer to a scene already dropped may be
  // asked about.
  bool IsLive(Scene* scene) const {
    auto all = engine_.Scenes();
    return std::find(all.begin(), all.end(), scene) != all.end();
  }

  void Advance() {
    // Every path through the body returns, so a frame moves at most one operation by one step.
    while (!ops.empty()) {
      std::shared_ptr<AsyncOperation> op = ops.front();
      if (op->progress_ < kStall) {
        op->progress_ = std::min(kStall, op->progress_ + kStep);
        return;
      }
      // A load held back here stays at the front and keeps later operations waiting, unloads
      // included.
      if (op->kind_ == AsyncOperation::Kind::Load && !op->allowSceneActivation) return;
      // The local shared pointer keeps the operation alive once it leaves the queue.
      ops.pop_front();
      if (op->kind_ == AsyncOperation::Kind::Load) {
        Make(op->sceneName_);
      } else if (IsLive(op->scene_)) {
        Unload(op->scene_);
      }
      op->progress_ = 1;
      op->isDone_ = true;
      return;
    }
  }

  std::shared_ptr<AsyncOperation> Queue(AsyncOperation::Kind kind, const std::string& name, Scene* scene) {
    auto op = std::make_shared<AsyncOperation>();
    op->kind_ = kind;
    op->sceneName_ = name;
    op->buildIndex_ = IndexOf(name);
    op->scene_ = scene;
    ops.push_back(op);
    return op;
  }
  bool BeingUnloaded(Scene* scene) const {
    for (auto& op : ops) {
      if (op->kind_ == AsyncOperation::Kind::Unload && op->scene_ == scene) return true;
    }
    return false;
  }

  static void Notify(const std::vector<std::pair<int, std::function<void(Scene*)>>>& list, Scene* scene) {
    // So a callback removed during the pass is still called in it, and one added waits for the
    // next.
    auto copy = list;  // a callback may subscribe or leave
    for (auto& entry : copy) {
      auto& fn = entry.second;
      Engine::SafeCall([&] { fn(scene); });
    }
  }

 private:
  Engine& engine_;
  int hook_ = 0;
};

namespace {

SceneLoading& L() { return Engine::Get().Module<SceneLoading>(); }

std::string NameOfIndex(int buildIndex) {
  auto& b = L().build;
  // An index outside the list gives an empty name, which CheckKnown turns into the error.
  return buildIndex >= 0 && buildIndex < static_cast<int>(b.size()) ? b[buildIndex] : std::string();
}

// asked is what the caller passed, so a failed load by index reports the index, such as '7',
// instead of an empty name.
bool CheckKnown(const std::string& name, const std::string& asked) {
  if (!name.empty() && L().Known(name)) return true;
  Debug::LogError("Scene '" + asked +
                  "' couldn't be loaded because it has not been added to the build settings or the AssetBundle has "
                  "not been loaded.");
  return false;
}

}  // namespace

void SceneManager::SetBuildScenes(std::vector<std::string> sceneNames) { L().build = std::move(sceneNames); }
std::vector<std::string> SceneManager::buildScenes() { return L().build; }

void SceneManager::RegisterScene(const std::string& sceneName, std::function<void(Scene*)> build) {
  // Registering a name again replaces its builder.
  L().builtIn[sceneName] = std::move(build);
}

int SceneManager::AddSceneSource(SceneSource source) {
  int id = L().nextId++;
  L().sources.emplace_back(id, std::move(source));
  return id;
}

void SceneManager::RemoveSceneSource(int id) {
  auto& s = L().sources;
  s.erase(std::remove_if(s.begin(), s.end(), [id](const auto& p) { return p.first == id; }), s.end());
}

Scene* SceneManager::LoadScene(const std::string& sceneName) {
  if (!CheckKnown(sceneName, sceneName)) return nullptr;
  return L().Make(sceneName);
}

Scene* SceneManager::LoadScene(int sceneBuildIndex) {
  std::string name = NameOfIndex(sceneBuildIndex);
  if (!CheckKnown(name, std::to_string(sceneBuildIndex))) return nullptr;
  return L().Make(name);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& sceneName) {
  if (!CheckKnown(sceneName, sceneName)) return nullptr;
  return L().Queue(AsyncOperation::Kind::Load, sceneName, nullptr);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int sceneBuildIndex) {
  std::string name = NameOfIndex(sceneBuildIndex);
  if (!CheckKnown(name, std::to_string(sceneBuildIndex))) return nullptr;
  return L().Queue(AsyncOperation::Kind::Load, name, nullptr);
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene* scene) {
  // IsLive comes before isLoaded because the pointer may belong to a dropped scene.
  if (!scene || !L().IsLive(scene) || !scene->isLoaded() || L().BeingUnloaded(scene)) return nullptr;
  int live = 0;
  // Scenes already queued for unloading do not count. With A and B loaded and A queued, asking for
  // B counts only B and is refused.
  for (Scene* s : Engine::Get().Scenes()) {
    if (s->isLoaded() && !L().BeingUnloaded(s)) ++live;
  }
  if (live <= 1) {
    Debug::LogWarning("Unloading the last loaded scene " + scene->name() + " is not supported");
    return nullptr;
  }
  return L().Queue(AsyncOperation::Kind::Unload, scene->name(), scene);
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& sceneName) {
  return UnloadSceneAsync(GetSceneByName(sceneName));
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(int sceneBuildIndex) {
  return UnloadSceneAsync(GetSceneByBuildIndex(sceneBuildIndex));
}

Scene* SceneManager::GetActiveScene() { return Engine::Get().ActiveScene(); }
bool SceneManager::SetActiveScene(Scene* scene) { return Engine::Get().SetActiveScene(scene); }

Scene* SceneManager::GetSceneByName(const std::string& sceneName) {
  Scene* s = Engine::Get().GetSceneByName(sceneName);
  // A scene that exists but is not loaded counts as absent.
  return s && s->isLoaded() ? s : nullptr;
}

Scene* SceneManager::GetSceneByBuildIndex(int sceneBuildIndex) {
  Scene* s = Engine::Get().GetSceneByBuildIndex(sceneBuildIndex);
  return s && s->isLoaded() ? s : nullptr;
}

int SceneManager::sceneCount() { return static_cast<int>(Engine::Get().Scenes().size()); }

Scene* SceneManager::GetSceneAt(int index) {
  auto all = Engine::Get().Scenes();
  return index >= 0 && index < static_cast<int>(all.size()) ? all[index] : nullptr;
}

int SceneManager::AddSceneLoaded(std::function<void(Scene*)> fn) {
  int id = L().nextId++;
  L().loaded.emplace_back(id, std::move(fn));
  return id;
}

void SceneManager::RemoveSceneLoaded(int id) {
  auto& v = L().loaded;
  v.erase(std::remove_if(v.begin(), v.end(), [id](const auto& p) { return p.first == id; }), v.end());
}

int SceneManager::AddSceneUnloaded(std::function<void(Scene*)> fn) {
  int id = L().nextId++;
  L().unloaded.emplace_back(id, std::move(fn));
  return id;
}

void SceneManager::RemoveSceneUnloaded(int id) {
  auto& v = L().unloaded;
  v.erase(std::remove_if(v.begin(), v.end(), [id](const auto& p) { return p.first == id; }), v.end());
}

}  // namespace engine
