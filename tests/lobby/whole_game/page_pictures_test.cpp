// Every page and popup the game can open today, drawn in software in each language
// the settings offer: one row per page (how it opens, which texts must show on it).
// The pictures go to a folder for a person to look through (scripts/screenshots.sh).
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "battle/level/battle_screens.h"
#include "battle/level/level_manager.h"
#include "battle/entity/entity_ui.h"
#include "battle/entity/role_entity.h"
#include "data/rules/backpack_handle.h"
#include "data/rules/store_handle.h"
#include "data/tables/config_handle.h"
#include "engine/device/application.h"
#include "engine/device/player_prefs.h"
#include "framework/time/time.h"
#include "lobby/chapter/level_select_pop.h"
#include "lobby/codex/illustration_panel.h"
#include "lobby/endless/endless_panel.h"
#include "lobby/endless/endless_store.h"
#include "lobby/equipment/equipment_comparison_pop.h"
#include "lobby/equipment/equipment_details_pop.h"
#include "lobby/equipment/equipment_training_details_pop.h"
#include "lobby/gift/gift_bag_panel.h"
#include "lobby/gift/hero_gift_panel.h"
#include "lobby/home/clear_ad_panel.h"
#include "lobby/home/evaluation_pop.h"
#include "lobby/lobby_bar/open_page.h"
#include "lobby/pass/pass_buy_panel.h"
#include "lobby/pass/pass_panel.h"
#include "lobby/role/buy_hero_pop.h"
#include "lobby/role/role_info_panel.h"
#include "lobby/role/role_rank_up_pop.h"
#include "lobby/store/audit_panel.h"
#include "tests/lobby/game_world.h"
#include "tests/lobby/whole_game/page_pictures.h"
#include "ui/common/localized_text_manager.h"
#include "ui/common/prompt_pop.h"
#include "ui/battle/fight_panel.h"
#include "ui/battle/pause_panel.h"
#include "ui/battle/resurrection_panel.h"
#include "ui/common/tool_controler.h"
#include "ui/items/item_details_pop.h"
#include "ui/reward/get_reward_pop.h"

namespace wholegame {

using data::Table::ItemType;
using framework::UIManager;
using framework::UIType;

// number serves as the system language to start with and as the value expected in the preferences,
// so both must use the same numbering. folder names the picture subfolder and also ends the test's
// name, where GoogleTest accepts only letters, digits and underscores.
struct Language {
  int number;
  const char* folder;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in Language's namespace;
// without it a failing parameter would be printed as raw bytes.
void PrintTo(const Language& l, std::ostream* os) { *os << l.folder; }

// The constructor's defaults let a row stop after open or after texts. An omitted close and a
// close that does nothing differ: the first makes Shoot call UIManager::Close, the second leaves
// the page open for the rows that follow.
struct PageRow {
  PageRow(const char* picture, UIType type, std::function<void()> open, std::vector<std::string> texts = {},
          std::function<void()> close = {})
      : picture(picture), type(type), open(std::move(open)), texts(std::move(texts)), close(std::move(close)) {}
  // Kept as a bare pointer, so it must outlive the row; string literals do. It becomes the file
  // name and the trace of a failure, and therefore has to be unique where several rows share one
  // UIType.
  const char* picture;
  UIType type;
  // Opens the page over what is open; the row before it has closed its own.
  std::function<void()> open;
  // Keys whose texts must be drawn on it.
  std::vector<std::string> texts;
  // Closes it again; empty: UIManager::Close(type).
  std::function<void()> close;
};

// Used both to put a text on a popup and to look for it afterwards, so the two sides can't
// disagree about the wording.
std::string Tr(const std::string& key) { return ui::LocalizedTextManager::Translation(key, 42); }

// One instance of the fixture runs a whole table of rows in one language. The world is shared by
// those rows, so what one leaves open or adds to the backpack is there for the next.
class PagePicturesTest : public vesk_test::GameWorld, public ::testing::WithParamInterface<Language> {
 protected:
  // The language is set before the test body boots the game, as the first start is the moment it
  // is read.
  void SetUp() override {
    GameWorld::SetUp();
    // A new player's first start clears the preferences and takes the language
    // from the system's.
    engine::Application::SetSystemLanguage(static_cast<engine::SystemLanguage>(GetParam().number));
  }
  // The language was set through a static function rather than in the fixture, so it is reset here
  // to keep it from reaching later tests.
  void TearDown() override {
    GameWorld::TearDown();
    engine::Application::ResetSystemLanguage();
  }
  // Usable only once the lobby is up; the rows call it inside their lambdas, after BootIntoLobby.
  lobby::TopPanelLogic* Bar() { return LobbyBar()->logic.Get(); }

