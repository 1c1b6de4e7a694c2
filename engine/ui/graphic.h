#pragma once
// The base of everything drawn on a canvas: a colour, a raycast-target flag (a
// graphic that is not a target lets the pointer through) and a material. Graphics
// draw in hierarchy order under their canvas, later siblings on top.
#include "engine/assets/assets.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/render_context.h"

namespace engine {

class Camera;
class Canvas;
class RectTransform;

class Graphic : public Behaviour {
 public:
  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool on) { raycastTarget_ = on; }
  Material* material() const { return material_.Get(); }
  void SetMaterial(Material* m) { material_ = m; }

  RectTransform* rectTransform() const;
  // The nearest enabled canvas at or above this object.
  Canvas* canvas() const;

  // Fades the tint laid over the colour (selectable transitions) towards `target`.
  void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha);
  void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
  // The tint now (white unless a cross-fade is set).
  Color CurrentTint() const;
  // The colour drawn: colour times tint.
  Color DrawColor() const;

  // Whether the screen point falls on this graphic (its rectangle by default).
  virtual bool Raycast(Vector2 screenPoint, const Camera* eventCamera) const;
  virtual void OnDraw(RenderContext& ctx);
  virtual void SetNativeSize() {}
  // Kept for callers that flag a redraw: every frame is drawn afresh.
  void SetAllDirty() {}
  void SetVerticesDirty() {}

 protected:
  // Fills the rectangle (or `local`, in the rect's space) with a texture and colour.
  void DrawRect(RenderContext& ctx, Rect local, const Texture2D* tex, Rect uv, Color c, const FillMask& fill = {}) const;

 private:
  Color color_ = Color::White();
  bool raycastTarget_ = true;
  Ref<Material> material_;
  struct Fade {
    Color from = Color::White();
    Color to = Color::White();
    double start = 0;
    float duration = 0;
    bool unscaled = true;
  } fade_;
};

}  // namespace engine
