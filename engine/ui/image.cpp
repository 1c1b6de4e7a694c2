/*
 * Draws sprites and raw textures inside a UI rectangle and sizes that rectangle to their pixels.
 * Image::OnDraw turns the sprite's pixel rectangle into texture coordinates, shrinks the target if
 * the aspect must hold, then draws either up to nine quads for a bordered sprite or one quad with
 * an optional fill mask. RawImage takes its coordinates straight from uvRect. Both end in
 * Graphic::DrawRect with the colour from DrawColor.
 */
#include "engine/ui/image.h"

#include "engine/render/field_helpers.h"
#include "engine/core/type_registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

VESK_REGISTER_TYPE_WITH(Image, Graphic, [](auto& b) {
  VESK_REF(Sprite, sprite, SetSprite);
  SerializeField(b, "type", &Image::type);
  SerializeField(b, "fillMethod", &Image::fillMethod);
  SerializeField(b, "fillOrigin", &Image::fillOrigin);
  SerializeField(b, "fillClockwise", &Image::fillClockwise);
  SerializeField(b, "preserveAspect", &Image::preserveAspect);
  VESK_PROP(float, fillAmount, SetFillAmount);
});
VESK_REGISTER_TYPE_WITH(RawImage, Graphic, [](auto& b) {
  VESK_REF(Texture2D, texture, SetTexture);
  SerializeField(b, "uvRect", &RawImage::uvRect);
});

void Image::SetNativeSize() {
  Sprite* s = sprite_.Get();
  RectTransform* rt = rectTransform();
  if (!s || !rt) return;
  Canvas* c = canvas();
  float refPpu = c ? c->referencePixelsPerUnit() : 100.0f;
  // At 100 reference pixels per unit a sprite of 50 gives 2, so 200 pixels become 400 wide.
  float k = s->pixelsPerUnit > 0 ? refPpu / s->pixelsPerUnit : 1.0f;
  // With both anchors at one point the size delta is the whole size, not an addition to the
  // parent's span.
  rt->SetAnchorMax(rt->anchorMin());
  rt->SetSizeDelta(Vector2(s->rect.width, s->rect.height) * k);
}

void Image::OnDraw(RenderContext& ctx) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  Rect r = rt->rect();
  Color c = DrawColor();
  Sprite* s = sprite_.Get();
  const Texture2D* tex = (s && s->texture && s->texture->width() > 0) ? s->texture.get() : nullptr;
  if (!tex) {
    // No sprite draws the colour (as the engine the game was written for does).
    FillMask fill;
    // The cast needs FillMask::Method to list the same methods in the same order, one number
    // higher: Radial360 goes from 4 to 5.
    if (type == Type::Filled) fill = {static_cast<FillMask::Method>(static_cast<int>(fillMethod) + 1), fillOrigin, fillAmount_, fillClockwise};
    DrawRect(ctx, r, nullptr, {0, 0, 1, 1}, c, fill);
    return;
  }
  float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
  Rect uv{s->rect.x / tw, s->rect.y / th, s->rect.width / tw, s->rect.height / th};
  if (preserveAspect && s->rect.height > 0 && r.height > 0) {
    float want = s->rect.width / s->rect.height;
    // The pivot keeps its place as the target shrinks: a 2:1 sprite in 300 by 100 becomes 200 wide
    // and, at pivot 0.5, moves 50 along x.
    if (r.width / r.height > want) {
      float w = r.height * want;
      r.x += (r.width - w) * rt->pivot().x;
      r.width = w;
    } else {
      float h = r.width / want;
      r.y += (r.height - h) * rt->pivot().y;
      r.height = h;
    }
  }
  Vector4 b = s->border;
  if (type == Type::Sliced && (b.x > 0 || b.y > 0 || b.z > 0 || b.w > 0)) {
    // Nine slices: the corners keep their pixel size, the middle stretches.
    Canvas* cv = canvas();
    float k = (cv && s->pixelsPerUnit > 0) ? cv->referencePixelsPerUnit() / s->pixelsPerUnit : 1.0f;
    // The border holds left, bottom, right, top. It is scaled by k on the target but stays in
    // texture pixels for us and vs.
    float xs[4] = {r.xMin(), r.xMin() + b.x * k, r.xMax() - b.z * k, r.xMax()};
    float ys[4] = {r.yMin(), r.yMin() + b.y * k, r.yMax() - b.w * k, r.yMax()};
    float us[4] = {s->rect.x, s->rect.x + b.x, s->rect.xMax() - b.z, s->rect.xMax()};
    float vs[4] = {s->rect.y, s->rect.y + b.y, s->rect.yMax() - b.w, s->rect.yMax()};
    for (int j = 0; j < 3; ++j) {
      for (int i = 0; i < 3; ++i) {
        Rect part{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
        // A side without a border gives an empty strip, which is skipped.
        if (part.width <= 0 || part.height <= 0) continue;
        Rect puv{us[i] / tw, vs[j] / th, (us[i + 1] - us[i]) / tw, (vs[j + 1] - vs[j]) / th};
        DrawRect(ctx, part, tex, puv, c);
      }
    }
    return;
  }
  FillMask fill;
  if (type == Type::Filled) fill = {static_cast<FillMask::Method>(static_cast<int>(fillMethod) + 1), fillOrigin, fillAmount_, fillClockwise};
  DrawRect(ctx, r, tex, uv, c, fill);
}

void RawImage::SetNativeSize() {
  Texture2D* t = texture_.Get();
  RectTransform* rt = rectTransform();
  if (!t || !rt) return;
  rt->SetAnchorMax(rt->anchorMin());
  // Half of a 256 pixel wide texture gives a width of 128.
  rt->SetSizeDelta(Vector2(t->width() * uvRect.width, t->height() * uvRect.height));
}

void RawImage::OnDraw(RenderContext& ctx) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  Texture2D* t = texture_.Get();
  DrawRect(ctx, rt->rect(), (t && t->width() > 0) ? t : nullptr, uvRect, DrawColor());
}

}  // namespace engine
