// The whole game played by a script, headless on the manual clock with a fixed seed:
// a new player's tutorial battle played by a bot with the tutorial's taps, the lobby
// and its tutorial, every lobby page, a talent learned, a hero ranked up, a chapter
// level and two minutes of endless, the cloud archive uploaded and downloaded
// against the local game server, then a quit and a new start on the same folder
// that finds everything as it was left.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "battle/entity/entity_ui.h"
#include "battle/entity/role_entity.h"
#include "battle/level/level_manager.h"
#include "data/rules/backpack_handle.h"
#include "data/rules/role_handle.h"
#include "data/rules/talent_handle.h"
#include "data/store/data_base.h"
#include "data/tables/config_handle.h"
#include "engine/core/random.h"
#include "engine/ui/pointer_simulator.h"
#include "lobby/home/main_panel.h"
#include "lobby/chapter/level_select_pop.h"
#include "lobby/equipment/equipment_details_pop.h"
#include "lobby/role/main_panel_role_select.h"
#include "lobby/role/role_info_panel.h"
#include "lobby/role/select_equip_item.h"
#include "lobby/store/store.h"
#include "lobby/role/role_panel.h"
#include "lobby/talent/talent_panel.h"
#include "lobby/talent/talent_panel_info.h"
#include "lobby/talent/talent_panel_item.h"
#include "battle/level/bot_steering.h"
#include "tests/lobby/game_world.h"
#include "ui/battle/level_up_select_pop.h"
#include "ui/common/localized_text_manager.h"
#include "ui/common/tool_controler.h"
#include "ui/common/universal_tip.h"
#include "ui/guide/novice_guide.h"
#include "ui/base/ui_button.h"

namespace wholegame {

using data::Table::ItemType;
using framework::UIManager;
using framework::UIType;

constexpr double kFrame = 1.0 / 30.0;
constexpr int32_t kEndless = 900001;
// The gear kinds in the order of the hero's slots.
constexpr std::array<ItemType, 4> kGear = {ItemType::Weapon, ItemType::Medicine, ItemType::Necklace, ItemType::Ring};

class WholeGameTest : public vesk_test::GameWorld {
 protected:
  // A tap on the centre of an object as a person makes it: apart from the last tap
  // by more than a button's double-click window.
  void TapOn(const engine::GameObject* g) {
    ASSERT_NE(g, nullptr);
    Step(12);
    engine::PointerSimulator::TapAt(engine::PointerSimulator::ScreenPointOf(g));
    Step(3);
  }
  void TapOn(const engine::Component* c) {
    ASSERT_NE(c, nullptr);
    TapOn(c->gameObject());
  }
  ui::NoviceGuideRef* Overlay() { return UIManager::GetActiveUI<ui::NoviceGuideRef>(UIType::引导遮罩); }
  // Taps what the tutorial's overlay points at: the button it frames, else the
  // first button shown inside it (a framed hero card is entered by its details).
  void TapTutorialTarget() {
    ui::NoviceGuideRef* overlay = Overlay();
    ASSERT_NE(overlay, nullptr);
    engine::Transform* target = overlay->mask->target();
    ASSERT_NE(target, nullptr);
    ui::UIButton* button = target->GetComponent<ui::UIButton>();
    if (!button) {
      for (ui::UIButton* b : target->gameObject()->GetComponentsInChildren<ui::UIButton>()) {
        if (b->interactable()) {
          button = b;
          break;
        }
      }
    }
    TapOn(button ? button->gameObject() : target->gameObject());
  }
  battle::LevelManager* Level() { return battle::LevelManager::instance; }
  battle::RoleEntity* Hero() {
    battle::LevelManager* level = Level();
    return level && level->player ? dynamic_cast<battle::RoleEntity*>(level->player->GetEntity()) : nullptr;
  }
  ui::LevelUpSelectPopRef* LevelUpChoice() {
    return UIManager::GetActiveUI<ui::LevelUpSelectPopRef>(UIType::升级选择奖励界面);
  }
  // Plays the battle with the bot for at most `seconds` of its clock or until it
  // ends; each level-up choice takes the first card (the tutorial's own taps when
  // its overlay shows).
  void PlayBattle(double seconds) {
    ASSERT_NE(Hero(), nullptr);
    Hero()->JoystickTouchDown();
    const double until = Level()->passTime + seconds;
    for (int frames = 0; Level()->passTime < until && !Level()->isCom; ++frames) {
      ASSERT_LT(frames, static_cast<int>(seconds / kFrame) * 2 + 600)
          << "the battle clock stands at " << Level()->passTime << " s, paused " << framework::Time::paused;
      if (ui::LevelUpSelectPopRef* pop = LevelUpChoice()) {
        Step(20);  // its opening
        if (Overlay()) {
          for (int taps = 0; taps < 4 && Overlay() && LevelUpChoice(); ++taps) TapTutorialTarget();
        } else {
          TapOn(pop->itemList[0].Get());
        }
        Step(20);
        ASSERT_LT(++choices, 60) << "a level-up choice that does not close";
        if (Hero()) Hero()->JoystickTouchDown();
        continue;
      }
      if (answers < 200 && AnswerPopup()) continue;
      // The bot plays a hero that takes no hits and hits elites and bosses hard, so
      // that the run does not hang on its luck.
      Hero()->_damageImmuneTime = 1e6f;
      Hero()->roleCombineData.eliteInjuried = Hero()->roleCombineData.bossInjuried = 2000;
      float heading = 0;
      if (battle::BotHeading(*Level(), *Hero(), heading)) Hero()->JoystickTouching(heading);
      Step(1, kFrame);
    }
  }

