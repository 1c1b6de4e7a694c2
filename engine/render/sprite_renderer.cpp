/*
 * Turns a sprite into one textured quad, laid out around its pivot in local units, carried to
 * world space by the object's matrix and handed to the RenderContext with its tint and flash.
 */
#include "engine/render/sprite_renderer.h"

#include "engine/core/transform.h"
#include "engine/render/field_helpers.h"
#include "engine/core/type_registry.h"
#include "engine/render/render_context.h"

namespace engine {

VESK_REGISTER_TYPE_WITH(SpriteRenderer, Renderer, [](auto& b) {
  VESK_REF(Sprite, sprite, SetSprite);
  VESK_PROP(Color, color, SetColor);
  VESK_PROP(bool, flipX, SetFlipX);
  VESK_PROP(bool, flipY, SetFlipY);
});

void SpriteRenderer::Draw(RenderContext& ctx) {
  Sprite* s = sprite_.Get();
  if (!s || !s->texture || s->texture->width() <= 0 || s->texture->height() <= 0) return;
  Color c = color_;
  const MaterialPropertyBlock& block = propertyBlock();
  if (block.HasColor("_Color")) {
    Color k = block.GetColor("_Color");
    c = {c.r * k.r, c.g * k.g, c.b * k.b, c.a * k.a};
  }
  float flash = block.GetInt("_Hit") != 0 ? 0.75f : 0.0f;
  Vector2 size = s->bounds();
  // The pivot is a fraction of the size: a 2 by 4 sprite with pivot (0.5, 0) spans x from -1 to 1
  // and y from 0 to 4.
  float x0 = -s->pivot.x * size.x, y0 = -s->pivot.y * size.y;
  float x1 = x0 + size.x, y1 = y0 + size.y;
  // Swapping the edges while the texture coordinates stay put mirrors the picture within the same
  // rectangle, even when the pivot is off centre.
  if (flipX_) std::swap(x0, x1);
  if (flipY_) std::swap(y0, y1);
  const Matrix4x4 m = transform()->localToWorldMatrix();
  // The corners lie in the sprite's plane (z = 0): two columns and the translation.
  auto at = [&m](float x, float y) { return Vector3(m[0] * x + m[1] * y + m[3]); };
  Vector3 corners[4] = {at(x0, y0), at(x0, y1), at(x1, y1), at(x1, y0)};
  float tw = static_cast<float>(s->texture->width()), th = static_cast<float>(s->texture->height());
  // Pixels become fractions of the texture, so x = 64 in a width of 256 gives 0.25.
  Rect uv{s->rect.x / tw, s->rect.y / th, s->rect.width / tw, s->rect.height / th};
  ctx.DrawWorldQuad(corners, s->texture.get(), uv, c, flash);
}

}  // namespace engine
