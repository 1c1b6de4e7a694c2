// The game: a desktop window, or headless with --headless.
#include <CLI/CLI.hpp>

#include <chrono>
#include <thread>

#include "engine/audio/audio_output.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/device/application.h"
#include "engine/platform/window_sdl.h"
#include "engine/render/display.h"
#include "lobby/game/game_program.h"
#include "platform/settings/platform_setting.h"
#include "tools/game_server/game_server.h"

namespace {

// Without a game server of its own, the game runs one on the loopback address its
// settings name, so the real protocol runs with no network.
std::unique_ptr<vesk_tools::GameServer> StartLocalGameServer(bool wanted) {
  const platform::PlatformSetting& s = platform::PlatformSetting::Current();
  const std::string prefix = "http://127.0.0.1:";
  if (!wanted || s.serverDomestic.rfind(prefix, 0) != 0) return nullptr;
  int port = std::atoi(s.serverDomestic.c_str() + prefix.size());
  vesk_tools::GameServerConfig cfg{s.gameId, s.gameKey, s.desIv,
                                   engine::Application::persistentDataPath() + "/game_server"};
  auto server = std::make_unique<vesk_tools::GameServer>(cfg);
  if (server->Start(port) < 0) {
    engine::Debug::LogWarning("local game server: port " + std::to_string(port) +
                              " is taken; using whatever listens there");
    return nullptr;
  }
  return server;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"vesk: survive the waves"};
  bool headless = false;
  bool fullscreen = false;
  long long frames = -1;
  std::string dataDir;
  std::string screenshot;
  bool noLocalServer = false;
  app.add_flag("--headless", headless, "Run without a window");
  app.add_flag("--fullscreen", fullscreen, "Start in fullscreen (F11 toggles)");
  app.add_option("--frames", frames, "Stop after this many frames");
  app.add_option("--data-dir", dataDir, "Folder for saves, preferences and downloads");
  app.add_option("--screenshot", screenshot, "Draw without a window, write the last frame as PNG to FILE and exit")
      ->type_name("FILE");
  app.add_flag("--no-local-server", noLocalServer, "Do not start the local game server");
  CLI11_PARSE(app, argc, argv);
  if (!dataDir.empty()) engine::Application::SetPersistentDataPath(dataDir);

  engine::Engine eng;
  eng.targetFrameRate = 60;
  // Headless and screenshot runs make no sound.
  if (headless || !screenshot.empty()) engine::AudioOutput::UseNullOutput();

  std::unique_ptr<engine::SdlWindow> window;
  if (!screenshot.empty()) {
    // Drawn in software, so it runs the same with or without a display.
    engine::Display::Get().SetBackend(engine::RenderBackend::Software);
    if (frames < 0) frames = 1;
  } else if (!headless) {
    if (!engine::DisplayAvailable()) {
      engine::Debug::LogWarning("no display found: running headless");
    } else {
      engine::WindowConfig wc;
      wc.fullscreen = fullscreen;
      window = engine::SdlWindow::Open(eng, wc);
      if (!window) engine::Debug::LogWarning("the window could not open: running headless");
    }
  }

  auto gameServer = StartLocalGameServer(!noLocalServer);
  if (!lobby::GameProgram::Start(eng)) return 1;

  using clock = std::chrono::steady_clock;
  auto next = clock::now();
  for (long long f = 0; (frames < 0 || f < frames) && !eng.quitRequested(); ++f) {
    eng.Frame();
    if (eng.targetFrameRate > 0) {
      next += std::chrono::microseconds(1000000 / eng.targetFrameRate);
      std::this_thread::sleep_until(next);
      if (clock::now() - next > std::chrono::milliseconds(250)) next = clock::now();
    }
  }
  int rc = 0;
  if (!screenshot.empty() && !engine::Display::Get().SaveScreenshot(screenshot)) rc = 1;
  lobby::GameProgram::Stop(eng);
  engine::Debug::Log("vesk: stopped after " + std::to_string(eng.time().frameCount) + " frames");
  return rc;
}
