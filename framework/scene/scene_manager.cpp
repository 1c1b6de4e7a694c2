/*
 * Turns scene requests into clean-up steps and engine calls, and hands each asynchronous operation
 * to a SceneAsyncLoad for progress and completion. A document loaded from a bundle waits in
 * bundleScenes until the engine's scene source asks for it by name. The scene list, the active
 * scene and the main scene's lights change in the engine's loaded and unloaded callbacks. Setup
 * connects those callbacks, so the requests call it before anything else.
 */
#include "framework/scene/scene_manager.h"

#include <algorithm>
#include <map>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/resources/resources.h"
#include "engine/scene/light.h"
#include "engine/scene/scene_manager.h"
#include "engine/templates/template.h"
#include "framework/assets/assets_manager.h"
#include "framework/audio/audio_manager.h"
#include "framework/bundle/project_setting.h"
#include "framework/core/lifecycle.h"
#include "framework/pool/object_pool.h"
#include "framework/core/ui_behaviour.h"
#include "framework/scene/scene_async_load.h"
#include "framework/ui/ui_manager.h"

namespace framework {

// In load order, appended by OnSceneLoaded. When OnSceneUnloaded finds it empty, the view goes
// back to the main scene.
std::vector<engine::Scene*> SceneManager::scenes;
engine::Scene* SceneManager::mainScene = nullptr;
bool SceneManager::bundleLoadScene = false;
BaseCameraType SceneManager::baseCameraType = BaseCameraType::Main;

namespace {

engine::Ref<engine::Camera> uiCamera;
// Equal to uiCamera until a loaded scene brings a base camera of its own; ChangeBaseCamera relies
// on that to see that there is nothing to swap.
engine::Ref<engine::Camera> baseCamera;
// Scene documents fetched from bundles, by the scene name the engine is asked for.
std::map<std::string, engine::Ref<engine::SceneDocument>> bundleScenes;

// The engine this manager was set up for: its subscriptions live and die with it.
class SceneManagerHooks {
 public:
  // Holds no state: its presence among the engine's modules is what Setup tests.
  explicit SceneManagerHooks(engine::Engine&) {}
};

// The lambdas put off each service call until a step runs, so no service is touched while the
// static `steps` is initialised.
SceneManager::Steps DefaultSteps() {
  SceneManager::Steps s;
  s.releasePool = [] { ObjectPool::ReleasePool(); };
  s.removeCurrentSceneUI = [] { UIManager::RemoveCurrentSceneUI(); };
  s.releaseIdleAudioSource = [] { AudioManager::ReleaseIdleAudioSource(); };
  s.releaseBundle = [] { AssetsManager::ReleaseBundle(); };
  s.loadSceneBundle = [](const std::string& sceneName) { return AssetsManager::LoadScene(sceneName); };
  return s;
}

// An index outside the build list becomes its own text: with three build scenes, 1 gives the
// second name and 7 gives "7".
std::string BuildName(int buildIndex) {
  auto build = engine::SceneManager::buildScenes();
  return buildIndex >= 0 && buildIndex < static_cast<int>(build.size()) ? build[buildIndex]
                                                                        : std::to_string(buildIndex);
}

// Removes the listeners that scenes bring along, because this code places the audio listener
// itself through AudioManager::SetAudioListener.
void DestroyListeners(engine::GameObject* root) {
  for (engine::AudioListener* l : root->GetComponentsInChildren<engine::AudioListener>(false)) {
    engine::Object::Destroy(l);
  }
}

}  // namespace

SceneManager::Steps SceneManager::steps = DefaultSteps();

engine::Camera* SceneManager::UICamera() {
  Setup();
  return uiCamera.Get();
}

engine::Camera* SceneManager::BaseCamera() {
  Setup();
  return baseCamera.Get();
}

void SceneManager::Setup() {
  engine::Engine& e = engine::Engine::Get();
  if (e.FindModule<SceneManagerHooks>()) return;
  // Registered before the rest, so a nested call to Setup returns at once and the callbacks below
  // are added once for this engine.
  e.Module<SceneManagerHooks>();
  scenes.clear();
  bundleScenes.clear();
  bundleLoadScene = EditorHelper::GetBuildSetting().BundleLoadScene;
  baseCameraType = BaseCameraType::Main;
  engine::SceneManager::AddSceneLoaded([](engine::Scene* s) { OnSceneLoaded(s); });
  engine::SceneManager::AddSceneUnloaded([](engine::Scene* s) { OnSceneUnloaded(s); });
  // The first function tells whether a document is staged under the name, the second builds the
  // scene from it.
  engine::SceneManager::AddSceneSource(
      {[](const std::string& name) {
         auto it = bundleScenes.find(name);
         return it != bundleScenes.end() && it->second;
       },
       [](const std::string& name, engine::Scene* scene) {
         // The reference is taken before the entry is erased, as the document is still needed.
         // Each staged document serves one load; the next one needs its own BundleStep.
         engine::Ref<engine::SceneDocument> doc = bundleScenes[name];
         bundleScenes.erase(name);
         if (doc) engine::InstantiateScene(*doc, scene);
       }});
  mainScene = engine::SceneManager::GetSceneByName("Init");
  uiCamera = nullptr;
  if (mainScene) {
    for (engine::GameObject* root : mainScene->GetRootGameObjects()) {
      DestroyListeners(root);
      // Only root objects are searched, and the first tagged root with a camera wins. Without the
      // main scene or such a root, both cameras stay null.
      if (!uiCamera && root->CompareTag("UICamera")) uiCamera = root->GetComponent<engine::Camera>();
    }
  }
  baseCamera = uiCamera;
}

void SceneManager::ResetForTests() {
  scenes.clear();
  bundleScenes.clear();
  mainScene = nullptr;
  uiCamera = nullptr;
  baseCamera = nullptr;
  baseCameraType = BaseCameraType::Main;
  steps = DefaultSteps();
}

// Plain loads pass false because BundleStep releases the bundles for them; paths that unload a
// scene pass true.
void SceneManager::CleanUp(bool withBundle) {
  steps.releasePool();
  steps.removeCurrentSceneUI();
  steps.releaseIdleAudioSource();
  if (withBundle) steps.releaseBundle();
}

// Release comes before loading, or the new scene's bundle would be released with the old ones. The
// two names may differ: for build index 2 with the name "Level", the bundle is asked for "2" and
// the document is staged under "Level", the name the scene source looks up.
void SceneManager::BundleStep(const std::string& sceneName, const std::string& bundleSceneName) {
  steps.releaseBundle();
  if (!bundleLoadScene) return;
  engine::SceneDocument* doc = steps.loadSceneBundle(bundleSceneName);
  if (doc) bundleScenes[sceneName] = doc;
}

void SceneManager::Track(std::shared_ptr<engine::AsyncOperation> op, float stage, float addtive,
                         std::function<void(float)> update, std::function<void()> complete) {
  // Without an operation neither callback will run.
  if (!op) return;
  std::shared_ptr<SceneAsyncLoad> tracker = Create<SceneAsyncLoad>();
  // Must follow the creation directly: an update that finds no operation disposes the tracker.
  tracker->LoadHanlde(std::move(op), stage, addtive, std::move(update), std::move(complete));
}

void SceneManager::LoadScene(const std::string& sceneName) {
  Setup();
  CleanUp(false);
  // The document has to be staged before the engine call, since that call makes the scene source
  // look for it.
  BundleStep(sceneName, sceneName);
  engine::SceneManager::LoadScene(sceneName);
}

void SceneManager::LoadScene(int sceneBuildIndex) {
  Setup();
  CleanUp(false);
  BundleStep(BuildName(sceneBuildIndex), std::to_string(sceneBuildIndex));
  engine::SceneManager::LoadScene(sceneBuildIndex);
}

void SceneManager::LoadSceneAsync(const std::string& sceneName, std::function<void(float)> update,
                                  std::function<void()> complete) {
  Setup();
  CleanUp(false);
  BundleStep(sceneName, sceneName);
  Track(engine::SceneManager::LoadSceneAsync(sceneName), 1, 0, std::move(update), std::move(complete));
}

void SceneManager::LoadSceneAsync(int sceneBuildIndex, std::function<void(float)> update,
                                  std::function<void()> complete) {
  Setup();
  CleanUp(false);
  BundleStep(BuildName(sceneBuildIndex), std::to_string(sceneBuildIndex));
  Track(engine::SceneManager::LoadSceneAsync(sceneBuildIndex), 1, 0, std::move(update), std::move(complete));
}

namespace {
// With a single scene loaded, its camera is about to go, so the listener moves to the UI camera
// before the unload starts. With more scenes it stays where it is.
void ListenerToUICamera() {
  if (SceneManager::scenes.size() == 1 && SceneManager::UICamera()) {
    AudioManager::SetAudioListener(SceneManager::UICamera()->transform());
  }
}
}  // namespace

void SceneManager::UnloadSceneAsync(const std::string& sceneName, std::function<void(float)> update,
                                    std::function<void()> complete) {
  Setup();
  engine::Scene* scene = engine::SceneManager::GetSceneByName(sceneName);
  // Tested before the clean-up, so a scene that is not loaded changes nothing and runs no
  // callback.
  if (!scene) return;
  CleanUp(true);
  ListenerToUICamera();
  Track(engine::SceneManager::UnloadSceneAsync(scene), 1, 0, std::move(update), std::move(complete));
}

void SceneManager::UnloadSceneAsync(int sceneBuildIndex, std::function<void(float)> update,
                                    std::function<void()> complete) {
  Setup();
  engine::Scene* scene = engine::SceneManager::GetSceneByBuildIndex(sceneBuildIndex);
  if (!scene) return;
  UnloadSceneAsync(scene->name(), std::move(update), std::move(complete));
}

// Chains an unload and a load under one progress bar, each filling half: an unload at 0.6 reports
// 0.3, the load at 0.6 reports 0.8. If the scene to leave is not loaded, the target is not loaded
// either.
void SceneManager::UnloadThenLoad(engine::Scene* leave, const std::string& target, const std::string& bundleTarget,
                                  std::function<void(float)> update, std::function<void()> complete) {
  if (!leave) return;
  CleanUp(true);
  ListenerToUICamera();
  auto op = engine::SceneManager::UnloadSceneAsync(leave);
  // Runs when the unload's tracker is disposed, so the target's bundle is fetched only after the
  // old scene has gone. `update` is copied because both halves use it; `complete` goes to the
  // second half alone.
  Track(op, 0.5f, 0, update, [target, bundleTarget, update, complete] {
    BundleStep(target, bundleTarget);
    Track(engine::SceneManager::LoadSceneAsync(target), 0.5f, 0.5f, update, complete);
  });
}

// A reload is a replacement whose target is the scene being left.
void SceneManager::ReloadSceneAsync(int sceneBuildIndex, std::function<void(float)> update,
                                    std::function<void()> complete) {
  Setup();
  UnloadThenLoad(engine::SceneManager::GetSceneByBuildIndex(sceneBuildIndex), BuildName(sceneBuildIndex),
                 std::to_string(sceneBuildIndex), std::move(update), std::move(complete));
}

void SceneManager::ReloadSceneAsync(const std::string& sceneName, std::function<void(float)> update,
                                    std::function<void()> complete) {
  Setup();
  UnloadThenLoad(engine::SceneManager::GetSceneByName(sceneName), sceneName, sceneName, std::move(update),
                 std::move(complete));
}

void SceneManager::ReplaceSceneAsync(int currentSceneBuildIndex, int targetSceneBuildIndex,
                                     std::function<void(float)> update, std::function<void()> complete) {
  Setup();
  UnloadThenLoad(engine::SceneManager::GetSceneByBuildIndex(currentSceneBuildIndex), BuildName(targetSceneBuildIndex),
                 std::to_string(targetSceneBuildIndex), std::move(update), std::move(complete));
}

void SceneManager::ReplaceSceneAsync(const std::string& currentSceneName, const std::string& targetSceneName,
                                     std::function<void(float)> update, std::function<void()> complete) {
  Setup();
  UnloadThenLoad(engine::SceneManager::GetSceneByName(currentSceneName), targetSceneName, targetSceneName,
                 std::move(update), std::move(complete));
}

engine::Scene* SceneManager::GetActiveScene() { return engine::SceneManager::GetActiveScene(); }

bool SceneManager::ChangeBaseCamera(BaseCameraType type) {
  Setup();
  // Refuses when the type is already set or when no scene camera exists beside the UI camera.
  // baseCamera keeps naming the scene's camera in both modes; baseCameraType tells which of the
  // two renders as the base.
  if (type == baseCameraType || baseCamera == uiCamera.Get() || !uiCamera || !baseCamera) return false;
  if (type == BaseCameraType::Game) {
    // The old base becomes an overlay before the other takes over, so the swap does not have two
    // base cameras at once.
    uiCamera->SetRenderType(engine::CameraRenderType::Overlay);
    baseCamera->SetRenderType(engine::CameraRenderType::Base);
  } else {
    baseCamera->SetRenderType(engine::CameraRenderType::Overlay);
    uiCamera->SetRenderType(engine::CameraRenderType::Base);
  }
  baseCameraType = type;
  return true;
}

// Looks for a Light on the root itself, not on its children. These roots are off while another
// scene is loaded and return with the last unload.
void SceneManager::SetLightRoots(bool active) {
  if (!mainScene) return;
  for (engine::GameObject* root : mainScene->GetRootGameObjects()) {
    if (root->GetComponent<engine::Light>()) root->SetActive(active);
  }
}

void SceneManager::OnSceneLoaded(engine::Scene* scene) {
  SetLightRoots(false);
  // Set before OnCreate runs below, so the scene's scripts already see their own scene as the
  // active one.
  engine::SceneManager::SetActiveScene(scene);
  scenes.push_back(scene);
  for (engine::GameObject* root : scene->GetRootGameObjects()) {
    Lifecycle::RunOnCreate(root);
    DestroyListeners(root);
    engine::Camera* camera = root->GetComponent<engine::Camera>();
    if (!camera) continue;
    // An overlay camera takes the listener too, though it is skipped for the stack. With several
    // root cameras the last one keeps the listener.
    AudioManager::SetAudioListener(camera->transform());
    if (camera->renderType() != engine::CameraRenderType::Base || !uiCamera) continue;
    // A copy, in order, of what was stacked on the UI camera. It has to follow the UI camera in
    // the new stack: with A and B remembered, the scene's camera gains UI camera, A, B.
    std::vector<engine::Ref<engine::Camera>> remembered = uiCamera->cameraStack();
    uiCamera->SetRenderType(engine::CameraRenderType::Overlay);
    camera->cameraStack().push_back(uiCamera);
    for (auto& c : remembered) camera->cameraStack().push_back(c);
    baseCamera = camera;
    baseCameraType = BaseCameraType::Game;
  }
  // The canvas is keyed by the scene's name, and OnSceneUnloaded clears it by the same name.
  UIManager::CreateDynamicCanvas(scene->name());
  engine::Resources::UnloadUnusedAssets();
}

void SceneManager::OnSceneUnloaded(engine::Scene* scene) {
  // Erased first, because the test for the last scene below depends on it.
  std::erase(scenes, scene);
  UIManager::ClearDynamicCanvas(scene->name());
  if (bundleLoadScene) AssetsManager::UnLoadScene(scene->name());
  if (scenes.empty()) {
    if (mainScene) engine::SceneManager::SetActiveScene(mainScene);
    baseCamera = uiCamera;
    baseCameraType = BaseCameraType::Main;
    // Undoes the change to an overlay made when a scene's camera took over as base.
    if (uiCamera) uiCamera->SetRenderType(engine::CameraRenderType::Base);
    SetLightRoots(true);
  }
  engine::Resources::UnloadUnusedAssets();
}

}  // namespace framework
