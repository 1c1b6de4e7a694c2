/*
 * Exercises the settings page against stored preferences, the save files on disk and a cloud
 * service that the test answers by hand. A tap on the page writes a preference or starts a cloud
 * request; the request's callback is kept until the test calls it with a code and a text, where 1
 * means success and 2 failure. This lets the tests look at the page while a request is pending and
 * again after its answer. SetData fills the controls from the preferences, so a test that changes
 * those directly has to call it again.
 */
#include "lobby/settings/setting_panel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "data/rules/role_handle.h"
#include "data/rules/talent_handle.h"
#include "engine/device/player_prefs.h"
#include "framework/audio/audio_manager.h"
#include "lobby/codex/illustration_panel.h"
#include "lobby/lobby_bar/open_page.h"
#include "lobby/lobby_bar/top_panel.h"
#include "lobby/talent/talent_panel.h"
#include "platform/settings/platform_setting.h"
#include "tests/lobby/lobby_page_world.h"
#include "ui/common/prompt_pop.h"
#include "ui/common/universal_tip.h"

namespace settings {

using engine::PlayerPrefs;
using framework::UIManager;
using framework::UIType;
using lobby::SettingPanelLogic;
using lobby::SettingPanelRef;
using ui::LocalizedTextManager;

// Records the cloud requests and answers them when the test says.
class CloudSdk : public vesk_test::LobbySdk {
 public:
  std::vector<std::string> uploads;
  // This holds one callback, so a new upload replaces an unanswered one. The tests take it out
  // with std::exchange when they answer, which leaves it empty and keeps TearDown from answering a
  // second time.
  platform::ResultCallback uploadAnswer;
  // Answered callbacks stay in this list, so a test compares its size before and after a tap and
  // answers the last entry.
  std::vector<platform::ResultCallback> downloads;
  void SaveToCloud(const std::string& data, platform::ResultCallback callback) override {
    uploads.push_back(data);
    uploadAnswer = std::move(callback);
  }
  void LoadFromCloud(platform::ResultCallback callback) override { downloads.push_back(std::move(callback)); }
};

class SettingsTest : public vesk_test::LobbyPageWorld {
 protected:
  // The base set-up runs first, so whatever SDK it may install gives way to this one. Instance
  // points at a member of the fixture and is valid for as long as the fixture lives.
  void SetUp() override {
    LobbyPageWorld::SetUp();
    platform::SdkFuc::Instance = &cloud_;
  }
  // A pending upload is answered as failed while the lobby world still stands, because its
  // callback may reach into the save store. The member is emptied before the call, so the callback
  // is not run twice.
  void TearDown() override {
    // The save store's one upload in flight ends with this test.
    if (cloud_.uploadAnswer) std::exchange(cloud_.uploadAnswer, nullptr)(2, "");
    LobbyPageWorld::TearDown();
  }
  SettingPanelLogic* Open() {
    SettingPanelLogic* page = lobby::OpenPage<SettingPanelRef>(UIType::设置界面);
    // EXPECT is used with an explicit return because the ASSERT macros work only in functions that
    // return void.
    EXPECT_NE(page, nullptr);
    if (!page) return nullptr;
    page->SetData();
    Step(30);
    return page;
  }
  SettingPanelRef* View(SettingPanelLogic* page) { return page->viewRef.Get(); }
  std::string NewestTip() {
    return ui::ToolControler::tipsList.empty() ? "" : ui::ToolControler::tipsList.front()->text->text();
  }
  // Expected texts are looked up for language 42. The tests that use this helper leave the
  // language preference alone, so 42 has to match the language the page falls back to.
  static std::string Text(const std::string& key) { return LocalizedTextManager::Translation(key, 42); }
  ui::PromptPopRef* Dialog() { return UIManager::GetActiveUI<ui::PromptPopRef>(UIType::通用提示弹窗); }
  bool Blocked() { return UIManager::GetActiveUI<framework::UIBehaviour>(UIType::遮罩界面) != nullptr; }
  // The seven save files as they are on disk.
  std::map<std::string, std::string> Files() {
    std::map<std::string, std::string> out;
    // The files are read as raw bytes, so a comparison notices a change in formatting as well. A
    // file that cannot be opened contributes an empty string, and one created later would then
    // show up as a difference.
    for (const auto& [name, path] : db_->productionEnvironment) {
      std::ifstream in(path, std::ios::binary);
      std::stringstream s;
      s << in.rdbuf();
      out[name] = s.str();
    }
    return out;
  }

