/*
 * Builds real bundles from a small JSON description and checks what the asset manager hands out,
 * counts and leaves open. Every test runs Init itself before it loads, since the set-up only
 * writes the content and points the manager at it. Loading raises counts for an owner or a scene,
 * dropping the owner or scene lowers them, and ReleaseBundle is the separate step that unloads
 * what has no count. The manager's maps and paths are static, so they must be put back after each
 * test.
 */
#include "framework/assets/assets_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <chrono>
#include <fstream>
#include <thread>

#include "engine/bundles/content_builder.h"
#include "engine/core/game_object.h"
#include "framework/core/kernel.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"

using namespace framework;
using engine::TextAsset;

namespace {

// Adds nothing to WorkBehaviour; it is there so a test can have several distinct owners.
struct Owner : WorkBehaviour {};

// An ofstream does not create folders, so the parents are made first. Binary mode keeps the bytes
// the same on every platform.
void Write(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// a -> {b, c}; d <-> e; star lies in the atlas "ui" of atlas.bundle; Battle is in a
// bundle of scenes that depends on b; Lobby in a plain bundle that depends on c.
const char* kBundles = R"({"bundles": [
  {"name": "a.bundle", "deps": ["b.bundle", "c.bundle"], "assets": [
    {"kind": "TextAsset", "name": "t0", "file": "t.txt"}, {"kind": "TextAsset", "name": "t1", "file": "t.txt"},
    {"kind": "TextAsset", "name": "t2", "file": "t.txt"}, {"kind": "TextAsset", "name": "t3", "file": "t.txt"},
    {"kind": "TextAsset", "name": "t4", "file": "t.txt"}, {"kind": "TextAsset", "name": "t5", "file": "t.txt"},
    {"kind": "TextAsset", "name": "t6", "file": "t.txt"}, {"kind": "TextAsset", "name": "t7", "file": "t.txt"},
    {"kind": "TextAsset", "name": "t8", "file": "t.txt"}, {"kind": "TextAsset", "name": "t9", "file": "t.txt"}]},
  {"name": "b.bundle", "assets": [{"kind": "TextAsset", "name": "b1", "file": "t.txt"}]},
  {"name": "c.bundle", "assets": [{"kind": "TextAsset", "name": "c1", "file": "t.txt"}]},
  {"name": "d.bundle", "deps": ["e.bundle"], "assets": [{"kind": "TextAsset", "name": "d1", "file": "t.txt"}]},
  {"name": "e.bundle", "deps": ["d.bundle"], "assets": [{"kind": "TextAsset", "name": "e1", "file": "t.txt"}]},
  {"name": "atlas.bundle", "assets": [{"kind": "SpriteAtlas", "name": "ui"}]},
  {"name": "icons.bundle", "assets": [
    {"kind": "Sprite", "name": "star", "atlas": "ui", "generate": {"size": [4, 4]}},
    {"kind": "Sprite", "name": "plain", "generate": {"size": [2, 2]}}]},
  {"name": "battle.bundle", "scenes": true, "deps": ["b.bundle"], "assets": [
    {"kind": "scene", "name": "Battle", "file": "scene.json"}]},
  {"name": "lobby.bundle", "deps": ["c.bundle"], "assets": [{"kind": "scene", "name": "Lobby", "file": "scene.json"}]}
]})";

