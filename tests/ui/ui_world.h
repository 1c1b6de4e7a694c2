/*
 * Gives screen tests a clean world and the helpers to fill it. The constructor resets what earlier
 * tests left in static state and builds the canvas. A derived fixture then loads tables with
 * UseTables, queues assets with AddSprite and AddMaterial, and calls PublishPages, which writes
 * them with the page templates and points AssetsManager at the result. Pages can be opened only
 * after that, and Run moves the clock. Clearing up is shared between TearDown and the destructor.
 */
#pragma once
// The screen layer on a manual clock: the framework host with its layer nodes, page
// templates in a real bundle in a temporary folder (the game's own page templates
// from content/templates/ui plus any a test adds), design tables a test fills in,
// preferences in the temporary folder and fake sound clips.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/tables/config_handle.h"
#include "engine/audio/audio_source.h"
#include "engine/bundles/bundle_writer.h"
#include "engine/core/game_object.h"
#include "engine/device/application.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/device/player_prefs.h"
#include "engine/render/png.h"
#include "framework/assets/assets_manager.h"
#include "framework/audio/audio_manager.h"
#include "framework/audio/audio_manager_behaviour.h"
#include "framework/core/kernel.h"
#include "framework/time/time.h"
#include "framework/ui/ui_manager.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"
#include "ui/base/ui_base_logic.h"
#include "ui/common/tool_controler.h"

namespace vesk_test {

class UiWorld : public EngineTest {
 protected:
  UiWorld() {
    // The path is set before DeleteAll, so that clearing and later writing of preferences happen
    // in the test's own folder.
    engine::Application::SetPersistentDataPath(dir_.path());
    engine::PlayerPrefs::DeleteAll();
    framework::Time::ResetTimeScale();
    framework::UIManager::ResetForTests();
    framework::AssetsManager::Shutdown();
    // Makes one clip for each name and returns the same one on later calls. 1000 samples at a
    // frequency of 1000 last one second on a single channel. The caller gets a bare pointer while
    // clips_ keeps ownership.
    framework::AudioManagerBehaviour::loadClip = [this](framework::AudioManagerBehaviour*, const std::string& name,
                                                        std::string& bundle) {
      bundle = "sound";
      auto& clip = clips_[name];
      if (!clip) {
        clip = std::make_unique<engine::AudioClip>();
        clip->SetName(name);
        clip->frequency = 1000;
        clip->samples.assign(1000, 1);
      }
      return clip.get();
    };
    // Does nothing, because the fake clips hold no reference on a real bundle.
    framework::AudioManagerBehaviour::removeBundleRef = [](framework::AudioManagerBehaviour*, const std::string&) {};
    ui::UIBaseLogic::popWindowList.clear();
    ui::ToolControler::tipsList.clear();
    ui::ToolControler::tipsP = nullptr;
    ui::ToolControler::bgmID = 0;

    // A canvas over the screen, its layer nodes stretched over it, as in the first scene.
    canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    for (const char* n : {"Hidden", "NoneUI", "Dynamic", "Bottom", "Middle", "Top", "Highest", "Popup"}) {
      auto* rt = engine::GameObject::Create(n, canvas->transform())->AddComponent<engine::RectTransform>();
      // With the anchors in opposite corners, the size delta is added to the parent's size, so
      // zero makes the layer exactly as large as the canvas.
      rt->SetAnchorMin({0, 0});
      rt->SetAnchorMax({1, 1});
      rt->SetSizeDelta({0, 0});
    }
    // Added after the layer nodes, so that they are already in place when the Kernel starts.
    canvas->AddComponent<framework::Kernel>();
  }
  ~UiWorld() override {
    framework::UIManager::ResetForTests();
    framework::AudioManager::ResetForTests();
    // The loader holds this fixture's pointer, so it must not stay installed once the fixture is
    // gone.
    framework::AudioManagerBehaviour::loadClip = nullptr;
    framework::AudioManagerBehaviour::removeBundleRef = nullptr;
    framework::Time::timeScale = 1;
    framework::Time::paused = false;
    ui::UIBaseLogic::popWindowList.clear();
    ui::ToolControler::tipsList.clear();
    ui::ToolControler::bgmID = 0;
  }
  // Runs before the destructor. The base class clears up first, and only then are the assets let
  // go.
  void TearDown() override {
    EngineTest::TearDown();
    framework::AssetsManager::Shutdown();
  }

