#include "engine/render/software_renderer.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "engine/render/worker_pool.h"

namespace engine {
namespace {

bool CoversTarget(const Rect& r, const Texture2D& t) {
  return r.x <= 0 && r.y <= 0 && r.xMax() >= t.width() && r.yMax() >= t.height();
}

// The rows a command can touch, [first, last).
void RowsOf(const DrawCommand& c, const Texture2D& t, int& first, int& last) {
  float lo = c.clip.yMin(), hi = c.clip.yMax();
  if (c.kind == DrawCommand::Kind::Quad) {
    float minY = c.quad.corners[0].y, maxY = minY;
    for (const Vector2& p : c.quad.corners) {
      minY = std::min(minY, p.y);
      maxY = std::max(maxY, p.y);
    }
    lo = std::max(lo, minY);
    hi = std::min(hi, maxY);
  }
  first = std::max(0, static_cast<int>(std::floor(lo)));
  last = std::min(t.height(), static_cast<int>(std::ceil(hi)));
}

// Runs one command over rows [r0, r1). Clipping a quad to whole rows leaves the
// pixels it draws in them unchanged.
void Run(const DrawList& list, const DrawCommand& c, Texture2D& t, int r0, int r1) {
  Rect clip = c.clip;
  float y0 = std::max(clip.yMin(), static_cast<float>(r0)), y1 = std::min(clip.yMax(), static_cast<float>(r1));
  if (y1 <= y0) return;
  clip.y = y0;
  clip.height = y1 - y0;
  switch (c.kind) {
    case DrawCommand::Kind::Quad: Raster::DrawQuad(t, c.quad, clip); break;
    case DrawCommand::Kind::Clear:
      if (CoversTarget(c.clip, t)) {
        Raster::ClearRows(t, c.quad.color, r0, r1);
      } else {
        QuadDraw q;
        const Rect& r = c.clip;
        q.corners[0] = {r.xMin(), r.yMin()};
        q.corners[1] = {r.xMin(), r.yMax()};
        q.corners[2] = {r.xMax(), r.yMax()};
        q.corners[3] = {r.xMax(), r.yMin()};
        q.color = c.quad.color;
        Raster::DrawQuad(t, q, clip);
      }
      break;
    case DrawCommand::Kind::Vignette: {
      const VignetteDraw& v = list.vignettes()[static_cast<std::size_t>(c.vignette)];
      Raster::Vignette(t, v.color, v.intensity, v.smoothness, v.center, r0, r1);
      break;
    }
  }
}

}  // namespace

int SoftwareRenderer::DefaultThreads() {
  unsigned n = std::thread::hardware_concurrency();
  return static_cast<int>(std::clamp(n, 1u, 8u));
}

SoftwareRenderer::SoftwareRenderer(int threads) { SetThreads(threads); }
SoftwareRenderer::~SoftwareRenderer() = default;

void SoftwareRenderer::SetThreads(int threads) { threads_ = threads <= 0 ? DefaultThreads() : threads; }

void SoftwareRenderer::Draw(const DrawList& list) {
  // The threads start with the first frame, so engines that never draw have none.
  if (!pool_ || pool_->size() != threads_) pool_ = std::make_unique<WorkerPool>(threads_ - 1);
  for (const DrawPass& p : list.passes()) {
    DrawOnePass(list, p);
    p.target->Apply();
  }
}

void SoftwareRenderer::DrawOnePass(const DrawList& list, const engine::DrawPass& pass) {
  Texture2D& t = *pass.target;
  const DrawCommand* cmds = list.commands().data() + pass.first;
  int H = t.height();
  if (pass.count == 0 || H <= 0 || t.width() <= 0) return;
  // A pass that samples its own target must run in command order over all rows.
  bool selfRead = false;
  for (std::size_t i = 0; i < pass.count && !selfRead; ++i) selfRead = cmds[i].quad.texture == &t;
  int bandRows = H;
  // Several bands per thread, taken as threads come free, so a thread that the
  // machine holds up delays little.
  if (!selfRead && pool_->size() > 1) bandRows = std::max(8, (H + pool_->size() * 8 - 1) / (pool_->size() * 8));
  int bands = (H + bandRows - 1) / bandRows;
  if (static_cast<int>(bins_.size()) < bands) bins_.resize(static_cast<std::size_t>(bands));
  for (int b = 0; b < bands; ++b) bins_[static_cast<std::size_t>(b)].clear();
  for (std::size_t i = 0; i < pass.count; ++i) {
    int first, last;
    RowsOf(cmds[i], t, first, last);
    if (first >= last) continue;
    for (int b = first / bandRows; b <= (last - 1) / bandRows; ++b) bins_[static_cast<std::size_t>(b)].push_back(static_cast<uint32_t>(i));
  }
  pool_->Run(bands, [&](int b) {
    int r0 = b * bandRows, r1 = std::min(H, r0 + bandRows);
    for (uint32_t i : bins_[static_cast<std::size_t>(b)]) Run(list, cmds[i], t, r0, r1);
  });
}

}  // namespace engine
