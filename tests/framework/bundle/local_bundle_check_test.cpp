// The checks of the stored bundles against the streaming assets, which the local file
// host serves as a device's package would (or a plain folder holds, on a desktop).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/bundles/asset_bundle.h"
#include "framework/bundle/assets_bundle_async_check.h"
#include "framework/bundle/assets_bundle_check.h"
#include "framework/bundle/bundle_fixture.h"

using framework::AssetsBundleCheck;
using vesk_test::ReadFile;
using vesk_test::WriteFile;

namespace {

namespace fs = std::filesystem;

// Calls the check functions directly, with a manifest for the bundle names and a hash table for
// their expected content, so no page is needed.
class LocalBundleCheckTest : public vesk_test::BundleTest {
 protected:
  LocalBundleCheckTest() {
    // The manifest names the same bundles as the fixture's list, except for the StreamingAssets
    // entry, which has a hash in hashes_ but no place here.
    manifest_ = engine::AssetBundleManifest::Parse(
        R"({"bundles":{"config/abconfig.bundle":[],"a.bundle":[],"sub/b.bundle":[]}})");
    for (const auto& e : list_.android) hashes_.Add(e.url, e.hash);
  }
  // The host serves the streaming assets, as a device's package does.
  void ServeStreamingAssets() {
    ASSERT_TRUE(host_.Serve(served_.path()));
    ASSERT_TRUE(host_.Start());
    // With a URL as the streaming assets path, reads become requests to the host and can be
    // counted.
    engine::Application::SetStreamingAssetsPath(host_.baseUrl());
  }
  std::vector<std::string> Requests() const { return host_.requests(); }

