/*
 * Applies one moment of a clip to an object tree: each binding finds its transform by path,
 * evaluates its curve and writes one property. Bindings run in stored order, so a later one wins
 * over an earlier one on the same property.
 */
#include "engine/anim/animation_clip.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace engine {

void AnimationClip::SampleAnimation(GameObject* root, float time) const {
  if (!root) return;
  for (const ClipBinding& b : bindings_) {
    Transform* t = b.path.empty() ? root->transform() : root->transform()->Find(b.path);
    if (!t) continue;  // a missing child animates nothing
    float v = b.curve.Evaluate(time);
    // Read afresh for each binding, so writing one axis keeps what earlier bindings set on the
    // others.
    Vector3 p = t->localPosition(), s = t->localScale();
    switch (b.property) {
      case ClipProperty::LocalPositionX: p.x = v; t->SetLocalPosition(p); break;
      case ClipProperty::LocalPositionY: p.y = v; t->SetLocalPosition(p); break;
      case ClipProperty::LocalPositionZ: p.z = v; t->SetLocalPosition(p); break;
      case ClipProperty::LocalScaleX: s.x = v; t->SetLocalScale(s); break;
      case ClipProperty::LocalScaleY: s.y = v; t->SetLocalScale(s); break;
      case ClipProperty::LocalScaleZ: s.z = v; t->SetLocalScale(s); break;
      case ClipProperty::LocalEulerZ: {
        Vector3 e = t->localEulerAngles();
        e.z = v;
        t->SetLocalEulerAngles(e);
        break;
      }
      case ClipProperty::Active:
        // A clip can hide children but never switches its own root.
        if (t->gameObject() != root) t->gameObject()->SetActive(v > 0.5f);
        break;
    }
  }
}

}  // namespace engine