  // Taps the quickest answer of a battle popup that shows: a chest opened as it
  // is, its rewards closed, the revive offer declined. False when none shows.
  bool AnswerPopup() {
    if (ui::NoviceGuideRef* guide = Overlay()) {
      // The tutorial's overlay holds every other tap back: its own panel's close
      // button first, else what it frames.
      engine::GameObject* panel = guide->objList.empty() ? nullptr : guide->objList[0].Get();
      Step(30);
      if (panel && panel->activeInHierarchy() && panel->transform()->childCount() > 1) {
        engine::GameObject* close = panel->transform()->GetChild(1)->gameObject();
        if (close->activeInHierarchy()) TapOn(close);
      } else if (guide->mask->target()) {
        TapTutorialTarget();
      }
      EXPECT_LT(++answers, 200) << "a tutorial step that does not go on";
      return true;
    }
    static const std::vector<std::pair<UIType, const char*>> kButtons = {
        {UIType::宝箱升级界面, "Panel/Open"}, {UIType::宝箱获得界面, "Panel/Close/Button"}, {UIType::复活界面, "Panel/Decline"}};
    for (const auto& [type, button] : kButtons) {
      framework::UIBehaviour* page = UIManager::GetActiveUI<framework::UIBehaviour>(type);
      if (!page) continue;
      Step(30);  // its opening
      engine::Transform* b = page->transform()->Find(button);
      if (b && b->gameObject()->activeInHierarchy()) TapOn(b->gameObject());
      Step(10);
      EXPECT_LT(++answers, 200) << framework::ToString(type) << " does not close";
      return true;
    }
    return false;
  }
  // The results panel of the ended battle: its continue button once it shows, then
  // back in the lobby.
  void TakeResults() {
    ASSERT_TRUE(StepUntil([] { return Shown(UIType::结算界面); }, 600));
    auto* results = UIManager::GetActiveUI<framework::UIBehaviour>(UIType::结算界面);
    engine::Transform* button = results->transform()->Find("Panel/Continue");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(StepUntil([button] { return button->gameObject()->activeInHierarchy(); }, 900));
    TapOn(button->gameObject());
    // The tutorial's results step and the reward popup come on the way.
    for (int i = 0; i < 40 && !(!InBattle() && LobbyBar() != nullptr && LobbyBar()->logic); ++i) {
      if (!AnswerPopup() && Shown(UIType::获得奖励弹窗)) {
        TapOn(UIManager::GetActiveUI<framework::UIBehaviour>(UIType::获得奖励弹窗)->transform()->Find("Panel/Close")->gameObject());
      }
      Step(30);
    }
    ASSERT_TRUE(StepUntil([this] { return !InBattle() && LobbyBar() != nullptr && LobbyBar()->logic; }));
  }
  // Leaves a running battle by the HUD's pause button and the pause panel's quit,
  // through the results panel when it shows.
  void LeaveBattle() {
    auto* hud = UIManager::GetActiveUI<framework::UIBehaviour>(UIType::战斗界面);
    ASSERT_NE(hud, nullptr);
    TapOn(hud->transform()->Find("Top/Pause")->gameObject());
    ASSERT_TRUE(StepUntil([] { return Shown(UIType::暂停界面); }, 120));
    Step(30);
    TapOn(UIManager::GetActiveUI<framework::UIBehaviour>(UIType::暂停界面)->transform()->Find("Panel/Quit")->gameObject());
    ASSERT_TRUE(StepUntil([this] { return Shown(UIType::结算界面) || (!InBattle() && LobbyBar() != nullptr); }, 600));
    if (Shown(UIType::结算界面)) TakeResults();
  }
  void TapPath(const std::string& path) {
    engine::GameObject* g = engine::GameObject::Find(path);
    ASSERT_NE(g, nullptr) << path;
    TapOn(g);
    Step(20);
  }
  static bool Shown(UIType type) { return UIManager::GetActiveUI<framework::UIBehaviour>(type) != nullptr; }
  static int64_t Worn() {
    int64_t worn = 0;
    for (ItemType t : kGear) {
      worn += data::RoleHandle::GetRoleEquip(t) != 0 ? 1 : 0;
    }
    return worn;
  }
  // What the player made of the game, as the save holds it.
  struct Progress {
    int64_t gold = 0, diamonds = 0, pieces = 0;
    int32_t talent1 = 0, heroRank = 0;
    std::vector<int64_t> worn;
    bool tutorialBattle = false, tutorials = false, chapterOpen = false;
    bool operator==(const Progress&) const = default;
    friend void PrintTo(const Progress& p, std::ostream* os) {
      *os << "gold " << p.gold << ", diamonds " << p.diamonds << ", pieces " << p.pieces << ", talent 1 at "
          << p.talent1 << ", hero rank " << p.heroRank << ", worn " << testing::PrintToString(p.worn)
          << ", tutorial battle " << p.tutorialBattle << ", tutorials " << p.tutorials << ", chapter open "
          << p.chapterOpen;
    }
  };
  static Progress Now() {
    Progress p;
    p.gold = Gold();
    p.diamonds = data::BackpackHandle::GetItemCountByType(ItemType::Material, 1002);
    for (ItemType t : kGear) {
      p.pieces += static_cast<int64_t>(data::BackpackHandle::GetItemsByType(t).size());
      p.worn.push_back(data::RoleHandle::GetRoleEquip(t));
    }
    p.talent1 = data::TalentHandle::GetTalentLevel(1);
    p.heroRank = data::RoleHandle::GetRoleInfo(data::RoleHandle::GetUseRole())->rank;
    p.tutorialBattle = data::RoleHandle::CheckLevelPass(0);
    p.tutorials = data::RoleHandle::CheckNovice(1) && data::RoleHandle::CheckNovice(2) && data::RoleHandle::CheckNovice(3);
    p.chapterOpen = data::RoleHandle::CheckLevelLock(101);
    return p;
  }
  static bool Tipped(const std::string& key) {
    const std::string text = ui::LocalizedTextManager::Translation(key, 42);
    for (auto& tip : ui::ToolControler::tipsList) {
      if (tip && tip->text && tip->text->text() == text) return true;
    }
    return false;
  }
  static std::vector<std::pair<ItemType, int64_t>> Pieces() {
    std::vector<std::pair<ItemType, int64_t>> all;
    for (ItemType t : kGear) {
      for (const data::ItemInfo& piece : data::BackpackHandle::GetItemsByType(t)) all.emplace_back(t, piece.uuid);
    }
    return all;
  }
  static int64_t Gold() { return data::BackpackHandle::GetItemCountByType(ItemType::Material, 1001); }

