/*
 * Sets up both ends of a bundle download for tests: a remote folder with bundles and their list,
 * and a local side that starts empty. Construction writes the content, so a test can still change
 * files or list_ before StartHost serves them. It then makes the page and reads the bar, the speed
 * text, the requests received and the finish count. Data paths, resource root and build settings
 * are global and are put back by the destructor.
 */
#pragma once
// A bundle folder served by the static file host, an empty persistent data folder and
// build settings pointing at the host; the loading page is made as start-up makes it.
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/bundles/bundle_writer.h"
#include "engine/crypto/crypto.h"
#include "engine/device/application.h"
#include "engine/resources/resources.h"
#include "engine/templates/template.h"
#include "framework/assets/assets_manager.h"
#include "framework/bundle/bundle_list.h"
#include "framework/bundle/bundle_load.h"
#include "framework/bundle/project_setting.h"
#include "framework/core/lifecycle.h"
#include "framework/net/net_fixture.h"
#include "framework/net/runtime.h"
#include "support/temp_dir.h"
#include "tools/file_host/file_host.h"

namespace vesk_test {

// A file that cannot be opened reads as an empty string, the same as an empty file.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
// Replaces the whole content of an existing file and makes the folders above it.
inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

class BundleTest : public NetTest {
 protected:
  // The old root is saved before the body sets a new one, so the destructor can restore it.
  BundleTest() : savedResources_(engine::Resources::root()) {
    engine::Application::SetPersistentDataPath(data_.path());
    // Refresh follows the change of data path, here and in the destructor, so that Runtime does
    // not keep the earlier folder.
    framework::Runtime::Refresh();
    engine::Resources::SetRoot(resources_.path());
    framework::AssetsManager::Shutdown();
    framework::EditorHelper::ResetBuildSetting();
    MakeServedBundles();
  }
  ~BundleTest() override {
    framework::AssetsManager::Shutdown();
    framework::EditorHelper::ResetBuildSetting();
    engine::Resources::SetRoot(savedResources_);
    engine::Application::SetPersistentDataPath("");
    engine::Application::SetStreamingAssetsPath("");
    framework::Runtime::Refresh();
  }

  // Starts the host and points the build settings at it.
  void StartHost(bool localBundle = false) {
    // A failed ASSERT leaves only this helper; the calling test runs on unless it checks for the
    // failure. The host's address goes into the settings once it has started.
    ASSERT_TRUE(host_.Serve(served_.path()));
    ASSERT_TRUE(host_.Start());
    Settings(localBundle, host_.baseUrl());
  }
  void Settings(bool localBundle, const std::string& remoteUrl) {
    WriteFile(resources_ / "ProjectSetting.json", nlohmann::json{{"LocalBundle", localBundle}, {"RemoteUrl", remoteUrl}}.dump());
    // Without the reset, settings read earlier could hide the file just written.
    framework::EditorHelper::ResetBuildSetting();
  }

