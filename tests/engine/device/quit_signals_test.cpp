/*
 * Raises real signals in the test process: the first is only noted and becomes a quit request in
 * the engine's next Step, while a repeat kills the process, so that case runs in a death test's
 * child.
 */
#include "engine/device/quit_signals.h"

#include <gtest/gtest.h>

#include <csignal>

#include "engine/core/engine.h"

namespace {

TEST(QuitSignals, EachSignalAsksTheEngineToQuitAtItsNextFrame) {
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    engine::Engine eng(engine::EngineConfig{std::make_shared<engine::ManualClock>()});
    engine::InstallQuitSignals(eng);
    ASSERT_EQ(std::raise(sig), 0);
    EXPECT_EQ(engine::QuitSignalCaught(), sig);
    EXPECT_FALSE(eng.quitRequested());
    eng.Step();
    EXPECT_TRUE(eng.quitRequested());
    // Clears the caught signal before the next round installs for a new engine.
    engine::ResetQuitSignals();
  }
}

TEST(QuitSignalsDeathTest, TheSameSignalAgainEndsTheProgramAtOnce) {
  EXPECT_EXIT(
      {
        engine::Engine eng(engine::EngineConfig{std::make_shared<engine::ManualClock>()});
        engine::InstallQuitSignals(eng);
        std::raise(SIGTERM);
        std::raise(SIGTERM);
      },
      testing::KilledBySignal(SIGTERM), "");
}

}  // namespace