  // A 2x2 sprite for the next PublishPages.
  void AddSprite(const std::string& name) {
    engine::Texture2D tex(2, 2);
    std::string error;
    // The number of queued assets goes into the file name, so each sprite gets its own file
    // whatever characters its name contains.
    auto file = dir_ / ("sprite_" + std::to_string(extraAssets_.size()) + ".png");
    // A fatal assertion leaves only this function: on failure the sprite is not queued and the
    // calling code goes on.
    ASSERT_TRUE(engine::WritePng(tex, file, &error)) << error;
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    extraAssets_.push_back({"Sprite", name, ".png", bytes.str()});
  }
  // A material (its JSON: "colors", "floats" ...) for the next PublishPages.
  void AddMaterial(const std::string& name, const nlohmann::json& doc = nlohmann::json::object()) {
    extraAssets_.push_back({"Material", name, ".txt", doc.dump()});
  }

  // The game's page templates, the test's own and the added assets, in one bundle.
  void PublishPages(const std::map<std::string, nlohmann::json>& extra = {}) {
    std::map<std::string, std::string> pages = {{"Logo界面", ContentTemplate("logo.json")},
                                                {"通用提示弹窗", ContentTemplate("prompt_pop.json")},
                                                {"通用提示父级", ContentTemplate("universal_tip_parent.json")},
                                                {"遮罩界面", ContentTemplate("ui_mask.json")},
                                                {"道具Item", ContentTemplate("item_item.json")},
                                                {"道具详情弹窗", ContentTemplate("item_details_pop.json")},
                                                {"奖励Item", ContentTemplate("reward_item.json")},
                                                {"获得奖励弹窗", ContentTemplate("get_reward_pop.json")},
                                                {"飞行物Item", ContentTemplate("fly_item.json")},
                                                {"飞行物容器", ContentTemplate("fly_item_box.json")}};
    // A page passed in by a test replaces the game's template of the same name.
    for (const auto& [name, node] : extra) pages[name] = node.dump();
    engine::BundleWriter w;
    w.SetName("ui/pages.bundle");
    auto& address = framework::AssetsManager::assetBundleAddress;
    // Assigned and not appended, so this bundle is the only one listed even if pages are published
    // again.
    address.indexes = {"ui/pages.bundle"};
    for (const auto& [name, text] : pages) {
      w.AddAsset("Template", name, "pages/" + name + ".json", text);
      address.assetAddresses["Template"][name] = {0};
    }
    for (const auto& a : extraAssets_) {
      w.AddAsset(a.kind, a.name, a.kind + "/" + a.name + a.extension, a.bytes);
      address.assetAddresses[a.kind][a.name] = {0, -1};
    }
    // The bundle's name includes a folder, which must exist before the writer can create the file
    // there.
    std::filesystem::create_directories(dir_ / "ui");
    std::string error;
    ASSERT_TRUE(w.Write(dir_ / "ui/pages.bundle", &error)) << error;
    framework::AssetsManager::basePath = dir_.path();
  }

  // Reads a template from the source tree, starting from the current folder when VESK_SOURCE_DIR
  // is not set. A file that cannot be opened gives an empty text.
  static std::string ContentTemplate(const std::string& file) {
    const char* src = std::getenv("VESK_SOURCE_DIR");
    std::ifstream in(std::string(src ? src : ".") + "/content/templates/ui/" + file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Loads the tables a test made.
  static void UseTables(data::Table::Config& config) {
    // Guarantees at least one row of constants, so a test that does not care about them can leave
    // them out. The caller's config is changed in place.
    if (config.Consts.empty()) config.Consts.emplace_back();
    config.BuildIndexes();
    // The tables are written in their file format and read back, so tests go through the same
    // loading step as a real file.
    ASSERT_TRUE(data::ConfigHandle::DeserializeData(data::Table::WriteConfigFile(config)));
  }

  // Runs frames of `seconds` in steps of dt.
  void Run(double seconds, double dt = 1.0 / 60.0) { Step(static_cast<int>(seconds / dt + 0.5), dt); }

  struct ExtraAsset {
    std::string kind, name, extension, bytes;
  };
  // Publishing does not empty this list, so a second PublishPages packs the earlier assets again.
  std::vector<ExtraAsset> extraAssets_;
  TempDir dir_;
  engine::GameObject* canvas = nullptr;
  // Each clip is held by its own pointer, so addresses already handed out stay valid as more names
  // are added.
  std::map<std::string, std::unique_ptr<engine::AudioClip>> clips_;
};

}  // namespace vesk_test