class AssetsManagerTest : public vesk_test::EngineTest {
 protected:
  void SetUp() override {
    engine::GameObject::Create("Canvas")->AddComponent<Kernel>();
    Write(src_ / "bundles.json", kBundles);
    Write(src_ / "t.txt", "hello");
    Write(src_ / "scene.json", R"({"roots": [{"name": "Camera"}]})");
    auto r = engine::BuildContent(src_.path(), out_.path(), out_ / "Resources");
    // A fatal failure here makes gtest skip the test body, though TearDown still runs. The error
    // list is indexed only when it has an entry.
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
    AssetsManager::useLocalBundle = true;
    AssetsManager::streamingAssetsPath = out_.path();
  }
  void TearDown() override {
    // The manager goes first, then the engine closes whatever is still open, including bundles the
    // manager never cached.
    AssetsManager::Shutdown();
    engine::AssetBundle::UnloadAllAssetBundles(true);
    AssetsManager::streamingAssetsPath.clear();
    EngineTest::TearDown();
  }
  WorkBehaviour* NewOwner() {
    // The fixture keeps the shared pointer, so the raw pointer stays valid after Dispose and its
    // instanceID can still be read.
    owners_.push_back(Create<Owner>());
    return owners_.back().get();
  }
  // The file is read on a worker thread: frames run until it is in, within a bound.
  void StepUntil(const bool& flag) {
    // The wait can end with the flag still false, so callers must check it afterwards.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!flag && std::chrono::steady_clock::now() < deadline) {
      Step();
      std::this_thread::yield();
    }
  }
  // An absent entry and a count of zero both read as 0. Using find keeps the check from inserting
  // an entry into the manager's own map.
  static int Count(const std::string& bundle) {
    auto it = AssetsManager::refCount.find(bundle);
    return it == AssetsManager::refCount.end() ? 0 : it->second;
  }
  // Asks the engine, not the manager, so uncounted bundles show up too. The leading slash makes
  // the whole file name match, and a file opened twice gives 2.
  static int Opened(const std::string& bundle) {
    int n = 0;
    for (auto* b : engine::AssetBundle::GetAllLoadedAssetBundles()) n += b->path().ends_with("/" + bundle);
    return n;
  }
  // An empty result means nothing was thrown. Other exception types pass through and fail the
  // test.
  static std::string ErrorOf(const std::function<void()>& f) {
    try {
      f();
    } catch (const AssetsException& e) {
      return e.what();
    }
    return "";
  }

  vesk_test::TempDir src_, out_;
  std::vector<std::shared_ptr<Owner>> owners_;
};

TEST_F(AssetsManagerTest, OwnersCountBundlesAndReleaseUnloadsTheUncounted) {
  AssetsManager::Init();
  WorkBehaviour* one = NewOwner();
  WorkBehaviour* two = NewOwner();
  engine::Ref<TextAsset> t = AssetsManager::GetAsset<TextAsset>(one, "t0");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->text(), "hello");
  for (int i = 1; i < 10; ++i) AssetsManager::GetAsset<TextAsset>(one, "t" + std::to_string(i));
  AssetsManager::GetAsset<TextAsset>(two, "t3");
  // The count follows owners, not loads: one asked for ten assets and two for a single one, yet
  // the count is 2. The dependencies b and c are counted the same way.
  EXPECT_EQ(Count("a.bundle"), 2);
  EXPECT_EQ(Count("b.bundle"), 2);
  EXPECT_EQ(Count("c.bundle"), 2);

  one->Dispose();
  EXPECT_EQ(Count("a.bundle"), 1);
  // The count of a.bundle is now 2 - 1 = 1, so this release must leave it and its asset alone.
  AssetsManager::ReleaseBundle();
  EXPECT_TRUE(t);
  // The address book was only loaded, never counted: it goes at the first release.
  EXPECT_EQ(AssetsManager::bundleCaches.count("config/abconfig.bundle"), 0u);

  two->Dispose();
  EXPECT_EQ(Count("a.bundle"), 0);
  EXPECT_TRUE(t);  // nothing is unloaded before the next release
  AssetsManager::ReleaseBundle();
  EXPECT_FALSE(t);
  EXPECT_EQ(AssetsManager::bundleCaches.count("a.bundle"), 0u);
  EXPECT_EQ(Opened("a.bundle"), 0);
}

