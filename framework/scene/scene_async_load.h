#pragma once
// Tracks one engine scene operation and reports its progress each frame, as a
// part (`stage`, from `addtive`) of a longer bar. Disposed in the frame after the
// operation is done; its disposal runs `complete`, once.
#include <functional>
#include <memory>

#include "engine/scene/scene_manager.h"
#include "framework/core/component.h"

namespace framework {

class SceneAsyncLoad : public WorkBehaviour {
 public:
  std::shared_ptr<engine::AsyncOperation> asyncOperation;
  std::function<void(float)> updateProgress;
  std::function<void()> complete;
  float progress = 0;
  float addtive = 0;
  float stage = 1;

  void LoadHanlde(std::shared_ptr<engine::AsyncOperation> operation, std::function<void(float)> update,
                  std::function<void()> completed);
  void LoadHanlde(std::shared_ptr<engine::AsyncOperation> operation, float stageOfBar, float addtiveOfBar,
                  std::function<void(float)> update, std::function<void()> completed);
  void OnDispose() override;
};

}  // namespace framework