  std::shared_ptr<engine::AssetBundleManifest> manifest_;
  framework::AssetsBundleLocalHash hashes_;
};

TEST_F(LocalBundleCheckTest, MissingBundlesAreCopiedFromTheStreamingAssets) {
  struct Place {
    const char* name;
    bool web;
  };
  // Both rounds must give the same files; only the way the source is read differs.
  for (const Place& place : {Place{"served by the host", true}, Place{"a plain folder", false}}) {
    fs::remove_all(framework::Runtime::BundleFolder());
    // One bundle is already in place, so the run also shows that a stored file is not copied
    // again.
    StoreGood("a.bundle");
    if (place.web) {
      ServeStreamingAssets();
    } else {
      engine::Application::SetStreamingAssetsPath(served_.path());
    }
    // Clears what earlier steps asked for, so the exact request list below belongs to this copy
    // alone.
    host_.ClearRequests();
    AssetsBundleCheck::CheckAndroidCopyToLocal(*manifest_);
    for (const char* url : {"config/abconfig.bundle", "a.bundle", "sub/b.bundle"}) {
      EXPECT_EQ(ReadFile(Stored(url)), ReadFile(served_ / url)) << place.name << ": " << url;
    }
    if (place.web) {
      EXPECT_EQ(Requests(), (std::vector<std::string>{"/config/abconfig.bundle", "/sub/b.bundle"}));
    }
  }
}

TEST_F(LocalBundleCheckTest, NamesThatLeaveTheBundleFolderOrFailToReadWriteNothing) {
  ServeStreamingAssets();
  // The file really exists at the place the name leads to, so a copy that followed the name would
  // find something to write.
  WriteFile(served_ / "../outside.bundle", "evil");
  auto odd = engine::AssetBundleManifest::Parse(R"({"bundles":{"../outside.bundle":[],"gone.bundle":[]}})");
  AssetsBundleCheck::CheckAndroidCopyToLocal(*odd);
  EXPECT_FALSE(fs::exists(data_ / "outside.bundle"));
  EXPECT_FALSE(fs::exists(Stored("gone.bundle")));
  EXPECT_TRUE(log_.Contains("bundle name refused"));
  // The bad name is turned down before a request is made, while gone.bundle is asked for and not
  // found.
  EXPECT_EQ(Requests(), std::vector<std::string>{"/gone.bundle"});
}

TEST_F(LocalBundleCheckTest, AStaleStoredBundleIsRefreshedAndAMissingOneLeftAlone) {
  ServeStreamingAssets();
  StoreGood("sub/b.bundle");
  WriteFile(Stored("a.bundle"), "old build");
  for (char& c : hashes_.hashs["sub/b.bundle"]) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Each stored file is hashed and compared: a.bundle differs and is replaced, sub/b.bundle
  // matches once case is ignored.
  EXPECT_TRUE(AssetsBundleCheck::CheckLocalBundleIntegrity(hashes_, *manifest_));
  EXPECT_TRUE(log_.Contains("a.bundle需要更新"));
  EXPECT_TRUE(log_.Contains("a.bundle更新完成"));
  EXPECT_FALSE(log_.Contains("sub/b.bundle需要更新")) << "a hash in upper case still matches";
  EXPECT_EQ(ReadFile(Stored("a.bundle")), ReadFile(served_ / "a.bundle"));
  EXPECT_FALSE(fs::exists(Stored("config/abconfig.bundle"))) << "only stored bundles are checked";
  EXPECT_EQ(Requests(), std::vector<std::string>{"/a.bundle"});

  // A bundle the streaming assets do not hold keeps its stored file.
  framework::AssetsBundleLocalHash wrong;
  wrong.Add("sub/b.bundle", std::string(32, '0'));
  log_.Clear();
  // With the source gone the refresh is bound to fail after the mismatch is found, which is the
  // moment the old file could be lost.
  fs::remove(served_ / "sub/b.bundle");
  // The result is true even though the refresh failed, so callers cannot take it as proof that the
  // files are current.
  EXPECT_TRUE(AssetsBundleCheck::CheckLocalBundleIntegrity(wrong, *manifest_));
  EXPECT_TRUE(log_.Contains("sub/b.bundle需要更新"));
  EXPECT_FALSE(log_.Contains("sub/b.bundle更新完成"));
  EXPECT_TRUE(fs::exists(Stored("sub/b.bundle")));
}

TEST_F(LocalBundleCheckTest, TheAsyncFormQueuesAtOnceAndRefreshesInItsFirstUpdate) {
  ServeStreamingAssets();
  StoreGood("config/abconfig.bundle");
  WriteFile(Stored("a.bundle"), "old");
  WriteFile(Stored("sub/b.bundle"), "old");
  auto check = framework::Create<framework::AssetsBundleAsyncCheck>();
  std::vector<float> progress;
  // Hashing happens inside this call, copying does not: the queue is filled on return, but no
  // request goes out before the first update.
  auto done = check->CheckAsync(hashes_, *manifest_, [&](float p) { progress.push_back(p); });
  // Three bundles are stored and one of them is good, so two are left to replace.
  EXPECT_EQ(check->totalCount, 2);
  EXPECT_EQ(check->replaceQueue, (std::deque<std::string>{"a.bundle", "sub/b.bundle"}));
  EXPECT_FALSE(done.IsCompleted());
  EXPECT_TRUE(Requests().empty());
  Step(2);  // made between frames: its first update is in the second frame
  ASSERT_TRUE(done.IsCompleted());
  EXPECT_TRUE(done.Result());
  // One report after each file, 1/2 and 2/2, and then a closing 1 when the check completes.
  EXPECT_EQ(progress, (std::vector<float>{0.5f, 1.0f, 1.0f}));
  EXPECT_EQ(ReadFile(Stored("sub/b.bundle")), ReadFile(served_ / "sub/b.bundle"));
  // A check made by the caller is also disposed by the caller.
  check->Dispose();

  // The static form makes its own check and disposes it once done.
  WriteFile(Stored("a.bundle"), "old again");
  auto whole = AssetsBundleCheck::CheckLocalBundleIntegrityAsync(hashes_, *manifest_);
  EXPECT_FALSE(whole.IsCompleted());
  Step(2);
  ASSERT_TRUE(whole.IsCompleted());
  EXPECT_TRUE(whole.Result());
  EXPECT_EQ(ReadFile(Stored("a.bundle")), ReadFile(served_ / "a.bundle"));
}

TEST_F(LocalBundleCheckTest, ClearCacheDeletesOnlyBundlesTheManifestDoesNotKnow) {
  // data.bundle is known to the manifest, so it must survive beside bundles that are not.
  auto known = engine::AssetBundleManifest::Parse(R"({"bundles":{"a.bundle":[],"data.bundle":[],"sub/b.bundle":[]}})");
  // The last two names are unknown to the manifest, one at the top and one in a subfolder, so the
  // clean-up has to go through subfolders as well.
  for (const char* name : {"data.bundle", "a.bundle", "sub/b.bundle", "old.bundle", "sub/stale.bundle"}) {
    WriteFile(Stored(name), name);
  }
  // The manifest does not know this file either, but it is no bundle and therefore stays.
  WriteFile(Stored("notes.txt"), "kept");
  // Lies beside the bundle folder and not in it, where the clean-up must not reach.
  WriteFile(data_ / "Data/i.dat", "a save");
  AssetsBundleCheck::ClearCache(*known);
  for (const char* kept : {"data.bundle", "a.bundle", "sub/b.bundle", "notes.txt"}) {
    EXPECT_TRUE(fs::exists(Stored(kept))) << kept;
  }
  EXPECT_FALSE(fs::exists(Stored("old.bundle")));
  EXPECT_FALSE(fs::exists(Stored("sub/stale.bundle")));
  EXPECT_EQ(ReadFile(data_ / "Data/i.dat"), "a save");
}

}  // namespace