TEST_F(AssetsManagerTest, RemovingOneBundleByNameLeavesItsDependencies) {
  AssetsManager::Init();
  WorkBehaviour* o = NewOwner();
  AssetsManager::GetAsset<TextAsset>(o, "t0");
  // With a name only that bundle loses its count; the later call without a name drops all that the
  // owner still holds.
  AssetsManager::RemoveBundleRef(o, "a.bundle");
  EXPECT_EQ(Count("a.bundle"), 0);
  EXPECT_EQ(Count("b.bundle"), 1);
  EXPECT_EQ(Count("c.bundle"), 1);
  AssetsManager::RemoveBundleRef(o);
  EXPECT_EQ(Count("b.bundle"), 0);
  EXPECT_EQ(AssetsManager::refBundle.count(o->instanceID), 0u);
}

TEST_F(AssetsManagerTest, AtlasSpritesCountTheAtlasBundle) {
  AssetsManager::Init();
  WorkBehaviour* o = NewOwner();
  // star is listed in icons.bundle but belongs to the atlas "ui", so the load goes to atlas.bundle
  // and icons.bundle is not even opened.
  engine::Sprite* star = AssetsManager::GetAsset<engine::Sprite>(o, "star");
  ASSERT_TRUE(star);
  EXPECT_EQ(star->rect.width, 4);
  EXPECT_EQ(Count("atlas.bundle"), 1);
  EXPECT_EQ(Count("icons.bundle"), 0);
  EXPECT_EQ(Opened("icons.bundle"), 0);

  // The named form ignores the atlas: the sprite's own bundle is asked and has none.
  std::string bundle;
  // The out parameter is filled and the bundle counted even though the result is null, so a null
  // asset does not mean there is nothing to release.
  EXPECT_EQ(AssetsManager::GetAsset<engine::Sprite>(o, "star", bundle), nullptr);
  EXPECT_EQ(bundle, "icons.bundle");
  EXPECT_EQ(Count("icons.bundle"), 1);
  EXPECT_TRUE(AssetsManager::GetAsset<engine::Sprite>(o, "plain", bundle));
}

TEST_F(AssetsManagerTest, MissingAddressThrowsAndMissingAssetIsNullButCounted) {
  AssetsManager::Init();
  WorkBehaviour* o = NewOwner();
  EXPECT_EQ(ErrorOf([&] { AssetsManager::GetAsset<TextAsset>(o, "nope"); }), "无法找到拥有nope的Bundle包");
  // Known name, other kind.
  EXPECT_EQ(ErrorOf([&] { AssetsManager::GetAsset<engine::AudioClip>(o, "t0"); }), "无法找到拥有t0的Bundle包");
  // Plants an address whose first number, 0, picks indexes[0]. That bundle exists but holds no
  // "ghost", so the result is null instead of an exception, and the bundle is counted all the
  // same.
  AssetsManager::assetBundleAddress.assetAddresses["TextAsset"]["ghost"] = {0, -1};
  EXPECT_EQ(AssetsManager::GetAsset<TextAsset>(o, "ghost"), nullptr);
  EXPECT_EQ(Count(AssetsManager::assetBundleAddress.indexes[0]), 1);
  EXPECT_EQ(ErrorOf([] { AssetsManager::LoadScene("Nowhere"); }), "无法找到Nowhere的场景Bundle包");
}

TEST_F(AssetsManagerTest, DependencyCycleOpensEachFileOnce) {
  AssetsManager::Init();
  WorkBehaviour* o = NewOwner();
  // d and e each name the other, so loading d1 already brings in both files. Asking for e1 with
  // the same owner must neither open a file again nor raise a count above 1.
  ASSERT_TRUE(AssetsManager::GetAsset<TextAsset>(o, "d1"));
  ASSERT_TRUE(AssetsManager::GetAsset<TextAsset>(o, "e1"));
  EXPECT_EQ(Opened("d.bundle"), 1);
  EXPECT_EQ(Opened("e.bundle"), 1);
  EXPECT_EQ(Count("d.bundle"), 1);
  EXPECT_EQ(Count("e.bundle"), 1);
}