  // Opens, lets the opening play, draws and checks the page, then closes it.
  void Shoot(const PageRow& row) {
    SCOPED_TRACE(row.picture);
    // A missing preference reads as -1, which is no language's number, so it fails as well. A
    // failed ASSERT leaves only Shoot: the remaining rows still run, but this row's close is
    // skipped.
    ASSERT_EQ(engine::PlayerPrefs::GetInt("语言", -1), GetParam().number) << "drawn in another language";
    row.open();
    // Gives opening animations time to end; a page caught while fading or scaling in could count
    // as undrawn.
    Step(60);
    framework::UIBehaviour* page = UIManager::GetActiveUI<framework::UIBehaviour>(row.type);
    ASSERT_NE(page, nullptr) << framework::ToString(row.type) << " did not open";
    // The path is the picture folder, the language and the row, for example
    // screenshots/japanese/talents.png. LookAt also draws the frame with the page scaled to
    // nothing, which is what the changed share below is measured against.
    const vesk_test::PageLook look =
        vesk_test::LookAt(page, vesk_test::PictureFolder(dir_.path()) / GetParam().folder / (std::string(row.picture) + ".png"));
    EXPECT_TRUE(look.written);
    EXPECT_GT(look.colours, 12u) << "a few flat colours";
    // A share of the sampled pixels over the whole screen: of 90,000 samples more than 900 must
    // differ with the page present. This catches a page that is open but invisible, where the
    // colours behind it would satisfy the check above.
    EXPECT_GT(look.changed, 0.01) << "the page draws next to nothing";
    EXPECT_FALSE(look.drawn.empty()) << "no text drawn";
    EXPECT_TRUE(look.missingKeys.empty()) << "a key without a text: " << testing::PrintToString(look.missingKeys);
    EXPECT_TRUE(look.emptyTranslated.empty()) << "translated to nothing: " << testing::PrintToString(look.emptyTranslated);
    EXPECT_TRUE(look.undrawn.empty()) << "set but not drawn: " << testing::PrintToString(look.undrawn);
    // In UTF-8 the lead bytes E3 to ED cover U+3000 to U+DFFF: kana begin with E3, the common
    // Chinese characters with E4 to E9, Hangul with EA to ED. Continuation bytes end at BF and
    // accented Latin letters start lower than E3, so neither counts. The loop variable must be
    // unsigned, or on platforms with signed char these bytes would be negative and never match.
    bool native = false;
    for (const std::string& drawn : look.drawn) {
      // A lead byte of the CJK, kana and Hangul planes.
      for (unsigned char c : drawn) native = native || (c >= 0xE3 && c <= 0xED);
    }
    // Counts pages, not labels: one native character anywhere on the page is enough.
    nativePages_ += native ? 1 : 0;
    for (const std::string& key : row.texts) {
      const std::string text = Tr(key);
      bool shown = false;
      // Looks for the text inside each label, so a label that adds a number or other words around
      // it still passes.
      for (const std::string& drawn : look.drawn) shown = shown || drawn.find(text) != std::string::npos;
      EXPECT_TRUE(shown) << key << " \"" << text << "\" is not drawn";
    }
    if (row.close) {
      row.close();
    } else {
      UIManager::Close(row.type);
    }
    // Lets the closing finish before the next row opens, which matters most where neighbouring
    // rows use the same UIType.
    Step(30);
  }

