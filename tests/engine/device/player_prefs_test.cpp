/*
 * Stores preferences under a temporary data path and checks what a later load gives back. The
 * tests share the static store, so the fixture points it at a fresh folder and Reopen forces a
 * reload by switching paths.
 */
#include "engine/device/player_prefs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/device/application.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"

namespace {
using engine::Application;
using engine::PlayerPrefs;

class PlayerPrefsTest : public ::testing::Test {
 protected:
  void SetUp() override { Application::SetPersistentDataPath(dir_ / "data"); }
  void TearDown() override { Application::SetPersistentDataPath(""); }
  // Reads the file again, as a new run of the program would.
  void Reopen() {
    // The lookup makes the store work at the other path before it is sent back; a mere switch
    // there and back would involve no access in between.
    Application::SetPersistentDataPath(dir_ / "elsewhere");
    PlayerPrefs::HasKey("x");
    Application::SetPersistentDataPath(dir_ / "data");
  }
  vesk_test::TempDir dir_;
};

TEST_F(PlayerPrefsTest, ValuesOfEachKindSurviveARestart) {
  PlayerPrefs::SetInt("语言", 6);
  PlayerPrefs::SetFloat("volume", 0.25f);
  PlayerPrefs::SetString("name", "玩家 one");
  Reopen();
  // The default differs from the stored 6, so a lost value would read as 10.
  EXPECT_EQ(PlayerPrefs::GetInt("语言", 10), 6);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("volume"), 0.25f);
  EXPECT_EQ(PlayerPrefs::GetString("name"), "玩家 one");
  EXPECT_FALSE(std::filesystem::exists(PlayerPrefs::FilePath() + ".tmp"));
}

TEST_F(PlayerPrefsTest, AKeyHoldsOneKindAndOtherKindsReadAsDefault) {
  EXPECT_FALSE(PlayerPrefs::HasKey("BGM"));
  EXPECT_EQ(PlayerPrefs::GetInt("BGM", 1), 1);
  PlayerPrefs::SetInt("a", 5);
  PlayerPrefs::SetFloat("a", 1.5f);
  // Setting the float replaced the integer under the same key: neither the old 5 nor a converted 1
  // comes back.
  EXPECT_EQ(PlayerPrefs::GetInt("a", -1), -1);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("a"), 1.5f);
  EXPECT_EQ(PlayerPrefs::GetString("a", "none"), "none");
  EXPECT_TRUE(PlayerPrefs::HasKey("a"));
}

TEST_F(PlayerPrefsTest, DeleteKeyAndDeleteAllAreKept) {
  PlayerPrefs::SetInt("SE", 0);
  PlayerPrefs::SetInt("Speed", 2);
  PlayerPrefs::SetInt("BGM", 0);
  PlayerPrefs::DeleteKey("SE");
  // Deleting a key that was not set is harmless and leaves the others alone.
  PlayerPrefs::DeleteKey("unknown");
  Reopen();
  EXPECT_FALSE(PlayerPrefs::HasKey("SE"));
  EXPECT_EQ(PlayerPrefs::GetInt("Speed"), 2);
  PlayerPrefs::DeleteAll();
  Reopen();
  EXPECT_FALSE(PlayerPrefs::HasKey("Speed"));
  EXPECT_FALSE(PlayerPrefs::HasKey("BGM"));
}

TEST_F(PlayerPrefsTest, UnreadableFileStartsEmptyWithAWarning) {
  vesk_test::LogCapture log;
  std::filesystem::create_directories(dir_ / "bad");
  // Written before the path is switched, so the first lookup meets the broken text.
  std::ofstream(dir_ / "bad/prefs.json") << "{not json";
  Application::SetPersistentDataPath(dir_ / "bad");
  EXPECT_EQ(PlayerPrefs::GetInt("BGM", 1), 1);
  EXPECT_TRUE(log.Contains("unreadable"));
  PlayerPrefs::SetInt("BGM", 0);
  Reopen();
  // Reopen ends at the usual folder, so the path has to be set again. Reading 0, not the default
  // 1, shows that the save replaced the broken file.
  Application::SetPersistentDataPath(dir_ / "bad");
  EXPECT_EQ(PlayerPrefs::GetInt("BGM", 1), 0);
}

}  // namespace
