// The settings' cloud buttons in the whole game against the local game server:
// a download with no archive yet, an upload, a download of that archive over a
// changed local save (restarting the game on it), and a download of an archive
// that holds no save.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "battle/level/level_manager.h"
#include "data/rules/backpack_handle.h"
#include "data/rules/role_handle.h"
#include "data/store/data_base.h"
#include "engine/ui/pointer_simulator.h"
#include "lobby/settings/setting_panel.h"
#include "tests/lobby/game_world.h"
#include "ui/common/localized_text_manager.h"
#include "ui/common/prompt_pop.h"
#include "ui/common/tool_controler.h"
#include "ui/common/universal_tip.h"

namespace settings {

using data::Global;
using data::Table::ItemType;
using framework::UIManager;
using framework::UIType;

const std::string kSettings = "Canvas/Top/设置界面/Panel/";

class SettingsScenarioTest : public vesk_test::GameWorld {
 protected:
  // A tap as a person makes it: after the last tap's double-click window and any opening.
  void Tap(const std::string& path) {
    Step(30);
    ASSERT_TRUE(engine::PointerSimulator::Tap(path)) << path;
    Step(2);
  }
  lobby::SettingPanelRef* Settings() { return UIManager::GetActiveUI<lobby::SettingPanelRef>(UIType::设置界面); }
  ui::PromptPopRef* Dialog() { return UIManager::GetActiveUI<ui::PromptPopRef>(UIType::通用提示弹窗); }
  void OpenSettings() {
    Tap("Canvas/Middle/顶部界面/Root/TopBar/Setting");
    ASSERT_TRUE(StepUntil([this] { return Settings() != nullptr; }));
  }
  // Download, confirmed in the dialog.
  void Download() {
    Tap(kSettings + "Down");
    ASSERT_TRUE(StepUntil([this] { return Dialog() != nullptr; }));
    Tap("Canvas/Highest/通用提示弹窗/Panel/Sure");
  }
  bool Tipped(const std::string& key) {
    const std::string text = ui::LocalizedTextManager::Translation(key, 42);
    for (auto& tip : ui::ToolControler::tipsList) {
      if (tip && tip->text && tip->text->text() == text) return true;
    }
    return false;
  }
  std::map<std::string, std::string> Files() {
    framework::FileHelper::Queue().WaitIdle();
    std::map<std::string, std::string> out;
    for (const char* name : {"i.dat", "t.dat", "b.dat", "r.dat", "il.dat", "s.dat", "pa.dat"}) {
      std::ifstream in(SaveFile(name), std::ios::binary);
      std::stringstream s;
      s << in.rdbuf();
      out[name] = s.str();
    }
    return out;
  }
  int64_t Gold() { return data::BackpackHandle::GetItemCountByType(ItemType::Material, 1001); }
};

TEST_F(SettingsScenarioTest, CloudButtonsAgainstTheLocalGameServer) {
  BootIntoLobby();
  OpenSettings();
  data::DataBase* store = Global::instance->dataBase;

  // A new player has no archive: said so, nothing restarts, the local save stays.
  auto files = Files();
  Download();
  const uint64_t generation0 = data::DataBase::Generation();
  ASSERT_TRUE(StepUntil([this] { return Tipped("没有云存档信息"); }));
  EXPECT_EQ(data::DataBase::Generation(), generation0) << "no save put in place";
  EXPECT_EQ(Files(), files);
  EXPECT_TRUE(Settings()->downButton->interactable());

  // Upload (the local server may answer within the tap's frame, so only the end is looked at).
  Tap(kSettings + "Up");
  ASSERT_TRUE(StepUntil([this] { return Tipped("云存档上传成功"); }));
  EXPECT_TRUE(Settings()->upButton->interactable());
  EXPECT_EQ(store->GetData().baseInfo.UpCloudCount, 1);
  EXPECT_NE(Settings()->timeT->text(), ui::LocalizedTextManager::Translation("没有云存档信息", 42));
  const int64_t uploadedGold = Gold();

  // Gold won since; the archive replaces it and the game restarts on the archive.
  data::BackpackHandle::AddItemByItem({ItemType::Material, 1001, 777});
  const uint64_t generation = data::DataBase::Generation();
  Download();
  // Put in place (one rise), then a new store loads it (two more).
  ASSERT_TRUE(StepUntil([&] { return data::DataBase::Generation() >= generation + 3 && LobbyBar() != nullptr; }));
  EXPECT_EQ(Gold(), uploadedGold);
  EXPECT_TRUE(std::filesystem::exists(SaveFile("b.dat.old"))) << "the replaced files stay beside the new ones";
  EXPECT_EQ(Settings(), nullptr) << "the restart closed every page";
  Step(60);
  EXPECT_EQ(Dialog(), nullptr) << "the archive matches the save: no question at the restart";

  // An archive that holds no save is refused.
  vesk_test::Answer stored;
  platform::SdkFuc::Instance->SaveToCloud("{}", stored.Cb());
  ASSERT_TRUE(StepUntil([&] { return stored.calls > 0; }));
  ASSERT_EQ(stored.code, 1);
  files = Files();
  const int64_t gold = Gold();
  OpenSettings();
  Download();
  const uint64_t generation1 = data::DataBase::Generation();
  ASSERT_TRUE(StepUntil([this] { return Tipped("云存档下载失败"); }));
  Step(30);
  EXPECT_EQ(data::DataBase::Generation(), generation1);
  EXPECT_EQ(Gold(), gold);
  EXPECT_EQ(Files(), files);
  EXPECT_TRUE(Settings()->downButton->interactable());
  EXPECT_NE(Dialog(), nullptr) << "the dialog stays for another try";
  EXPECT_EQ(UIManager::GetActiveUI<framework::UIBehaviour>(UIType::遮罩界面), nullptr);
}

}  // namespace settings
