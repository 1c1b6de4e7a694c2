// The game: a desktop window, or headless with --headless.
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "engine/audio/audio_output.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/device/application.h"
#include "engine/device/quit_signals.h"
#include "engine/platform/window_sdl.h"
#include "engine/render/display.h"
#include "lobby/game/autoplay.h"
#include "lobby/game/game_program.h"
#include "platform/settings/platform_setting.h"
#include "tools/game_server/game_server.h"

namespace {

// Frames a screenshot waits at most for the first page.
constexpr long long kScreenshotFrameLimit = 1800;

// Without a game server of its own, the game runs one when its settings name the
// loopback address, so the real protocol runs with no network. It listens on a free
// port of its own and the client is pointed at it: two games at once never share a
// server, whatever port the settings name.
std::unique_ptr<vesk_tools::GameServer> StartLocalGameServer(bool wanted) {
  platform::PlatformSetting s = platform::PlatformSetting::Current();
  if (!wanted || s.serverDomestic.rfind("http://127.0.0.1:", 0) != 0) return nullptr;
  vesk_tools::GameServerConfig cfg{s.gameId, s.gameKey, s.desIv,
                                   engine::Application::persistentDataPath() + "/game_server"};
  auto server = std::make_unique<vesk_tools::GameServer>(cfg);
  if (server->Start(0) < 0) {
    engine::Debug::LogError("the local game server could not listen on 127.0.0.1: the login will fail");
    return nullptr;
  }
  // Both addresses change in the local copy and Set publishes them together. Callers run this
  // before GameProgram::Start, so the game starts with the new address already in place.
  s.serverDomestic = s.serverOverseas = server->BaseUrl();
  platform::PlatformSetting::Set(s);
  engine::Debug::Log("local game server on " + server->BaseUrl());
  return server;
}

// Runs before the arguments are parsed, so it names the default folder even when --data-dir is on
// the same command line.
std::string HelpFooter(const engine::EngineConfig& screen) {
  const std::string folder = engine::Application::defaultPersistentDataPath();
  return "Pictures are " + std::to_string(screen.screenWidth) + "x" + std::to_string(screen.screenHeight) +
         " (portrait); the window scales them.\n"
         "Saves live in " + folder + "/Data, beside the preferences and downloads in " + folder +
         " ($XDG_DATA_HOME/vesk, else ~/.local/share/vesk); --data-dir moves them all.\n"
         "Closing the window, Ctrl+C, SIGTERM or SIGHUP quit the game and save it.";
}

// The autoplay: headless, on a manual clock, in its own data folder unless one is
// given, so that the same seed and level give the same battle.
int RunAutoplay(const std::string& levelText, double seconds, uint64_t seed, std::string dataDir, bool localServer) {
  lobby::AutoplayOptions options;
  if (levelText == "endless") {
    options.level = -1;
  } else {
    char* end = nullptr;
    const long v = std::strtol(levelText.c_str(), &end, 10);
    // "12x" and "abc" leave text at end, and a number too big for long is clamped by strtol and so
    // exceeds 1000000. An empty string would read as 0, so it has its own test.
    if (levelText.empty() || *end || v < -1 || v > 1000000) {
      std::fprintf(stderr, "vesk: --autoplay takes a level id or \"endless\", not \"%s\"\n", levelText.c_str());
      return 2;
    }
    options.level = static_cast<int32_t>(v);
  }
  options.maxSeconds = seconds;
  options.seed = seed;
  std::string scratch;
  if (dataDir.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "vesk-autoplay-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern then holds the real folder name.
    if (!mkdtemp(pattern.data())) {
      std::perror("vesk: cannot make a data folder for the autoplay");
      return 1;
    }
    // A filled scratch marks the folder as this run's own: it is removed at the end, while a
    // folder given by the caller is kept.
    scratch = dataDir = pattern;
  }
  // Must come before the game server starts, which puts its own folder under this path.
  engine::Application::SetPersistentDataPath(dataDir);
  if (const std::string error = engine::Application::persistentDataError(); !error.empty()) {
    std::fprintf(stderr, "vesk: %s.\n", error.c_str());
    return 1;
  }
  int rc = 1;
  {
    engine::EngineConfig config;
    config.clock = std::make_shared<engine::ManualClock>(engine::RealClock().UnixMillis());
    engine::Engine eng(config);
    engine::InstallQuitSignals(eng);
    engine::AudioOutput::UseNullOutput();
    auto gameServer = StartLocalGameServer(localServer);
    if (lobby::GameProgram::Start(eng)) {
      lobby::AutoplayReport report;
      {
        // The bot lives only in this inner block, so it is gone before GameProgram::Stop; the
        // report outlives it.
        lobby::Autoplay bot(options);
        report = bot.Run(eng);
      }
      std::printf("%s\n", report.Json().c_str());
      std::fflush(stdout);
      // rc starts at 1, so a game that failed to start also exits with 1; a bad level id gives 2.
      rc = report.Finished() ? 0 : 1;
      lobby::GameProgram::Stop(eng);
    }
  }
  // The block above has ended, so the server and the engine are destroyed before their files go. A
  // failed removal lands in ec and does not change the exit code.
  if (!scratch.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
  }
  return rc;
}

}  // namespace

