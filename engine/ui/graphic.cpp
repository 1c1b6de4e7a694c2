/*
 * Gives a UI element its drawn colour, hit test and quad. CrossFadeColor and CrossFadeAlpha leave
 * color_ alone and only record two tints, a start time and a clock in the shared fade_;
 * CurrentTint works the tint out from these whenever asked, so no per-frame update is needed.
 * OnDraw takes colour times tint from DrawColor and hands the rectangle to DrawRect, which Image
 * and RawImage use too.
 */
#include "engine/ui/graphic.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/field_helpers.h"
#include "engine/core/type_registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

VESK_REGISTER_TYPE_WITH(Graphic, Behaviour, [](auto& b) {
  VESK_PROP(Color, color, SetColor);
  VESK_PROP(bool, raycastTarget, SetRaycastTarget);
  VESK_REF(Material, material, SetMaterial);
});

namespace {
Color Lerp(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
double Now(bool unscaled) { return unscaled ? Time::unscaledTime() : Time::time(); }
}  // namespace

RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

Canvas* Graphic::canvas() const {
  // A disabled canvas is passed over and the walk goes on to the parents.
  for (GameObject* g = gameObject(); g; g = g->parent()) {
    if (auto* c = g->GetComponent<Canvas>(); c && c->enabled()) return c;
  }
  return nullptr;
}

Color Graphic::CurrentTint() const {
  // With no duration the end tint holds at once, which also avoids a division by zero below.
  if (fade_.duration <= 0) return fade_.to;
  float t = static_cast<float>((Now(fade_.unscaled) - fade_.start) / fade_.duration);
  return Lerp(fade_.from, fade_.to, Mathf::Clamp01(t));
}

void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha) {
  // Starting from the present tint lets a new fade interrupt a running one without a jump.
  Color now = CurrentTint();
  // Keeps the alpha of this moment, so an alpha fade caught halfway from 1 to 0 stays at 0.5.
  if (!useAlpha) target.a = now.a;
  fade_ = {now, target, Now(ignoreTimeScale), duration, ignoreTimeScale};
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
  Color target = CurrentTint();
  Color now = target;
  target.a = alpha;
  fade_ = {now, target, Now(ignoreTimeScale), duration, ignoreTimeScale};
}

Color Graphic::DrawColor() const {
  Color t = CurrentTint();
  return {color_.r * t.r, color_.g * t.g, color_.b * t.b, color_.a * t.a};
}

bool Graphic::Raycast(Vector2 screenPoint, const Camera* eventCamera) const {
  RectTransform* rt = rectTransform();
  return rt && RectTransformUtility::RectangleContainsScreenPoint(rt, screenPoint, eventCamera);
}

void Graphic::OnDraw(RenderContext& ctx) {
  RectTransform* rt = rectTransform();
  if (rt) DrawRect(ctx, rt->rect(), nullptr, {0, 0, 1, 1}, DrawColor());
}

void Graphic::DrawRect(RenderContext& ctx, Rect r, const Texture2D* tex, Rect uv, Color c, const FillMask& fill) const {
  Matrix4x4 m = transform()->localToWorldMatrix();
  Vector3 corners[4] = {Vector3(m * Vector4(r.xMin(), r.yMin(), 0, 1)), Vector3(m * Vector4(r.xMin(), r.yMax(), 0, 1)),
                        Vector3(m * Vector4(r.xMax(), r.yMax(), 0, 1)), Vector3(m * Vector4(r.xMax(), r.yMin(), 0, 1))};
  ctx.DrawWorldQuad(corners, tex, uv, c, 0, fill);
}

}  // namespace engine
