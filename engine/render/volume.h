#pragma once
// Post-processing on a volume object: a vignette that darkens the screen's edges
// towards a colour. A global volume applies to every base camera's picture.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

struct Vignette {
  bool active = true;
  float intensity = 0;  // 0..1
  float smoothness = 0.2f;
  Color color = Color::Black();
  Vector2 center{0.5f, 0.5f};
};

class VolumeProfile {
 public:
  // The profile's vignette, or null when it has none.
  Vignette* vignette() { return vignette_.get(); }
  Vignette& AddVignette() {
    if (!vignette_) vignette_ = std::make_unique<Vignette>();
    return *vignette_;
  }
  bool TryGetVignette(Vignette*& out) {
    out = vignette_.get();
    return out != nullptr;
  }

 private:
  std::unique_ptr<Vignette> vignette_;
};

class Volume : public Behaviour {
 public:
  bool isGlobal = true;
  float weight = 1;
  VolumeProfile& profile() { return profile_; }
  // Enabled volumes of the current engine.
  static std::vector<Volume*> All();

 protected:
  void EngineEnable() override;
  void EngineDisable() override;

 private:
  VolumeProfile profile_;
};

}  // namespace engine