  // The bundles the asset manager needs (manifest, address book) and two more.
  void MakeServedBundles() {
    WriteBundle("StreamingAssets", "AssetBundleManifest", "AssetBundleManifest",
                R"({"bundles":{"config/abconfig.bundle":[],"a.bundle":[],"sub/b.bundle":[]}})");
    // "hello" has index 0, which picks a.bundle. The asset in sub/b.bundle has no address here.
    WriteBundle("config/abconfig.bundle", "TextAsset", "assetsbundle",
                R"({"indexes":["a.bundle","sub/b.bundle"],"assetAddresses":{"TextAsset":{"hello":[0,-1]}}})");
    WriteBundle("a.bundle", "TextAsset", "hello", "hello from a");
    WriteBundle("sub/b.bundle", "TextAsset", "other", std::string(3000, 'b'));
    // Entries are made only after the bundles are written, because they take hash and size from
    // the files.
    for (const char* url : {"StreamingAssets", "config/abconfig.bundle", "a.bundle", "sub/b.bundle"}) {
      list_.android.push_back(Entry(url));
    }
    WriteList();
  }
  void WriteBundle(const std::string& url, const std::string& kind, const std::string& name, const std::string& bytes) {
    engine::BundleWriter w;
    w.SetName(url);
    w.AddAsset(kind, name, name + ".txt", bytes);
    std::filesystem::create_directories(std::filesystem::path(served_ / url).parent_path());
    std::string error;
    ASSERT_TRUE(w.Write(served_ / url, &error)) << error;
  }
  // Describes the file as it is on disk now, so an entry goes stale when its bundle is rewritten.
  // For "sub/b.bundle" the url keeps the folder and the name is "b.bundle".
  framework::BundleDetail Entry(const std::string& url) const {
    std::string bytes = ReadFile(served_ / url);
    return framework::BundleDetail{url, std::filesystem::path(url).filename().string(),
                                   engine::crypto::Md5Hex(bytes, false), static_cast<int64_t>(bytes.size())};
  }
  // Later changes to list_ reach the served file only through another call.
  void WriteList() { WriteFile(served_ / "bundlelist.json", list_.ToJson()); }

  std::string Stored(const std::string& url) const { return framework::Runtime::BundleFolder() + "/" + url; }
  // Copies the served bundle into the bundle folder, as a finished earlier start left it.
  void StoreGood(const std::string& url) { WriteFile(Stored(url), ReadFile(served_ / url)); }

  // The page as start-up makes it: the built-in template instantiated, its create
  // walk, the finish action.
  framework::BundleLoadUIRef* MakePage() {
    // Must be in place before the template is loaded from the resource root.
    WriteFile(resources_ / "Template/BundleLoad.json", kPageTemplate);
    engine::Template* tpl = engine::Resources::LoadTemplate("Template/BundleLoad");
    EXPECT_NE(tpl, nullptr);
    engine::GameObject* go = tpl ? engine::Instantiate(*tpl) : nullptr;
    page_ = go ? go->GetComponent<framework::BundleLoadUIRef>() : nullptr;
    EXPECT_TRUE(page_);
    framework::Lifecycle::RunOnCreate(go);
    // Counts calls instead of setting a flag, so finishing twice can be told from finishing once.
    page_->FinishCallback([this] { ++finished_; });
    return page_.Get();
  }
  // Like SpeedText, needs MakePage to have run.
  float Bar() const { return page_->progressbar->value(); }
  std::string SpeedText() const { return page_->speed->text(); }

  // The paths in "fields" must match the names of the children, or the bar and text are not bound.
  static constexpr const char* kPageTemplate = R"({
    "name": "BundleLoad", "transform": {"type": "RectTransform"},
    "components": [{"type": "BundleLoadUIRef", "fields": {"uiName": "BundleLoad",
      "progressbar": {"path": "progressbar", "component": "Slider"},
      "speed": {"path": "speed", "component": "Text"}}}],
    "children": [
      {"name": "progressbar", "transform": {"type": "RectTransform"}, "components": [{"type": "Slider"}]},
      {"name": "speed", "transform": {"type": "RectTransform"}, "components": [{"type": "Text"}]}]})";

  // Leaves out requests for the list itself and keeps order and repeats, so a bundle fetched twice
  // shows twice.
  std::vector<std::string> BundleRequests() const {
    std::vector<std::string> out;
    for (const std::string& p : host_.requests()) {
      if (p != "/bundlelist.json") out.push_back(p);
    }
    return out;
  }

  std::string savedResources_;
  // Declared before the host, so the host is destroyed before the folder it serves.
  TempDir data_, served_, resources_;
  vesk_tools::FileHost host_;
  framework::AssetsBundleDownloadInfo list_;
  engine::Ref<framework::BundleLoadUIRef> page_;
  int finished_ = 0;
};

}  // namespace vesk_test
