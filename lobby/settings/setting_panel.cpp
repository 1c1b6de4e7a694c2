/*
 * Connects the settings page to the stored preferences, the audio switches and the cloud save. A
 * toggle writes its preference, applies it where needed and calls SetData, which redraws every
 * toggle from the preferences, so those stay the single source of the page's state. Both cloud
 * buttons pass through BeginCloud, which disables the pressed one until its request ends. An
 * upload ends in UpFinished, by answer or by timer; a download goes through a confirming dialog to
 * LoadAnswer, which replaces the local save and restarts the game on it.
 */
#include "lobby/settings/setting_panel.h"

#include <memory>
#include <utility>

#include "data/startup/global.h"
#include "data/store/data_base.h"
#include "engine/core/log.h"
#include "engine/device/application.h"
#include "engine/device/player_prefs.h"
#include "engine/templates/serialized_field.h"
#include "framework/audio/audio_manager.h"
#include "framework/net/runtime.h"
#include "framework/time/timer.h"
#include "framework/ui/ui_manager.h"
#include "lobby/lobby_bar/open_page.h"
#include "lobby/talent/talent_panel.h"
#include "platform/sdk/sdk_fuc.h"
#include "platform/settings/platform_setting.h"
#include "ui/base/ui_pair.h"
#include "ui/common/localized_text_manager.h"
#include "ui/common/prompt_pop.h"
#include "ui/common/tool_controler.h"

