// The game program as a player starts it: the built program in a child process,
// each run in a data folder of its own, stopped by signals or by its window going.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/png.h"
#include "support/temp_dir.h"

// Last: its macros would reach into the headers above.
#include <X11/Xlib.h>

extern char** environ;

namespace {
namespace fs = std::filesystem;

const char* const kSaves[] = {"i.dat", "t.dat", "b.dat", "r.dat", "il.dat", "s.dat", "pa.dat"};
// The first battle runs once the save is loaded and the login answered.
const char* const kPlaying = "battle started";
constexpr double kPatience = 60;  // seconds; a loaded machine builds and tests in parallel

std::string ProgramPath() {
  const char* bin = std::getenv("VESK_BINARY_DIR");
  return std::string(bin ? bin : ".") + "/bin/vesk";
}

// A child process whose standard output and error go to one file.
class Child {
 public:
  Child(const std::vector<std::string>& args, const std::string& outputFile,
        const std::map<std::string, std::string>& env = {})
      : output_(outputFile) {
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      if (!env.count(entry.substr(0, entry.find('=')))) envText.push_back(entry);
    }
    for (const auto& [name, value] : env) envText.push_back(name + "=" + value);
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    for (const std::string& e : envText) envp.push_back(const_cast<char*>(e.c_str()));
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  // A child still running is asked to end, then made to.
  ~Child() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    if (!Wait(5)) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  std::string Output() const {
    std::ifstream in(output_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool WaitForOutput(const std::string& fragment, double seconds = kPatience) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (Output().find(fragment) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return Output().find(fragment) != std::string::npos;
  }
  void Signal(int sig) const { kill(pid_, sig); }
  // The wait status, or nothing when it has not ended in time.
  std::optional<int> Wait(double seconds = kPatience) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (pid_ > 0) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return status;
      }
      if (std::chrono::steady_clock::now() >= end) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
  }

 private:
  std::string output_;
  pid_t pid_ = -1;
};

bool ExitedWith(const std::optional<int>& status, int code) {
  return status && WIFEXITED(*status) && WEXITSTATUS(*status) == code;
}

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(ProgramPath())) GTEST_SKIP() << "the game is not built at " << ProgramPath();
  }
  std::unique_ptr<Child> Game(const std::string& name, std::vector<std::string> args,
                              const std::map<std::string, std::string>& env = {}) {
    args.insert(args.begin(), ProgramPath());
    return std::make_unique<Child>(args, dir_ / (name + ".log"), env);
  }
  // Removes the save files, so that only the quit's own saves bring them back.
  static void RemoveSaves(const std::string& data) {
    for (const char* name : kSaves) fs::remove(data + "/Data/" + name);
  }
  static std::vector<std::string> MissingSaves(const std::string& data) {
    std::vector<std::string> missing;
    for (const char* name : kSaves) {
      if (!fs::exists(data + "/Data/" + name)) missing.push_back(name);
    }
    return missing;
  }

  vesk_test::TempDir dir_;
};

TEST_F(ProgramTest, ASignalQuitsAHeadlessRunWithItsLastSaves) {
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    const std::string data = dir_ / ("data" + std::to_string(sig));
    auto game = Game("run" + std::to_string(sig), {"--headless", "--data-dir", data});
    ASSERT_TRUE(game->started());
    ASSERT_TRUE(game->WaitForOutput(kPlaying)) << game->Output();
    RemoveSaves(data);
    game->Signal(sig);
    const std::optional<int> status = game->Wait();
    EXPECT_TRUE(ExitedWith(status, 0)) << game->Output();
    EXPECT_EQ(MissingSaves(data), std::vector<std::string>{});
    const std::string out = game->Output();
    EXPECT_NE(out.find("quitting on signal"), std::string::npos) << out;
    // Not a terminal: the log's colour tags are dropped.
    EXPECT_NE(out.find("SDK初始化开始"), std::string::npos);
    EXPECT_EQ(out.find("<color="), std::string::npos);
  }
}

