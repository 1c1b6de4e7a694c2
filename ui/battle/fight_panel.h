#pragma once
// The battle HUD (UIType 12 "战斗界面"): the hero's level and experience bar, kills
// (in endless mode also the two endless currencies earned), gold, the battle clock,
// the endless weather strip, the weapon and passive slots, the codex notices, the
// pause and double-speed buttons and the movement stick. It owns no battle state:
// the battle pushes every value in (through battle::BattleScreens, filled in
// ui/wiring). Opened without OpenPlane; the battle disposes it at the end.
//
// The speed preference "Speed" is read as 1 or 2 only (anything else is 1), so a bad
// stored value can never pause or race the battle. While the speed advert is being
// watched the dialog's confirm does nothing more.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "ui/base/ui_base_logic.h"
#include "ui/base/ui_base_ref.h"
#include "ui/base/ui_button.h"

namespace battle {
class Joystick;
}

namespace ui {

class FightPanelLogic;
class SkillItemRef;

// A debug panel's switch that the battle reads: damage numbers of enemies show
// while it is set.
struct GMPanel {
  static inline bool isShowText = true;
};

class FightPanelRef : public UIBaseRef {
 public:
  engine::Ref<engine::Text> levelT, numT, goldT, timeT;
  engine::Ref<engine::Slider> expS;
  engine::Ref<UIButton> pauseButton;
  engine::Ref<battle::Joystick> joystick;
  engine::Ref<engine::Transform> activeSkillPanel;
  engine::Ref<SkillItemRef> activeSkillItem;
  engine::Ref<engine::Transform> generalSkillPanel;
  engine::Ref<SkillItemRef> generalSkillItem;
  engine::Ref<engine::Sprite> bai, hong;
  engine::Ref<engine::Transform> illPanel;
  engine::Ref<engine::RectTransform> weatherTimeCon;
  engine::Ref<engine::Image> weatherTimeSlider;
  std::vector<engine::Ref<engine::Image>> weatherList;
  engine::Ref<engine::Text> goldSoulNumT, soulNumT;
  engine::Ref<engine::CanvasGroup> canvasGroup;
  engine::Ref<engine::Text> weatherTitleT, weatherInfoT;
  engine::Ref<UIButton> speedButton;
  engine::Ref<engine::Image> speedI;
  std::vector<engine::Ref<engine::Sprite>> speedList;
  engine::Ref<engine::GameObject> speedSuo;
  engine::Ref<engine::Text> speedT;
  engine::Ref<FightPanelLogic> logic;
  void OnCreate() override;
};

class FightPanelLogic : public UIBaseLogic {
 public:
  // Seconds of double speed one advert buys.
  static constexpr int64_t kSpeedSeconds = 1800;
  // How far apart the weather icons stand and where the row starts.
  static constexpr float kWeatherStep = 24;
  static constexpr float kWeatherRowX = -36.9f;

  // Opens the pause panel (page 15); filled by the pause panel's own code.
  static inline std::function<void()> OpenPausePanel;

  engine::Ref<FightPanelRef> viewRef;
  // The last experience given to SetExp.
  float exp = 0;

  void Start() override;
  void SetData(int32_t level, int32_t num, float exp, float maxExp);
  // The speed button's state, every frame.
  void Update();
  void OnSpeedClick();
  void PauseClick();
  void SetLevel(int32_t level);
  void SetExp(float exp, float maxExp);
  void SetNum(int32_t num);
  void SetGold(int32_t num);
  void SetTime(float time, bool isZ);
  void InitWeater();
  void SetWeater(bool isShow);
  void UpWeaterTime(float time, float allTime);
  // A notice for a new codex entry: type 0 a skill, otherwise a level prop.
  void ShowNewIll(int32_t id, int32_t type);
  void OnClose() override;
  void OnDispose() override;

  // The stored speed, 1 or 2.
  static int32_t ReadSpeed();
  // "mm:ss" of a battle clock (whole minutes uncapped, never below 00:00).
  static std::string ClockText(float seconds);

 private:
  // The speed time has not ended.
  static bool SpeedRunning();
  void ShowSpeed(int32_t speed);
  void ShowLocked();
  void AskForSpeedAdvert();
  bool adPending_ = false;
};

}  // namespace ui