  CloudSdk cloud_;
};

TEST_F(SettingsTest, TogglesShowThePreferencesWithoutRunningTheirHandlers) {
  struct Case {
    int music, sound, joystick, language;
    // bgm on/off, se on/off, stick Always/ClickFllow, en ch th jp ko
    std::string on;
  };
  const Case cases[] = {
      {1, 1, 1, 10, "10 10 01 10000"},
      {1, 0, 1, 40, "10 01 01 01000"},  // 40 reads as Chinese
      {0, 1, 0, 6, "01 10 10 01000"},
      {0, 0, 0, 41, "01 01 10 00100"},
      {1, 1, 1, 22, "10 10 01 00010"},
      {1, 1, 1, 23, "10 10 01 00001"},
  };
  SettingPanelLogic* page = Open();
  ASSERT_NE(page, nullptr);
  SettingPanelRef* v = View(page);
  // The cases share one open page, so toggles really flip from one case to the next. For {0, 1, 0,
  // 6} music off gives 01, sound on gives 10, joystick 0 selects togOn and gives 10, and language
  // 6 lights the second of the five language toggles.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.on);
    PlayerPrefs::SetInt("BGM", c.music);
    PlayerPrefs::SetInt("SE", c.sound);
    PlayerPrefs::SetInt("摇杆方式", c.joystick);
    PlayerPrefs::SetInt("语言", c.language);
    page->SetData();
    auto bit = [](engine::Ref<engine::Toggle>& t) { return t->isOn() ? '1' : '0'; };
    const std::string shown = {bit(v->bgmTogOn), bit(v->bgmTogOff), ' ', bit(v->seTogOn), bit(v->seTogOff), ' ',
                               bit(v->togOn), bit(v->togOff), ' ', bit(v->enTog), bit(v->chTog), bit(v->thTog),
                               bit(v->jpTog), bit(v->koTog)};
    EXPECT_EQ(shown, c.on);
    // A handler run by the setting would have written its own value.
    EXPECT_EQ(PlayerPrefs::GetInt("语言", 0), c.language);
    EXPECT_EQ(PlayerPrefs::GetInt("BGM", -1), c.music);
  }
  EXPECT_EQ(v->gameVersion->text(), "V" + engine::Application::version());
}

TEST_F(SettingsTest, MusicOffIsWrittenSilencesTheMusicAtOnceAndShowsOnReopening) {
  // The clip is started before the page opens, so the test can tell that a sound already playing
  // is muted. Its id is the key into sourceCache.
  const int64_t music = framework::AudioManager::PlayClip(framework::AudioType::Music, "bgm", 1, 1, true);
  SettingPanelLogic* page = Open();
  ASSERT_NE(page, nullptr);
  TapOn(View(page)->bgmTogOff.Get());
  EXPECT_EQ(PlayerPrefs::GetInt("BGM", 1), 0);
  EXPECT_TRUE(framework::AudioManager::sourceCache.at(music).audioSource->mute());
  EXPECT_TRUE(View(page)->bgmTogOff->isOn());
  EXPECT_FALSE(View(page)->bgmTogOn->isOn());

  page->CloseOnClick();
  // The closing needs time to finish before the page is opened again. The toggles are then read
  // from the page returned by the second Open.
  Run(1);
  page = Open();
  EXPECT_TRUE(View(page)->bgmTogOff->isOn());
  EXPECT_FALSE(View(page)->bgmTogOn->isOn());
  TapOn(View(page)->togOn.Get());
  EXPECT_EQ(PlayerPrefs::GetInt("摇杆方式", 1), 0) << "the fixed joystick";
}

