/*
 * Writes bundles into a temp directory, loads them back and checks the assets, their links to each
 * other and what happens when a bundle is unloaded or a file is damaged. MakeBundle supplies one
 * good bundle with five kinds of asset, whose template and material refer to other assets in it.
 * Further tests cover references between two bundles, loading in the background and the built-in
 * resources folder. Loaded bundles are shared static state, so each test ends by unloading them.
 */
#include "engine/bundles/asset_bundle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/assets/asset_codecs.h"
#include "engine/bundles/bundle_writer.h"
#include "engine/core/script.h"
#include "engine/core/transform.h"
#include "engine/resources/resources.h"
#include "engine/templates/serialized_field.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"

using namespace engine;

namespace bundle_test {
// A script with one reference to a sprite and one to a sound, there to show whether templates
// resolve both.
struct Icon : Script {
  Ref<Sprite> sprite;
  Ref<AudioClip> click;
};
// Templates find the script by the type name "Icon" and its members by the field names given here,
// so the JSON below has to use the same words.
VESK_REGISTER_TYPE_WITH(Icon, Script, [](auto& b) {
  SerializeField(b, "sprite", &Icon::sprite);
  SerializeField(b, "click", &Icon::click);
});
}  // namespace bundle_test

namespace {

void Write(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // when Write returns.
  std::ofstream(path, std::ios::binary) << bytes;
}

class AssetBundleTest : public vesk_test::EngineTest {
 protected:
  void TearDown() override {
    // Bundles go before the engine does. One left loaded would also break the test that expects
    // the list of loaded bundles to be empty.
    AssetBundle::UnloadAllAssetBundles(true);
    EngineTest::TearDown();
  }
  // Writes the sample bundle and answers its path. Calling it again in one test overwrites the
  // same file.
  std::string MakeBundle() {
    Texture2D tex(2, 3);
    // One red pixel in the top or bottom row of an uneven 2 by 3 image shows up any swap of rows
    // or of width and height.
    tex.SetPixel(1, 0, Color{1, 0, 0, 1});
    AudioClip clip;
    clip.frequency = 8000;
    clip.samples = {0, 1000, -1000, 0};
    BundleWriter w;
    w.SetName("things.bundle");
    w.AddAsset("Sprite", "dot", "dot.png", EncodePng(tex), {{"pivot", {0, 1}}, {"pixelsPerUnit", 50}});
    w.AddAsset("AudioClip", "click", "click.wav", EncodeWav(clip));
    w.AddAsset("TextAsset", "words", "words.txt", "你好");
    // The material names its texture by the file name "dot.png", while the template below asks for
    // the sprite by its asset name "dot".
    w.AddAsset("Material", "glow", "glow.json", R"({"shader": "Sprites/Glow", "floats": {"_Frame": 2},
                "colors": {"_Color": [1, 0, 0, 1]}, "textures": {"_Main": "dot.png"}})");
    w.AddAsset("Template", "Badge", "Badge.json", R"({"name": "Badge", "components": [{"type": "Icon", "fields": {
                "sprite": {"asset": "Sprite", "name": "dot"}, "click": {"asset": "AudioClip", "name": "click"}}}]})");
    std::string path = dir_ / "things.bundle";
    // An ASSERT cannot be used here because it returns without a value, and this method returns a
    // string.
    EXPECT_TRUE(w.Write(path));
    return path;
  }
  vesk_test::TempDir dir_;
};

