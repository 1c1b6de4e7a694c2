/*
 * Runs the start-up bundle check frame by frame against a local HTTP host, then compares the
 * requests, log lines, stored files and finish count with what each case expects. Page tests shape
 * the served list and the stored folder first, start the host, and only then make the page,
 * because the check works from what it finds at that moment. The fixture's list_, served_, host_,
 * log_, page_ and finished_ carry state between those steps, so a test that starts a second check
 * must reset them. The parser, settings and CheckIntegrity tests call the code directly, without a
 * page.
 */
#include "framework/bundle/bundle_load.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "framework/bundle/assets_bundle_check.h"
#include "framework/bundle/bundle_fixture.h"
#include "framework/net/http_request.h"

using framework::AssetsBundleCheck;
using framework::AssetsManager;
using framework::Runtime;
using vesk_test::ReadFile;

namespace {

// Adds the usual run of one page to the shared bundle fixture; tests that look at single frames
// call MakePage and Step themselves.
class BundleLoadTest : public vesk_test::BundleTest {
 protected:
  // Steps until the finish action ran or the check gave up with the page still up.
  void RunPage() {
    // The result of StepUntil is dropped, so callers must check finished_ to learn which of the
    // two endings they got.
    MakePage();
    // A check that gives up never raises finished_, so the log text is the second way out of the
    // wait.
    StepUntil([this] { return finished_ > 0 || log_.Contains("无法找到"); });
    // A finished page is destroyed in the frame after the finish action, so page_ can be null once
    // this returns.
    Step();
  }
};

TEST_F(BundleLoadTest, FirstStartFetchesEverythingAndASecondStartNothing) {
  StartHost();
  MakePage();
  Step(2);  // the start, then the first update
  EXPECT_EQ(SpeedText(), "0B/s");
  EXPECT_FLOAT_EQ(Bar(), 0.0f);
  ASSERT_TRUE(StepUntil([this] { return finished_ > 0; }));
  EXPECT_EQ(finished_, 1);
  EXPECT_TRUE(log_.Contains("完成验证"));
  EXPECT_TRUE(log_.Contains("abconfig.bundle不存在"));
  // Exact order matters: the bundles are fetched one by one in list order. BundleRequests leaves
  // out the request for the list itself, which shows only in host_.requests().
  EXPECT_EQ(BundleRequests(), (std::vector<std::string>{"/Android/StreamingAssets/StreamingAssets",
                                                        "/Android/StreamingAssets/config/abconfig.bundle",
                                                        "/Android/StreamingAssets/a.bundle",
                                                        "/Android/StreamingAssets/sub/b.bundle"}));
  for (const auto& e : list_.android) EXPECT_EQ(ReadFile(Stored(e.url)), ReadFile(served_ / e.url)) << e.url;
  // The asset manager reads the fetched bundles.
  EXPECT_EQ(AssetsManager::basePath, Runtime::BundleFolder());
  EXPECT_EQ(AssetsManager::assetBundleAddress.indexes.size(), 2u);
  Step();
  EXPECT_FALSE(page_) << "the page goes when the check ends";

  // The second start has to open the bundles anew, and its assertions must see only its own
  // traffic and log. finished_ must go back to 0 too, since RunPage stops as soon as it is above
  // 0.
  AssetsManager::Shutdown();
  host_.ClearRequests();
  log_.Clear();
  finished_ = 0;
  RunPage();
  EXPECT_EQ(finished_, 1);
  EXPECT_TRUE(BundleRequests().empty());
  // The list is still fetched on every start; the stored files match its hashes, so no bundle
  // request follows it.
  EXPECT_EQ(host_.requests(), std::vector<std::string>{"/bundlelist.json"});
  EXPECT_TRUE(log_.Contains("完成验证"));
}

TEST_F(BundleLoadTest, OnlyMissingAndDamagedBundlesAreFetched) {
  for (const auto& e : list_.android) StoreGood(e.url);
  // From a complete folder, one file gets wrong bytes and one goes away, so the two reasons to
  // fetch appear side by side while the other entries must stay untouched.
  vesk_test::WriteFile(Stored("a.bundle"), "damaged");
  std::filesystem::remove(Stored("sub/b.bundle"));
  // A hash written in upper case still matches its good file.
  for (char& c : list_.android[1].hash) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  WriteList();
  StartHost();
  RunPage();
  EXPECT_EQ(finished_, 1);
  EXPECT_EQ(BundleRequests(),
            (std::vector<std::string>{"/Android/StreamingAssets/a.bundle", "/Android/StreamingAssets/sub/b.bundle"}));
  EXPECT_TRUE(log_.Contains("a.bundle损坏需要重新下载"));
  EXPECT_TRUE(log_.Contains("b.bundle不存在"));
  EXPECT_EQ(ReadFile(Stored("a.bundle")), ReadFile(served_ / "a.bundle"));
  EXPECT_EQ(ReadFile(Stored("sub/b.bundle")), ReadFile(served_ / "sub/b.bundle"));
  // The page may already be gone after RunPage; the full value then stands in for the bar, so the
  // check only bites while the page exists.
  EXPECT_FLOAT_EQ(page_ ? Bar() : 1.0f, 1.0f);
}

TEST_F(BundleLoadTest, AFailedFetchKeepsTheStoredFileAndStartUpGoesOn) {
  for (const auto& e : list_.android) StoreGood(e.url);
  // The bytes are read before the run, because the test must show that the failed download did not
  // overwrite them.
  const std::string good = ReadFile(Stored("a.bundle"));
  // The list asks for a newer a.bundle, but the served body does not match it; the
  // list's b.bundle is not served at all.
  list_.android[2].hash = std::string(32, 'f');
  // This entry has neither a stored nor a served file, so its download fails with nothing to fall
  // back on, unlike a.bundle, which keeps its old copy.
  list_.android.push_back(framework::BundleDetail{"gone.bundle", "gone.bundle", std::string(32, '0'), 1});
  WriteList();
  StartHost();
  RunPage();
  EXPECT_EQ(finished_, 1);
  EXPECT_TRUE(log_.Contains("a.bundle下载失败"));
  EXPECT_TRUE(log_.Contains("修复失败"));
  EXPECT_TRUE(log_.Contains("下载失败"));
  // The finish action runs in spite of the failures; the missing success line is what tells this
  // ending from a full verification.
  EXPECT_FALSE(log_.Contains("完成验证"));
  EXPECT_EQ(ReadFile(Stored("a.bundle")), good);
  EXPECT_FALSE(std::filesystem::exists(Stored("gone.bundle")));
  // Both failed bundles belong directly in the bundle folder, so a walk that does not enter
  // subfolders is enough to find a partial download left under a temporary name.
  for (const auto& entry : std::filesystem::directory_iterator(Runtime::BundleFolder())) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  }
}