TEST_F(SettingsTest, TheTimeLabelShowsTheLastUploadOrThatThereIsNone) {
  SettingPanelLogic* page = Open();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(View(page)->timeT->text(), Text("没有云存档信息"));
  // The value counts seconds since 1970: 1700000000 is 22:13:20 on 14 November 2023 in UTC, and
  // eight hours more give the expected label. The label is written by SetCloudTimeT, so it has to
  // be called after the change.
  db_->firstUpCloudTime = 1700000000;
  page->SetCloudTimeT();
  EXPECT_EQ(View(page)->timeT->text(), Text("上传时间") + "2023-11-15 06:13:20") << "UTC+8";
}

TEST_F(SettingsTest, ALanguageChangeReachesEveryLiveTextAtOnceAndEveryTextFilledLater) {
  PlayerPrefs::SetInt("语言", 10);
  data::RoleHandle::SaveNovice(2);  // past the lobby's tutorial, whose overlay holds other taps back
  // Entry 10001 is marked as met and 10011 is not. The codex shows 10001 first and then 10011, so
  // its description ends as a plain "?", which a language change has nothing to translate in.
  data::IllustrationHandle::AddIllustration(10001, 0);
  auto* bar = UIManager::Open<lobby::TopPanelRef>(UIType::顶部界面);
  bar->logic->OpenPlane(true, true);
  bar->logic->SetData(0, false);
  Step(10);
  auto* talents = UIManager::GetActiveUI<lobby::TalentPanelRef>(UIType::天赋界面);
  ASSERT_NE(talents, nullptr);
  // Selecting a talent fills the info box, which gives the language change an open box to fill
  // again.
  talents->logic->Select(talents->logic->allTalent.at(1).Get());
  auto* codex = lobby::OpenPage<lobby::IllustrationPanelRef>(UIType::图鉴界面);
  codex->SetData();
  const auto& config = *data::ConfigHandle::Config();
  codex->SkillCall(*config.GetSkillResourcesByID(10001));  // met: its live description
  codex->SkillCall(*config.GetSkillResourcesByID(10011));  // not met: "?"
  engine::Text* barLabel = bar->pageButtonList[0]->transform()->Find("Normal/Label")->gameObject()->GetComponent<engine::Text>();
  EXPECT_EQ(barLabel->text(), LocalizedTextManager::Translation("天赋界面", 10));

  SettingPanelLogic* page = Open();
  ASSERT_NE(page, nullptr);
  TapOn(View(page)->chTog.Get());
  EXPECT_EQ(PlayerPrefs::GetInt("语言", 0), 6);
  EXPECT_EQ(barLabel->text(), LocalizedTextManager::Translation("天赋界面", 6)) << "a live text, at once";
  EXPECT_EQ(talents->infoP->nameT->text(), LocalizedTextManager::Translation(config.Talent.front().txt, 6))
      << "the open talent box is filled again";
  EXPECT_EQ(codex->viewRef->illustrationInfo.infoT->text(), "?") << "a text no longer live stays as it is";
  EXPECT_EQ(View(page)->timeT->text(), LocalizedTextManager::Translation("没有云存档信息", 6));
  codex->SkillCall(*config.GetSkillResourcesByID(10001));
  EXPECT_EQ(codex->viewRef->illustrationInfo.nameT->text(), LocalizedTextManager::Translation(
      config.GetSkillResourcesByID(10001)->name, 6)) << "a text filled later";
}

