#pragma once
// Queries and settings of the current engine's 2D physics world. The world steps
// once per fixed step; contacts found in a step reach the scripts right after it.
#include <span>

#include "engine/core/math.h"
#include "engine/physics/layer_mask.h"

namespace engine {

class Collider2D;

class Physics2D {
 public:
  // Colliders (triggers included) overlapping the circle on the layers of the mask,
  // written into `results`; the count written, at most results.size().
  static int OverlapCircle(Vector2 point, float radius, int layerMask, std::span<Collider2D*> results);
  // The first such collider, or null.
  static Collider2D* OverlapCircle(Vector2 point, float radius, int layerMask = LayerMask::kAllLayers);

  // Contacts between the two colliders stop (or resume). Undone when either leaves
  // the world (disabled, deactivated, pooled or destroyed).
  static void IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore = true);
  static bool GetIgnoreCollision(const Collider2D* a, const Collider2D* b);
  // The layer collision matrix (all layers meet by default).
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layerA, int layerB);

  // Layers whose solid circles on dynamic bodies part from one another on a uniform
  // grid (all layers by default): no friction, bounce or spin between two of them,
  // a cost per circle that stays flat however dense the crowd. With anything else
  // (triggers, boxes, other bodies) they collide as before.
  static void SetCrowdLayers(int layerMask);
  static int crowdLayers();

  static Vector2 gravity();
  static void SetGravity(Vector2 g);
  static int velocityIterations();
  static void SetVelocityIterations(int n);
  static int positionIterations();
  static void SetPositionIterations(int n);

  // Brings bodies in line with transforms moved and layers changed since the last
  // step (the step does this itself; queries between steps see the bodies and layers
  // as the last step or sync left them).
  static void SyncTransforms();
};

}  // namespace engine