TEST_F(BundleLoadTest, NoListMeansTheFolderAsItIs) {
  // Down, slow past the 15 s time-out, and an answer that is no bundle list.
  struct Case {
    std::string name;
    // Decides the expected ending: with stored bundles start-up goes on, without them there is
    // nothing for the asset manager to read.
    bool storedBundles;
  };
  for (const Case& c : {Case{"down", false}, Case{"down", true}, Case{"slow", true}, Case{"bad json", true}}) {
    SCOPED_TRACE(c.name + (c.storedBundles ? " with stored bundles" : " on a first start"));
    // Each round starts from a closed asset manager and an empty bundle folder, or the files of
    // the round before would hide the first-start case.
    AssetsManager::Shutdown();
    std::filesystem::remove_all(Runtime::BundleFolder());
    if (c.storedBundles) {
      for (const auto& e : list_.android) StoreGood(e.url);
    }
    vesk_tools::LocalHttpServer server;
    vesk_test::Gate hold;
    server.server().Get("/bundlelist.json", [&](const httplib::Request&, httplib::Response& res) {
      // Holds the answer back for the whole round, so the client's time-out ends the request and
      // not the reply.
      if (c.name == "slow") hold.Wait();
      // The JSON breaks off inside the array, so the request succeeds and the parse fails.
      res.set_content("{\"android\": [", "application/json");
    });
    if (c.name != "down") {
      ASSERT_TRUE(server.Start());
    }
    // In the down case the server was never started, and the URL names a port where no listener is
    // expected, so the connection itself fails.
    Settings(false, c.name == "down" ? "http://127.0.0.1:1" : server.baseUrl());
    log_.Clear();
    finished_ = 0;
    MakePage();
    // Half-second frames carry game time past the time-out quickly: 15 s is reached after 30
    // frames, and the limit of 40 frames allows 20 s. The short wait in each turn gives the real
    // network work a chance to arrive.
    for (int i = 0; i < 40 && finished_ == 0 && !log_.Contains("无法找到"); ++i) {
      engine::WebRequest::WaitForActivity(5);
      Step(1, 0.5);
    }
    EXPECT_TRUE(log_.Contains("无法从服务器获取数据"));
    EXPECT_FALSE(log_.Contains("完成验证"));
    if (c.storedBundles) {
      EXPECT_EQ(finished_, 1);
    } else {
      // Nothing to read: the asset manager's error ends the check, the page stays.
      EXPECT_EQ(finished_, 0);
      EXPECT_TRUE(log_.Contains("无法找到StreamingAssetsBundle包"));
      Step();
      EXPECT_TRUE(page_);
    }
    // A page that stayed up would still be there when the next round makes its own.
    if (page_) engine::Object::DestroyImmediate(page_->gameObject());
    // In the slow case the handler may still be blocked on the gate. It has to return before the
    // gate and the server leave scope at the end of the round.
    hold.Open();
  }
}