  // Outside English most pages draw some text in the page's own script.
  void ExpectTheLanguagesScript(std::size_t pages) {
    // Number 10 is English, whose own texts would not hold the bytes counted above.
    if (GetParam().number != 10) {
      // Doubling instead of dividing keeps the majority strict for odd counts: of 5 pages, 3 pass
      // with 6 > 5 and 2 fail with 4. A page that failed to open still counts in pages.
      EXPECT_GT(nativePages_ * 2, pages) << "most pages draw English texts only";
    }
  }
  // Starts at zero for each test and language, because GoogleTest builds a new fixture object for
  // every run.
  std::size_t nativePages_ = 0;

  // Puts a new piece in the backpack and returns a copy, which the rows' lambdas can capture by
  // value.
  static data::ItemInfo Piece(int32_t id) { return *data::BackpackHandle::AddNewEquipment(id); }
};

TEST_P(PagePicturesTest, EveryLobbyPageAndPopupIsDrawnWithItsTexts) {
  BootIntoLobby();
  Step(60);
  // Stock comes before the first row, so the pages opened later have amounts and items to show.
  data::BackpackHandle::AddItemByItem({ItemType::Material, 1001, 12345});
  data::BackpackHandle::AddItemByItem({ItemType::Material, 1002, 678});
  data::BackpackHandle::AddItemByItem({ItemType::Material, 2001, 3});
  // Two pieces with the same id but separate backpack entries: the comparison and reroll popups
  // each need a pair.
  const data::ItemInfo gun = Piece(1303);
  const data::ItemInfo otherGun = Piece(1303);
  const auto& config = *data::ConfigHandle::Config();
  // Serves to open the home row and to close the tab pages at the end, which are left by switching
  // back to page 2.
  auto home = [this] { Bar()->ChangePage(2); };
  auto nothing = [] {};

  // The order matters. The bar and home stay open beneath the popups, each popup is closed before
  // the next, and the tab pages come last, each returning home.
  const std::vector<PageRow> rows = {
      {"lobby_bar", UIType::顶部界面, nothing, {"天赋界面", "角色界面", "主页界面", "背包界面", "商城界面"}, nothing},
      {"home", UIType::主页界面, home, {}, nothing},
      {"ad_removal", UIType::去广告弹窗, [] { lobby::OpenPage<lobby::ClearADPanelRef>(UIType::去广告弹窗)->SetData(); }, {}},
      {"rating", UIType::评分弹窗, [] { lobby::OpenPage<lobby::EvaluationPopRef>(UIType::评分弹窗)->SetData(); }, {}},
      {"chapters", UIType::章节选择弹窗, [] { lobby::OpenPage<lobby::LevelSelectPopRef>(UIType::章节选择弹窗)->SetData(); }, {}},
      {"battle_pass", UIType::通行证界面, [] { lobby::OpenPage<lobby::PassPanelRef>(UIType::通行证界面)->SetData(-1); }, {}},
      {"battle_pass_purchase", UIType::通行证购买弹窗,
       [] { lobby::OpenPage<lobby::PassBuyPanelRef>(UIType::通行证购买弹窗)->SetData(); }, {}},
      {"codex", UIType::图鉴界面, [] { lobby::OpenPage<lobby::IllustrationPanelRef>(UIType::图鉴界面)->SetData(); }, {}},
      {"endless", UIType::无尽界面, [] { lobby::OpenPage<lobby::EndlessPanelRef>(UIType::无尽界面)->SetData(); }, {}},
      {"endless_shop", UIType::无尽商店界面, [] { lobby::OpenPage<lobby::EndlessStoreRef>(UIType::无尽商店界面)->SetData(); }, {}},
      {"gift_hero_fragments", UIType::道具礼包弹窗,
       [] {
         // A running offer: its popup closes itself at the offer's end.
         data::StoreHandle::SetGift1EndTime(framework::Time::GetTimestampNow() + 3600);
         // The end time has to be set before the popup opens, and must lie far enough ahead to
         // outlast the steps Shoot takes before the picture.
         lobby::OpenPage<lobby::GiftBagPanelRef>(UIType::道具礼包弹窗)
             ->SetData(static_cast<int32_t>(data::Table::StoreType::HeroFragmentGift), 10101);
       },
       {}},
      {"gift_gold", UIType::道具礼包弹窗,
       [] {
         // A running offer: its popup closes itself at the offer's end.
         data::StoreHandle::SetGift3EndTime(framework::Time::GetTimestampNow() + 7200);
         lobby::OpenPage<lobby::GiftBagPanelRef>(UIType::道具礼包弹窗)
             ->SetData(static_cast<int32_t>(data::Table::StoreType::GoldGift), 204);
       },
       {}},
      {"gift_box", UIType::道具礼包弹窗,
       [] {
         // A running offer: its popup closes itself at the offer's end.
         data::StoreHandle::SetGift4EndTime(framework::Time::GetTimestampNow() + 14400);
         lobby::OpenPage<lobby::GiftBagPanelRef>(UIType::道具礼包弹窗)
             ->SetData(static_cast<int32_t>(data::Table::StoreType::BoxGift), 2003);
       },
       {}},
      {"review_store", UIType::审核界面, [] { lobby::OpenPage<lobby::AuditPanelRef>(UIType::审核界面)->SetData(); }, {}},
      {"hero_gift", UIType::英雄礼包弹窗, [] { lobby::OpenPage<lobby::HeroGiftPanelRef>(UIType::英雄礼包弹窗)->SetData(7777777); }, {}},
      {"settings", UIType::设置界面, [this] { Bar()->SettingClick(); }, {}},
      {"reward", UIType::获得奖励弹窗,
       [] {
         // Opened through UIManager, this popup comes back as its ref, so the row calls OpenPlane
         // itself and then fills it; the rows using OpenPage go straight to SetData.
         auto* pop = UIManager::Open<ui::GetRewardPopRef>(UIType::获得奖励弹窗);
         pop->logic->OpenPlane(true, true);
         pop->logic->SetData(std::vector<data::Table::Item>{{ItemType::Material, 1001, 250}, {ItemType::Material, 1002, 30}},
                             nullptr, false, false);
       },
       {}},
      {"confirm", UIType::通用提示弹窗,
       [] {
         auto* pop = UIManager::Open<ui::PromptPopRef>(UIType::通用提示弹窗);
         pop->logic->OpenPlane(true, true);
         pop->logic->SetData(Tr("云存档与本地存档不匹配是否覆盖"), std::vector<data::Table::Item>{{ItemType::Material, 1001, 100}},
                             nullptr, nullptr);
       },
       {"云存档与本地存档不匹配是否覆盖"}},
      {"toast", UIType::通用提示父级, [] { ui::ToolControler::CreatTips(Tr("支付失败")); }, {"支付失败"}, nothing},
      {"item_details", UIType::道具详情弹窗,
       [] {
         lobby::OpenPage<ui::ItemDetailsPopRef>(UIType::道具详情弹窗)->SetData(data::ItemInfo{2001, 0, 3, {}, 0, false}, nullptr);
       },
       {}},
      {"gear_details", UIType::装备详情弹窗,
       [gun] {
         lobby::OpenPage<lobby::EquipmentDetailsPopRef>(UIType::装备详情弹窗)
             ->SetData(gun, lobby::EquipmentDetailsPopLogic::EquipAction(), lobby::EquipmentDetailsPopLogic::LevelUpAction(),
                       nullptr, false);
       },
       {}},
      {"gear_comparison", UIType::装备对比弹窗,
       [gun, otherGun] { lobby::OpenPage<lobby::EquipmentComparisonPopRef>(UIType::装备对比弹窗)->SetData(gun, otherGun); },
       {}},
      {"reroll_result", UIType::装备洗练对比弹窗,
       [gun, otherGun] {
         lobby::OpenPage<lobby::EquipmentTrainingDetailsPopRef>(UIType::装备洗练对比弹窗)->SetData(gun, otherGun);
       },
       {}},
      {"hero_rank_up", UIType::英雄进阶弹窗,
       [&config] {
         // Both lookups are dereferenced on the spot, so rows 103 and 104 must exist in the role
         // level table.
         lobby::OpenPage<lobby::RoleRankUpPopRef>(UIType::英雄进阶弹窗)
             ->SetData(1, *config.FindRoleLevelBylevelID(103), *config.FindRoleLevelBylevelID(104));
       },
       {}},
      {"buy_hero", UIType::购买英雄弹窗,
       [] {
         lobby::OpenPage<lobby::BuyHeroPopRef>(UIType::购买英雄弹窗)
             ->SetData({{ItemType::Material, 1001, 500}}, [] { return false; }, [] { return false; });
       },
       {}},
      {"hero_details", UIType::角色详情界面, [] { lobby::OpenPage<lobby::RoleInfoPanelRef>(UIType::角色详情界面)->SetData(2); }, {}},
      {"talents", UIType::天赋界面, [this] { Bar()->ChangePage(0); }, {"天赋界面"}, home},
      {"heroes", UIType::角色界面, [this] { Bar()->ChangePage(1); }, {}, home},
      {"backpack", UIType::背包界面, [this] { Bar()->ChangePage(3); }, {}, home},
      {"store", UIType::商城界面, [this] { Bar()->ChangePage(4); }, {"商城界面"}, home},
  };
  for (const PageRow& row : rows) Shoot(row);
  // Runs after all rows, since it judges the count they built up together.
  ExpectTheLanguagesScript(rows.size());
}

TEST_P(PagePicturesTest, TheBattleScreensAreDrawnWithTheirTexts) {
  Boot();
  // Both pointers are needed further down, and the instance is tested before its player is read.
  // If the battle never comes up, the test ends here instead of following a null pointer.
  ASSERT_TRUE(StepUntil([this] { return InBattle() && battle::LevelManager::instance && battle::LevelManager::instance->player; }));
  Step(60);
  battle::LevelManager* level = battle::LevelManager::instance;
  // Looks the entity up on each call instead of holding a pointer across the many steps between
  // rows.
  auto hero = [level] { return dynamic_cast<battle::RoleEntity*>(level->player->GetEntity()); };
  // The battle keeps running while the rows step through it, so the hero is made immune to damage
  // for far longer than they take.
  hero()->_damageImmuneTime = 1e6f;
  auto nothing = [] {};

  // The last two rows belong together and must stay in this order: one level-up brings up both the
  // overlay and the choice under it, so the first leaves them open and the second opens nothing.
  // The pause and revive pages are closed through their own ClsClick rather than by UIManager.
  const std::vector<PageRow> rows = {
      {"battle_hud", UIType::战斗界面, nothing, {}, nothing},
      {"pause", UIType::暂停界面, [] { ui::FightPanelLogic::OpenPausePanel(); }, {},
       [] { UIManager::GetActiveUI<ui::PausePanelRef>(UIType::暂停界面)->logic->ClsClick(); }},
      {"revive_offer", UIType::复活界面, [] { battle::BattleScreens::OpenResurrection([](bool) {}); }, {},
       [] { UIManager::GetActiveUI<ui::ResurrectionPanelRef>(UIType::复活界面)->logic->ClsClick(); }},
      // The first level-up of the tutorial battle: the choice under the tutorial's overlay.
      {"tutorial_overlay", UIType::引导遮罩,
       [hero] {
         battle::RoleEntity* h = hero();
         // An addition of zero or less counts as 1, which keeps the division below from dividing
         // by zero or turning the gain negative.
         const float factor = h->_expAddition > 0 ? h->_expAddition : 1;
         // Asks for just enough to level up, allowing for the factor. With 100 missing and a
         // factor of 1.5, 100 / 1.5 is cut to 66, and 66 * 1.5 = 99 would fall short; the added 2
         // makes it 68, worth 102.
         h->UpdateExperience(static_cast<int32_t>((h->GetMaxExp() - h->GetCurrentExp()) / factor) + 2);
       },
       {}, nothing},
      {"level_up", UIType::升级选择奖励界面, nothing, {}, nothing},
  };
  for (const PageRow& row : rows) Shoot(row);
  ExpectTheLanguagesScript(rows.size());
}

// Runs both tests once per language, ten runs in all, each with its folder as the suffix of its
// name. A new language needs a number the game knows and a folder of its own, or its pictures
// would overwrite another's.
INSTANTIATE_TEST_SUITE_P(Languages, PagePicturesTest,
                         ::testing::Values(Language{10, "english"}, Language{6, "chinese"}, Language{41, "chinese_traditional"},
                                           Language{22, "japanese"}, Language{23, "korean"}),
                         [](const ::testing::TestParamInfo<Language>& info) { return std::string(info.param.folder); });

}  // namespace wholegame