// Autoplay branches off before the normal engine is built. Otherwise the order is data folder,
// engine, sound and window, game server, game program, then the frame loop, and Stop after the
// picture is saved.
int main(int argc, char** argv) {
  const engine::EngineConfig screen;
  CLI::App app{"vesk: survive the waves"};
  bool headless = false;
  bool fullscreen = false;
  // Negative means no limit; 0 runs no frame at all.
  long long frames = -1;
  std::string dataDir;
  std::string screenshot;
  bool noLocalServer = false;
  std::string autoplayLevel;
  double autoplaySeconds = 0;
  uint64_t seed = 1;
  app.add_flag("--headless", headless, "Run without a window");
  app.add_flag("--fullscreen", fullscreen, "Start in fullscreen (F11 toggles)");
  app.add_option("--frames", frames, "Stop after this many frames");
  app.add_option("--data-dir", dataDir, "Folder for saves, preferences and downloads");
  app.add_option("--screenshot", screenshot,
                 "Draw without a window, write the picture as a PNG to FILE once the first page has loaded "
                 "(or after --frames N) and exit")
      ->type_name("FILE");
  app.add_flag("--no-local-server", noLocalServer,
               "Do not start the local game server (the settings' server address is used as it stands)");
  app.add_option("--autoplay", autoplayLevel,
                 "Play one battle headless with a simple bot, on a manual clock, in a fresh data folder unless "
                 "--data-dir is given; print its result as one line of JSON and exit (0 when the battle ended). "
                 "LEVEL is a level id or \"endless\"")
      ->type_name("LEVEL");
  app.add_option("--autoplay-seconds", autoplaySeconds,
                 "With --autoplay: stop after this many seconds of battle (result \"time\")");
  app.add_option("--seed", seed, "With --autoplay: the random source's seed (default 1)");
  app.footer(HelpFooter(screen));
  // This macro returns from main by itself for --help and for arguments that do not parse.
  CLI11_PARSE(app, argc, argv);
  if (!autoplayLevel.empty()) return RunAutoplay(autoplayLevel, autoplaySeconds, seed, dataDir, !noLocalServer);
  if (!dataDir.empty()) engine::Application::SetPersistentDataPath(dataDir);
  // Playing on would lose every save.
  if (const std::string error = engine::Application::persistentDataError(); !error.empty()) {
    std::fprintf(stderr, "vesk: %s. Saves cannot be kept there; choose another folder with --data-dir.\n",
                 error.c_str());
    return 1;
  }

  engine::Engine eng;
  eng.targetFrameRate = 60;
  engine::InstallQuitSignals(eng);
  // Headless and screenshot runs make no sound.
  if (headless || !screenshot.empty()) engine::AudioOutput::UseNullOutput();

  // Declared after eng, so the window is destroyed before the engine it was opened with.
  std::unique_ptr<engine::SdlWindow> window;
  bool waitForPage = false;
  if (!screenshot.empty()) {
    // Drawn in software, so it runs the same with or without a display.
    engine::Display::Get().SetBackend(engine::RenderBackend::Software);
    // With --frames 100 the picture is taken after 100 frames whether or not a page has loaded.
    // Without it the loop waits for the page, and the limit of 1800 frames is about 30 seconds at
    // 60 a second.
    if (frames < 0) {
      waitForPage = true;
      frames = kScreenshotFrameLimit;
    }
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
  bool pageShown = false;
  for (long long f = 0; (frames < 0 || f < frames) && !eng.quitRequested(); ++f) {
    eng.Frame();
    // Tested after Frame, so the frame that brought the page up has run before the loop ends.
    if (waitForPage && lobby::GameProgram::PageShown()) {
      pageShown = true;
      break;
    }
    if (eng.targetFrameRate > 0) {
      // The deadline moves by a fixed 16666 µs at 60 frames a second, not from the time of waking,
      // so delays do not add up: after a 20 ms frame the next one has about 13.3 ms.
      next += std::chrono::microseconds(1000000 / eng.targetFrameRate);
      std::this_thread::sleep_until(next);
      // After a stall the schedule restarts from now. Without this, a lag of one second would be
      // followed by some 60 frames run without a pause.
      if (clock::now() - next > std::chrono::milliseconds(250)) next = clock::now();
    }
  }
  int rc = 0;
  if (!screenshot.empty()) {
    if (waitForPage && !pageShown && !eng.quitRequested()) {
      engine::Debug::LogWarning("no page was shown in " + std::to_string(kScreenshotFrameLimit) +
                                " frames: the screenshot shows the last frame");
    }
    // Taken before Stop, while the game is still up. A failed write only sets the exit code, so
    // the game is still stopped in order.
    if (!engine::Display::Get().SaveScreenshot(screenshot)) rc = 1;
  }
  lobby::GameProgram::Stop(eng);
  engine::Debug::Log("vesk: stopped after " + std::to_string(eng.time().frameCount) + " frames");
  return rc;
}