TEST_F(ProgramTest, TwoGamesAtOnceEachKeepTheirOwnServerAndData) {
  const std::string a = dir_ / "a", b = dir_ / "b";
  auto first = Game("a", {"--headless", "--data-dir", a});
  auto second = Game("b", {"--headless", "--data-dir", b});
  ASSERT_TRUE(first->WaitForOutput(kPlaying)) << first->Output();
  ASSERT_TRUE(second->WaitForOutput(kPlaying)) << second->Output();
  first->Signal(SIGTERM);
  second->Signal(SIGTERM);
  EXPECT_TRUE(ExitedWith(first->Wait(), 0));
  EXPECT_TRUE(ExitedWith(second->Wait(), 0));

  const std::regex serverLine(R"(local game server on (http://127\.0\.0\.1:\d+))");
  const std::regex requestLine(R"(Url=(http://[^/]+)/)");
  std::set<std::string> servers;
  for (Child* game : {first.get(), second.get()}) {
    const std::string out = game->Output();
    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m, serverLine)) << out;
    const std::string own = m[1];
    servers.insert(own);
    int requests = 0;
    for (auto it = std::sregex_iterator(out.begin(), out.end(), requestLine); it != std::sregex_iterator(); ++it) {
      EXPECT_EQ((*it)[1], own) << "every request goes to the game's own server";
      ++requests;
    }
    EXPECT_GT(requests, 0);
  }
  EXPECT_EQ(servers.size(), 2u) << "two ports";
  // Each game's login was answered, and kept, by its own server.
  for (const std::string& data : {a, b}) {
    std::ifstream in(data + "/game_server/users.json");
    std::stringstream read;
    read << in.rdbuf();
    const std::string users = read.str();
    EXPECT_EQ(std::count(users.begin(), users.end(), '{'), 2) << data << ": " << users;
  }
}