TEST_F(AssetsManagerTest, SceneBundlesCountOnlyThemselvesForTheScene) {
  AssetsManager::Init();
  engine::SceneDocument* doc = AssetsManager::LoadScene("Battle");
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->roots().size(), 1u);
  ASSERT_EQ(AssetsManager::refSceneBundle["Battle"].size(), 1u);
  // The key is made at run time, so it has to be read from the scene's own list before it can be
  // looked up in the counts.
  std::string key = AssetsManager::refSceneBundle["Battle"][0];
  EXPECT_NE(key, "battle.bundle");  // the bundle's run-time id
  EXPECT_EQ(Count(key), 1);
  EXPECT_EQ(Count("b.bundle"), 0);
  // b.bundle is open for the scene but has no count of its own.
  EXPECT_EQ(Opened("b.bundle"), 1);

  // A scene in a plain bundle counts its dependencies too.
  AssetsManager::LoadScene("Lobby");
  EXPECT_EQ(Count("lobby.bundle"), 1);
  EXPECT_EQ(Count("c.bundle"), 1);

  // Unloading the scene only lowers the count; the file closes at the release. Lobby was not
  // unloaded, so its bundle must survive the same release.
  AssetsManager::UnLoadScene("Battle");
  EXPECT_EQ(Count(key), 0);
  AssetsManager::ReleaseBundle();
  EXPECT_EQ(Opened("battle.bundle"), 0);
  EXPECT_EQ(Opened("lobby.bundle"), 1);
}

TEST_F(AssetsManagerTest, MissingOrCorruptBundlesGiveTheErrors) {
  std::filesystem::remove(out_ / "StreamingAssets");
  EXPECT_EQ(ErrorOf([] { AssetsManager::Init(); }), "无法找到StreamingAssetsBundle包");
  // Clears what the failed Init may have left before a second Init is tried.
  AssetsManager::Shutdown();

  // Building again brings the deleted manifest back.
  auto r = engine::BuildContent(src_.path(), out_.path(), out_ / "Resources");
  ASSERT_TRUE(r.ok);
  AssetsManager::Init();
  // The files are damaged after Init, so the address book still knows b1 and c1 and the failure
  // comes only when the bundle is opened. Corrupt and absent files give the same message: the
  // bundle name followed by a fixed ending.
  Write(out_ / "b.bundle", "not a zip at all");
  std::filesystem::remove(out_ / "c.bundle");
  WorkBehaviour* o = NewOwner();
  EXPECT_EQ(ErrorOf([&] { AssetsManager::GetAsset<TextAsset>(o, "b1"); }), "无法找到b.bundleBundle包");
  EXPECT_EQ(ErrorOf([&] { AssetsManager::GetAsset<TextAsset>(o, "c1"); }), "无法找到c.bundleBundle包");
  EXPECT_TRUE(log_.Contains("b.bundle"));
}

TEST_F(AssetsManagerTest, AsyncLoadReportsProgressAndBypassesTheCache) {
  AssetsManager::Init();
  std::vector<float> progress;
  engine::AssetBundle* got = nullptr;
  bool done = false;
  AssetsManager::LoadBundleAsync(
      "b.bundle", [&](engine::AssetBundle* b) { got = b, done = true; }, [&](float p) { progress.push_back(p); });
  StepUntil(done);
  ASSERT_TRUE(done);
  ASSERT_TRUE(got);
  EXPECT_TRUE(got->Contains("b1"));
  EXPECT_EQ(progress.back(), 1.0f);
  // The manager keeps no entry for this bundle, so the caller has to unload it.
  EXPECT_EQ(AssetsManager::bundleCaches.count("b.bundle"), 0u);
  got->Unload(true);

  done = false;
  // A failed load must still call back, with null. got holds the old pointer until then, so the
  // null check proves the callback wrote it. The progress callback may be left out.
  AssetsManager::LoadBundleAsync("missing.bundle", [&](engine::AssetBundle* b) { got = b, done = true; });
  StepUntil(done);
  EXPECT_TRUE(done);
  EXPECT_EQ(got, nullptr);
}

}  // namespace