TEST_F(BundleLoadTest, LocalBundlesSkipTheCheck) {
  engine::Application::SetStreamingAssetsPath(served_.path());
  // The host runs even though it is not needed, so that an empty request list proves the check did
  // not ask for anything.
  StartHost(true);
  MakePage();
  // Making the page does not run the check; that takes the first frame.
  EXPECT_EQ(finished_, 0);
  Step();  // the check starts and ends in this frame
  EXPECT_EQ(finished_, 1);
  EXPECT_TRUE(host_.requests().empty());
  EXPECT_EQ(AssetsManager::basePath, served_.path());
  EXPECT_FLOAT_EQ(page_ ? Bar() : 0.0f, 0.0f);
}

TEST_F(BundleLoadTest, UnsafeListPathsAreRefusedAndNothingOutsideTheBundleFolderChanges) {
  const std::string save = data_ / "Data/i.dat";
  vesk_test::WriteFile(save, "the player's save");
  for (const auto& e : list_.android) StoreGood(e.url);
  // The content is a good bundle and the hash below is its true hash, so only the path can be the
  // reason for a refusal.
  const std::string evil = ReadFile(served_ / "a.bundle");
  const std::string hash = engine::crypto::Md5Hex(evil, false);
  // Nine forms of bad path: parent steps with both kinds of slash, an absolute path, a drive
  // prefix, a dot segment, a doubled slash and an empty name. The dot and doubled slash forms stay
  // inside the folder and are refused all the same.
  for (const char* url : {"../evil.bundle", "../../evil.bundle", "/tmp/evil.bundle", "sub/../../evil.bundle",
                          "sub\\..\\..\\evil.bundle", "C:evil.bundle", "./a.bundle", "sub//b.bundle", ""}) {
    list_.android.push_back(framework::BundleDetail{url, "evil", hash, 1});
  }
  // Here the url is fine and the name leaves the folder, so both members have to be checked.
  list_.android.push_back(framework::BundleDetail{"ok.bundle", "../evil", hash, 1});
  // Inside the bundle folder this is a bundle like any other, not the save file.
  list_.android.push_back(framework::BundleDetail{"Data/i.dat", "i.dat", hash, 1});
  WriteList();
  vesk_test::WriteFile(served_ / "Data/i.dat", evil);
  StartHost();
  RunPage();
  // The list is refused whole, as a broken list is: nothing is fetched and start-up
  // goes on with the folder as it is.
  EXPECT_EQ(finished_, 1);
  EXPECT_TRUE(log_.Contains("无法从服务器获取数据"));
  EXPECT_FALSE(log_.Contains("完成验证"));
  // The save and the list entry share the relative path Data/i.dat, but the save lies under data_
  // and the entry would land under the bundle folder.
  EXPECT_EQ(ReadFile(save), "the player's save");
  EXPECT_FALSE(std::filesystem::exists(Stored("Data/i.dat")));
  EXPECT_FALSE(std::filesystem::exists(data_ / "evil.bundle"));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(data_.path()).parent_path() / "evil.bundle"));
  EXPECT_FALSE(std::filesystem::exists("/tmp/evil.bundle"));
  EXPECT_TRUE(BundleRequests().empty());
  int refused = 0;
  for (const auto& l : log_.lines()) refused += l.message.find("路径不安全") != std::string::npos;
  // Nine bad urls and one bad name are each reported, so the scan does not stop at the first. The
  // Data/i.dat entry is not among them.
  EXPECT_EQ(refused, 10);
}

