/*
 * Turns a draw list into SDL calls, pass by pass. DrawFrame selects a target, then hands each
 * command to Quad, Fill or Vignette; quads gather in one shared batch that Flush sends whenever
 * the texture, blend mode, clip or target is about to change, which keeps the drawing order.
 * Lookup and TargetFor fill a cache keyed by texture address, and Sweep drops entries whose asset
 * has died. Input coordinates have y pointing up and SDL's point down, so targetH_ must be set by
 * BeginTarget before anything is placed.
 */
#include "engine/platform/gpu_renderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"
#include "engine/render/render_texture.h"

namespace engine {

// One cached asset's GPU textures, owned here and freed with the entry. The two versions are
// separate because the silhouette is made only when a flash needs it and may lag behind the main
// texture.
struct GpuRenderer::Entry {
  // Shared, so the token can still be asked whether the asset is alive after the asset itself is
  // gone.
  std::shared_ptr<LifeToken> life;
  SDL_Texture* texture = nullptr;
  SDL_Texture* silhouette = nullptr;
  unsigned version = 0;
  unsigned silhouetteVersion = 0;
  int width = 0;
  int height = 0;
  // A render target: drawn top row first, so it is sampled upside down.
  bool target = false;
  ~Entry() {
    if (texture) SDL_DestroyTexture(texture);
    if (silhouette) SDL_DestroyTexture(silhouette);
  }
};

// Triangles waiting to be drawn in one call. They share a texture and a blend mode; a null texture
// means plain coloured geometry.
struct GpuRenderer::Batch {
  SDL_Texture* texture = nullptr;
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
};

namespace {

Uint8 ToByte(float f) { return static_cast<Uint8>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); }

SDL_Texture* Upload(SDL_Renderer* r, const Texture2D& t, bool silhouette) {
  SDL_Texture* tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, t.width(), t.height());
  if (!tex) return nullptr;
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
  if (silhouette) {
    // White where the texture is, so adding it flashes towards white.
    std::vector<uint8_t> px(t.pixels());
    // Alpha is left alone, so the silhouette keeps the texture's shape and soft edges.
    for (std::size_t i = 0; i + 3 < px.size(); i += 4) px[i] = px[i + 1] = px[i + 2] = 255;
    SDL_UpdateTexture(tex, nullptr, px.data(), t.width() * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_ADD);
  } else {
    SDL_UpdateTexture(tex, nullptr, t.pixels().data(), t.width() * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  }
  return tex;
}

bool Covers(const Rect& r, int w, int h) { return r.x <= 0 && r.y <= 0 && r.xMax() >= w && r.yMax() >= h; }

}  // namespace

GpuRenderer::GpuRenderer(SDL_Renderer* renderer) : renderer_(renderer), batch_(std::make_unique<Batch>()) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  viewport_ = {0, 0, w, h};
}

GpuRenderer::~GpuRenderer() {
  // Textures must go before their renderer: SDL frees a renderer's textures with it, and the
  // entries would then destroy them a second time. The surface goes last because the software
  // renderer draws into it.
  cache_.clear();
  if (ownSurface_) {
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(ownSurface_);
  }
}

std::unique_ptr<GpuRenderer> GpuRenderer::CreateOffscreen(int width, int height) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* r = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!r) {
    Debug::LogWarning(std::string("no offscreen renderer: ") + SDL_GetError());
    if (surface) SDL_FreeSurface(surface);
    return nullptr;
  }
  auto g = std::make_unique<GpuRenderer>(r);
  g->ownSurface_ = surface;
  g->presentOnDraw = false;
  return g;
}

GpuRenderer::Entry* GpuRenderer::Lookup(const Texture2D* t) {
  auto it = cache_.find(t);
  // The same address may hold a later asset: its life tells them apart.
  if (it != cache_.end() && it->second->life != t->LifeHandle()) {
    cache_.erase(it);
    it = cache_.end();
  }
  if (it != cache_.end()) {
    Entry& e = *it->second;
    // A render target's pixels are drawn on the GPU, so its CPU version is not compared and
    // nothing is uploaded over them.
    if (e.target || e.version == t->version()) return &e;
    // The same size allows the pixels to be replaced in place; a new size needs a new SDL texture,
    // made below.
    if (e.width == t->width() && e.height == t->height()) {
      SDL_UpdateTexture(e.texture, nullptr, t->pixels().data(), t->width() * 4);
      e.version = t->version();
      ++uploads_;
      return &e;
    }
    cache_.erase(it);
  }
  // SDL reads width * height * 4 bytes, so a shorter pixel buffer is refused here. A 16 by 16
  // texture needs 1024 bytes.
  if (t->width() <= 0 || t->height() <= 0 ||
      t->pixels().size() < static_cast<std::size_t>(t->width()) * t->height() * 4)
    return nullptr;
  auto e = std::make_unique<Entry>();
  e->life = t->LifeHandle();
  e->texture = Upload(renderer_, *t, false);
  // A failure is not cached, so the next draw of this texture tries again.
  if (!e->texture) {
    Debug::LogWarning(std::string("texture upload failed: ") + SDL_GetError());
    return nullptr;
  }
  e->version = t->version();
  e->width = t->width();
  e->height = t->height();
  ++uploads_;
  Entry* raw = e.get();
  cache_[t] = std::move(e);
  return raw;
}

