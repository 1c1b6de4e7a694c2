#pragma once
// The battle's stage of light: the post-processing vignette's intensity and colour
// per stage, set at once or faded out and in (1 s each way, on game time).
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/render/volume.h"
#include "framework/core/ui_behaviour.h"

namespace battle {

class DNtime : public framework::UIBehaviour {
 public:
  static constexpr float kFadeSeconds = 1;
  // The scene's DNtime, from its waking.
  static DNtime* instance;

  int32_t nowStage = -1;
  std::vector<float> intensityList{0, 1, 1, 1};
  std::vector<engine::Color> colorList{{1, 1, 1, 1}, {0.04f, 0.04f, 0.04f, 1}, {1, 0.2f, 0.2f, 1}, {0.2f, 0.4f, 1, 1}};
  float m_Intensity = 0;
  engine::Color m_Color{1, 1, 1, 1};

  void Awake() override;
  void OnDestroy() override;

  // The vignette of the volume on "Global Volume"; null when there is none.
  engine::Vignette* vignette();
  void SetStage(int32_t stage);
  // Fades to the stage; nothing for the current one.
  void ChangeStage(int32_t stage);
  void Close();
  void Open();

 private:
  bool HasStage(int32_t stage) const;
  void WriteIntensity();
  void WriteColor();
  engine::Ref<engine::Volume> volume_;
};

}  // namespace battle
