/*
 * Checks curve evaluation between, at and outside the keys, the rules for adding keys, and saving
 * a curve to JSON and back. The expected values follow from cubic Hermite interpolation, where
 * each key gives a value and its in and out tangents. The JSON test needs a reader and a writer of
 * object references, which a small stub supplies.
 */
#include "engine/anim/animation_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using engine::AnimationCurve;
using engine::Keyframe;

TEST(AnimationCurve, EvaluatesBetweenKeysWithTheirTangents) {
  AnimationCurve flat({Keyframe(0, 0), Keyframe(1, 1)});  // flat tangents: smooth step
  EXPECT_FLOAT_EQ(flat.Evaluate(0.5f), 0.5f);
  // Smooth step is 3t² - 2t³, so t = 0.25 gives 0.1875 - 0.03125 = 0.15625.
  EXPECT_NEAR(flat.Evaluate(0.25f), 0.15625f, 1e-6f);
  AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 4);
  EXPECT_FLOAT_EQ(line.Evaluate(0.5f), 1);
  EXPECT_FLOAT_EQ(line.Evaluate(1.5f), 3);
  // A scale curve as the damage numbers use: up, then back down.
  AnimationCurve pop({Keyframe(0, 1, 0, 4), Keyframe(0.2f, 1.6f), Keyframe(0.8f, 1, 0, 0)});
  EXPECT_FLOAT_EQ(pop.lastKeyTime(), 0.8f);
  EXPECT_FLOAT_EQ(pop.Evaluate(0.2f), 1.6f);
  // Halfway up, the out tangent of 4 lifts the value above the plain middle of 1.3: 1.3 + 0.2 * 4
  // / 8 = 1.4.
  EXPECT_GT(pop.Evaluate(0.1f), 1.2f);
  EXPECT_LT(pop.Evaluate(0.5f), 1.6f);
  EXPECT_GT(pop.Evaluate(0.5f), 1.0f);
}

TEST(AnimationCurve, OutsideTheKeysClampsLoopsOrPingPongs) {
  AnimationCurve c = AnimationCurve::Linear(0, 0, 1, 1);
  EXPECT_FLOAT_EQ(c.Evaluate(-3), 0);
  EXPECT_FLOAT_EQ(c.Evaluate(7), 1);
  c.postWrapMode = engine::WrapMode::Loop;
  EXPECT_NEAR(c.Evaluate(2.25f), 0.25f, 1e-5f);
  c.postWrapMode = engine::WrapMode::PingPong;
  // 1.25 is a quarter into the way back, so it reads the curve at 0.75.
  EXPECT_NEAR(c.Evaluate(1.25f), 0.75f, 1e-5f);
}

TEST(AnimationCurve, DegenerateCurvesAnswerSafely) {
  EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(1), 0);
  EXPECT_FLOAT_EQ(AnimationCurve().lastKeyTime(), 0);
  EXPECT_FLOAT_EQ(AnimationCurve({Keyframe(2, 5)}).Evaluate(-1), 5);
  // Keys out of order are sorted; a second key at the same time is dropped.
  AnimationCurve c({Keyframe(1, 10), Keyframe(0, 0), Keyframe(1, 99)});
  // The keys left are (0, 0) and (1, 10). AddKey answers the new key's index, or -1 when its time
  // is taken.
  EXPECT_EQ(c.length(), 2);
  EXPECT_EQ(c.AddKey(1, 3), -1);
  EXPECT_EQ(c.AddKey(0.5f, 3), 1);
  // Infinite tangents hold the value (a step); NaN time gives the first value.
  AnimationCurve step({Keyframe(0, 1, 0, std::numeric_limits<float>::infinity()), Keyframe(1, 2)});
  EXPECT_FLOAT_EQ(step.Evaluate(0.9f), 1);
  EXPECT_FLOAT_EQ(step.Evaluate(std::nanf("")), 1);
}

}  // namespace

#include "engine/anim/curve_field.h"

namespace {

// A curve holds no object references, so both hooks can do nothing.
struct NoRefs final : engine::TemplateWriter, engine::TemplateReader {
  nlohmann::json ObjectRef(const engine::Object*) override { return nullptr; }
  void ResolveLater(const nlohmann::json&, std::function<void(engine::Object*)>) override {}
};

TEST(AnimationCurve, TemplateFieldRoundTripsAndSkipsBadKeys) {
  AnimationCurve c({Keyframe(0, 1, 0, 4), Keyframe(0.8f, 1)});
  c.postWrapMode = engine::WrapMode::Loop;
  NoRefs io;
  nlohmann::json j = engine::FieldCodec<AnimationCurve>::Save(c, io);
  AnimationCurve back;
  engine::FieldCodec<AnimationCurve>::Load(back, j, io);
  EXPECT_EQ(back, c);

  // Neither a string nor an array of one number makes a key, so both are skipped. Loading replaces
  // the old keys, and a mode given as text falls back to Clamp.
  j["keys"].push_back("garbage");
  j["keys"].push_back({1.5});
  j["postWrapMode"] = "loop";
  engine::FieldCodec<AnimationCurve>::Load(back, j, io);
  EXPECT_EQ(back.length(), 2);
  EXPECT_EQ(back.postWrapMode, engine::WrapMode::Clamp);
}

}  // namespace
