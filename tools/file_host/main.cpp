// file_host: serves the content build's bundle folder on 127.0.0.1 for the bundle
// check, until interrupted.
#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <chrono>
#include <filesystem>
#include <thread>

#include "tools/file_host/file_host.h"

namespace {
// The handler only sets this flag, because little else is allowed inside a signal handler; the
// loop in main does the actual stopping.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Serves the bundles and bundlelist.json of a bundle folder on 127.0.0.1"};
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::weakly_canonical(std::filesystem::absolute(argv[0]), ec).parent_path();
  // The default is a folder beside the path the program was started by, so it need not be the
  // working directory.
  std::string root = (exe / "StreamingAssets").string();
  int port = 8080;  // the RemoteUrl of the sample build settings
  app.add_option("--root", root, "Bundle folder to serve")->check(CLI::ExistingDirectory)->capture_default_str();
  app.add_option("--port", port, "Port on 127.0.0.1 (0: any free port)")->check(CLI::Range(0, 65535))->capture_default_str();
  CLI11_PARSE(app, argc, argv);

  vesk_tools::FileHost host;
  if (!host.Serve(root)) {
    std::fprintf(stderr, "cannot serve %s\n", root.c_str());
    return 1;
  }
  if (!host.Start(port)) {
    std::fprintf(stderr, "cannot listen on 127.0.0.1:%d\n", port);
    return 1;
  }
  std::printf("serving %s at %s\n", root.c_str(), host.baseUrl().c_str());
  // Output to a pipe is buffered, so without the flush a waiting script would not see the address,
  // which it needs when the port was 0.
  std::fflush(stdout);
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // Joins the accept thread before host is destroyed.
  host.Stop();
  return 0;
}
