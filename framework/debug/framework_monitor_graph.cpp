/*
 * Draws the frame-rate graph in a CPU pixel buffer and uploads it to a texture. Init sizes the
 * buffers and paints a background with two guide lines; until it has run, Update returns at once.
 * Each Update, driven by the update system, starts from a copy of that background, draws the
 * visible window of fpsInfos as line segments and copies the result into the texture.
 */
#include "framework/debug/framework_monitor_graph.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/time.h"
#include "framework/core/systems.h"

namespace framework {

VESK_REGISTER_TYPE(FrameworkMonitorGraph, WorkBehaviour);

class FrameworkMonitorGraphUpdateSystem : public UpdateSystem<FrameworkMonitorGraph> {
 public:
  void Update(FrameworkMonitorGraph* self) override { self->Update(); }
};
KERNEL_SYSTEM(FrameworkMonitorGraphUpdateSystem);

namespace {
constexpr std::size_t kMaxSamples = 1000;
}

// The 0.02 fallback keeps the divisions by the step in Update finite.
float FrameworkMonitorGraph::Step() const {
  float step = engine::Time::fixedDeltaTime();
  return step > 0 ? step : 0.02f;
}

// Clamping the index turns an out-of-range write into a repaint of the first or last pixel.
void FrameworkMonitorGraph::Put(std::vector<Rgba>& buffer, int64_t index, Rgba color) const {
  if (buffer.empty()) return;
  index = std::clamp<int64_t>(index, 0, static_cast<int64_t>(buffer.size()) - 1);
  buffer[static_cast<std::size_t>(index)] = color;
}

void FrameworkMonitorGraph::Init(engine::RawImage* rawImage) {
  m_WidthPixels = std::max(1, engine::Screen::width());
  m_HeightPixels = 450;
  m_Texture = std::make_unique<engine::Texture2D>(m_WidthPixels, m_HeightPixels);
  // The image gets a raw pointer; the graph keeps ownership of the texture.
  if (rawImage) rawImage->SetTexture(m_Texture.get());
  const std::size_t size = static_cast<std::size_t>(m_WidthPixels) * m_HeightPixels;
  // The alpha has to be set before the two fills below copy bgColor.
  bgColor[3] = 64;
  m_PixelsBg.assign(size, bgColor);
  m_Pixels.assign(size, bgColor);
  for (float row : {25.0f, static_cast<float>(m_HeightPixels) - 25}) {
    const auto y = static_cast<int64_t>(std::nearbyint(row));
    for (int64_t x = 0; x < m_WidthPixels; ++x) {
      for (int j = 0; j < thickness; ++j) Put(m_PixelsBg, x + m_WidthPixels * (y + j), guidesColor);
    }
  }
  fpsInfos.clear();
  avgColor[3] = 64;
}

// The cursor sample lands at x = 0, and widthSeconds of samples span the full width. Vertically
// one fps is three pixels, so 30 and 60 fps lie 90 rows apart unless clamped.
engine::Vector2 FrameworkMonitorGraph::PlotSpace(int cursor, int sample, float value) const {
  float x = Step() * static_cast<float>(sample - cursor) / widthSeconds * static_cast<float>(m_WidthPixels);
  float y = (heightMeters * 0.5f + value) * 3;
  if (!(y >= 0)) y = 0;  // NaN too
  if (y >= static_cast<float>(m_HeightPixels)) y = static_cast<float>(m_HeightPixels - 1);
  return {x, y};
}

void FrameworkMonitorGraph::DrawLine(engine::Vector2 from, engine::Vector2 to, Rgba color) {
  const float dx = to.x - from.x, dy = to.y - from.y;
  // Stepping along the longer axis leaves no gaps in steep lines.
  const bool xMajor = std::fabs(dx) > std::fabs(dy);
  const float fromMajor = xMajor ? from.x : from.y, toMajor = xMajor ? to.x : to.y;
  const float fromMinor = xMajor ? from.y : from.x, dMinor = xMajor ? dy : dx, dMajor = xMajor ? dx : dy;
  if (!std::isfinite(fromMajor) || !std::isfinite(toMajor) || !std::isfinite(fromMinor)) return;
  // Far-off coordinates are clamped to the buffer anyway; bounding them keeps the loop short.
  const float limit = static_cast<float>(std::max(m_WidthPixels, m_HeightPixels)) + 1;
  const auto start = static_cast<int64_t>(std::clamp(fromMajor, -limit, limit));
  const auto end = static_cast<int64_t>(std::clamp(toMajor, -limit, limit));
  // Also rules out a zero dMajor in the division below.
  if (start == end) return;
  const int64_t dir = end > start ? 1 : -1;
  const int64_t w = m_WidthPixels;
  for (int64_t p = start; p != end; p += dir) {
    float m = fromMinor + dMinor * (static_cast<float>(p) - fromMajor) / dMajor;
    if (!std::isfinite(m)) continue;
    const auto minor = static_cast<int64_t>(std::nearbyint(std::clamp(m, -limit, limit)));
    for (int i = 0; i < thickness; ++i) {
      Put(m_Pixels, xMajor ? p + w * (minor + i) : minor + p * w + i, color);
    }
  }
}

void FrameworkMonitorGraph::Update() {
  if (m_PixelsBg.empty()) return;
  m_Pixels = m_PixelsBg;
  const float step = Step();
  const auto n = static_cast<int64_t>(std::floor(widthSeconds / step));
  const auto back = static_cast<int64_t>(std::floor(timeTravel / step));
  const auto count = static_cast<int64_t>(fpsInfos.size());
  // With count 600, n 500 and back 50, first is 50 and the last segment joins samples 548 and 549.
  const int64_t first = std::max<int64_t>(0, count - n - back);
  for (int64_t c = first; c < count - 1 - back; ++c) {
    const auto f = static_cast<int>(first), s = static_cast<int>(c);
    const FpsInfo& a = fpsInfos[static_cast<std::size_t>(c)];
    const FpsInfo& b = fpsInfos[static_cast<std::size_t>(c + 1)];
    DrawLine(PlotSpace(f, s, a.avgFps), PlotSpace(f, s + 1, b.avgFps), avgColor);
    // Drawn after the average, so it wins where the two lines cross.
    DrawLine(PlotSpace(f, s, a.fps), PlotSpace(f, s + 1, b.fps), fpsColor);
  }
  if (m_Texture) {
    std::memcpy(m_Texture->pixels().data(), m_Pixels.data(),
                std::min(m_Texture->pixels().size(), m_Pixels.size() * sizeof(Rgba)));
    m_Texture->Apply();
  }
  // Past 1000 samples the history is dropped and the plot starts again from the left edge.
  if (fpsInfos.size() > kMaxSamples) fpsInfos.clear();
}

}  // namespace framework
