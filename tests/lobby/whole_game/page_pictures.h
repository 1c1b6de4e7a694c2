#pragma once
// Pictures of pages drawn in software, and what a person would see missing on
// them: a page that draws nothing, a picture of a few flat colours, a label left
// empty, a text key without a row, a label that is set but not drawn.
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/core/game_object.h"
#include "engine/render/display.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/core/ui_behaviour.h"
#include "ui/base/ui_base_ref.h"

namespace vesk_test {

// $VESK_SCREENSHOT_DIR, else the build folder's "screenshots", else `fallback`.
inline std::filesystem::path PictureFolder(const std::filesystem::path& fallback) {
  if (const char* dir = std::getenv("VESK_SCREENSHOT_DIR"); dir && *dir) return dir;
  if (const char* bin = std::getenv("VESK_BINARY_DIR"); bin && *bin) return std::filesystem::path(bin) / "screenshots";
  return fallback / "screenshots";
}

// A copy of a drawn frame: RGBA rows from the bottom.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  static Picture Of(const engine::Texture2D& t) { return {t.width(), t.height(), t.pixels()}; }
};

// Screen pixels, y up as the screen texture's rows, half-open.
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
};

inline PixelRect WholePicture(const Picture& picture) { return {0, 0, picture.width, picture.height}; }

// The rectangle's screen pixels, cut to the picture.
inline PixelRect ScreenRectOf(const engine::RectTransform* rt, const Picture& picture) {
  const std::array<engine::Vector3, 4> corners = rt->GetWorldCorners();
  const engine::Canvas* canvas = rt->gameObject()->GetComponentInParent<engine::Canvas>();
  const engine::Camera* cam = canvas ? canvas->EventCamera() : nullptr;
  const engine::Vector2 a = engine::RectTransformUtility::WorldToScreenPoint(cam, corners[0]);
  const engine::Vector2 b = engine::RectTransformUtility::WorldToScreenPoint(cam, corners[2]);
  auto clamp = [](float v, int hi) { return std::max(0, std::min(hi, static_cast<int>(v))); };
  return {clamp(std::min(a.x, b.x), picture.width), clamp(std::min(a.y, b.y), picture.height),
          clamp(std::max(a.x, b.x) + 1, picture.width), clamp(std::max(a.y, b.y) + 1, picture.height)};
}

inline uint32_t PixelAt(const Picture& picture, int x, int y) {
  const auto& px = picture.pixels;
  const std::size_t i = (static_cast<std::size_t>(y) * picture.width + x) * 4;
  return px[i] | px[i + 1] << 8 | px[i + 2] << 16;
}

// Distinct colours seen on a grid of every `step`-th pixel.
inline std::size_t Colours(const Picture& picture, PixelRect r, int step = 3) {
  std::set<uint32_t> seen;
  for (int y = r.y0; y < r.y1; y += step) {
    for (int x = r.x0; x < r.x1; x += step) seen.insert(PixelAt(picture, x, y));
  }
  return seen.size();
}

// The share of grid pixels that differ between two pictures of one size.
inline double ChangedShare(const Picture& a, const Picture& b, int step = 3) {
  std::size_t seen = 0, changed = 0;
  for (int y = 0; y < a.height; y += step) {
    for (int x = 0; x < a.width; x += step) {
      ++seen;
      if (PixelAt(a, x, y) != PixelAt(b, x, y)) ++changed;
    }
  }
  return seen ? static_cast<double>(changed) / seen : 0;
}

// What a picture shows of one page.
struct PageLook {
  bool written = false;          // the PNG was written
  std::size_t colours = 0;       // over the whole picture
  double changed = 0;            // share of the picture the page changes
  std::vector<std::string> drawn;           // non-empty labels with glyphs on the picture
  std::vector<std::string> missingKeys;     // labels showing a key without a text row
  std::vector<std::string> emptyTranslated; // translated labels left empty
  std::vector<std::string> undrawn;         // non-empty labels that leave their rectangle flat
};

inline bool Visible(const engine::Graphic* g) { return g->isActiveAndEnabled() && g->color().a > 0.01f; }

// Draws the frame with the page and without it (scaled to nothing for one drawing),
// writes the first to `file`, and reads the page's labels off the picture.
inline PageLook LookAt(framework::UIBehaviour* page, const std::filesystem::path& file) {
  PageLook look;
  engine::Display& display = engine::Display::Get();
  const engine::RenderBackend backend = display.backend();
  display.SetBackend(engine::RenderBackend::Software);
  std::filesystem::create_directories(file.parent_path());
  look.written = display.SaveScreenshot(file.string());
  const Picture with = Picture::Of(display.screen());
  engine::Transform* root = page->transform();
  const engine::Vector3 scale = root->localScale();
  root->SetLocalScale({0, 0, 0});
  display.RenderNow();
  const Picture without = Picture::Of(display.screen());
  root->SetLocalScale(scale);
  display.SetBackend(backend);

  look.colours = Colours(with, WholePicture(with));
  look.changed = ChangedShare(with, without);
  for (engine::Text* label : page->gameObject()->GetComponentsInChildren<engine::Text>()) {
    if (!Visible(label)) continue;
    const std::string& text = label->text();
    const std::string name = label->gameObject()->name() + " \"" + text + "\"";
    if (text.find("Language Error") != std::string::npos) look.missingKeys.push_back(name);
    if (text.empty()) continue;
    auto* rt = dynamic_cast<engine::RectTransform*>(label->transform());
    const PixelRect r = rt ? ScreenRectOf(rt, with) : PixelRect{};
    if (r.empty()) continue;  // outside the screen (a scrolled-away row)
    if (Colours(with, r, 1) >= 2) {
      look.drawn.push_back(text);
    } else {
      look.undrawn.push_back(name);
    }
  }
  if (auto* ref = dynamic_cast<ui::UIBaseRef*>(page)) {
    for (const auto& entry : ref->textStructsList) {
      engine::Text* label = entry.text.Get();
      if (label && Visible(label) && label->text().empty()) look.emptyTranslated.push_back(entry.keyStr);
    }
  }
  return look;
}

}  // namespace vesk_test
