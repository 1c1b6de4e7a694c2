/*
 * Holds a scene's identity, its loaded flag and its list of roots. Callers read through the
 * accessors and can set just the path and the flag, while GameObject and Engine, as friends, reach
 * roots_ directly.
 */
#pragma once
// A scene owns its root objects. Scenes are made and listed by the engine.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/child_list.h"

namespace engine {

class GameObject;

class Scene {
 public:
  Scene(std::string name, int buildIndex, int handle) : name_(std::move(name)), buildIndex_(buildIndex), handle_(handle) {}
  ~Scene();

  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }
  void SetPath(std::string p) { path_ = std::move(p); }
  int buildIndex() const { return buildIndex_; }
  int handle() const { return handle_; }
  bool isLoaded() const { return isLoaded_; }
  // Changes the flag alone; the roots stay as they are.
  void SetLoaded(bool loaded) { isLoaded_ = loaded; }
  std::size_t rootCount() const { return roots_.size(); }
  std::vector<GameObject*> GetRootGameObjects() const;

 private:
  friend class GameObject;
  friend class Engine;
  std::string name_;
  std::string path_;
  int buildIndex_;
  int handle_;
  bool isLoaded_ = true;
  ChildList roots_;
};

}  // namespace engine