TEST_F(AssetBundleTest, AssetsByKindAndNameAndTheirLifeWithTheBundle) {
  AssetBundle* b = AssetBundle::LoadFromFile(MakeBundle());
  ASSERT_TRUE(b);
  EXPECT_FALSE(b->isStreamedSceneAssetBundle());
  EXPECT_TRUE(b->Contains("dot"));
  EXPECT_EQ(b->GetAllAssetNames().size(), 5u);

  Ref<Sprite> dot = b->LoadAsset<Sprite>("dot");
  ASSERT_TRUE(dot);
  EXPECT_EQ(dot->rect.width, 2);
  EXPECT_EQ(dot->rect.height, 3);
  EXPECT_EQ(dot->pivot, Vector2(0, 1));
  EXPECT_EQ(dot->pixelsPerUnit, 50);
  EXPECT_EQ(dot->texture->GetPixel(1, 0).r, 1.0f);  // rows keep their order through PNG
  EXPECT_EQ(dot->texture->GetPixel(1, 2).r, 0.0f);
  EXPECT_EQ(b->LoadAsset<Sprite>("dot"), dot.Get());  // decoded once
  EXPECT_EQ(b->LoadAsset<Texture2D>("dot"), nullptr);  // other kind

  Ref<AudioClip> click = b->LoadAsset<AudioClip>("click");
  ASSERT_TRUE(click);
  EXPECT_EQ(click->frequency, 8000);
  EXPECT_EQ(click->samples, (std::vector<int16_t>{0, 1000, -1000, 0}));
  EXPECT_EQ(b->LoadAsset<TextAsset>("words")->text(), "你好");
  Material* glow = b->LoadAsset<Material>("glow");
  ASSERT_TRUE(glow);
  EXPECT_EQ(glow->shader, "Sprites/Glow");
  EXPECT_EQ(glow->floats["_Frame"], 2);
  // A width of 2 shows that the name "dot.png" led to the sprite's image.
  EXPECT_EQ(glow->textures["_Main"]->width(), 2);

  // A template's asset references come from its bundle.
  Template* badge = b->LoadAsset<Template>("Badge");
  ASSERT_TRUE(badge);
  GameObject* g = Instantiate(*badge);
  EXPECT_EQ(g->GetComponent<bundle_test::Icon>()->sprite.Get(), dot.Get());
  EXPECT_EQ(g->GetComponent<bundle_test::Icon>()->click.Get(), click.Get());

  // Refs are taken before the unload because they can tell afterwards that their object is gone;
  // the raw pointers b and badge cannot.
  Ref<AssetBundle> ref(b);
  Ref<Template> tpl(badge);
  b->Unload(true);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(dot);
  EXPECT_FALSE(tpl);
  // The instance outlives the bundle, but its reference to the unloaded sprite now reads as empty.
  EXPECT_FALSE(g->GetComponent<bundle_test::Icon>()->sprite);
}

// A template names an atlas-packed sprite by the sprite's own name.
TEST_F(AssetBundleTest, TemplatesReachSpritesPackedInAnAtlas) {
  BundleWriter atlas;
  atlas.SetName("atlas.bundle");
  // A 4 by 4 image in which "ring" takes a 2 by 2 area. The bundle has no Sprite asset of that
  // name, only the atlas entry.
  atlas.AddAsset("SpriteAtlas", "pack", "pack.png", EncodePng(Texture2D(4, 4)),
                 {{"sprites", {{{"name", "ring"}, {"rect", {0, 0, 2, 2}}}}}});
  ASSERT_TRUE(atlas.Write(dir_ / "atlas.bundle"));
  BundleWriter ui;
  ui.SetName("ui.bundle");
  ui.AddAsset("Template", "Badge", "Badge.json", R"({"name": "Badge", "components": [{"type": "Icon", "fields": {
                "sprite": {"asset": "Sprite", "name": "ring"}}}]})");
  ASSERT_TRUE(ui.Write(dir_ / "ui.bundle"));
  // Both bundles are loaded before the template is instantiated, so that the sprite can be found
  // in the other bundle.
  AssetBundle* packs = AssetBundle::LoadFromFile(dir_ / "atlas.bundle");
  AssetBundle* pages = AssetBundle::LoadFromFile(dir_ / "ui.bundle");
  ASSERT_TRUE(packs && pages);
  GameObject* g = Instantiate(*pages->LoadAsset<Template>("Badge"));
  Sprite* ring = g->GetComponent<bundle_test::Icon>()->sprite.Get();
  ASSERT_NE(ring, nullptr);
  // The template gets the atlas's own sprite object, not a second copy of it.
  EXPECT_EQ(ring, packs->LoadAsset<SpriteAtlas>("pack")->GetSprite("ring"));
  EXPECT_EQ(ring->rect.width, 2);
}