TEST_F(ProgramTest, AnUnwritableDataFolderStopsAtStartWithOneMessage) {
  std::ofstream(dir_ / "a-file") << "x";
  std::vector<std::string> folders = {dir_ / "a-file/data"};
  fs::create_directories(dir_ / "locked");
  fs::permissions(dir_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  // The superuser writes anywhere.
  if (geteuid() != 0) folders.push_back(dir_ / "locked");
  for (const std::string& folder : folders) {
    SCOPED_TRACE(folder);
    auto game = Game("unwritable", {"--headless", "--frames", "5", "--data-dir", folder});
    EXPECT_TRUE(ExitedWith(game->Wait(), 1));
    const std::string out = game->Output();
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_EQ(out.rfind("vesk: ", 0), 0u) << out;
    EXPECT_NE(out.find(folder), std::string::npos) << out;
    EXPECT_NE(out.find("--data-dir"), std::string::npos) << out;
  }
  fs::permissions(dir_ / "locked", fs::perms::owner_all);
}

TEST_F(ProgramTest, HelpNamesThePictureSizeAndTheSaveFolder) {
  auto game = Game("help", {"--help"}, {{"XDG_DATA_HOME", dir_ / "xdg"}});
  EXPECT_TRUE(ExitedWith(game->Wait(), 0));
  const std::string out = game->Output();
  EXPECT_NE(out.find("1080x1920"), std::string::npos) << out;
  EXPECT_NE(out.find(dir_ / "xdg/vesk/Data"), std::string::npos) << out;
  EXPECT_FALSE(fs::exists(dir_ / "xdg")) << "asking for help makes no folder";
}

TEST_F(ProgramTest, AScreenshotWaitsForTheFirstPage) {
  const std::string png = dir_ / "shot.png";
  auto game = Game("shot", {"--screenshot", png, "--data-dir", dir_ / "data"});
  EXPECT_TRUE(ExitedWith(game->Wait(), 0)) << game->Output();
  std::string error;
  std::unique_ptr<engine::Texture2D> picture = engine::ReadPng(png, &error);
  ASSERT_TRUE(picture) << error;
  EXPECT_EQ(picture->width(), 1080);
  EXPECT_EQ(picture->height(), 1920);
  // The logo page, not the empty first frame: more than the background's colour.
  std::set<uint32_t> colours;
  const auto& px = picture->pixels();
  for (std::size_t i = 0; i + 3 < px.size(); i += 4 * 97) {
    colours.insert(px[i] | px[i + 1] << 8 | px[i + 2] << 16);
  }
  EXPECT_GT(colours.size(), 2u);
}

// A virtual display for window runs, on a free display number.
class VirtualDisplay {
 public:
  explicit VirtualDisplay(const std::string& logFile) {
    if (!fs::exists("/usr/bin/Xvfb")) return;
    // The server writes its display number to the pipe once it takes connections.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    fcntl(fds[1], F_SETFD, 0);
    server_ = std::make_unique<Child>(std::vector<std::string>{"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]),
                                                               "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
                                      logFile);
    close(fds[1]);
    // The whole line: the server ends when its newline cannot be written.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    while (poll(&p, 1, 20000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
    if (c == '\n' && !number.empty()) name_ = ":" + number;
    close(fds[0]);
  }
  // Empty when no display could be made.
  const std::string& name() const { return name_; }
  std::string Log() const { return server_ ? server_->Output() : std::string(); }

 private:
  std::unique_ptr<Child> server_;
  std::string name_;
};

::Window FindWindow(Display* d, ::Window w, const char* title) {
  char* name = nullptr;
  if (XFetchName(d, w, &name) && name) {
    const bool match = std::strcmp(name, title) == 0;
    XFree(name);
    if (match) return w;
  }
  ::Window root, parent, *kids = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(d, w, &root, &parent, &kids, &count)) return 0;
  ::Window found = 0;
  for (unsigned int i = 0; i < count && !found; ++i) found = FindWindow(d, kids[i], title);
  if (kids) XFree(kids);
  return found;
}

// A window manager may destroy the game's window, or cut the game's connection to
// the display (as a forced close does): both quit like closing the window.
TEST_F(ProgramTest, AWindowGoneFromOutsideQuitsWithTheLastSaves) {
  VirtualDisplay display(dir_ / "xvfb.log");
  if (display.name().empty()) GTEST_SKIP() << "no virtual display (Xvfb) could be started";
  // The desktop's libraries under a window (the session bus, the GL driver) keep
  // memory to the end; the headless runs check the game's own.
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string asanOptions = std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "detect_leaks=0";
  for (const bool cutConnection : {false, true}) {
    SCOPED_TRACE(cutConnection ? "connection cut" : "window destroyed");
    const std::string data = dir_ / (cutConnection ? "cut" : "destroyed");
    auto game = Game(cutConnection ? "cut" : "destroyed", {"--data-dir", data},
                     {{"DISPLAY", display.name()},
                      {"SDL_VIDEODRIVER", "x11"},
                      {"VESK_AUDIO", "null"},
                      {"ASAN_OPTIONS", asanOptions}});
    ASSERT_TRUE(game->WaitForOutput(kPlaying)) << game->Output();
    Display* x = XOpenDisplay(display.name().c_str());
    ASSERT_NE(x, nullptr) << display.name() << "\n" << game->Output() << display.Log();
    const ::Window window = FindWindow(x, DefaultRootWindow(x), "vesk");
    ASSERT_NE(window, 0u);
    RemoveSaves(data);
    if (cutConnection) {
      XKillClient(x, window);
    } else {
      XDestroyWindow(x, window);
    }
    XSync(x, False);
    XCloseDisplay(x);
    EXPECT_TRUE(ExitedWith(game->Wait(), 0)) << game->Output();
    EXPECT_EQ(MissingSaves(data), std::vector<std::string>{});
    EXPECT_NE(game->Output().find("the window was destroyed from outside"), std::string::npos) << game->Output();
  }
}

}  // namespace
