/*
 * Calls the UIBehaviour hooks of a whole hierarchy in turn, each walk working from the list that
 * Scripts gathers beforehand.
 */
#include "framework/core/lifecycle.h"

#include "engine/core/game_object.h"
#include "framework/core/ui_behaviour.h"

namespace framework {
namespace {
// Holds references rather than raw pointers: a hook may destroy a later script, whose entry then
// reads as null and is skipped. A null root gives an empty list.
std::vector<engine::Ref<UIBehaviour>> Scripts(engine::GameObject* root, bool includeInactive) {
  std::vector<engine::Ref<UIBehaviour>> out;
  if (engine::IsNull(root)) return out;
  for (UIBehaviour* s : root->GetComponentsInChildren<UIBehaviour>(includeInactive)) out.emplace_back(s);
  return out;
}
}  // namespace

void Lifecycle::RunOnCreateWithActive(engine::GameObject* root) {
  for (auto& s : Scripts(root, false)) {
    if (!s) continue;
    // A script created before is only switched on again, so its OnCreate is not repeated.
    if (s->initialized) {
      s->SetAllCompoentsActive(true);
    } else {
      s->OnCreate();
    }
  }
}

void Lifecycle::RunOnCreate(engine::GameObject* root) {
  for (auto& s : Scripts(root, false)) {
    if (s) s->OnCreate();
  }
}

void Lifecycle::RunOnPooled(engine::GameObject* root) {
  for (auto& s : Scripts(root, true)) {
    if (s) s->SetAllCompoentsPooled();
  }
}

void Lifecycle::RunOnDisable(engine::GameObject* root) {
  for (auto& s : Scripts(root, true)) {
    if (s) s->SetAllCompoentsActive(false);
  }
}

void Lifecycle::RunOnDestroy(engine::GameObject* root) {
  if (engine::IsNull(root) || root->activeInHierarchy()) return;
  for (auto& s : Scripts(root, true)) {
    if (s) s->Dispose();
  }
}

}  // namespace framework
