#pragma once
// Lets a set of images drift outwards from where they stand, each in a random
// direction within an angular range, fading along a curve, in a loop; their starts
// are spread over the first 2 s.
#include <vector>

#include "engine/anim/animation_curve.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/script.h"
#include "engine/ui/image.h"

namespace ui {

class AnimCircularDispersion : public engine::Script {
 public:
  struct Data {
    engine::Ref<engine::Image> image;
    engine::Vector3 originalPosition{0, 0, 0};
    engine::Vector3 targetPosition{0, 0, 0};
    // Seconds into the current cycle; negative while waiting for the first.
    float afterTime = 0;
  };

  std::vector<engine::Ref<engine::Image>> moveObjList;
  float Radius = 0;
  // Radians.
  float AngularRange = 0;
  float offsetAngular = 0;
  // Progress of the move over time: 0 at the start point, 1 at the target.
  engine::AnimationCurve moveCurve;
  engine::AnimationCurve alphaCurve;
  bool isIgnoringTimeScale = false;
  std::vector<Data> animDic;

  void Start() override;
  void Update() override;

 private:
  // A new direction; the target lies Radius away from the image's own place.
  void Aim(Data& d);
};

}  // namespace ui
