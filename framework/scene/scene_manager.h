#pragma once
// The framework's scene service: scenes load and unload additively on top of the
// first scene, "Init", which holds the UI camera, the page layers and the
// framework's objects for the whole process. Every load and unload first clears
// what belongs to the scene being left; a scene that arrives becomes the active
// scene, its scripts are created, its camera becomes the base of the camera stack
// under the UI camera, and the audio listener follows that camera. Main thread.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_manager.h"
#include "engine/templates/template.h"

namespace framework {

enum class BaseCameraType { Main = 0, Game = 1 };

class SceneManager {
 public:
  static std::vector<engine::Scene*> scenes;
  static engine::Scene* mainScene;
  static bool bundleLoadScene;  // the build setting BundleLoadScene, read at set-up
  static BaseCameraType baseCameraType;
  static engine::Camera* UICamera();
  static engine::Camera* BaseCamera();

  static void LoadScene(const std::string& sceneName);
  static void LoadScene(int sceneBuildIndex);
  static void LoadSceneAsync(const std::string& sceneName, std::function<void(float)> update = {},
                             std::function<void()> complete = {});
  static void LoadSceneAsync(int sceneBuildIndex, std::function<void(float)> update = {},
                             std::function<void()> complete = {});
  static void UnloadSceneAsync(int sceneBuildIndex, std::function<void(float)> update = {},
                               std::function<void()> complete = {});
  static void UnloadSceneAsync(const std::string& sceneName, std::function<void(float)> update = {},
                               std::function<void()> complete = {});
  static void ReloadSceneAsync(int sceneBuildIndex, std::function<void(float)> update = {},
                               std::function<void()> complete = {});
  static void ReloadSceneAsync(const std::string& sceneName, std::function<void(float)> update = {},
                               std::function<void()> complete = {});
  static void ReplaceSceneAsync(int currentSceneBuildIndex, int targetSceneBuildIndex,
                                std::function<void(float)> update = {}, std::function<void()> complete = {});
  static void ReplaceSceneAsync(const std::string& currentSceneName, const std::string& targetSceneName,
                                std::function<void(float)> update = {}, std::function<void()> complete = {});
  static engine::Scene* GetActiveScene();
  static bool ChangeBaseCamera(BaseCameraType type);

  // The clean-up steps, in their order; each calls its service unless replaced
  // (callers may wrap them to watch a scene change).
  struct Steps {
    std::function<void()> releasePool;
    std::function<void()> removeCurrentSceneUI;
    std::function<void()> releaseIdleAudioSource;
    std::function<void()> releaseBundle;
    // Loads the scene's bundle and gives its stored scene (null when absent).
    std::function<engine::SceneDocument*(const std::string& sceneName)> loadSceneBundle;
  };
  static Steps steps;

  // Sets up again on next use (tests start from scratch).
  static void ResetForTests();

 private:
  static void Setup();
  static void CleanUp(bool withBundle);
  static void BundleStep(const std::string& sceneName, const std::string& bundleSceneName);
  static void OnSceneLoaded(engine::Scene* scene);
  static void OnSceneUnloaded(engine::Scene* scene);
  static void Track(std::shared_ptr<engine::AsyncOperation> op, float stage, float addtive,
                    std::function<void(float)> update, std::function<void()> complete);
  static void UnloadThenLoad(engine::Scene* leave, const std::string& target, const std::string& bundleTarget,
                             std::function<void(float)> update, std::function<void()> complete);
  static void SetLightRoots(bool active);
};

}  // namespace framework
