/*
 * Holds the current intensity and colour in members and copies them to the vignette after each
 * change. SetStage jumps to a stage, while ChangeStage starts a chain: Close fades the intensity
 * to 0, then its completion calls Open, which fades up to the new stage. Open reads nowStage only
 * when it starts, so nowStage must be set before Close.
 */
#include "battle/camera/dn_time.h"

#include <string>

#include "battle/level/battle_tools.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/templates/serialized_field.h"
#include "engine/tween/tween.h"

namespace battle {

DNtime* DNtime::instance = nullptr;

void DNtime::Awake() {
  instance = this;
  vignette();
}

void DNtime::OnDestroy() {
  // Clears the pointer only if it is still this object's, so another DNtime that woke later keeps
  // its place.
  if (instance == this) instance = nullptr;
  UIBehaviour::OnDestroy();
}

engine::Vignette* DNtime::vignette() {
  // Looked up again until found: the volume may wake after this object.
  if (!volume_) {
    engine::GameObject* holder = engine::GameObject::Find("Global Volume");
    volume_ = holder ? holder->GetComponent<engine::Volume>() : nullptr;
    if (!volume_) return nullptr;
  }
  // The profile gains its vignette when the scene gave it none.
  return &volume_->profile().AddVignette();
}

// A stage must have an entry in both lists, so the shorter one sets the limit.
bool DNtime::HasStage(int32_t stage) const {
  if (stage >= 0 && stage < static_cast<int32_t>(intensityList.size()) &&
      stage < static_cast<int32_t>(colorList.size())) {
    return true;
  }
  engine::Debug::LogError("DNtime: no stage " + std::to_string(stage));
  return false;
}

void DNtime::WriteIntensity() {
  if (engine::Vignette* v = vignette()) v->intensity = m_Intensity;
}

void DNtime::WriteColor() {
  if (engine::Vignette* v = vignette()) v->color = m_Color;
}

void DNtime::SetStage(int32_t stage) {
  if (!HasStage(stage)) return;
  nowStage = stage;
  m_Intensity = intensityList[stage];
  m_Color = colorList[stage];
  WriteIntensity();
  WriteColor();
}

void DNtime::ChangeStage(int32_t stage) {
  // nowStage is the goal, not what shows: asking again for a stage still being faded to does not
  // restart the fade.
  if (stage == nowStage || !HasStage(stage)) return;
  nowStage = stage;
  Close();
}

void DNtime::Close() {
  // A fade still running gives way: the new one starts from the values it reached.
  engine::Tweens::Kill(this);
  // The sound plays only where the intensity will change. With the default lists, stage 0 to 1
  // sounds in Open alone, 1 to 0 in Close alone, and 1 to 2 in both.
  if (m_Intensity != 0) PlayClip("天气切换");
  engine::Tweens::To([this] { return m_Intensity; },
                     [this](float v) {
                       m_Intensity = v;
                       WriteIntensity();
                     },
                     0, kFadeSeconds)
      .SetTarget(this)
      .OnComplete([this] { Open(); });
}

void DNtime::Open() {
  if (!HasStage(nowStage)) return;
  float intensity = intensityList[nowStage];
  if (m_Intensity != intensity) PlayClip("天气切换");
  engine::Tweens::To([this] { return m_Intensity; },
                     [this](float v) {
                       m_Intensity = v;
                       WriteIntensity();
                     },
                     intensity, kFadeSeconds)
      .SetTarget(this);
  // The colour changes only here, starting while the intensity is at 0, so the old colour fades
  // out unchanged. Both tweens carry this object as target, which lets Kill in Close end them
  // together.
  engine::Tweens::To([this] { return m_Color; },
                     [this](engine::Color c) {
                       m_Color = c;
                       WriteColor();
                     },
                     colorList[nowStage], kFadeSeconds)
      .SetTarget(this);
}

VESK_REGISTER_TYPE_WITH(DNtime, framework::UIBehaviour, [](auto& b) {
  engine::SerializeField(b, "intensityList", &DNtime::intensityList);
  engine::SerializeField(b, "colorList", &DNtime::colorList);
});

}  // namespace battle
