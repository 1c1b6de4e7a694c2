/*
 * Checks where the application finds its data folders, its device id and its language, and how
 * values set by hand take precedence. These settings are static and some come from environment
 * variables, so what one test changes would reach the next. The fixture therefore clears most
 * overrides after each test, and the tests undo the rest themselves.
 */
#include "engine/device/application.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/engine_fixture.h"
#include "support/temp_dir.h"

namespace {
namespace fs = std::filesystem;
using engine::Application;
using engine::SystemLanguage;

class ApplicationTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Application::SetPersistentDataPath("");
    Application::SetDeviceUniqueIdentifier("");
    Application::ResetSystemLanguage();
  }
  vesk_test::TempDir dir_;
};

TEST_F(ApplicationTest, PersistentPathFollowsOverrideThenXdgDataHome) {
  Application::SetPersistentDataPath(dir_ / "data");
  EXPECT_EQ(Application::persistentDataPath(), dir_ / "data");
  EXPECT_TRUE(fs::is_directory(dir_ / "data"));

  Application::SetPersistentDataPath("");
  const char* old = std::getenv("XDG_DATA_HOME");
  // Copied before setenv, which may make the pointer from getenv invalid.
  std::string saved = old ? old : "";
  setenv("XDG_DATA_HOME", dir_.path().c_str(), 1);
  EXPECT_EQ(Application::persistentDataPath(), dir_ / "vesk");
  EXPECT_TRUE(fs::is_directory(dir_ / "vesk"));
  // A variable that was not set before is removed, not left as an empty string.
  if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1); else unsetenv("XDG_DATA_HOME");
}

TEST_F(ApplicationTest, StreamingAssetsBesideTheProgramUnlessSet) {
  EXPECT_EQ(fs::path(Application::streamingAssetsPath()).filename(), "StreamingAssets");
  Application::SetStreamingAssetsPath(dir_ / "sa");
  EXPECT_EQ(Application::streamingAssetsPath(), dir_ / "sa");
  // TearDown does not reset this path, so the test does it.
  Application::SetStreamingAssetsPath("");
}

TEST_F(ApplicationTest, DeviceIdIsKeptPerDataFolderAndRemadeWhenCorrupt) {
  Application::SetPersistentDataPath(dir_ / "one");
  const std::string first = Application::deviceUniqueIdentifier();
  EXPECT_EQ(first.size(), 32u);
  EXPECT_EQ(Application::deviceUniqueIdentifier(), first);

  // Another folder means another id; going back to the first folder must bring the first id back.
  Application::SetPersistentDataPath(dir_ / "two");
  const std::string second = Application::deviceUniqueIdentifier();
  EXPECT_NE(second, first);

  Application::SetPersistentDataPath(dir_ / "one");
  EXPECT_EQ(Application::deviceUniqueIdentifier(), first) << "read back from the folder's file";

  // The temporary stream closes at the end of this statement, so the text is in the file before
  // the id is asked for. The path is then switched from "one" to "two", so that the file is read
  // again.
  std::ofstream(dir_ / "two/.device_id") << "garbage";
  Application::SetPersistentDataPath(dir_ / "two");
  const std::string remade = Application::deviceUniqueIdentifier();
  EXPECT_EQ(remade.size(), 32u);
  EXPECT_NE(remade, "garbage");

  Application::SetDeviceUniqueIdentifier("fixed");
  EXPECT_EQ(Application::deviceUniqueIdentifier(), "fixed");
}

TEST(Application, LanguageFromLocale) {
  struct Case {
    const char* locale;
    SystemLanguage language;
  };
  // Encoding and modifier suffixes are ignored, and both "_" and "-" may precede the region. For
  // Chinese the region picks the script: TW and HK give traditional, CN or no region simplified.
  const Case cases[] = {
      {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified}, {"zh_TW.UTF-8", SystemLanguage::ChineseTraditional},
      {"zh_HK", SystemLanguage::ChineseTraditional},      {"zh", SystemLanguage::ChineseSimplified},
      {"ja_JP.UTF-8", SystemLanguage::Japanese},           {"ko_KR", SystemLanguage::Korean},
      {"en_US.UTF-8", SystemLanguage::English},            {"pt-BR", SystemLanguage::Portuguese},
      {"de_DE@euro", SystemLanguage::German},              {"C", SystemLanguage::English},
      {"POSIX", SystemLanguage::English},                  {"xx_YY", SystemLanguage::Unknown},
      {"", SystemLanguage::Unknown},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::LanguageFromLocale(c.locale), c.language) << c.locale;
  // Pins the numeric values, so that reordering the enum fails here.
  EXPECT_EQ(static_cast<int>(SystemLanguage::Chinese), 6);
  EXPECT_EQ(static_cast<int>(SystemLanguage::English), 10);
  EXPECT_EQ(static_cast<int>(SystemLanguage::Japanese), 22);
  EXPECT_EQ(static_cast<int>(SystemLanguage::Korean), 23);
  EXPECT_EQ(static_cast<int>(SystemLanguage::ChineseSimplified), 40);
  EXPECT_EQ(static_cast<int>(SystemLanguage::ChineseTraditional), 41);
}

TEST_F(ApplicationTest, SystemLanguageFromEnvironmentUnlessSet) {
  setenv("LC_ALL", "ja_JP.UTF-8", 1);
  EXPECT_EQ(Application::systemLanguage(), SystemLanguage::Japanese);
  // LC_ALL still says Japanese at this point, so the Korean answer shows that the set value wins
  // over it.
  Application::SetSystemLanguage(SystemLanguage::Korean);
  EXPECT_EQ(Application::systemLanguage(), SystemLanguage::Korean);
  unsetenv("LC_ALL");
}

TEST(Application, OpenUrlIsLoggedWithoutWindow) {
  // The capture has to exist before the call whose message it should hold.
  vesk_test::LogCapture log;
  Application::OpenURL("https://example.org/page");
  EXPECT_TRUE(log.Contains("OpenURL: https://example.org/page"));
}

}  // namespace
