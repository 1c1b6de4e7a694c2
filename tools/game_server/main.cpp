// The local game server program, on 127.0.0.1.
#include <CLI/CLI.hpp>

#include <csignal>
#include <fstream>
#include <iostream>
#include <thread>

#include <nlohmann/json.hpp>

#include "tools/game_server/game_server.h"

namespace {
// Set by the signal handlers and polled by main; a plain flag is about all a handler may touch.
volatile std::sig_atomic_t g_stop = 0;
}

int main(int argc, char** argv) {
  CLI::App app{"vesk local game server (127.0.0.1 only)"};
  int port = 18090;
  std::string settings, data = "game_server_data";
  app.add_option("--port", port, "Port to listen on (0: any free port)");
  app.add_option("--settings", settings, "The platform settings file (game id, key, IV)")->required();
  app.add_option("--data", data, "Folder for users and archives");
  CLI11_PARSE(app, argc, argv);

  std::ifstream in(settings);
  // With exceptions off, a file that is missing or isn't JSON gives a discarded value, caught by
  // the check below.
  nlohmann::json s = nlohmann::json::parse(in, nullptr, false);
  if (s.is_discarded() || !s.is_object()) {
    std::cerr << "game_server: cannot read settings " << settings << "\n";
    return 1;
  }
  vesk_tools::GameServerConfig cfg;
  // A missing key becomes empty text and is not reported here.
  cfg.gameId = s.value("gameId", "");
  cfg.gameKey = s.value("gameKey", "");
  cfg.desIv = s.value("desIv", "");
  cfg.dataDir = data;
  vesk_tools::GameServer server(cfg);
  // Port 0 lets the system choose, so the message below prints the server's own address and not
  // the option.
  int bound = server.Start(port);
  if (bound < 0) {
    std::cerr << "game_server: cannot listen on 127.0.0.1:" << port << "\n";
    return 1;
  }
  // endl flushes, so a program reading this output through a pipe learns the address at once.
  std::cout << "game_server: listening on " << server.BaseUrl() << std::endl;
  std::signal(SIGINT, [](int) { g_stop = 1; });
  std::signal(SIGTERM, [](int) { g_stop = 1; });
  while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // Wakes held requests and joins the server's thread before the program ends.
  server.Stop();
  return 0;
}
