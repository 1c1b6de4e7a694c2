/*
 * Keeps one engine operation with its callbacks and polls it from an update system, which reports
 * scaled progress while it runs and disposes the component when it ends; OnDispose then calls the
 * completion.
 */
#include "framework/scene/scene_async_load.h"

#include "framework/core/systems.h"

namespace framework {

VESK_REGISTER_TYPE(SceneAsyncLoad, WorkBehaviour);

void SceneAsyncLoad::LoadHanlde(std::shared_ptr<engine::AsyncOperation> operation, std::function<void(float)> update,
                                std::function<void()> completed) {
  LoadHanlde(std::move(operation), 1, 0, std::move(update), std::move(completed));
}

void SceneAsyncLoad::LoadHanlde(std::shared_ptr<engine::AsyncOperation> operation, float stageOfBar,
                                float addtiveOfBar, std::function<void(float)> update,
                                std::function<void()> completed) {
  asyncOperation = std::move(operation);
  stage = stageOfBar;
  addtive = addtiveOfBar;
  updateProgress = std::move(update);
  complete = std::move(completed);
}

void SceneAsyncLoad::OnDispose() {
  // Taken out first: the completion may start the next operation.
  auto done = std::move(complete);
  complete = nullptr;
  updateProgress = nullptr;
  if (done) done();
}

class SceneAsyncLoadUpdate : public UpdateSystem<SceneAsyncLoad> {
 public:
  void Update(SceneAsyncLoad* self) override {
    // A component without an operation ends here too. This frame reports no progress, so an
    // operation already done at its first update completes without a single report.
    if (!self->asyncOperation || self->asyncOperation->isDone()) {
      self->Dispose();
      return;
    }
    // From 0.9 on the stage counts as full and activation is allowed. With stage 0.5 and addtive
    // 0.5, a progress of 0.4 reports 0.7 and 0.9 reports 1.
    if (self->asyncOperation->progress() < 0.9f) {
      self->progress = self->asyncOperation->progress();
    } else {
      self->progress = 1;
      self->asyncOperation->allowSceneActivation = true;
    }
    if (self->updateProgress) self->updateProgress(self->addtive + self->stage * self->progress);
  }
};
KERNEL_SYSTEM(SceneAsyncLoadUpdate);

}  // namespace framework
