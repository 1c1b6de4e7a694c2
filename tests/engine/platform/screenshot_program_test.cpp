// The game program's screenshot path, run as CI runs it: no display at all.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/png.h"

namespace {

TEST(ScreenshotProgram, WritesPngWithoutADisplay) {
  // Tests run in the build folder.
  const char* bin = std::getenv("VESK_BINARY_DIR");
  std::filesystem::path root = bin ? std::filesystem::path(bin) : std::filesystem::current_path();
  std::filesystem::path program = root / "bin" / "vesk";
  if (!std::filesystem::exists(program)) GTEST_SKIP() << "the game program is not built";
  // The process id keeps test runs going on at the same time out of each other's folder.
  auto dir = std::filesystem::temp_directory_path() / ("vesk_prog_shot_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::path shot = dir / "frame.png";
  // Paths are in single quotes so that spaces survive the shell. Output and errors both go to
  // out.txt.
  std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy '" + program.string() +
                    "' --screenshot '" + shot.string() + "' --frames 2 --data-dir '" + dir.string() + "' > '" +
                    (dir / "out.txt").string() + "' 2>&1";
  // The call waits for the program to end, so the picture can be read straight after.
  int rc = std::system(cmd.c_str());
  EXPECT_EQ(rc, 0);
  auto png = engine::ReadPng(shot.string());
  ASSERT_TRUE(png) << "no screenshot written";
  EXPECT_GT(png->width(), 0);
  // A missing picture ends the test before this, leaving out.txt in place to read.
  std::filesystem::remove_all(dir);
}

}  // namespace
