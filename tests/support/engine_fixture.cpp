/*
 * Builds a fresh engine on a manual clock for each test and records log lines under a mutex, since
 * they may come from several threads.
 */
#include "support/engine_fixture.h"

namespace vesk_test {

LogCapture::LogCapture() {
  engine::Debug::SetConsoleOutput(std::getenv("VESK_TEST_LOG") != nullptr);
  id_ = engine::Debug::AddLogListener(
      [this](const std::string& m, const std::string&, engine::LogType t) {
        std::lock_guard lock(mutex_);
        lines_.push_back({m, t});
      });
}

LogCapture::~LogCapture() { engine::Debug::RemoveLogListener(id_); }

bool LogCapture::Contains(const std::string& fragment) const {
  std::lock_guard lock(mutex_);
  for (const auto& l : lines_) {
    if (l.message.find(fragment) != std::string::npos) return true;
  }
  return false;
}

int LogCapture::Count(engine::LogType type) const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (const auto& l : lines_) n += l.type == type;
  return n;
}

EngineTest::EngineTest() : clock_(std::make_shared<engine::ManualClock>()) {
  engine::EngineConfig cfg;
  cfg.clock = clock_;
  engine_ = std::make_unique<engine::Engine>(cfg);
}

// The log capture is declared after the engine and would be destroyed first, so the engine is
// released here while its listener still exists. After TearDown this does nothing.
EngineTest::~EngineTest() { engine_.reset(); }

void EngineTest::TearDown() { engine_.reset(); }

}  // namespace vesk_test
