#pragma once
// What the battle needs of its screens (the HUD, popups, HP bars, damage numbers,
// the tutorial overlay) and of the screens' shared utilities (sounds, the on-screen
// test), which live in the layer above. The screens install each hook when their
// library loads; where a hook is empty the battle logs nothing and goes on without
// that screen, so the battle also runs with no screens at all.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/math.h"

namespace data::Table {
struct SkillResourcesDefine;
}
namespace engine {
class GameObject;
class Transform;
}  // namespace engine
namespace framework {
class UIBehaviour;
class WorkBehaviour;
}  // namespace framework

namespace battle {

struct BattleScreens {
  // Opens the battle HUD (page 12, without OpenPlane) at the start of a battle; its
  // view, under which the battle finds the joystick, or null.
  static inline std::function<framework::UIBehaviour*()> OpenFightPanel;
  // The HUD's first values: hero level, kills, experience and the experience needed.
  static inline std::function<void(int32_t level, int32_t num, float exp, float maxExp)> SetFightPanelData;
  // Shows or hides the HUD's weather strip.
  static inline std::function<void(bool show)> SetWeater;
  // Lays out the HUD's weather strip from the battle's weather queue (endless mode).
  static inline std::function<void()> InitWeater;
  // The HUD's weather timer: seconds left of the current weather out of its length.
  static inline std::function<void(float time, float allTime)> UpWeaterTime;
  // The HUD's battle clock, every frame.
  static inline std::function<void(float time, bool isZ)> SetTime;
  // The HUD's gold of the battle.
  static inline std::function<void(int32_t gold)> SetGold;
  // Opens the results panel (page 17, OpenPlane(true, true), SetData(isWin)).
  static inline std::function<void(bool isWin)> OpenSettlement;
  // Opens the chest popup (page 8, OpenPlane(true, true), SetData(count)) for a chest
  // of that tier. Empty: the chest is taken without a reward.
  static inline std::function<void(int32_t count)> OpenBoxUpPop;
  // Stops the background music.
  static inline std::function<void()> StopBGM;

  // Plays the sound of a Sound table id; its uid, or -1. Empty: silence.
  static inline std::function<int64_t(const std::string& name, float pitch, bool isLoop, bool repeatCheck)> PlayClip;
  // Whether a world point lies off screen for the base camera. Empty: on screen.
  static inline std::function<bool(engine::Vector3 point)> BoundaryDetection;
  // The heading from one point to another in degrees, clockwise from up; NaN for
  // one point. Empty: NaN (weapons then aim along the hero's facing).
  static inline std::function<float(engine::Vector3 from, engine::Vector3 to)> ComputingAngle;

  // The HUD's kill count, experience bar and level.
  static inline std::function<void(int32_t kills)> SetNum;
  static inline std::function<void(int32_t exp, int32_t maxExp)> SetExp;
  static inline std::function<void(int32_t level)> SetLevel;

  // A pooled damage number over a world point; type 0 plain, 1 critical, 2 heal.
  static inline std::function<void(float number, engine::Vector3 point, int32_t type)> ShowBloodFont;
  // The hero's HP bar, made for `owner` and following `hero`; null when none was made.
  static inline std::function<framework::UIBehaviour*(framework::WorkBehaviour* owner, engine::Transform* hero)>
      OpenBloodBar;
  // Sets the HP bar's fill, 0 to 1.
  static inline std::function<void(framework::UIBehaviour* bar, float fraction)> UpdateBloodBar;

  // Opens the level-up choice (page 2); `call` runs once the choice is made. Empty:
  // the battle goes on as if it was made at once.
  static inline std::function<void(std::function<void()> call, bool isAd)> OpenLevelUpSelect;
  // Opens the revive offer (page 6); call(true) revives. Empty: no offer, call(false).
  static inline std::function<void(std::function<void(bool)> call)> OpenResurrection;

  // A reward ball of the chain (a pooled "奖励球"): shows size 0 to 4 with its birth
  // animation; switches its running animation on (state 1) or off (0). Empty: the
  // battle shows no chain.
  static inline std::function<void(engine::GameObject* ball, int32_t size)> SetBonusBallData;
  static inline std::function<void(engine::GameObject* ball, int32_t state)> SetBonusBallState;

  // The HUD's skill slots, weapons or passives: removes every slot of that container.
  static inline std::function<void(bool weapons)> ClearSkillSlots;
  // Makes one more slot from the HUD's slot template; null without a HUD.
  static inline std::function<framework::UIBehaviour*(bool weapons)> MakeSkillSlot;
  // Shows a skill in a slot: its icon, its id and `maxLevel` pips, filled ("hong")
  // below `level` and empty ("bai") above; a null skill shows an empty slot.
  static inline std::function<void(framework::UIBehaviour* slot, const data::Table::SkillResourcesDefine* skill,
                                   int32_t level)>
      ShowSkillSlot;
};

}  // namespace battle
