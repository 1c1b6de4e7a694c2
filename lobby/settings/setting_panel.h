#pragma once
// The settings, opened from the lobby bar (UIType 27 "设置界面"): music, sound,
// joystick mode and language in the preferences, the cloud archive's upload and
// download (a download that holds a whole save replaces the local one and restarts
// the game in place), the time of the last upload, the version and the contact link.
#include <cstdint>
#include <string>

#include "engine/core/ref.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "ui/base/ui_base_logic.h"
#include "ui/base/ui_base_ref.h"
#include "ui/base/ui_button.h"

namespace data {
class DataBase;
}
namespace ui {
class PromptPopRef;
}

namespace lobby {

class SettingPanelLogic;

class SettingPanelRef : public ui::UIBaseRef {
 public:
  engine::Ref<engine::Toggle> bgmTogOn, bgmTogOff;
  engine::Ref<engine::Toggle> seTogOn, seTogOff;
  engine::Ref<engine::Toggle> togOn, togOff;  // joystick mode Always, ClickFllow
  engine::Ref<engine::Toggle> enTog, chTog, thTog, jpTog, koTog;
  engine::Ref<ui::UIButton> upButton, downButton;
  engine::Ref<engine::Text> timeT;
  engine::Ref<engine::Text> gameVersion;
  engine::Ref<ui::UIButton> lianxiButton;
  engine::Ref<SettingPanelLogic> logic;
  void OnCreate() override;
};

class SettingPanelLogic : public ui::UIBaseLogic {
 public:
  engine::Ref<SettingPanelRef> viewRef;

  void Start() override;
  void SetData();
  void SetCloudTimeT();
  void SetBGM(bool isOn);
  void SetSE(bool isOn);
  void SetTog(bool isOn);
  void SetLanguage(int language);
  void UpCloudClick();
  void DownCloudClick();
  void LianXiClick();
  void OnClose() override;

  // The download's answer: an archive holding the whole save replaces the local one
  // and restarts the game; anything else leaves the local save as it is.
  static void LoadAnswer(int code, const std::string& text, engine::Ref<ui::PromptPopRef> dialog);

 private:
  void SetInteractable(ui::UIButton* button, bool on);
  // Either cloud button: uploads enabled, the button waiting; null without a store.
  data::DataBase* BeginCloud(ui::UIButton* button);
  void UpFinished();
  int64_t upTimeout_ = 0;
};

}  // namespace lobby
