/*
 * Builds content from JSON lists in a temp directory and checks the sprites drawn or the errors
 * reported. The lists are bundles.json and the files in the bundles folder; presets and asset
 * names are shared across all of them, so one list can use or clash with another.
 */
#include "engine/bundles/content_builder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/temp_dir.h"

using namespace engine;

namespace {

void Write(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

class ContentBuilderTest : public ::testing::Test {
 protected:
  ContentBuildResult Build() { return BuildContent(src_.path(), out_.path(), out_ / "Resources"); }
  vesk_test::TempDir src_, out_;
};

TEST_F(ContentBuilderTest, PresetsOfOneListServeTheSpritesOfEveryList) {
  Write(src_ / "bundles.json", R"({"presets": {"dot": {"size": [2, 2], "layers": [{"shape": "rect", "fill": "#f00"}]}},
    "bundles": [{"name": "a.bundle", "assets": [{"kind": "Sprite", "name": "old", "generate": {"size": [2, 2]}}]}]})");
  Write(src_ / "bundles/b.json", R"({"bundles": [{"name": "b.bundle", "assets": [
    {"kind": "Sprite", "name": "red", "generate": {"size": [4, 4], "layers": [{"use": "dot"}]}}]}]})");
  ContentBuildResult r = Build();
  // The first error is read only when the assertion fails, so an empty list does no harm on
  // success.
  ASSERT_TRUE(r.ok) << r.errors[0];

  std::vector<std::string> errors;
  std::vector<ContentSprite> sprites = LoadContentSprites(src_.path(), errors);
  EXPECT_TRUE(errors.empty());
  // "old" from bundles.json comes first, then "red" from b.json.
  ASSERT_EQ(sprites.size(), 2u);
  EXPECT_EQ(sprites[1].list, "b.json");
  EXPECT_EQ(sprites[1].bundle, "b.bundle");
  EXPECT_EQ(sprites[1].name, "red");
  // Pixel (3, 3) lies outside the preset's own 2 by 2 size, so red there shows that it covers the
  // whole 4 by 4 sprite.
  EXPECT_EQ(sprites[1].image->GetPixel(3, 3), (Color{1, 0, 0, 1}));
}

TEST_F(ContentBuilderTest, ANameUsedTwiceForOneKindOrABrokenSpriteFailsTheBuild) {
  // "shared" is both a TextAsset and a Sprite, which is allowed: a name has to be unique only
  // within its kind.
  Write(src_ / "bundles.json", R"({"presets": {"p": {"layers": []}}, "bundles": [{"name": "a.bundle", "assets": [
    {"kind": "Sprite", "name": "icon", "generate": {"size": [2, 2]}},
    {"kind": "TextAsset", "name": "shared", "file": "t.txt"},
    {"kind": "Sprite", "name": "shared", "generate": {"size": [2, 2]}}]}]})");
  Write(src_ / "t.txt", "x");
  Write(src_ / "bundles/b.json", R"({"presets": {"p": {"layers": []}}, "bundles": [{"name": "b.bundle", "assets": [
    {"kind": "Sprite", "name": "icon", "generate": {"size": [2, 2]}},
    {"kind": "Sprite", "name": "bad", "generate": {"size": [2, 2], "layers": [{"shape": "blob"}]}}]}]})");
  ContentBuildResult r = Build();
  EXPECT_FALSE(r.ok);
  // The build goes on after an error and gathers them all: first the repeated preset, then the
  // repeated sprite, then the shape it cannot draw.
  ASSERT_EQ(r.errors.size(), 3u);
  EXPECT_EQ(r.errors[0], "b.json: preset \"p\" is defined twice");
  EXPECT_EQ(r.errors[1], "b.json: b.bundle: Sprite \"icon\" is also in a.bundle");
  EXPECT_EQ(r.errors[2], "sprite bad: layers[0]: unknown shape \"blob\"");
}

}  // namespace
