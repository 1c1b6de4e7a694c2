/*
 * Checks the numbers that pop up over the battlefield and the hero's health bar. The first test
 * calls the text and scaling helpers alone; the others start a battle, show numbers or hit the
 * hero through the battle's own entry points, and then look for the widgets under the dynamic
 * canvas. Positions are compared in screen pixels, by projecting a field point through the battle
 * camera. PlayBattle has to come first, since it makes the level and hero that the rest relies on.
 */
#include "ui/battle/blood_font.h"

#include <gtest/gtest.h>

#include "battle/entity/hit_deta.h"
#include "battle/level/battle_screens.h"
#include "tests/ui/battle/battle_screens_world.h"
#include "ui/battle/blood_bar.h"
#include "ui/battle/fight_panel.h"

namespace uibattle {

using ui::BloodFontColorType;
using ui::BloodFontLogic;
using ui::BloodFontRef;

TEST(BloodFontText, OneSpriteTagPerCharacterInTheStyleOfItsType) {
  struct Case {
    int32_t num;
    int type;
    const char* text;
  } cases[] = {
      {0, 0, R"(<sprite="None" name="0">)"},
      {-12, 0, R"(<sprite="None" name="-"><sprite="None" name="1"><sprite="None" name="2">)"},
      {7, 1, R"(<sprite="CritHurt" name="7">)"},
      {35, 2, R"(<sprite="AddHp" name="3"><sprite="AddHp" name="5">)"},
      {5, 3, ""},
      {5, -1, ""},
  };
  // Starts filled and is reused for each case, so the text must be replaced, not appended to;
  // types 3 and -1 must leave it empty.
  std::string out = "left over";
  for (const Case& c : cases) {
    BloodFontLogic::BuildText(out, c.num, static_cast<BloodFontColorType>(c.type));
    EXPECT_EQ(out, c.text) << c.num << " type " << c.type;
  }
  // Both results equal 1242 divided by the screen width: 1242 / 1080 = 1.15 and 1242 / 1242 = 1.
  EXPECT_FLOAT_EQ(BloodFontLogic::PositionFactor(1080, 2400), 1.15f);
  EXPECT_FLOAT_EQ(BloodFontLogic::PositionFactor(1242, 2688), 1.0f);
}

class FieldWidgetsTest : public vesk_test::BattleScreensWorld {
 protected:
  // The numbers shown now under the dynamic canvas.
  std::vector<BloodFontRef*> Numbers() {
    // Children of other kinds lack the component, and numbers waiting in the pool are inactive, so
    // both are left out.
    std::vector<BloodFontRef*> out;
    engine::Transform* canvas = framework::UIManager::GetDynamicCanvas();
    for (int i = 0; i < canvas->childCount(); ++i) {
      auto* n = canvas->GetChild(i)->gameObject()->GetComponent<BloodFontRef>();
      if (n && n->gameObject()->activeInHierarchy()) out.push_back(n);
    }
    return out;
  }
  // Where a UI object is on the screen (the canvas is drawn over the screen, in pixels).
  static engine::Vector2 OnScreen(const engine::Transform* t) { return {t->position().x, t->position().y}; }
  // Uses the camera where it stands at the call, so calling before or after a Step can give
  // different points.
  engine::Vector2 FieldOnScreen(engine::Vector3 p) {
    engine::Vector3 s = camera->WorldToScreenPoint(p);
    return {s.x, s.y};
  }
};

TEST_F(FieldWidgetsTest, ADamageNumberStaysOverItsPointScalesAlongItsCurveAndGoesBack) {
  PlayBattle(101);
  ShieldHero();
  const engine::Vector3 point{1.5f, -2, 0};
  battle::BattleScreens::ShowBloodFont(12.9f, point, 1);
  std::vector<BloodFontRef*> shown = Numbers();
  ASSERT_EQ(shown.size(), 1u);
  BloodFontRef* number = shown.front();
  EXPECT_EQ(number->text->text(), R"(<sprite="CritHurt" name="1"><sprite="CritHurt" name="2">)") << "truncated";
  // The position is checked on the parent and the scale on the text itself.
  engine::Transform* anchor = number->text->transform()->parent();

  // The hero walks off and the camera follows; the number keeps to its field point
  // (as the camera stood when the frame's updates ran, before the camera's late step).
  Hero()->transform->SetPosition({3, 2, 0});
  framework::Time::Pause();  // the number lives on unscaled time
  for (int frame = 0; frame < 24; ++frame) {
    const engine::Vector2 want = FieldOnScreen(point);
    Step();
    EXPECT_NEAR(OnScreen(anchor).x, want.x, 1.0f) << frame;
    EXPECT_NEAR(OnScreen(anchor).y, want.y, 1.0f) << frame;
  }
  // Had the camera stood still, the loop above could not tell a number tied to the field from one
  // fixed on the screen.
  EXPECT_GT(camera->transform()->position().x, 0.5f) << "the camera moved meanwhile";

  // 0.4 s in, the scale is the curve's value at the time left (read back from 0.8).
  const float s = number->text->transform()->localScale().x;
  // 24 frames at 60 a second are 0.4 s, leaving 0.4 of 0.8. The upper bound allows three frames of
  // slack and relies on the curve rising between 0.4 and 0.45.
  EXPECT_GE(s, number->curve.Evaluate(0.4f) - 1e-4f);
  EXPECT_LE(s, number->curve.Evaluate(0.45f) + 1e-4f);
  // Brings the total to 0.85 s, just past the end of the curve.
  Run(0.45);
  EXPECT_TRUE(Numbers().empty()) << "back in its pool after the curve's 0.8 s";
  EXPECT_FALSE(number->gameObject()->activeInHierarchy());

  // A pooled number shows again with a fresh timer.
  battle::BattleScreens::ShowBloodFont(3, point, 2);
  ASSERT_EQ(Numbers().size(), 1u);
  EXPECT_EQ(Numbers().front()->text->text(), R"(<sprite="AddHp" name="3">)");
}

TEST_F(FieldWidgetsTest, EnemyNumbersFollowTheDebugSwitchButHealingAlwaysShows) {
  PlayBattle(101);
  ui::GMPanel::isShowText = false;
  battle::BattleScreens::ShowBloodFont(5, {0, 0, 0}, 0);
  EXPECT_TRUE(Numbers().empty());
  battle::BattleScreens::ShowBloodFont(5, {0, 0, 0}, 2);
  EXPECT_EQ(Numbers().size(), 1u);
  // The switch is static and outlives the test. The checks above are EXPECTs, which do not return
  // early, so a failed one still gets here.
  ui::GMPanel::isShowText = true;
}

TEST_F(FieldWidgetsTest, TheHeroHpBarFollowsTheHeroAndShowsItsHealth) {
  PlayBattle(101);
  engine::Transform* canvas = framework::UIManager::GetDynamicCanvas();
  ui::UIBloodBarRef* bar = nullptr;
  for (int i = 0; i < canvas->childCount() && !bar; ++i) bar = canvas->GetChild(i)->gameObject()->GetComponent<ui::UIBloodBarRef>();
  ASSERT_NE(bar, nullptr);
  Hero()->transform->SetPosition({2, 1, 0});
  Run(0.2);
  engine::Vector2 want = FieldOnScreen(Hero()->transform->position());
  // The target is taken before this frame, as with the numbers, because the bar is placed before
  // the camera's late step.
  Step();
  EXPECT_NEAR(OnScreen(bar->transform()).x, want.x, 1.0f);
  EXPECT_NEAR(OnScreen(bar->transform()).y, want.y, 1.0f);

  battle::HitDeta hit;
  // A quarter of full health. The hero is left unshielded here, or the hit would take nothing.
  hit.damage = Hero()->_maxHp / 4;
  Hero()->Hit(hit);
  // Read without a Step in between, so the bar has to change during the hit. It is compared with
  // the health actually left, not with a fixed 0.75.
  EXPECT_NEAR(bar->slider->value(), Hero()->_hp / Hero()->_maxHp, 1e-4f);
  EXPECT_LT(bar->slider->value(), 1.0f);
}

}  // namespace uibattle