TEST_F(BundleLoadTest, TheSpeedLabelShowsTheBytesOfTheLastSecond) {
  const std::string big(200000, 'x');
  list_.android.push_back(framework::BundleDetail{"big.bundle", "big.bundle", engine::crypto::Md5Hex(big, false), 1});
  WriteList();
  for (const auto& e : list_.android) {
    // With the other bundles stored, big.bundle is the only download and the label counts its
    // bytes alone.
    if (e.url != "big.bundle") StoreGood(e.url);
  }
  host_.server().Get("/Android/StreamingAssets/big.bundle", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content_provider(big.size(), "application/octet-stream",
                             [&](size_t offset, size_t length, httplib::DataSink& sink) {
                               // The body goes out in two halves of 100000 bytes. At offset 0 up
                               // to 100000 bytes are written, at 30000 at most 70000, so a chunk
                               // never crosses the middle, where the gate holds the rest back.
                               if (offset == big.size() / 2) hold_.Wait();
                               sink.write(big.data() + offset, std::min<size_t>(length, big.size() / 2 - offset % (big.size() / 2)));
                               return true;
                             });
  });
  StartHost();
  MakePage();
  // The first request is the list and the second is big.bundle.
  ASSERT_TRUE(StepUntil([this] { return host_.requests().size() == 2; }));
  // Half the body has arrived; then a second of frames passes.
  for (int i = 0; i < 200 && SpeedText() == "0B/s"; ++i) {
    engine::WebRequest::WaitForActivity(5);
    // Four frames of 0.25 s make one second, after which the label can leave its zero text.
    Step(1, 0.25);
  }
  EXPECT_EQ(SpeedText(), framework::HttpRequest::CovertSize(big.size() / 2));
  // The second half must be let go, or the download could not complete and finished_ would stay 0.
  hold_.Open();
  ASSERT_TRUE(StepUntil([this] { return finished_ > 0; }));
  EXPECT_EQ(ReadFile(Stored("big.bundle")), big);
}

// The content build's own bundle folder, served as the game would be served.
TEST_F(BundleLoadTest, TheContentBuildsBundlesAreFetchedAndRead) {
  const char* bin = std::getenv("VESK_BINARY_DIR");
  const std::string root = std::string(bin ? bin : "") + "/bin/StreamingAssets";
  auto list = framework::AssetsBundleDownloadInfo::Parse(ReadFile(root + "/bundlelist.json"));
  // Without a content build the test is skipped and not failed. The null checks come first, so
  // list is read only when it parsed.
  if (!bin || !list || list->android.empty()) GTEST_SKIP() << "no content build in " << root;
  ASSERT_TRUE(host_.Serve(root));
  ASSERT_TRUE(host_.Start());
  Settings(false, host_.baseUrl());
  RunPage();
  EXPECT_EQ(finished_, 1);
  EXPECT_TRUE(log_.Contains("完成验证"));
  // No bundle is stored beforehand, so each list entry costs one request.
  EXPECT_EQ(BundleRequests().size(), list->android.size());
  for (const auto& e : list->android) EXPECT_EQ(ReadFile(Stored(e.url)), ReadFile(root + "/" + e.url)) << e.url;
}

