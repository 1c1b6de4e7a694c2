#pragma once
// A fresh engine on a manual clock per test, with the log captured.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace vesk_test {

class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  struct Line {
    std::string message;
    engine::LogType type;
  };
  // A copy: lines may arrive from other threads.
  std::vector<Line> lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  bool Contains(const std::string& fragment) const;
  int Count(engine::LogType type) const;
  void Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
  }

 private:
  int id_;
  mutable std::mutex mutex_;
  std::vector<Line> lines_;
};

class EngineTest : public ::testing::Test {
 protected:
  EngineTest();
  ~EngineTest() override;
  // The engine goes before the test's own members, so teardown callbacks never
  // reach them dead.
  void TearDown() override;
  engine::Engine& eng() { return *engine_; }
  engine::ManualClock& clock() { return *clock_; }
  void Step(int frames = 1, double dt = 1.0 / 60.0) { engine_->StepFrames(frames, dt); }

  std::shared_ptr<engine::ManualClock> clock_;
  std::unique_ptr<engine::Engine> engine_;
  LogCapture log_;
};

}  // namespace vesk_test
