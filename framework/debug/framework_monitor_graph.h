#pragma once
// The debug overlay's frame-rate graph: the rate and its running average drawn as
// two lines on a texture, redrawn every frame while the graph is active.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/core/math.h"
#include "engine/ui/image.h"
#include "framework/core/component.h"

namespace framework {

class FrameworkMonitorGraph : public WorkBehaviour {
 public:
  struct FpsInfo {
    float fps = 0;
    float avgFps = 0;
  };
  using Rgba = std::array<uint8_t, 4>;

  int32_t thickness = 5;
  float widthSeconds = 2;
  float heightMeters = 1;
  Rgba bgColor{255, 255, 255, 255};
  Rgba fpsColor{255, 0, 0, 255};
  Rgba avgColor{0, 255, 0, 255};
  Rgba guidesColor{255, 255, 255, 255};
  float timeTravel = 0;
  std::vector<Rgba> m_PixelsBg;
  std::vector<Rgba> m_Pixels;
  std::unique_ptr<engine::Texture2D> m_Texture;
  int32_t m_WidthPixels = 0;
  int32_t m_HeightPixels = 0;
  std::vector<FpsInfo> fpsInfos;

  void Init(engine::RawImage* rawImage);
  void Update();
  engine::Vector2 PlotSpace(int cursor, int sample, float value) const;
  void DrawLine(engine::Vector2 from, engine::Vector2 to, Rgba color);

 private:
  float Step() const;
  void Put(std::vector<Rgba>& buffer, int64_t index, Rgba color) const;
};

}  // namespace framework
