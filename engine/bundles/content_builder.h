#pragma once
// The content build: reads a content folder's "bundles.json" and writes the bundles,
// the manifest bundle "StreamingAssets" (asset "AssetBundleManifest"), the address book
// "config/abconfig.bundle" (text asset "assetsbundle"), "bundlelist.json" with MD5
// hashes and sizes, and copies the folder "resources/" into the built-in resources.
//
// bundles.json, then every bundles/*.json in name order (each the same form):
//   {"presets": {...},
//    "bundles": [{"name": "ui/loading.bundle", "deps": ["common/atlas.bundle"], "scenes": false,
//                 "assets": [{"kind": "Template", "name": "X", "file": "templates/X.json"},
//                            {"kind": "Sprite", "name": "bg", "generate": {"shape": "rect",
//                             "size": [64, 64], "color": [1, 0, 0, 1]}, "atlas": "common"},
//                            {"kind": "AudioClip", "name": "click", "generate": {"tone": 440, "seconds": 0.1}},
//                            {"kind": "SpriteAtlas", "name": "common"}, ...]}]}
// A sprite with "atlas" is packed into that atlas; the address book lists it under its
// own bundle with the atlas's index. Assets are found by kind and name alone, so a name
// used twice for one kind (in any two lists) is an error; so is a preset named twice.
// A sprite's "border" [left, bottom, right, top] (pixels) nine-slices it.
//
// Generated sprites ("generate"):
//   {"size": [w, h], "shape": "rect" | "circle" | "frame", "color": C, "border": px}
//     one colour, hard edges (the first form, kept as it was).
//   {"size": [w, h], "layers": [L, ...]}
//     layers drawn in order, each over the ones before, antialiased; the same pixels
//     on every run. Coordinates are pixels of the sprite, origin at the top left, y down.
// A colour C is [r, g, b] or [r, g, b, a] in 0..1, "#rgb", "#rgba", "#rrggbb",
// "#rrggbbaa", or "none".
// Every layer takes "rect": [x, y, w, h] (default the whole space it is drawn in),
// "inset": px (shrinks the rect on every side), "opacity": 0..1 and
// "mode": "erase" (takes its coverage out of what is drawn before instead).
//   Shape  {"shape": S, "fill": C (white), "gradient": C (the colour at the bottom; "fill"
//           is the top), "outline": C, "outlineWidth": px (2; drawn inside the edge),
//           "rotate": degrees clockwise about the rect's centre}
//     S fitted to the rect: "rect"; "roundrect" ("radius": px, a quarter of the smaller
//     side); "circle"/"ellipse" ("sweep": degrees, a pie round the top, on the inscribed
//     circle); "ring" ("thickness": px, a fifth of the smaller side; "sweep": an arc
//     round the top with round ends, on the inscribed circle);
//     "triangle" (pointing up); "diamond"; "hexagon" (flat top); "star" ("points": 5,
//     "inner": 0.45 of the outer radius); "arrow" and "chevron" (pointing right; chevron
//     "thickness": px); "cross" (a plus; "thickness": px, a third); "heart"; "drop"
//     (point up); "bolt"; "polygon" ("points": [[x, y], ...] in 0..1 of the rect);
//     silhouettes for units, facing the viewer: "humanoid", "brute" (horned, heavy),
//     "slime", "ghost", "winged".
//   Text   {"text": "A", "fontSize": px (0.6 of the rect's height), "fill": C, "outline": C,
//           "outlineWidth": px (2), "bold": true, "align": "center" | "left" | "right"}
//     drawn with the label font (CJK included), its inked box centred in the rect
//     (vertically always) and shrunk to fit the rect; text is not rotated.
//   Group  {"use": "preset"} or {"layers": [...], "size": [w, h]}
//     the preset's (or the inline) layers, whose space is "size" (default the rect's
//     size), scaled into the rect; "tint": C multiplies their colours; "rotate" turns
//     the group. Presets are the "presets" objects of the bundle lists, shared by all
//     lists: {"name": {"size": [w, h], "layers": [...]}}.
//   Effect {"effect": "outline", "fill": C (black), "width": px (2), "only": false}
//           {"effect": "shadow", "fill": C (#00000080), "offset": [dx, dy] ([0, 2]), "width": px (0)}
//     on what the group (or the sprite) has drawn so far: an outline grown round its
//     edge and put behind it ("only": the outline alone), or a shadow behind it.
// A wrong shape, colour, preset or value is an error naming the sprite and the layer.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/assets.h"

namespace engine {

struct ContentBuildResult {
  bool ok = false;
  std::vector<std::string> errors;
  std::vector<std::string> written;  // bundle names, in order
};

ContentBuildResult BuildContent(const std::string& sourceFolder, const std::string& streamingFolder,
                                const std::string& resourcesFolder);

struct ContentSprite {
  std::string list;    // the bundle list file
  std::string bundle;  // the bundle that lists it
  std::string name;
  std::shared_ptr<Texture2D> image;
  Vector4 border{0, 0, 0, 0};
};

// Every sprite and texture of a content folder's bundle lists, drawn or read, in the
// order of the lists; problems go to `errors`.
std::vector<ContentSprite> LoadContentSprites(const std::string& sourceFolder, std::vector<std::string>& errors);

}  // namespace engine
