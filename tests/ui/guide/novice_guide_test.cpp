/*
 * Drives the guide overlay through RoleHandle::Novice, which takes a step number and, for steps
 * that point at something, the control to frame. The tests check the overlay page and the running
 * step from GetRunNovice separately, because closing the overlay does not by itself clear the
 * step. The last test plays a battle instead, so that the steps come from the level-up popup and
 * from taps.
 */
#include "ui/guide/novice_guide.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/render/display.h"
#include "tests/ui/battle/battle_screens_world.h"
#include "ui/battle/level_up_select_pop.h"
#include "ui/common/localized_text_manager.h"

namespace uiguide {

using data::RoleHandle;
using framework::UIType;
using ui::NoviceGuideLogic;
using ui::NoviceGuideRef;

class NoviceGuideTest : public vesk_test::BattleScreensWorld {
 protected:
  // Null while the overlay is closed, which the tests take as the sign that a step opened nothing
  // or has ended.
  NoviceGuideRef* Overlay() { return Active<NoviceGuideRef>(UIType::引导遮罩); }
  // A control to point at, under the page layer below the overlay's.
  engine::RectTransform* Control(engine::Vector2 at, engine::Vector2 size = {200, 100}) {
    auto* layer = framework::UIManager::GetLayerNode(framework::UILayer::Top);
    auto* rt = engine::GameObject::Create("Control", layer)->AddComponent<engine::RectTransform>();
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(at);
    return rt;
  }
  static engine::Transform* Hint(NoviceGuideRef* v) { return v->textT->transform()->parent(); }
  static std::string Tr(const std::string& key) { return ui::LocalizedTextManager::Translation(key, 42); }
  // Builds the path for a saved picture, under the temporary folder when VESK_BINARY_DIR is not
  // set. The folder is created first so that the picture can be written.
  static std::string PicturePath(const std::string& name) {
    const char* bin = std::getenv("VESK_BINARY_DIR");
    std::filesystem::path dir = bin ? std::filesystem::path(bin) / "screenshots" : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(dir);
    return (dir / name).string();
  }
};

TEST_F(NoviceGuideTest, HintsSitByTheirTargetWithinReachAndTheFrameFollowsTheHole) {
  struct Case {
    // Each case places a control at (x, 300) and expects the hint at (wantX, 300 + wantDy). Near
    // the middle the hint shares the control's x; further out it stops at 290 either side, so -500
    // gives -290 and 480 gives 290. The vertical offset depends on the step: 301 puts the hint 150
    // above, at 450, and 102 puts it 50 below, at 250.
    int step;
    float x;
    float wantX, wantDy;
    const char* key;
  } cases[] = {
      {102, 0, 0, -50, "升级三选一引导进阶"},   {103, 120, 120, -100, "升级三选一引导文本"},
      {301, -100, -100, 150, "升级引导文本"}, {102, -500, -290, -50, "升级三选一引导进阶"},
      {103, 480, 290, -100, "升级三选一引导文本"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    engine::RectTransform* target = Control({c.x, 300});
    // No frame runs between this call and the checks, so text, hint and frame must all be placed
    // inside the call itself.
    RoleHandle::Novice(c.step, target);
    NoviceGuideRef* view = Overlay();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(RoleHandle::GetRunNovice(), c.step);
    ASSERT_TRUE(Hint(view)->gameObject()->activeSelf());
    EXPECT_EQ(view->textT->text(), Tr(c.key));
    EXPECT_NEAR(Hint(view)->localPosition().x, c.wantX, 0.01f);
    EXPECT_NEAR(Hint(view)->localPosition().y, 300 + c.wantDy, 0.01f);
    ASSERT_TRUE(view->kuang->gameObject()->activeSelf());
    EXPECT_NEAR(view->kuang->sizeDelta().x, 200, 0.01f);
    EXPECT_NEAR(view->kuang->sizeDelta().y, 100, 0.01f);
    // Removed at once, as the loop runs no frames in which a delayed destroy could take effect
    // before the next case.
    engine::Object::DestroyImmediate(target->gameObject());
  }

  // A step without a hint key hides the hint; the frame keeps to a moving target.
  engine::RectTransform* target = Control({0, 0}, {150, 150});
  RoleHandle::Novice(201, target);
  NoviceGuideRef* view = Overlay();
  EXPECT_FALSE(Hint(view)->gameObject()->activeSelf());
  target->SetAnchoredPosition({-200, -400});
  Step(2);  // the overlay's first frame of its own


  // World positions are compared because the frame and the control hang under different layers, so
  // their local positions need not agree.
  EXPECT_NEAR(view->kuang->position().x, target->position().x, 0.01f);
  EXPECT_NEAR(view->kuang->position().y, target->position().y, 0.01f);
}

TEST_F(NoviceGuideTest, Step104WaitsForItsCloseButtonEvenWhileTheGameStandsStill) {
  framework::Time::Pause();
  // Without a target there is nothing to frame: the panel appears and the frame stays hidden.
  RoleHandle::Novice(104);
  NoviceGuideRef* view = Overlay();
  ASSERT_NE(view, nullptr);
  engine::GameObject* panel = view->objList[0].Get();
  engine::GameObject* close = panel->transform()->GetChild(1)->gameObject();
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_FALSE(view->kuang->gameObject()->activeSelf());
  EXPECT_FALSE(close->activeSelf());
  // The button is due after 1.4 s. The checks fall on either side, at 1.3 s and 1.45 s, and since
  // the game is paused they also show that the wait runs on real time.
  Run(1.3);
  EXPECT_FALSE(close->activeSelf());
  Run(0.15);
  ASSERT_TRUE(close->activeSelf());
  Tap("Canvas/Popup/引导遮罩/Explain/Close");
  EXPECT_EQ(Overlay(), nullptr);
  EXPECT_EQ(RoleHandle::GetRunNovice(), 104) << "only a closing step clears it";

  // An overlay closed before its 1.4 s leaves no timer behind.
  RoleHandle::Novice(104);
  RoleHandle::Novice(9998);
  EXPECT_EQ(Overlay(), nullptr);
  // Cleared just before the wait, so that only errors from a timer that outlived its overlay are
  // counted; two seconds is well past the 1.4 s.
  log_.Clear();
  Run(2);
  EXPECT_EQ(log_.Count(engine::LogType::Error) + log_.Count(engine::LogType::Exception), 0);
  RoleHandle::Novice(102, Control({0, 0}));
  EXPECT_FALSE(Overlay()->objList[0]->activeSelf()) << "a reused overlay comes back clean";
}

TEST_F(NoviceGuideTest, TheStepMachineOpensNothingForADoneStageAndClosesOnItsLastSteps) {
  // Step 102 belongs to stage 1. With that stage saved as done, the call neither opens the overlay
  // nor becomes the running step.
  RoleHandle::SaveNovice(1);
  RoleHandle::Novice(102, Control({0, 0}));
  EXPECT_EQ(Overlay(), nullptr);
  EXPECT_EQ(RoleHandle::GetRunNovice(), 0);

  RoleHandle::Novice(201, Control({0, 0}));
  ASSERT_NE(Overlay(), nullptr);
  // Both 9998 and 9999 close the overlay, but they treat the running step differently: 9998 leaves
  // it at 201, while 9999 below sets it back to 0.
  RoleHandle::Novice(9998);
  EXPECT_EQ(Overlay(), nullptr);
  EXPECT_EQ(RoleHandle::GetRunNovice(), 201);
  RoleHandle::Novice(202, Control({0, 0}));
  RoleHandle::Novice(9999);
  EXPECT_EQ(Overlay(), nullptr);
  EXPECT_EQ(RoleHandle::GetRunNovice(), 0);
}

TEST_F(NoviceGuideTest, StageOneEndsWithTheResultsStep) {
  RoleHandle::Novice(102, Control({0, 0}));
  // Step 105 does three things at once: it closes the overlay, marks stage 1 as done and clears
  // the running step.
  RoleHandle::Novice(105);
  EXPECT_EQ(Overlay(), nullptr);
  EXPECT_TRUE(RoleHandle::CheckNovice(1));
  EXPECT_EQ(RoleHandle::GetRunNovice(), 0);
}

// The first battle: the hero's first level-up leads the player through the choice.
TEST_F(NoviceGuideTest, TheTutorialBattleRunsSteps102And103WithTaps) {
  PlayBattle(0, true);
  ShieldHero();
  LevelUpHero();
  Run(0.35);
  auto* pop = Active<ui::LevelUpSelectPopRef>(UIType::升级选择奖励界面);
  ASSERT_NE(pop, nullptr);
  // The expected first choice is worked out from the tables: role 2's default weapon leads to its
  // skill row, whose link is the equipment that must be offered first.
  const int32_t partner = config().GetSkillResourcesByID(config().GetRoleByid(2)->defaultWeapon)->link;
  ASSERT_EQ(pop->logic->showEquip.size(), 2u);
  EXPECT_EQ(pop->logic->showEquip[0], partner);
  EXPECT_FALSE(pop->adButton->gameObject()->activeSelf());
  EXPECT_FALSE(pop->adButton2->gameObject()->activeSelf());
  ASSERT_EQ(RoleHandle::GetRunNovice(), 102);
  NoviceGuideRef* view = Overlay();
  ASSERT_NE(view, nullptr);
  ui::LevelUpSelectItemRef* first = pop->itemList[0].Get();
  EXPECT_EQ(view->mask->target(), first->noviceButton->transform());
  Run(0.5);  // the popup's opening

  const std::string cards = "Canvas/Top/升级选择奖励界面/Panel/Cards/";
  const int32_t other = pop->logic->showEquip[1];
  ASSERT_TRUE(engine::Display::Get().SaveScreenshot(PicturePath("tutorial_step_102.png")));
  const engine::Texture2D& picture = engine::Display::Get().screen();
  const engine::Vector2 hole = ScreenOf(first->noviceButton->gameObject());
  const engine::Vector2 outside = ScreenOf(pop->itemList[1]->gameObject());
  auto brightness = [&](engine::Vector2 p) {
    const auto& px = picture.pixels();
    // Pixels lie row by row with four values each, and the first three are added up. In a picture
    // 100 wide, the pixel at (2, 1) starts at (1 * 100 + 2) * 4 = 408.
    const std::size_t i = (static_cast<std::size_t>(p.y) * picture.width() + static_cast<std::size_t>(p.x)) * 4;
    return px[i] + px[i + 1] + px[i + 2];
  };
  EXPECT_GT(brightness(hole), brightness(outside)) << "the screen is darkened but for the hole";

  Tap(cards + "Card1");
  EXPECT_EQ(battle::EquipmentManager::instance->GetEquipLevel(other), 0) << "the mask holds the other card back";
  EXPECT_EQ(RoleHandle::GetRunNovice(), 102);

  // Tapping through the hole moves on to step 103, and the hole grows from the button on the card
  // to the card itself.
  Tap(cards + "Card0/Novice");
  ASSERT_EQ(RoleHandle::GetRunNovice(), 103);
  EXPECT_EQ(view->mask->target(), first->transform());
  EXPECT_EQ(view->textT->text(), Tr("升级三选一引导文本"));

  // Read before the tap, so the check below measures the one boss the choice adds, whatever the
  // count was already.
  const int32_t bosses = level->currentBossZombie;
  Tap(cards + "Card0");
  EXPECT_EQ(battle::EquipmentManager::instance->GetEquipLevel(partner), 1);
  EXPECT_EQ(Overlay(), nullptr) << "step 9998 closed the overlay";
  EXPECT_EQ(RoleHandle::GetRunNovice(), 103) << "and kept the running step";
  EXPECT_EQ(level->currentBossZombie, bosses + 1) << "the tutorial's boss came at once";
  Run(0.5);
  EXPECT_FALSE(framework::Time::paused);
}

}  // namespace uiguide