TEST(AssetsBundleCheck, CheckIntegrityReportsEachEntryAndQueuesInListOrder) {
  vesk_test::TempDir root;
  vesk_test::WriteFile(root / "a", "A");
  vesk_test::WriteFile(root / "c", "C");
  framework::AssetsBundleDownloadInfo info;
  // The four entries are a match, a missing file, a file with other content, and a missing file in
  // a subfolder with no hash.
  info.android = {{"a", "a", engine::crypto::Md5Hex("A", false), 1},
                  {"b", "b", engine::crypto::Md5Hex("B", false), 1},
                  {"c", "c", engine::crypto::Md5Hex("not C", false), 1},
                  {"d/e", "e", "", 1}};
  std::vector<float> progress;
  framework::BundleQueue q = AssetsBundleCheck::CheckIntegrity(root.path(), info, [&](float p) { progress.push_back(p); });
  // Progress is entries done over entries in total, good ones included: 1/4, 2/4, 3/4, 4/4.
  // Quarters are exact in a float, so plain equality works.
  EXPECT_EQ(progress, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
  ASSERT_EQ(q.size(), 3u);
  EXPECT_EQ(q[0].url, "b");
  EXPECT_EQ(q[1].url, "c");
  EXPECT_EQ(q[2].url, "d/e");
}

TEST(AssetsBundleDownloadInfo, MissingMembersAreEmptyAndBrokenTextIsNothing) {
  auto info = framework::AssetsBundleDownloadInfo::Parse(R"({"android":[{"url":"x","name":"x","hash":"h"}]})");
  ASSERT_TRUE(info);
  EXPECT_TRUE(info->windows.empty());
  EXPECT_TRUE(info->ios.empty());
  ASSERT_EQ(info->android.size(), 1u);
  EXPECT_EQ(info->android[0].size, 0);
  // One bad entry spoils the whole text. Besides wrong types, a size is refused when it has a
  // fraction or does not fit a signed 64-bit integer; 18446744073709551615 is 2^64 - 1, about
  // twice the largest such value.
  for (const char* bad : {"", "[]", "{\"android\":", "{\"android\":[1]}", "{\"android\":{}}",
                          R"({"android":[{"url":"x","size":1e300}]})", R"({"android":[{"url":"x","size":-1e19}]})",
                          R"({"android":[{"url":"x","size":18446744073709551615}]})",
                          R"({"android":[{"url":"x","size":1.5}]})", R"({"android":[{"url":5}]})"}) {
    EXPECT_FALSE(framework::AssetsBundleDownloadInfo::Parse(bad)) << bad;
  }
  // A size written with a decimal point is accepted when it is whole and fits; this one is 2^53.
  auto sized = framework::AssetsBundleDownloadInfo::Parse(R"({"android":[{"url":"x","size":9007199254740992.0}]})");
  ASSERT_TRUE(sized);
  EXPECT_EQ(sized->android[0].size, 9007199254740992);
  // Nesting this deep could exhaust the stack of a parser that recurses without a limit; the
  // expected answer is a plain failure.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  EXPECT_FALSE(framework::AssetsBundleDownloadInfo::Parse(R"({"ios":)" + deep + "}"));
}

TEST(ProjectSetting, FieldsOverTheDefaults) {
  framework::ProjectSetting s;
  // Members absent from the text keep their defaults, as EnableAB and SplitApplicationBinary do,
  // and a null leaves UsePAD false.
  ASSERT_TRUE(framework::ProjectSetting::Parse(R"({"LocalBundle": true, "RemoteUrl": "http://h", "UsePAD": null})", s));
  EXPECT_TRUE(s.LocalBundle);
  EXPECT_EQ(s.RemoteUrl, "http://h");
  EXPECT_TRUE(s.EnableAB);
  EXPECT_TRUE(s.SplitApplicationBinary);
  EXPECT_FALSE(s.BundleLoadScene);
  EXPECT_FALSE(s.UsePAD);
  for (const char* bad : {"", "[]", R"({"LocalBundle": "yes"})"}) {
    // Each bad text gets a fresh copy of filled settings, to show that a failed parse does not
    // wipe the target.
    framework::ProjectSetting kept = s;
    EXPECT_FALSE(framework::ProjectSetting::Parse(bad, kept)) << bad;
    EXPECT_EQ(kept.RemoteUrl, "http://h");
  }
}

TEST_F(BundleLoadTest, BuildSettingsLoadOnceAndAMissingResourceGivesTheDefaults) {
  const framework::ProjectSetting& missing = framework::EditorHelper::GetBuildSetting();
  EXPECT_FALSE(missing.LocalBundle);
  EXPECT_EQ(missing.RemoteUrl, "");
  EXPECT_TRUE(log_.Contains("ProjectSetting"));
  Settings(true, "http://a");
  EXPECT_EQ(framework::EditorHelper::GetBuildSetting().RemoteUrl, "http://a");
  // Only the file changes here, so the settings already loaded must win; the Settings helper above
  // did make the next call see new values.
  vesk_test::WriteFile(resources_ / "ProjectSetting.json", R"({"RemoteUrl": "http://b"})");
  EXPECT_EQ(framework::EditorHelper::GetBuildSetting().RemoteUrl, "http://a") << "read once";
}

}  // namespace