namespace lobby {

VESK_REGISTER_TYPE_WITH(SettingPanelRef, ui::UIBaseRef, [](auto& b) {
  engine::SerializeField(b, "bgmTogOn", &SettingPanelRef::bgmTogOn);
  engine::SerializeField(b, "bgmTogOff", &SettingPanelRef::bgmTogOff);
  engine::SerializeField(b, "seTogOn", &SettingPanelRef::seTogOn);
  engine::SerializeField(b, "seTogOff", &SettingPanelRef::seTogOff);
  engine::SerializeField(b, "togOn", &SettingPanelRef::togOn);
  engine::SerializeField(b, "togOff", &SettingPanelRef::togOff);
  engine::SerializeField(b, "enTog", &SettingPanelRef::enTog);
  engine::SerializeField(b, "chTog", &SettingPanelRef::chTog);
  engine::SerializeField(b, "thTog", &SettingPanelRef::thTog);
  engine::SerializeField(b, "jpTog", &SettingPanelRef::jpTog);
  engine::SerializeField(b, "koTog", &SettingPanelRef::koTog);
  engine::SerializeField(b, "upButton", &SettingPanelRef::upButton);
  engine::SerializeField(b, "downButton", &SettingPanelRef::downButton);
  engine::SerializeField(b, "timeT", &SettingPanelRef::timeT);
  engine::SerializeField(b, "gameVersion", &SettingPanelRef::gameVersion);
  engine::SerializeField(b, "lianxiButton", &SettingPanelRef::lianxiButton);
});
VESK_REGISTER_TYPE(SettingPanelLogic, ui::UIBaseLogic);
UI_LOGIC_START(SettingPanelLogic);

namespace {

constexpr int kPlayerLanguage = 42;
// Preference keys and the language numbers of the language toggles.
constexpr const char* kMusic = "BGM";
constexpr const char* kSound = "SE";
constexpr const char* kJoystick = "摇杆方式";
constexpr const char* kLanguage = "语言";
// These numbers are stored under the language key. No toggle stores 40, but SetData shows it as
// Chinese, so a preference that holds it still lights a toggle.
constexpr int kEnglish = 10, kChinese = 6, kChineseOld = 40, kTraditional = 41, kJapanese = 22, kKorean = 23;

std::string Text(const std::string& key) { return ui::LocalizedTextManager::Translation(key, kPlayerLanguage); }
void Tip(const std::string& key) { ui::ToolControler::CreatTips(Text(key)); }

// Set from the preferences: no handler runs.
void Show(engine::Toggle* toggle, bool on) {
  // The handlers call SetData, which comes back here; a notifying setter would run them again from
  // inside themselves.
  if (toggle) toggle->SetIsOnWithoutNotify(on);
}

}  // namespace

void SettingPanelRef::OnCreate() {
  UIBaseRef::OnCreate();
  ui::BindLogic(this, logic);
}

void SettingPanelLogic::Start() {
  UIBaseLogic::Start();
  SettingPanelRef* view = viewRef.Get();
  if (!view) return;
  engine::Ref<SettingPanelLogic> self(this);
  // Each toggle acts only when it turns on; a reused page's toggles drop the old
  // logic's listeners.
  auto onTurnOn = [&](engine::Ref<engine::Toggle>& ref, void (*act)(SettingPanelLogic&)) {
    // Takes plain function pointers, so the actions cannot capture anything; the page reaches them
    // as an argument, after the Ref to it has been tested.
    engine::Toggle* toggle = ref.Get();
    if (!toggle) return;
    toggle->onValueChanged.RemoveAllListeners();
    toggle->onValueChanged.AddListener([self, act](bool on) {
      if (on && self) act(*self.Get());
    });
  };
  onTurnOn(view->bgmTogOn, [](SettingPanelLogic& l) { l.SetBGM(true); });
  onTurnOn(view->bgmTogOff, [](SettingPanelLogic& l) { l.SetBGM(false); });
  onTurnOn(view->seTogOn, [](SettingPanelLogic& l) { l.SetSE(true); });
  onTurnOn(view->seTogOff, [](SettingPanelLogic& l) { l.SetSE(false); });
  onTurnOn(view->togOn, [](SettingPanelLogic& l) { l.SetTog(true); });
  onTurnOn(view->togOff, [](SettingPanelLogic& l) { l.SetTog(false); });
  onTurnOn(view->enTog, [](SettingPanelLogic& l) { l.SetLanguage(kEnglish); });
  onTurnOn(view->chTog, [](SettingPanelLogic& l) { l.SetLanguage(kChinese); });
  onTurnOn(view->thTog, [](SettingPanelLogic& l) { l.SetLanguage(kTraditional); });
  onTurnOn(view->jpTog, [](SettingPanelLogic& l) { l.SetLanguage(kJapanese); });
  onTurnOn(view->koTog, [](SettingPanelLogic& l) { l.SetLanguage(kKorean); });
  if (ui::UIButton* b = view->upButton.Get()) b->AddOnClickListener([self] { if (self) self->UpCloudClick(); }, true);
  if (ui::UIButton* b = view->downButton.Get()) {
    b->AddOnClickListener([self] { if (self) self->DownCloudClick(); }, true);
  }
  if (ui::UIButton* b = view->lianxiButton.Get()) b->AddOnClickListener([self] { if (self) self->LianXiClick(); }, true);
}

void SettingPanelLogic::SetData() {
  SettingPanelRef* view = viewRef.Get();
  if (!view) return;
  // A key that was never written reads as 1, so music and sound start on and the joystick
  // preference starts on togOff; the language starts as English.
  const int music = engine::PlayerPrefs::GetInt(kMusic, 1);
  const int sound = engine::PlayerPrefs::GetInt(kSound, 1);
  const int joystick = engine::PlayerPrefs::GetInt(kJoystick, 1);
  const int language = engine::PlayerPrefs::GetInt(kLanguage, kEnglish);
  Show(view->bgmTogOn.Get(), music == 1);
  Show(view->bgmTogOff.Get(), music == 0);
  Show(view->seTogOn.Get(), sound == 1);
  Show(view->seTogOff.Get(), sound == 0);
  // The joystick preference runs opposite to the other two: 0 lights togOn and 1 lights togOff,
  // matching what SetTog writes.
  Show(view->togOn.Get(), joystick == 0);
  Show(view->togOff.Get(), joystick == 1);
  Show(view->enTog.Get(), language == kEnglish);
  Show(view->chTog.Get(), language == kChinese || language == kChineseOld);
  Show(view->thTog.Get(), language == kTraditional);
  Show(view->jpTog.Get(), language == kJapanese);
  Show(view->koTog.Get(), language == kKorean);
  if (engine::Text* version = view->gameVersion.Get()) version->SetText("V" + framework::Runtime::GetVersion());
  SetCloudTimeT();
}

void SettingPanelLogic::SetCloudTimeT() {
  SettingPanelRef* view = viewRef.Get();
  engine::Text* label = view ? view->timeT.Get() : nullptr;
  if (!label) return;
  data::DataBase* store = data::DataBase::Current();
  // Zero stands for no upload yet, and a missing store is treated the same way, so both show the
  // text for no cloud save.
  const int64_t last = store ? store->firstUpCloudTime : 0;
  if (last != 0) {
    label->SetText(Text("上传时间") + ui::ToolControler::ToDate(static_cast<double>(last), "yyyy-MM-dd HH:mm:ss"));
  } else {
    label->SetText(Text("没有云存档信息"));
  }
}

void SettingPanelLogic::SetBGM(bool isOn) {
  engine::PlayerPrefs::SetInt(kMusic, isOn ? 1 : 0);
  framework::AudioManager::SetMusicEnable(isOn);
  SetData();
}

void SettingPanelLogic::SetSE(bool isOn) {
  engine::PlayerPrefs::SetInt(kSound, isOn ? 1 : 0);
  framework::AudioManager::SetSoundEnable(isOn);
  SetData();
}

void SettingPanelLogic::SetTog(bool isOn) {
  // Stored inverted, on as 0 and off as 1; SetData reads it back the same way, so the two must
  // change together.
  engine::PlayerPrefs::SetInt(kJoystick, isOn ? 0 : 1);
  SetData();
}

void SettingPanelLogic::SetLanguage(int language) {
  // The preference is written before the texts are refreshed, so that anything reading it during
  // the refresh finds the new language.
  engine::PlayerPrefs::SetInt(kLanguage, language);
  ui::LocalizedTextManager::RefreshAllLastingText();
  SetData();
  // An open talent page is filled again from the data it already holds, since its info texts were
  // built in the former language. Each link is tested, because the page may be closed or may have
  // no talent chosen.
  auto* talents = framework::UIManager::GetActiveUI<TalentPanelRef>(framework::UIType::天赋界面);
  TalentPanelInfoRef* info = talents ? talents->infoP.Get() : nullptr;
  if (info && info->logic && info->logic->data) info->logic->SetData(*info->logic->data);
}

void SettingPanelLogic::SetInteractable(ui::UIButton* button, bool on) {
  if (button) button->SetInteractable(on);
}

// Common start of both cloud actions. Null means there is no save store; nothing has been changed
// then and the button stays usable. Otherwise the button is off on return, and the caller must see
// that every way out turns it on again.
data::DataBase* SettingPanelLogic::BeginCloud(ui::UIButton* button) {
  data::DataBase* store = data::DataBase::Current();
  if (!store) return nullptr;
  // Uploads stay enabled until the next restart.
  store->isCanUp = true;
  SetInteractable(button, false);
  return store;
}

void SettingPanelLogic::UpCloudClick() {
  SettingPanelRef* view = viewRef.Get();
  data::DataBase* store = view ? BeginCloud(view->upButton.Get()) : nullptr;
  if (!store) return;
  engine::Ref<SettingPanelLogic> self(this);
  // An answer that never comes (an upload dropped by the facade) still gives the
  // button back, after the requests' own time-out.
  const float wait = static_cast<float>(platform::PlatformSetting::Current().requestTimeout + 5);
  // The timer is set before the upload starts, so an answer that arrives at once finds an id to
  // cancel. With a requestTimeout of 10 the button comes back after 15 seconds at the latest.
  upTimeout_ = framework::Timer::Add(wait, framework::TimerType::UnscaledGametime, 0, nullptr,
                                     [self] { if (self) self->UpFinished(); }, this);
  // The result flag is ignored: success or failure, the button returns and the time label is read
  // again from the store.
  store->UpCloud(true, true, [self](bool) {
    if (self) self->UpFinished();
  });
}

// Reached from the answer and from the timer, whichever comes first. Id 0 means that no timer is
// pending, so a second call cancels nothing and only refreshes the button and the label.
void SettingPanelLogic::UpFinished() {
  if (upTimeout_ != 0) framework::Timer::Cancel(upTimeout_);
  upTimeout_ = 0;
  if (SettingPanelRef* view = viewRef.Get()) SetInteractable(view->upButton.Get(), true);
  SetCloudTimeT();
}

void SettingPanelLogic::DownCloudClick() {
  SettingPanelRef* view = viewRef.Get();
  if (!view || !BeginCloud(view->downButton.Get())) return;
  engine::Ref<SettingPanelLogic> self(this);
  // Shared by every way out of the download: no dialog, no SDK, an answer, or a refusal. It looks
  // the view up when it runs, as the page may have closed while the dialog or the request was
  // open.
  auto giveBack = [self] {
    if (SettingPanelRef* v = self ? self->viewRef.Get() : nullptr) self->SetInteractable(v->downButton.Get(), true);
  };
  ui::PromptPopLogic* dialog = OpenPage<ui::PromptPopRef>(framework::UIType::通用提示弹窗);
  if (!dialog) return giveBack();
  dialog->SetData(
      Text("下载云存档覆盖提示"), std::nullopt,
      [giveBack](ui::PromptPopRef* pop, const ui::PromptPopLogic::ItemList&) {
        platform::SdkBase* sdk = platform::SdkFuc::Instance;
        if (!sdk) {
          Tip("云存档下载失败");
          return giveBack();
        }
        // The mask goes up before the request starts, because LoadAnswer takes it down and the
        // answer may come immediately.
        ui::ToolControler::UIMask(true, true);
        // The request can outlive the dialog, so the answer gets a Ref to test instead of the raw
        // pointer.
        engine::Ref<ui::PromptPopRef> shown(pop);
        sdk->LoadFromCloud([shown, giveBack](int code, const std::string& text) {
          giveBack();
          LoadAnswer(code, text, shown);
        });
      },
      [giveBack](ui::PromptPopRef* pop) {
        if (pop && pop->logic) pop->logic->CloseOnClick();
        giveBack();
      });
}

// Handles the download's answer without using the page, so it works even if the settings page has
// closed. A code other than 1 is a failure; code 1 with empty text means the cloud holds no save,
// and the dialog closes as trying again would not help. Any other text must parse as a whole
// archive before the local save is touched.
void SettingPanelLogic::LoadAnswer(int code, const std::string& text, engine::Ref<ui::PromptPopRef> dialog) {
  // Lifted before any of the returns below, or a failed download would leave the screen blocked.
  ui::ToolControler::UIMask(false, false);
  if (code != 1) {
    // The dialog stays, so the player may try again.
    Tip("云存档下载失败");
    return;
  }
  auto close = [&dialog] {
    if (ui::PromptPopRef* pop = dialog.Get(); pop && pop->logic) pop->logic->CloseOnClick();
  };
  if (text.empty()) {
    Tip("没有云存档信息");
    close();
    return;
  }
  std::string error;
  // Parsed into a separate object first: a damaged archive yields null and the current save stays
  // as it was.
  std::unique_ptr<data::DataBase::DataSave> save = data::DataBase::DataSave::FromArchive(text, &error);
  data::DataBase* store = data::DataBase::Current();
  if (!save || !store) {
    // The archive is the player's whole save: the log names the fault, not the text.
    engine::Debug::LogError("the cloud archive cannot replace the local save: " + (save ? "no save store" : error));
    Tip("云存档下载失败");
    return;
  }
  Tip("云存档下载成功");
  // The new save is moved into the store before BackLoading, so that the restart runs on the
  // downloaded data. The pointer is empty after this line.
  store->SetData(std::move(save));
  if (data::Global* game = data::Global::instance) {
    game->BackLoading();
  } else {
    engine::Debug::LogError("no running game to restart on the downloaded save");
  }
}

void SettingPanelLogic::LianXiClick() {
  const std::string& url = platform::PlatformSetting::Current().contactUrl;
  if (url.empty()) {
    // A build may leave the contact link out; the button then logs a warning and opens nothing.
    engine::Debug::LogWarning("no contact link in the build's settings");
    return;
  }
  engine::Application::OpenURL(url);
}

void SettingPanelLogic::OnClose() {
  // Closing during an upload drops the pending timer before the view is disposed. The upload
  // itself goes on, and its answer checks the Ref before it touches the page.
  if (upTimeout_ != 0) framework::Timer::Cancel(upTimeout_);
  upTimeout_ = 0;
  if (SettingPanelRef* view = viewRef.Get()) view->Dispose();
}

}  // namespace lobby