TEST_F(AssetBundleTest, MissingOrBrokenFilesAreErrors) {
  EXPECT_EQ(AssetBundle::LoadFromFile(dir_ / "none.bundle"), nullptr);
  // Begins with the zip signature but has nothing valid after it.
  Write(dir_ / "junk.bundle", "PK\x03\x04 but not really");
  EXPECT_EQ(AssetBundle::LoadFromFile(dir_ / "junk.bundle"), nullptr);
  std::string path = MakeBundle();
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(path, bytes));
  // The first half of a good bundle, as an interrupted copy would leave it.
  Write(dir_ / "cut.bundle", bytes.substr(0, bytes.size() / 2));
  EXPECT_EQ(AssetBundle::LoadFromFile(dir_ / "cut.bundle"), nullptr);
  // One error each for the missing, the junk and the cut file. None of them may stay in the list
  // of loaded bundles.
  EXPECT_GE(log_.Count(LogType::Error), 3);
  EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());

  // A damaged asset inside a good bundle is null with an error.
  BundleWriter bad;
  // The writer takes the bytes as they are, so the bundle itself still writes and opens; only
  // loading this asset fails.
  bad.AddAsset("Sprite", "broken", "broken.png", "not a png");
  ASSERT_TRUE(bad.Write(dir_ / "bad.bundle"));
  AssetBundle* b = AssetBundle::LoadFromFile(dir_ / "bad.bundle");
  ASSERT_TRUE(b);
  EXPECT_EQ(b->LoadAsset<Sprite>("broken"), nullptr);
  EXPECT_TRUE(log_.Contains("broken"));
}

TEST_F(AssetBundleTest, BuiltInResourcesByPathWithoutExtension) {
  Write(dir_ / "Resources/ProjectSetting.json", R"({"LocalBundle": true})");
  Write(dir_ / "Resources/Template/BundleLoad.json", R"({"name": "BundleLoad", "children": [{"name": "speed"}]})");
  // The length is passed because the first byte is zero and would otherwise end the string at
  // once.
  Write(dir_ / "Resources/tabtoyData.bytes", std::string("\0\1\2", 3));
  // Lies one level above the resources root, where the name "../secret" would lead.
  Write(dir_ / "secret.txt", "outside");
  Resources::SetRoot(dir_ / "Resources");
  EXPECT_EQ(Resources::LoadTextAsset("ProjectSetting")->text(), R"({"LocalBundle": true})");
  EXPECT_EQ(Resources::LoadBytes("tabtoyData")->size(), 3u);
  Template* t = Resources::Load<Template>("Template/BundleLoad");
  ASSERT_TRUE(t);
  EXPECT_EQ(Instantiate(*t)->transform()->childCount(), 1u);
  // The file exists but holds text, so asking for it as a sprite gives null, just as a missing
  // name does.
  EXPECT_EQ(Resources::Load<Sprite>("ProjectSetting"), nullptr);
  EXPECT_EQ(Resources::Load<TextAsset>("missing"), nullptr);
  // Names never leave the folder.
  EXPECT_FALSE(Resources::LoadBytes("../secret"));
  EXPECT_FALSE(Resources::LoadBytes("/etc/passwd"));
  Resources::SetRoot("");  // back to the folder beside the program
}

TEST_F(AssetBundleTest, AsyncLoadEndsWithTheBundleOrNull) {
  std::string path = MakeBundle();
  auto ok = LoadAssetBundleAsync(path);
  // Both loads are under way before the wait, which steps no engine frames. They must finish
  // without them, and a failed load must count as done too.
  auto bad = LoadAssetBundleAsync(dir_ / "none.bundle");
  while (!ok->isDone() || !bad->isDone()) std::this_thread::yield();
  EXPECT_EQ(ok->progress(), 1.0f);
  ASSERT_TRUE(ok->assetBundle());
  EXPECT_TRUE(ok->assetBundle()->Contains("words"));
  EXPECT_EQ(bad->assetBundle(), nullptr);
}

}  // namespace
