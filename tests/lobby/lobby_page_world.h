#pragma once
// A lobby page over the built content: the lobby world with the lobby's pool keeper
// and the frame's awaitables, and taps spaced as a person's (apart by more than a
// button's double-click window).
#include <memory>

#include "battle/level/lobby_manager.h"
#include "framework/tasks/async_task.h"
#include "tests/lobby/lobby_world.h"

namespace vesk_test {

class LobbyPageWorld : public LobbyWorld {
 protected:
  void SetUp() override {
    LobbyWorld::SetUp();
    framework::AsyncTask::Init();
    keeper_ = framework::Create<battle::LobbyManager>();
  }
  void TearDown() override {
    // Disposed, not only dropped: disposing clears the keeper's static handle,
    // which the next test would otherwise find pointing at freed memory.
    if (keeper_) keeper_->Dispose();
    keeper_.reset();
    LobbyWorld::TearDown();
  }
  // A tap on the centre of the component's object, then the frames it takes.
  void TapOn(const engine::Component* c) {
    Run(0.35);
    engine::PointerSimulator::TapAt(engine::PointerSimulator::ScreenPointOf(c->gameObject()));
    Step(2);
  }

  std::shared_ptr<battle::LobbyManager> keeper_;
};

}  // namespace vesk_test