TEST_F(SettingsTest, TheUploadButtonIsUsableAgainAfterAnyAnswerOrTheTimeOut) {
  SettingPanelLogic* page = Open();
  ASSERT_NE(page, nullptr);
  ui::UIButton* up = View(page)->upButton.Get();
  TapOn(up);
  EXPECT_TRUE(db_->isCanUp);
  ASSERT_EQ(cloud_.uploads.size(), 1u);
  EXPECT_EQ(cloud_.uploads[0], db_->GetData().ToArchive());
  EXPECT_FALSE(up->interactable());
  // A failed upload gives the button back and leaves the time label without a date. It is not
  // counted either: UpCloudCount is 1 after the success that follows.
  std::exchange(cloud_.uploadAnswer, nullptr)(2, "server down");
  EXPECT_TRUE(up->interactable());
  EXPECT_EQ(NewestTip(), Text("云存档上传失败"));
  EXPECT_EQ(View(page)->timeT->text(), Text("没有云存档信息"));

  TapOn(up);
  ASSERT_EQ(cloud_.uploads.size(), 2u);
  std::exchange(cloud_.uploadAnswer, nullptr)(1, "");
  EXPECT_TRUE(up->interactable());
  EXPECT_EQ(NewestTip(), Text("云存档上传成功"));
  EXPECT_EQ(db_->GetData().baseInfo.UpCloudCount, 1);
  EXPECT_NE(View(page)->timeT->text(), Text("没有云存档信息"));

  // No answer at all: the button comes back after the requests' time-out.
  TapOn(up);
  ASSERT_EQ(cloud_.uploads.size(), 3u);
  EXPECT_FALSE(up->interactable());
  // The button is still locked 4 seconds after the request time-out and free again 1.5 seconds
  // later, so its own limit lies between those two points. The unanswered callback is left for
  // TearDown.
  Run(platform::PlatformSetting::Current().requestTimeout + 4);
  EXPECT_FALSE(up->interactable());
  Run(1.5);
  EXPECT_TRUE(up->interactable());
}

TEST_F(SettingsTest, ADownloadLeavesTheLocalSaveAloneUnlessItHoldsAWholeSave) {
  // A nonzero firstTime marks a save that has been started. It is written to disk before the files
  // are recorded, so the comparison covers real content. The two damaged saves are made from it:
  // one with firstTime back at 0, the other without its passInfo section.
  db_->GetData().baseInfo.firstTime = 1700000000;
  db_->SaveAll(false);
  data::DataBase::DataSave unstarted = db_->GetData();
  unstarted.baseInfo.firstTime = 0;
  nlohmann::json partial = nlohmann::json::parse(db_->GetData().ToArchive());
  partial.erase("passInfo");
  struct Case {
    int code;
    std::string text;
    std::string tip;
    bool dialogStays;
  };
  const Case cases[] = {
      {2, "network down", "云存档下载失败", true},
      {1, "", "没有云存档信息", false},
      {1, "{}", "云存档下载失败", true},
      {1, "not a save", "云存档下载失败", true},
      {1, partial.dump(), "云存档下载失败", true},
      {1, unstarted.ToArchive(), "云存档下载失败", true},
  };
  const auto before = Files();
  SettingPanelLogic* page = Open();
  ASSERT_NE(page, nullptr);
  ui::UIButton* down = View(page)->downButton.Get();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 20));
    // A failed download leaves the dialog open for another try, while an empty cloud closes it.
    // The dialog is therefore opened for the first case and again for the third, and the other
    // cases confirm the one still showing.
    if (!Dialog()) {
      TapOn(down);
      EXPECT_FALSE(down->interactable());
      Run(0.6);  // the dialog's opening
      ASSERT_NE(Dialog(), nullptr);
      EXPECT_EQ(Dialog()->text->text(), Text("下载云存档覆盖提示"));
    }
    // The request goes out on confirmation, not on the tap that opens the dialog. The mask then
    // covers the page until the answer arrives.
    const size_t asked = cloud_.downloads.size();
    TapOn(Dialog()->sureButton.Get());
    ASSERT_EQ(cloud_.downloads.size(), asked + 1);
    EXPECT_TRUE(Blocked());
    cloud_.downloads.back()(c.code, c.text);
    Step(2);
    EXPECT_FALSE(Blocked());
    EXPECT_EQ(NewestTip(), Text(c.tip));
    EXPECT_TRUE(down->interactable());
    Run(0.6);
    EXPECT_EQ(Dialog() != nullptr, c.dialogStays);
    EXPECT_EQ(Files(), before) << "the local save is untouched";
    EXPECT_EQ(db_->GetData().baseInfo.firstTime, 1700000000);
  }
  // Cancel closes the dialog and gives the button back.
  if (!Dialog()) TapOn(down);
  Run(0.6);
  ASSERT_NE(Dialog(), nullptr);
  // Cancelling must also release the download button, which the tap that opened the dialog had
  // disabled.
  TapOn(Dialog()->clsButton.Get());
  Run(0.6);
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_TRUE(down->interactable());
}

}  // namespace settings
