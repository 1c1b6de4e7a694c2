#pragma once
// A tap on this object's button shows an info bubble (a page hides it again at the
// next touch anywhere).
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "framework/core/ui_behaviour.h"

namespace lobby {

class InfoBubbleButton : public framework::UIBehaviour {
 public:
  engine::Ref<engine::GameObject> target;
  void Start() override;
};

}  // namespace lobby