  int choices = 0;
  int answers = 0;
};

TEST_F(WholeGameTest, ANewPlayerPlaysThroughTheGameAndFindsItAllAfterARestart) {
  engine::Random::InitState(20261228);
  Boot();
  ASSERT_TRUE(StepUntil([this] { return InBattle() && Level() && Hero() && log_.Contains("云存档检测:0"); }));
  EXPECT_EQ(Level()->levelID, 0) << "a new player starts in the tutorial battle";

  PlayBattle(200);
  EXPECT_GT(choices, 0);
  ASSERT_TRUE(Level()->isCom) << "at " << Level()->passTime << " s, hp " << Hero()->GetCurrenHp();
  EXPECT_TRUE(data::RoleHandle::CheckLevelPass(0));
  EXPECT_GT(Level()->goldNum(), 0) << "the bot picks coins up";
  TakeResults();
  // The lobby's tutorial leads to the first weapon in the backpack, which the
  // tutorial battle's reward holds only now and then.
  if (data::BackpackHandle::GetItemsByType(ItemType::Weapon).empty()) data::BackpackHandle::AddNewEquipment(1101);

  // The lobby's tutorial leads to the hero's gear and has a piece put on.
  ASSERT_TRUE(StepUntil([this] { return Overlay() != nullptr; }, 120));
  for (int taps = 0; taps < 12 && Overlay(); ++taps) {
    SCOPED_TRACE(data::RoleHandle::GetRunNovice());
    TapTutorialTarget();
    Step(30);
  }
  EXPECT_TRUE(data::RoleHandle::CheckNovice(2));
  EXPECT_GT(Worn(), 0) << "the tutorial put a piece on";

  TapPath("Canvas/Top/装备详情弹窗/Panel/Close");
  EXPECT_TRUE(StepUntil([] { return !Shown(UIType::装备详情弹窗); }, 120));

  const std::string bar = "Canvas/Middle/顶部界面/Root/";
  // A piece bought in the store (the white chest's daily free opening always holds
  // one) and put on through the hero's details.
  TapPath(bar + "DownPanels/PageBar/Page4");
  auto* store = UIManager::GetActiveUI<lobby::StoreRef>(UIType::商城界面);
  ASSERT_NE(store, nullptr);
  const std::vector<std::pair<ItemType, int64_t>> owned = Pieces();
  TapOn(store->box1FreeButton.Get());
  ASSERT_TRUE(StepUntil([] { return Shown(UIType::获得奖励弹窗); }, 600));
  Step(30);
  TapOn(UIManager::GetActiveUI<framework::UIBehaviour>(UIType::获得奖励弹窗)->transform()->Find("Panel/Close")->gameObject());
  EXPECT_TRUE(StepUntil([] { return !Shown(UIType::获得奖励弹窗); }, 120));
  std::optional<std::pair<ItemType, int64_t>> bought;
  for (const auto& piece : Pieces()) {
    if (std::find(owned.begin(), owned.end(), piece) == owned.end()) bought = piece;
  }
  ASSERT_TRUE(bought.has_value()) << "the chest held no piece";
  TapPath(bar + "TopBar/Role");
  auto* details = UIManager::GetActiveUI<lobby::RoleInfoPanelRef>(UIType::角色详情界面);
  ASSERT_NE(details, nullptr);
  const auto [kind, uuid] = *bought;
  const auto slot = static_cast<std::size_t>(std::find(kGear.begin(), kGear.end(), kind) - kGear.begin());
  ASSERT_LT(slot, details->equipmentList.size());
  TapOn(details->equipmentList[slot]->button.Get());
  Step(10);
  lobby::SelectEquipItemRef* cell = nullptr;
  for (auto& [index, c] : details->infiniteScrollRectUI->infiniteScroll->visibleObjs) {
    auto* item = c.gameObject->GetComponent<lobby::SelectEquipItemRef>();
    if (item && item->equip && item->equip->uuid == uuid) cell = item;
  }
  ASSERT_NE(cell, nullptr);
  TapOn(cell->button.Get());
  Step(10);
  auto* piece = UIManager::GetActiveUI<lobby::EquipmentDetailsPopRef>(UIType::装备详情弹窗);
  ASSERT_NE(piece, nullptr);
  TapOn(piece->equipButton.Get());
  Step(10);
  EXPECT_EQ(data::RoleHandle::GetRoleEquip(kind), uuid) << "the bought piece is worn";
  if (Shown(UIType::装备详情弹窗)) TapPath("Canvas/Top/装备详情弹窗/Panel/Close");

  // Every lobby page by its button, and the popups of the bar and the home page.
  const std::vector<std::pair<int, UIType>> pages = {
      {0, UIType::天赋界面}, {1, UIType::角色界面}, {3, UIType::背包界面}, {4, UIType::商城界面}, {2, UIType::主页界面}};
  for (const auto& [button, type] : pages) {
    TapPath(bar + "DownPanels/PageBar/Page" + std::to_string(button));
    EXPECT_TRUE(Shown(type)) << framework::ToString(type);
  }
  TapPath(bar + "TopBar/Role");
  EXPECT_TRUE(Shown(UIType::角色详情界面));
  TapPath(bar + "DownPanels/PageBar/Page2");
  ASSERT_TRUE(Shown(UIType::主页界面));
  TapPath(bar + "TopBar/Setting");
  EXPECT_TRUE(Shown(UIType::设置界面));
  TapPath("Canvas/Top/设置界面/Panel/Close");
  EXPECT_TRUE(StepUntil([] { return !Shown(UIType::设置界面); }, 120));
  lobby::MainPanelRef* home = UIManager::GetActiveUI<lobby::MainPanelRef>(UIType::主页界面);
  ASSERT_NE(home, nullptr);
  const std::vector<std::pair<engine::Component*, UIType>> entries = {
      {home->startButton.Get(), UIType::章节选择弹窗}, {home->passButton.Get(), UIType::通行证界面}};
  for (const auto& [button, type] : entries) {
    TapOn(button);
    EXPECT_TRUE(Shown(type)) << framework::ToString(type);
    UIManager::Close(type);
    Step(30);
  }
  TapOn(home->illustrationButton.Get());
  EXPECT_TRUE(Shown(UIType::图鉴界面));
  TapPath(bar + "DownPanels/PageBar/Page2");

  // A chapter level: the first of chapter 1, which the tutorial unlocked, started
  // from the chapter selection.
  ASSERT_TRUE(data::RoleHandle::CheckLevelLock(101));
  TapOn(home->startButton.Get());
  auto* chapters = UIManager::GetActiveUI<lobby::LevelSelectPopRef>(UIType::章节选择弹窗);
  ASSERT_NE(chapters, nullptr);
  Step(30);
  engine::GameObject* first = nullptr;
  for (auto& item : chapters->chapterItemList) {
    if (item && item->chapterId == 1 && !item->levelList.empty()) first = item->levelList[0].Get();
  }
  ASSERT_NE(first, nullptr);
  ASSERT_GT(first->transform()->childCount(), 3);
  TapOn(first->transform()->GetChild(3)->gameObject());  // its start button
  ASSERT_TRUE(StepUntil([this] { return InBattle() && Level() && Level()->levelID == 101 && Hero(); }));
  PlayBattle(60);
  EXPECT_GT(Level()->deathEnmeyNumber, 0);
  LeaveBattle();
  Step(30);

  // A talent learned with the gold won in both battles.
  TapPath(bar + "DownPanels/PageBar/Page0");
  auto* talents = UIManager::GetActiveUI<lobby::TalentPanelRef>(UIType::天赋界面);
  ASSERT_NE(talents, nullptr);
  Step(5);
  ASSERT_TRUE(talents->logic->allTalent.count(1));
  const int64_t goldBefore = Gold();
  ASSERT_GE(goldBefore, 300) << "the first level of talent 1 costs 300 gold";
  TapOn(talents->logic->allTalent[1].Get());
  Step(10);
  TapOn(talents->infoP->buyButton.Get());
  EXPECT_EQ(data::TalentHandle::GetTalentLevel(1), 1);
  EXPECT_EQ(Gold(), goldBefore - 300);

  // A hero ranked up with fragments (as the store would sell them).
  data::BackpackHandle::AddItemByItem({ItemType::Material, 201, 5});
  TapPath(bar + "DownPanels/PageBar/Page1");
  auto* heroes = UIManager::GetActiveUI<lobby::RolePanelRef>(UIType::角色界面);
  ASSERT_NE(heroes, nullptr);
  Step(5);
  lobby::MainPanelRoleSelectRef* card = nullptr;
  for (auto& [index, cell] : heroes->infiniteScrollRectUI->infiniteScroll->visibleObjs) {
    auto* c = cell.gameObject->GetComponent<lobby::MainPanelRoleSelectRef>();
    if (c && c->id == data::RoleHandle::GetUseRole()) card = c;
  }
  ASSERT_NE(card, nullptr);
  const int32_t hero = card->id;
  TapOn(card->levelUpButton.Get());
  EXPECT_EQ(data::RoleHandle::GetRoleInfo(hero)->rank, 2);
  EXPECT_TRUE(Shown(UIType::英雄进阶弹窗));
  UIManager::Close(UIType::英雄进阶弹窗);
  TapPath(bar + "DownPanels/PageBar/Page2");

  // Two minutes of endless.
  data::Global::instance->StartGame(data::ConfigHandle::Config()->endlessPattern.front().sence.front(), kEndless);
  ASSERT_TRUE(StepUntil([this] { return InBattle() && Level() && Level()->endlessPatternDefine && Hero(); }));
  PlayBattle(120);
  EXPECT_GE(Level()->passTime, 120);
  LeaveBattle();
  // After an endless run the lobby opens on the endless page.
  ASSERT_TRUE(StepUntil([] { return Shown(UIType::无尽界面); }, 300));
  TapPath("Canvas/Top/无尽界面/Panel/Close");
  EXPECT_TRUE(StepUntil([] { return !Shown(UIType::无尽界面); }, 120));
  const Progress played = Now();

  // The cloud archive: uploaded, then gold won since, then the archive downloaded
  // over it (the game restarts in place on it).
  TapPath(bar + "TopBar/Setting");
  ASSERT_TRUE(Shown(UIType::设置界面));
  TapPath("Canvas/Top/设置界面/Panel/Up");
  ASSERT_TRUE(StepUntil([] { return Tipped("云存档上传成功"); }));
  data::BackpackHandle::AddItemByItem({ItemType::Material, 1001, 777});
  const uint64_t generation = data::DataBase::Generation();
  TapPath("Canvas/Top/设置界面/Panel/Down");
  ASSERT_TRUE(StepUntil([] { return Shown(UIType::通用提示弹窗); }));
  TapPath("Canvas/Highest/通用提示弹窗/Panel/Sure");
  ASSERT_TRUE(StepUntil([&] { return data::DataBase::Generation() >= generation + 3 && LobbyBar() != nullptr; }));
  Step(60);
  EXPECT_EQ(Now(), played) << "the archive holds what was played";

  // Quit, start again: everything as it was left, straight into the lobby.
  Restart();
  ASSERT_TRUE(StepUntil([this] { return LobbyBar() != nullptr && LobbyBar()->logic; }));
  Step(60);
  EXPECT_FALSE(InBattle());
  EXPECT_EQ(Overlay(), nullptr) << "no tutorial again";
  EXPECT_EQ(Now(), played);
}

}  // namespace wholegame
