#pragma once
// One per Kernel: the owner of the bundle references of every page template.
#include <string>

#include "framework/core/component.h"
#include "framework/core/ui_behaviour.h"
#include "framework/ui/ui_define.h"

namespace framework {

class UIManagerBehaviour : public WorkBehaviour {
 public:
  // A new copy of the type's template at the scene root and the page script on
  // its root; throws the asset manager's error for a missing template.
  UIBehaviour* GetUIBehaviour(UIType type, std::string& bundleName);
};

}  // namespace framework