GpuRenderer::Entry* GpuRenderer::TargetFor(Texture2D& t) {
  auto it = cache_.find(&t);
  // Reused only for the same living asset at the same size. An entry uploaded as an ordinary
  // texture is replaced too, because SDL can draw only into textures made with target access.
  if (it != cache_.end() && it->second->target && it->second->life == t.LifeHandle() &&
      it->second->width == t.width() && it->second->height == t.height())
    return it->second.get();
  if (it != cache_.end()) cache_.erase(it);
  auto e = std::make_unique<Entry>();
  e->life = t.LifeHandle();
  e->target = true;
  e->width = t.width();
  e->height = t.height();
  e->texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, t.width(), t.height());
  if (!e->texture) {
    Debug::LogWarning(std::string("render texture failed: ") + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureScaleMode(e->texture, SDL_ScaleModeNearest);
  SDL_SetTextureBlendMode(e->texture, SDL_BLENDMODE_BLEND);
  Entry* raw = e.get();
  cache_[&t] = std::move(e);
  return raw;
}

SDL_Texture* GpuRenderer::Silhouette(const Texture2D* t, Entry& e) {
  if (e.target) return nullptr;
  // Made on the first flash and again when the pixels change, so textures that never flash cost no
  // second upload.
  if (!e.silhouette || e.silhouetteVersion != t->version()) {
    if (e.silhouette) SDL_DestroyTexture(e.silhouette);
    e.silhouette = Upload(renderer_, *t, true);
    e.silhouetteVersion = t->version();
    ++uploads_;
  }
  return e.silhouette;
}

void GpuRenderer::Flush() {
  Batch& b = *batch_;
  if (b.indices.empty()) return;
  // SDL takes the blend mode from the texture when there is one and from the renderer otherwise.
  // Textured batches therefore rely on the mode set when the texture was made, and b.blend must
  // agree with it.
  if (!b.texture) SDL_SetRenderDrawBlendMode(renderer_, b.blend);
  SDL_RenderGeometry(renderer_, b.texture, b.vertices.data(), static_cast<int>(b.vertices.size()), b.indices.data(),
                     static_cast<int>(b.indices.size()));
  b.vertices.clear();
  b.indices.clear();
}

void GpuRenderer::SetClip(const Rect& clip) {
  // No clipping is needed when the clip contains the whole target.
  if (Covers(clip, targetW_, targetH_)) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  // Rounds outwards so partly covered pixels stay in, then flips y. With a target 100 high, a clip
  // from y 10 to 30 becomes an SDL rectangle at y 70 with height 20.
  int x0 = std::max(0, static_cast<int>(std::floor(clip.xMin())));
  int x1 = std::min(targetW_, static_cast<int>(std::ceil(clip.xMax())));
  int y0 = std::max(0, static_cast<int>(std::floor(clip.yMin())));
  int y1 = std::min(targetH_, static_cast<int>(std::ceil(clip.yMax())));
  SDL_Rect r{x0, targetH_ - y1, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  SDL_RenderSetClipRect(renderer_, &r);
}

void GpuRenderer::BeginTarget(const DrawPass& pass) {
  if (pass.renderTexture) {
    Entry* e = TargetFor(*pass.target);
    SDL_SetRenderTarget(renderer_, e ? e->texture : nullptr);
    if (!e) return;
    targetW_ = pass.target->width();
    targetH_ = pass.target->height();
    // A null viewport means the whole texture; the screen's offset must not apply inside a render
    // texture.
    SDL_RenderSetViewport(renderer_, nullptr);
  } else {
    SDL_SetRenderTarget(renderer_, nullptr);
    targetW_ = pass.target->width();
    targetH_ = pass.target->height();
    SDL_Rect vp{viewport_.x, viewport_.y, viewport_.width, viewport_.height};
    SDL_RenderSetViewport(renderer_, &vp);
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
}

void GpuRenderer::Quad(const DrawCommand& c) {
  const QuadDraw& q = c.quad;
  Entry* e = nullptr;
  if (q.texture) {
    e = Lookup(q.texture);
    if (!e) return;
  }
  Vector2 polygon[7];
  // The fill mask gives the kept shape in the quad's own 0 to 1 space. Fewer than three points
  // enclose no area, so nothing is drawn.
  int n = q.fill.Polygon(polygon);
  if (n < 3) return;
  // One corner and two edge vectors place any point of that space, so rotated and skewed quads
  // need no special case.
  Vector2 c0 = q.corners[0], eu = q.corners[3] - c0, ev = q.corners[1] - c0;
  float fl = std::clamp(q.flash, 0.0f, 1.0f);
  auto emit = [&](SDL_Texture* tex, SDL_BlendMode blend, SDL_Color color) {
    Batch& b = *batch_;
    // Pending triangles must be drawn with the old texture and blend mode before these are
    // replaced.
    if (b.texture != tex || b.blend != blend) {
      Flush();
      b.texture = tex;
      b.blend = blend;
    }
    // Indices count from the start of the batch, so each polygon is offset by the vertices already
    // waiting.
    int base = static_cast<int>(b.vertices.size());
    for (int i = 0; i < n; ++i) {
      Vector2 p = c0 + eu * polygon[i].x + ev * polygon[i].y;
      float tu = q.uv.x + polygon[i].x * q.uv.width, tv = q.uv.y + polygon[i].y * q.uv.height;
      if (e && e->target) tv = 1 - tv;
      b.vertices.push_back({{p.x, static_cast<float>(targetH_) - p.y}, color, {tu, tv}});
    }
    // A fan around the first point, which suits a convex polygon: four points give triangles 0 1 2
    // and 0 2 3.
    for (int i = 1; i + 1 < n; ++i) b.indices.insert(b.indices.end(), {base, base + i, base + i + 1});
  };
  // Tinted and darkened by the flash; the flash's white is added after.
  Color k = q.color;
  // With a flash of 0.25 the tinted colour is scaled by 0.75 and the second quad adds 0.25 of
  // white, so the sum moves a quarter of the way to white. Both use the same alpha, which keeps
  // the flash as transparent as the quad.
  emit(e ? e->texture : nullptr, SDL_BLENDMODE_BLEND,
       {ToByte(k.r * (1 - fl)), ToByte(k.g * (1 - fl)), ToByte(k.b * (1 - fl)), ToByte(k.a)});
  if (fl > 0) {
    SDL_Texture* white = e ? Silhouette(q.texture, *e) : nullptr;
    if (!e || white) emit(white, SDL_BLENDMODE_ADD, {ToByte(fl), ToByte(fl), ToByte(fl), ToByte(k.a)});
  }
}

void GpuRenderer::Fill(const DrawCommand& c) {
  // Earlier quads must reach the target first, or they would be drawn over the fill.
  Flush();
  const Color& k = c.quad.color;
  int x0 = std::max(0, static_cast<int>(std::floor(c.clip.xMin())));
  int x1 = std::min(targetW_, static_cast<int>(std::ceil(c.clip.xMax())));
  int y0 = std::max(0, static_cast<int>(std::floor(c.clip.yMin())));
  int y1 = std::min(targetH_, static_cast<int>(std::ceil(c.clip.yMax())));
  SDL_Rect r{x0, targetH_ - y1, x1 - x0, y1 - y0};
  // Replaces what is there, alpha included, instead of blending. Flush sets the blend mode again
  // before untextured geometry, so this one does not leak into later quads.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, ToByte(k.r), ToByte(k.g), ToByte(k.b), ToByte(k.a));
  SDL_RenderFillRect(renderer_, &r);
}

void GpuRenderer::Vignette(const DrawList& list, const DrawCommand& c) {
  Flush();
  const VignetteDraw& v = list.vignettes()[static_cast<std::size_t>(c.vignette)];
  // A grid over the target whose corners carry the weight: smooth enough to match
  // the per-pixel weight closely, the same on every renderer.
  constexpr int kCells = 64;
  Batch& b = *batch_;
  b.texture = nullptr;
  b.blend = SDL_BLENDMODE_BLEND;
  Uint8 r = ToByte(v.color.r), g = ToByte(v.color.g), bl = ToByte(v.color.b);
  // 65 points each way bound 64 cells, giving 4225 vertices. Row j = 0 is the bottom, hence 1 -
  // ny.
  for (int j = 0; j <= kCells; ++j) {
    for (int i = 0; i <= kCells; ++i) {
      float nx = static_cast<float>(i) / kCells, ny = static_cast<float>(j) / kCells;
      Uint8 a = ToByte(Raster::VignetteWeight(nx, ny, v.intensity, v.smoothness, v.center));
      b.vertices.push_back({{nx * targetW_, (1 - ny) * targetH_}, {r, g, bl, a}, {0, 0}});
    }
  }
  for (int j = 0; j < kCells; ++j) {
    for (int i = 0; i < kCells; ++i) {
      // Rows are 65 vertices long, so k + 65 lies directly above k. Cell 0 uses 0, 1, 66 and 0,
      // 66, 65.
      int k = j * (kCells + 1) + i;
      b.indices.insert(b.indices.end(), {k, k + 1, k + kCells + 2, k, k + kCells + 2, k + kCells + 1});
    }
  }
  Flush();
}

bool GpuRenderer::DrawFrame(const DrawList& list) {
  ++frame_;
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_RenderSetViewport(renderer_, nullptr);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  // Clears the whole output, so the area outside the viewport is black before the passes draw.
  SDL_RenderClear(renderer_);
  for (const DrawPass& pass : list.passes()) {
    BeginTarget(pass);
    // Starts null in each pass because BeginTarget removed the clip, so the first command sets its
    // own again.
    const Rect* clip = nullptr;
    for (std::size_t i = pass.first; i < pass.first + pass.count; ++i) {
      const DrawCommand& c = list.commands()[i];
      if (!clip || !(*clip == c.clip)) {
        Flush();
        SetClip(c.clip);
        clip = &c.clip;
      }
      switch (c.kind) {
        case DrawCommand::Kind::Quad: Quad(c); break;
        case DrawCommand::Kind::Clear: Fill(c); break;
        case DrawCommand::Kind::Vignette: Vignette(list, c); break;
      }
    }
    // The batch must be emptied before the next pass switches the target, or its triangles would
    // land there.
    Flush();
  }
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_Rect vp{viewport_.x, viewport_.y, viewport_.width, viewport_.height};
  SDL_RenderSetViewport(renderer_, &vp);
  SDL_RenderSetClipRect(renderer_, nullptr);
  if (frame_ % 60 == 0) Sweep();
  if (presentOnDraw) SDL_RenderPresent(renderer_);
  return true;
}

void GpuRenderer::Sweep() {
  for (auto it = cache_.begin(); it != cache_.end();) {
    // Needed for assets that are never looked up again, since Lookup only notices a dead one when
    // its address is reused.
    if (!it->second->life->alive) {
      it = cache_.erase(it);
    } else {
      ++it;
    }
  }
}

bool GpuRenderer::ReadPixels(Texture2D& out, Texture2D* renderTarget) {
  PixelRect area = viewport_;
  if (renderTarget) {
    auto it = cache_.find(renderTarget);
    if (it == cache_.end() || !it->second->target) return false;
    SDL_SetRenderTarget(renderer_, it->second->texture);
    area = {0, 0, renderTarget->width(), renderTarget->height()};
  }
  int w = area.width, h = area.height;
  std::vector<uint8_t> px(static_cast<std::size_t>(w) * h * 4);
  SDL_Rect r{area.x, area.y, w, h};
  int rc = SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_RGBA32, px.data(), w * 4);
  // Puts the screen target and its viewport back even when the read failed, before the error is
  // handled.
  if (renderTarget) {
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_Rect vp{viewport_.x, viewport_.y, viewport_.width, viewport_.height};
    SDL_RenderSetViewport(renderer_, &vp);
  }
  if (rc != 0) {
    Debug::LogWarning(std::string("cannot read the drawn pixels: ") + SDL_GetError());
    return false;
  }
  out.Resize(w, h);
  std::size_t stride = static_cast<std::size_t>(w) * 4;
  // SDL returns the top row first and the texture wants the bottom row first: with h = 3, row 0
  // goes to row 2.
  for (int y = 0; y < h; ++y)
    std::memcpy(out.pixels().data() + static_cast<std::size_t>(h - 1 - y) * stride, px.data() + y * stride, stride);
  out.Apply();
  return true;
}

}  // namespace engine
