#include "engine/device/quit_signals.h"

#include <csignal>
#include <cstring>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {
namespace {

volatile std::sig_atomic_t caught = 0;
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

void OnSignal(int sig) { caught = sig; }

}  // namespace

void InstallQuitSignals(Engine& engine) {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof(sa));
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  // Restarted calls keep the frame loop's sleeps and file writes whole; the handler
  // falls back to the default, so the same signal again ends the program.
  sa.sa_flags = SA_RESTART | SA_RESETHAND;
  for (int sig : kSignals) sigaction(sig, &sa, nullptr);
  engine.AddHook(
      FramePhase::Input,
      [&engine, reported = false]() mutable {
        const int sig = caught;
        if (sig == 0 || reported) return;
        reported = true;
        Debug::Log(std::string("quitting on signal: ") + strsignal(sig));
        engine.RequestQuit();
      },
      true);
}

int QuitSignalCaught() { return caught; }

void ResetQuitSignals() {
  caught = 0;
  for (int sig : kSignals) std::signal(sig, SIG_DFL);
}

}  // namespace engine
