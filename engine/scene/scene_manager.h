#pragma once
// Loading and unloading scenes additively, at once or over frames. A scene is made
// by code registered under its name, by a source added by another module (scenes
// held in loaded bundles), or from its scene document among the built-in resources
// ("Scenes/<name>.json"), tried in that order. Build indexes are positions in the
// build's scene list.
//
// An asynchronous operation advances once per frame, after the frame's script work
// (end of frame), one operation at a time in request order: its progress climbs to
// 0.9 and stays there until scene activation is allowed; then the scene is made,
// the scene-loaded callbacks run and the operation is done. So a script that polls
// the operation sees it done in the frame after the scene arrived. Unloads climb
// the same way and then destroy the scene's objects, run the scene-unloaded
// callbacks and drop the scene.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Scene;

class AsyncOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return isDone_; }
  // Whether a load may finish once it reached 0.9 (true unless set otherwise).
  bool allowSceneActivation = true;

 private:
  friend class SceneLoading;
  friend class SceneManager;
  enum class Kind { Load, Unload };
  Kind kind_ = Kind::Load;
  std::string sceneName_;
  int buildIndex_ = -1;
  Scene* scene_ = nullptr;  // the scene an unload takes away
  float progress_ = 0;
  bool isDone_ = false;
};

struct SceneSource {
  std::function<bool(const std::string& sceneName)> has;
  // Fills the new scene (the active scene while it runs).
  std::function<void(const std::string& sceneName, Scene* scene)> build;
};

class SceneManager {
 public:
  static void SetBuildScenes(std::vector<std::string> sceneNames);
  static std::vector<std::string> buildScenes();
  // A scene made by code.
  static void RegisterScene(const std::string& sceneName, std::function<void(Scene*)> build);
  static int AddSceneSource(SceneSource source);
  static void RemoveSceneSource(int id);

  // Additive loads. Null (and an error log) for a scene no source knows.
  static Scene* LoadScene(const std::string& sceneName);
  static Scene* LoadScene(int sceneBuildIndex);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& sceneName);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int sceneBuildIndex);
  // Null for a scene that is not loaded, already being unloaded, or the last one.
  static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& sceneName);
  static std::shared_ptr<AsyncOperation> UnloadSceneAsync(int sceneBuildIndex);
  static std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene* scene);

  static Scene* GetActiveScene();
  static bool SetActiveScene(Scene* scene);
  static Scene* GetSceneByName(const std::string& sceneName);
  static Scene* GetSceneByBuildIndex(int sceneBuildIndex);
  static int sceneCount();
  static Scene* GetSceneAt(int index);

  // Notifications: a scene arrived (before its operation reports done) / went.
  static int AddSceneLoaded(std::function<void(Scene*)> fn);
  static void RemoveSceneLoaded(int id);
  static int AddSceneUnloaded(std::function<void(Scene*)> fn);
  static void RemoveSceneUnloaded(int id);
};

}  // namespace engine
