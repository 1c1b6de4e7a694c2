/*
 * Lays out the chosen sprites in a grid and writes it as a PNG. A first pass over the sprites
 * fixes the place of each header and cell, which also gives the sheet's height before the canvas
 * is made. The backgrounds and labels are then drawn as one list of JSON layers, and the sprites
 * are copied on top. cells and sprites run in parallel, so index i must mean the same sprite in
 * both.
 */
#include "contact_sheet.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/assets/asset_codecs.h"
#include "engine/bundles/content_builder.h"
#include "engine/bundles/sprite_generator.h"
#include "engine/device/file_replace.h"

namespace content_build {
namespace {

using nlohmann::json;

constexpr int kColumns = 12;
constexpr int kCellW = 124, kCellH = 136, kImage = 96, kMargin = 16, kHeaderH = 30;

// Small sprites are shown larger (whole steps, so pixels stay sharp), large ones shrunk.
float ScaleFor(const engine::Texture2D& t) {
  int side = std::max(t.width(), t.height());
  // A side of 200 gives 96 / 200 = 0.48. Below 32 the whole division sets the step: 10 gives 3, 20
  // gives 1, and 5 would give 6 but stops at 4.
  if (side > kImage) return static_cast<float>(kImage) / side;
  if (side < 32) return static_cast<float>(std::min(4, 32 / side));
  return 1;
}

json Label(const std::string& text, int x, int y, int w, int h, int size, const char* color, const char* align) {
  return {{"text", text},  {"rect", {x, y, w, h}}, {"fontSize", size},
          {"fill", color}, {"bold", false},        {"align", align}};
}

}  // namespace

bool WriteContactSheet(const std::string& sourceFolder, const std::string& pngPath, const std::string& filter,
                       std::vector<std::string>& errors) {
  std::vector<engine::ContentSprite> all = engine::LoadContentSprites(sourceFolder, errors);
  // Anything already in errors stops the work here too, so callers pass an empty list.
  if (!errors.empty()) return false;
  std::vector<engine::ContentSprite> sprites;
  for (auto& s : all) {
    if (filter.empty() || s.list.find(filter) != std::string::npos || s.bundle.find(filter) != std::string::npos ||
        s.name.find(filter) != std::string::npos)
      sprites.push_back(std::move(s));
  }
  if (sprites.empty()) {
    errors.push_back("no sprite to show");
    return false;
  }
  // Places: a header for each bundle, then its cells in rows.
  struct Place {
    int x, y;
  };
  std::vector<Place> cells;
  std::vector<std::pair<std::string, int>> headers;
  int y = kMargin, col = 0;
  std::string current;
  for (const auto& s : sprites) {
    std::string section = s.list + "  ·  " + s.bundle;
    // Compared with the previous sprite only, so a section's sprites must come one after another
    // or its header is repeated.
    if (section != current) {
      // Closes a part-filled row; a full row has already moved y on and set col back to 0.
      if (col > 0) y += kCellH;
      col = 0;
      headers.emplace_back(section, y);
      y += kHeaderH;
      current = section;
    }
    cells.push_back({kMargin + col * kCellW, y});
    if (++col == kColumns) {
      col = 0;
      y += kCellH;
    }
  }
  if (col > 0) y += kCellH;
  // One section of 13 sprites has its header at 16 and rows at 46 and 182, so y ends at 318 and
  // the height is 334.
  int width = kMargin * 2 + kColumns * kCellW, height = y + kMargin;

  engine::SpriteCanvas sheet(width, height);
  engine::SpritePresets none;
  json layers = json::array();
  layers.push_back({{"shape", "rect"}, {"fill", "#15171c"}});
  for (const auto& [text, hy] : headers)
    layers.push_back(Label(text, kMargin, hy + 4, width - 2 * kMargin, 20, 15, "#8fb3d9", "left"));
  for (std::size_t i = 0; i < sprites.size(); ++i) {
    const auto& s = sprites[i];
    Place p = cells[i];
    layers.push_back(
        {{"shape", "roundrect"}, {"rect", {p.x + 2, p.y, kCellW - 4, kImage + 8}}, {"radius", 6}, {"fill", "#23262e"}});
    std::string info = std::to_string(s.image->width()) + "×" + std::to_string(s.image->height());
    if (s.border != engine::Vector4(0, 0, 0, 0)) info += "  sliced";
    layers.push_back(Label(s.name, p.x + 2, p.y + kImage + 10, kCellW - 4, 14, 12, "#e8e8e8", "center"));
    layers.push_back(Label(info, p.x + 2, p.y + kImage + 25, kCellW - 4, 11, 10, "#8a8f99", "center"));
  }
  // Must come before the copying below, or the cell backgrounds would cover the sprites.
  sheet.Draw(layers, none, errors);
  for (std::size_t i = 0; i < sprites.size(); ++i) {
    const auto& t = *sprites[i].image;
    float k = ScaleFor(t);
    // A very thin sprite can round to nothing: 500 by 2 is scaled by 0.192, which makes its height
    // 0 without this minimum.
    int w = std::max(1, static_cast<int>(std::lround(t.width() * k)));
    int h = std::max(1, static_cast<int>(std::lround(t.height() * k)));
    sheet.Blit(t, cells[i].x + (kCellW - w) / 2, cells[i].y + 4 + (kImage - h) / 2, k);
  }
  std::string png = engine::EncodePng(*sheet.ToTexture());
  std::error_code ec;
  std::filesystem::path parent = std::filesystem::path(pngPath).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  // An empty string from ReplaceFile means success.
  std::string err = png.empty() ? std::string("cannot encode the sheet") : engine::ReplaceFile(pngPath, png);
  if (!err.empty()) errors.push_back(pngPath + ": " + err);
  // Errors from drawing count as well, so the result can be false although the PNG was written.
  return errors.empty();
}

}  // namespace content_build
