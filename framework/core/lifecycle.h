#pragma once
// Script hooks over a whole object hierarchy, depth first, the root's own scripts
// included. The switch-on walks see only the active part; the switch-off walks see
// every script, inactive ones included.
namespace engine {
class GameObject;
}

namespace framework {

class Lifecycle {
 public:
  static void RunOnCreateWithActive(engine::GameObject* root);
  static void RunOnCreate(engine::GameObject* root);
  static void RunOnPooled(engine::GameObject* root);
  static void RunOnDisable(engine::GameObject* root);
  static void RunOnDestroy(engine::GameObject* root);
};

}  // namespace framework
