/*
 * Drives tweens and sequences with frames of fixed length and checks where their targets stand at
 * chosen moments. Shortcuts such as DOMove, and Tweens::To with a getter and a setter, make a
 * tween that takes its start value when it begins to run; Step then advances it, and callbacks
 * follow its progress. Sequences lay tweens, pauses and callbacks on one timeline. Linear easing
 * keeps the expected values easy to work out: after 5 frames a tween of one second is halfway.
 */
#include "engine/tween/tween.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/tween/tween_shortcuts.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "support/engine_fixture.h"

namespace {

using engine::Color;
using engine::Ease;
using engine::GameObject;
using engine::Tween;
using engine::Tweens;
using engine::Vector3;

class TweenTest : public vesk_test::EngineTest {
 protected:
  // Frames of 0.1 s: a 1 s tween made now ends after 10 of them.
  void Tick(int frames = 1) { Step(frames, 0.1); }
  GameObject* Obj(const std::string& name = "obj") { return GameObject::Create(name); }
};

TEST_F(TweenTest, MovesFromWhereTheTargetIsWhenItStarts) {
  GameObject* g = Obj();
  Tween tw = engine::DOMove(g->transform(), Vector3(10, 0, 0), 1).SetEase(Ease::Linear).SetDelay(0.5f);
  g->transform()->SetPosition(Vector3(2, 5, 0));  // moved before the delay ends
  Tick(5);
  EXPECT_FLOAT_EQ(g->transform()->position().x, 2);
  Tick(5);
  EXPECT_NEAR(g->transform()->position().x, 6, 1e-4f);  // halfway from (2, 5) to (10, 0)
  EXPECT_NEAR(g->transform()->position().y, 2.5f, 1e-4f);
  // One frame more than the five that are left, so that rounding in the added-up frame times
  // cannot leave the tween just short of its end.
  Tick(6);
  EXPECT_FLOAT_EQ(g->transform()->position().x, 10);
  EXPECT_FALSE(tw.IsActive());  // finished tweens are dropped
}

TEST_F(TweenTest, OneAxisMovesLeaveTheOthersToGameCode) {
  GameObject* g = Obj();
  engine::DOLocalMoveY(g->transform(), 4, 1).SetEase(Ease::Linear);
  Tick(5);
  // Writes a new x while the tween is running and keeps its y. A tween that wrote the whole
  // position would put x back to 0.
  g->transform()->SetLocalPosition(Vector3(7, g->transform()->localPosition().y, 0));
  Tick(6);
  EXPECT_FLOAT_EQ(g->transform()->localPosition().x, 7);
  EXPECT_FLOAT_EQ(g->transform()->localPosition().y, 4);
}

TEST_F(TweenTest, JumpHopsAndLandsOnTheEnd) {
  GameObject* g = Obj();
  engine::DOJump(g->transform(), Vector3(4, 0, 0), 2, 1, 1).SetEase(Ease::Linear);
  float highest = 0;
  for (int i = 0; i < 12; ++i) {
    Tick();
    highest = std::max(highest, g->transform()->position().y);
  }
  EXPECT_NEAR(highest, 2, 1e-3f);  // the top of the hop at halfway
  EXPECT_FLOAT_EQ(g->transform()->position().x, 4);
  EXPECT_FLOAT_EQ(g->transform()->position().y, 0);
}

TEST_F(TweenTest, ScaleAndRotateTakeTheShortWay) {
  GameObject* g = Obj();
  g->transform()->SetLocalEulerAngles(Vector3(0, 0, 350));
  engine::DOLocalRotate(g->transform(), Vector3(0, 0, 10), 1).SetEase(Ease::Linear);
  engine::DOScale(g->transform(), 0.0f, 1).SetEase(Ease::Linear);
  Tick(5);
  EXPECT_NEAR(g->transform()->localEulerAngles().z, 0, 0.01f);  // 350 -> 360, not down through 180
  EXPECT_NEAR(g->transform()->localScale().x, 0.5f, 1e-4f);
  Tick(6);
  EXPECT_NEAR(g->transform()->localEulerAngles().z, 10, 0.01f);
  EXPECT_FLOAT_EQ(g->transform()->localScale().y, 0);
}

TEST_F(TweenTest, FadesImagesAndCanvasGroups) {
  GameObject* g = Obj();
  auto* image = g->AddComponent<engine::Image>();
  image->SetColor(Color{1, 0, 0, 1});
  auto* group = g->AddComponent<engine::CanvasGroup>();
  engine::DOFade(image, 0, 1).SetEase(Ease::Linear);
  engine::DOFade(group, 0.5f, 1).SetEase(Ease::Linear);
  Tick(5);
  EXPECT_NEAR(image->color().a, 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(image->color().r, 1);  // only the alpha moves
  EXPECT_NEAR(group->alpha(), 0.75f, 1e-4f);
  Tick(6);
  EXPECT_FLOAT_EQ(image->color().a, 0);
  EXPECT_FLOAT_EQ(group->alpha(), 0.5f);
}

TEST_F(TweenTest, ValueTweensRunTheirSetterAndCompletionOnScaledTime) {
  float value = 0;
  Color colour = Color::Black();
  int done = 0;
  // The lambdas hold references to these locals, so the tweens must have ended before the test
  // body returns; the frames below see to that.
  Tweens::To([&] { return value; }, [&](float v) { value = v; }, 8, 1).SetEase(Ease::Linear).OnComplete([&] { ++done; });
  Tweens::To([&] { return colour; }, [&](Color c) { colour = c; }, Color::White(), 1).SetEase(Ease::Linear);
  Tick(5);
  EXPECT_NEAR(value, 4, 1e-4f);
  EXPECT_NEAR(colour.g, 0.5f, 1e-4f);
  eng().time().timeScale = 0;  // paused: scaled tweens stand still
  Tick(20);
  EXPECT_NEAR(value, 4, 1e-4f);
  eng().time().timeScale = 1;
  Tick(6);
  EXPECT_FLOAT_EQ(value, 8);
  EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, UnscaledSequenceRunsWhileGameTimeIsPaused) {
  GameObject* g = Obj();
  std::vector<std::string> order;
  engine::Sequence seq = Tweens::MakeSequence();
  // The timeline is a wait from 0 to 0.5 s, a callback at 0.5 s that takes no time, and the
  // scaling from 0.5 to 1.5 s. SetUpdate(true) on the sequence also covers the tween inside it,
  // which goes on while timeScale is 0.
  seq.AppendInterval(0.5f)
      .AppendCallback([&] { order.push_back("shown"); })
      .Append(engine::DOScale(g->transform(), 0.0f, 1).SetEase(Ease::Linear))
      .SetUpdate(true)
      .OnComplete([&] { order.push_back("done"); });
  EXPECT_FLOAT_EQ(seq.Duration(), 1.5f);
  eng().time().timeScale = 0;
  Tick(5);
  EXPECT_EQ(order, std::vector<std::string>{"shown"});
  EXPECT_FLOAT_EQ(g->transform()->localScale().x, 1);
  Tick(5);
  EXPECT_NEAR(g->transform()->localScale().x, 0.5f, 1e-4f);
  Tick(6);
  EXPECT_EQ(order, (std::vector<std::string>{"shown", "done"}));
  EXPECT_FLOAT_EQ(g->transform()->localScale().x, 0);
}

TEST_F(TweenTest, SequenceAppendsJoinsAndInserts) {
  GameObject* a = Obj("a");
  GameObject* b = Obj("b");
  engine::Sequence seq = Tweens::MakeSequence();
  // Append starts at the current end and Join with the tween appended last: a and b both move from
  // 0 to 1 s, then a goes on from 1 to 2 s. At 1.5 s a is halfway from 1 to 3, which gives 2.
  seq.Append(engine::DOMoveX(a->transform(), 1, 1).SetEase(Ease::Linear))
      .Join(engine::DOMoveY(b->transform(), 1, 1).SetEase(Ease::Linear))
      .Append(engine::DOMoveX(a->transform(), 3, 1).SetEase(Ease::Linear));  // from where the first ended
  int at = 0;
  seq.InsertCallback(0.25f, [&] { at = 1; });
  Tick(5);
  EXPECT_NEAR(a->transform()->position().x, 0.5f, 1e-4f);
  EXPECT_NEAR(b->transform()->position().y, 0.5f, 1e-4f);
  EXPECT_EQ(at, 1);
  Tick(10);
  EXPECT_NEAR(a->transform()->position().x, 2, 1e-4f);
  EXPECT_FLOAT_EQ(b->transform()->position().y, 1);
  Tick(6);
  EXPECT_FLOAT_EQ(a->transform()->position().x, 3);
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, KilledOrDestroyedTargetsStopTheirTweensWithoutCallbacks) {
  GameObject* a = Obj("a");
  GameObject* b = Obj("b");
  int callbacks = 0;
  engine::DOMoveX(a->transform(), 10, 1).OnComplete([&] { ++callbacks; });
  engine::Sequence seq = Tweens::MakeSequence();
  seq.Append(engine::DOScale(b->transform(), 2.0f, 1)).AppendCallback([&] { ++callbacks; });
  Tick(3);
  float stoppedAt = a->transform()->position().x;
  EXPECT_EQ(Tweens::Kill(a->transform()), 1);
  EXPECT_FALSE(Tweens::IsTweening(a->transform()));
  GameObject::DestroyImmediate(b);  // the sequence dies with its tween's target
  // Two seconds, longer than either tween would have needed, so a callback that was still waiting
  // would have run by now.
  Tick(20);
  EXPECT_FLOAT_EQ(a->transform()->position().x, stoppedAt);
  EXPECT_EQ(callbacks, 0);
  EXPECT_FALSE(seq.IsActive());
  EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
}

TEST_F(TweenTest, ACallbackDestroyingATargetEndsItsTweensAtOnce) {
  GameObject* a = Obj("a");
  GameObject* b = Obj("b");
  int after = 0;
  engine::Sequence seq = Tweens::MakeSequence();
  // Callback and scaling both start at time 0, so one step reaches them together. The target has
  // to be checked again after the callback, or the scaling would write to a destroyed transform.
  seq.AppendCallback([&] { GameObject::DestroyImmediate(b); })
      .Join(engine::DOScale(b->transform(), 2.0f, 1))  // reached in the same step
      .AppendCallback([&] { ++after; });
  // Shorter than one frame, so its first update is also its last: OnUpdate destroys a, and
  // OnComplete must not follow.
  engine::DOMoveX(a->transform(), 1, 0.05f)
      .OnUpdate([&] { GameObject::DestroyImmediate(a); })
      .OnComplete([&] { ++after; });
  Tick(12);
  EXPECT_FALSE(seq.IsActive());
  EXPECT_EQ(after, 0);
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEnd) {
  GameObject* g = Obj();
  int done = 0, killed = 0;
  engine::DOLocalMove(g->transform(), Vector3(1, 2, 3), 5).OnComplete([&] { ++done; }).OnKill([&] { ++killed; });
  Tick();
  // Called 0.1 s into a tween of 5 s: the target goes straight to the end, and both the completion
  // and the kill callback run once.
  EXPECT_EQ(Tweens::Kill(g->transform(), true), 1);
  EXPECT_EQ(g->transform()->localPosition(), Vector3(1, 2, 3));
  EXPECT_EQ(done, 1);
  EXPECT_EQ(killed, 1);
}

TEST_F(TweenTest, LoopsRestartYoyoAndAddUp) {
  // Values during the second loop and after it. Going from 0 to 1, at 1.5 s Restart is halfway up
  // again, Yoyo is halfway back down, and Incremental has added its first loop, so 1 + 0.5.
  struct Case {
    engine::LoopType type;
    float atOneAndHalf, atEnd;
  };
  for (const Case& c : {Case{engine::LoopType::Restart, 0.5f, 1}, Case{engine::LoopType::Yoyo, 0.5f, 0},
                        Case{engine::LoopType::Incremental, 1.5f, 2}}) {
    float v = 0;
    int steps = 0;
    Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1, 1)
        .SetEase(Ease::Linear)
        .SetLoops(2, c.type)
        .OnStepComplete([&] { ++steps; });
    Tick(15);
    EXPECT_NEAR(v, c.atOneAndHalf, 1e-4f);
    Tick(10);
    EXPECT_NEAR(v, c.atEnd, 1e-4f);
    EXPECT_EQ(steps, 2);
  }
}

TEST_F(TweenTest, EasingAndCurveShapeTheProgress) {
  EXPECT_FLOAT_EQ(engine::EaseValue(Ease::InQuad, 0.5f), 0.25f);
  EXPECT_FLOAT_EQ(engine::EaseValue(Ease::OutQuad, 0.5f), 0.75f);
  EXPECT_GT(engine::EaseValue(Ease::OutBack, 0.7f), 1.0f);  // overshoots
  for (Ease e : {Ease::Linear, Ease::InOutSine, Ease::OutElastic, Ease::InOutBounce, Ease::InOutExpo}) {
    EXPECT_FLOAT_EQ(engine::EaseValue(e, 0), 0);
    EXPECT_FLOAT_EQ(engine::EaseValue(e, 1), 1);
  }
  float v = 0;
  // The curve's output scales the whole way from 0 to 10, also at the end: 10 * 0.2 = 2. A tween
  // that set its end value on completion would give 10.
  Tweens::Float(0, 10, 1, [&](float x) { v = x; }).SetEase(engine::AnimationCurve::Linear(0, 0, 1, 0.2f));
  Tick(11);
  EXPECT_NEAR(v, 2, 1e-4f);  // the curve ends at 0.2 of the way
}

TEST_F(TweenTest, PauseRestartAndBadInput) {
  GameObject* g = Obj();
  Tween tw = engine::DOMoveX(g->transform(), 10, 1).SetEase(Ease::Linear).SetAutoKill(false);
  Tick(5);
  tw.Pause();
  Tick(5);
  EXPECT_NEAR(g->transform()->position().x, 5, 1e-4f);
  tw.Play();
  Tick(6);
  EXPECT_TRUE(tw.IsComplete());
  EXPECT_TRUE(tw.IsActive());  // kept: auto-kill is off
  // Rewinds at once: the position is read without another frame, and the tween can still be
  // restarted because it was not dropped when it finished.
  tw.Restart();
  EXPECT_FLOAT_EQ(g->transform()->position().x, 0);

  // Null targets, zero and broken durations: empty or instant tweens, no crash.
  EXPECT_FALSE(engine::DOMove(nullptr, Vector3(1), 1).IsActive());
  engine::DOFade(static_cast<engine::Image*>(nullptr), 0, 1).SetEase(Ease::Linear);
  float v = 0;
  // A negative or NaN duration counts as instant, so one frame takes v to 3 instead of dividing by
  // it or waiting forever.
  Tweens::To([&] { return v; }, [&](float x) { v = x; }, 3, -2);
  Tweens::To([&] { return v; }, [&](float x) { v = x; }, 3, std::nanf(""));
  Tick();
  EXPECT_FLOAT_EQ(v, 3);
  int calls = 0;
  Tweens::DelayedCall(0.3f, [&] { ++calls; });
  // 0.2 s is short of the 0.3 s delay; two more frames pass it.
  Tick(2);
  EXPECT_EQ(calls, 0);
  Tick(2);
  EXPECT_EQ(calls, 1);
}

}  // namespace
