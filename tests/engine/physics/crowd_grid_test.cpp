#include "engine/physics/crowd_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/random.h"

namespace {

using engine::CrowdBody;
using engine::CrowdCircle;
using engine::CrowdContact;
using engine::CrowdFilter;
using engine::CrowdGrid;
using engine::CrowdIndex;
using engine::Vector2;

// One circle per body, ids 1, 2, ...
struct Crowd {
  std::vector<CrowdBody> bodies;
  std::vector<CrowdCircle> circles;
  int Add(Vector2 at, float radius, float invMass = 1, int layer = 0) {
    bodies.push_back({at, {0, 0}, invMass});
    int index = static_cast<int>(circles.size());
    circles.push_back({static_cast<int>(bodies.size()) - 1, {0, 0}, radius, layer, index + 1, false});
    return index;
  }
  Vector2 Centre(int i) const {
    const CrowdCircle& c = circles[static_cast<std::size_t>(i)];
    return bodies[static_cast<std::size_t>(c.body)].position + c.offset;
  }
  // Deepest overlap of two circles of different bodies.
  float WorstOverlap() const {
    float worst = 0;
    for (std::size_t i = 0; i < circles.size(); ++i) {
      for (std::size_t j = i + 1; j < circles.size(); ++j) {
        if (circles[i].body == circles[j].body) continue;
        float d = glm::length(Centre(static_cast<int>(j)) - Centre(static_cast<int>(i)));
        worst = std::max(worst, circles[i].radius + circles[j].radius - d);
      }
    }
    return worst;
  }
};

TEST(CrowdGridTest, OverlapsPartSplitByInverseMass) {
  struct Case {
    const char* name;
    float invMassA, invMassB;
    float shareA;  // of the distance gained that a moves
  };
  const Case cases[] = {
      {"equal", 1, 1, 0.5f},
      {"b four times as heavy", 1, 0.25f, 0.8f},
      {"b immovable", 1, 0, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Crowd crowd;
    crowd.Add({0, 0}, 0.5f, c.invMassA);
    crowd.Add({0.6f, 0}, 0.5f, c.invMassB);
    CrowdGrid grid;
    for (int step = 0; step < 10; ++step) grid.Solve(crowd.bodies, crowd.circles, {});
    float gained = crowd.Centre(1).x - crowd.Centre(0).x - 0.6f;
    EXPECT_NEAR(crowd.Centre(1).x - crowd.Centre(0).x, 1.0f, 2 * grid.slop);
    EXPECT_NEAR(-crowd.bodies[0].position.x / gained, c.shareA, 1e-4f);
    EXPECT_FLOAT_EQ(crowd.bodies[0].position.y, 0);  // pushed along the line between them only
    ASSERT_EQ(grid.contacts().size(), 1u);  // resting contacts stay touching
    const CrowdContact& k = grid.contacts()[0];
    EXPECT_NEAR(k.normal.x, 1, 1e-5f);
    EXPECT_LE(k.separation, 0);
    EXPECT_NEAR(k.point.x, crowd.Centre(0).x + 0.5f, 0.01f);
  }
}

TEST(CrowdGridTest, ApproachSpeedIsLostAlongTheNormalOnly) {
  Crowd crowd;
  crowd.Add({0, 0}, 0.5f);
  crowd.Add({0.95f, 0}, 0.5f);
  crowd.bodies[0].velocity = {2, 1};  // closing in at 2, sliding at 1
  CrowdGrid grid;
  grid.Solve(crowd.bodies, crowd.circles, {});
  EXPECT_NEAR(crowd.bodies[0].velocity.x, 1, 1e-5f);  // momentum shared, no bounce
  EXPECT_NEAR(crowd.bodies[1].velocity.x, 1, 1e-5f);
  EXPECT_NEAR(crowd.bodies[0].velocity.y, 1, 1e-5f);  // no friction
  EXPECT_NEAR(crowd.bodies[1].velocity.y, 0, 1e-5f);

  // Bodies moving apart keep their speeds.
  crowd.bodies[0].velocity = {-1, 0};
  crowd.bodies[1].velocity = {1, 0};
  grid.Solve(crowd.bodies, crowd.circles, {});
  EXPECT_FLOAT_EQ(crowd.bodies[0].velocity.x, -1);
  EXPECT_FLOAT_EQ(crowd.bodies[1].velocity.x, 1);
}

TEST(CrowdGridTest, FiltersSkipPairsAndOwnCircles) {
  uint32_t matrix[32];
  std::fill(std::begin(matrix), std::end(matrix), 0xFFFFFFFFu);
  matrix[3] &= ~(1u << 3);  // layer 3 ignores itself
  std::unordered_set<uint64_t> ignored{engine::InstancePairKey(2, 1)};
  Crowd crowd;
  crowd.Add({0, 0}, 0.5f);          // id 1
  crowd.Add({0.5f, 0}, 0.5f);       // id 2: an ignored pair with 1
  crowd.circles[0].ignores = crowd.circles[1].ignores = true;
  crowd.Add({10, 0}, 0.5f, 1, 3);   // ids 3 and 4: layer 3
  crowd.Add({10.5f, 0}, 0.5f, 1, 3);
  crowd.Add({20, 0}, 0.5f);         // ids 5 and 6: two circles of one body
  crowd.circles.push_back({crowd.circles[4].body, {0.5f, 0}, 0.5f, 0, 6, false});
  const std::vector<CrowdBody> before = crowd.bodies;
  CrowdGrid grid;
  grid.Solve(crowd.bodies, crowd.circles, CrowdFilter{matrix, &ignored});
  EXPECT_TRUE(grid.contacts().empty());
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(crowd.bodies[i].position, before[i].position) << i;

  // Without the filters every pair parts.
  grid.Solve(crowd.bodies, crowd.circles, {});
  EXPECT_EQ(grid.contacts().size(), 2u);
}

TEST(CrowdGridTest, FindsExactlyThePairsABruteForceFinds) {
  // A dense crowd of mixed sizes with a few giants and stacked circles: the grid's
  // contacts after one solve are those of a check of every pair.
  engine::RandomSource rng(5);
  auto range = [&](float lo, float hi) { return lo + static_cast<float>(rng.NextDouble()) * (hi - lo); };
  Crowd crowd;
  for (int i = 0; i < 600; ++i) crowd.Add({range(-6, 6), range(-6, 6)}, range(0.2f, 0.45f), range(0.2f, 1.0f));
  for (int i = 0; i < 3; ++i) crowd.Add({range(-4, 4), range(-4, 4)}, 6.0f, 0.05f);
  for (int i = 0; i < 4; ++i) crowd.Add({1, 1}, 0.3f);  // on one spot
  CrowdGrid grid;
  grid.correction = 0;  // finds and reports the pairs, moves nothing
  grid.Solve(crowd.bodies, crowd.circles, {});
  std::set<std::pair<int, int>> expected, found;
  for (int i = 0; i < static_cast<int>(crowd.circles.size()); ++i) {
    for (int j = i + 1; j < static_cast<int>(crowd.circles.size()); ++j) {
      float reach = crowd.circles[static_cast<std::size_t>(i)].radius + crowd.circles[static_cast<std::size_t>(j)].radius;
      Vector2 d = crowd.Centre(j) - crowd.Centre(i);
      if (glm::dot(d, d) <= reach * reach) expected.insert({i, j});
    }
  }
  for (const CrowdContact& k : grid.contacts()) {
    EXPECT_TRUE(found.insert({k.a, k.b}).second) << "a pair reported twice";
    EXPECT_LT(k.a, k.b);
  }
  EXPECT_EQ(found, expected);

  // Stacked circles part in directions of their own, the same on every run.
  grid.correction = CrowdGrid().correction;
  for (int step = 0; step < 60; ++step) grid.Solve(crowd.bodies, crowd.circles, {});
  Vector2 stacked = crowd.Centre(604);
  EXPECT_GT(glm::length(stacked - Vector2(1, 1)), 0.01f);
}

TEST(CrowdIndexTest, QueriesFindEachCircleWhoseBoxMeetsTheirsOnce) {
  engine::RandomSource rng(7);
  auto range = [&](float lo, float hi) { return lo + static_cast<float>(rng.NextDouble()) * (hi - lo); };
  Crowd crowd;
  for (int i = 0; i < 500; ++i) crowd.Add({range(-8, 8), range(-8, 8)}, range(0.1f, 0.5f));
  crowd.Add({3, -2}, 5.0f);                     // a giant
  for (int i = 0; i < 3; ++i) crowd.Add({-1, -1}, 0.3f);  // on one spot
  crowd.Add({NAN, 0}, 0.5f);                    // met by no query
  crowd.Add({-30, 40}, 0.2f);                   // far off
  crowd.circles[7].offset = {0.6f, -0.4f};      // a circle off its body's centre
  CrowdIndex index;
  index.Build(crowd.bodies, crowd.circles);
  struct Box {
    Vector2 lo, hi;
  };
  const Box boxes[] = {
      {{-1.01f, -1.01f}, {-0.99f, -0.99f}},  // a point among the stack
      {{0, 0}, {1.5f, 0.5f}},                // a few cells
      {{-2, 5}, {9, 9}},                     // a band reaching the giant
      {{-100, -100}, {100, 100}},            // wider than the crowd: every circle
      {{50, 50}, {51, 51}},                  // nothing there
      {{-30.1f, 39.9f}, {-29.9f, 40.1f}},
  };
  for (const Box& box : boxes) {
    SCOPED_TRACE(testing::Message() << box.lo.x << "," << box.lo.y << " .. " << box.hi.x << "," << box.hi.y);
    std::vector<int> expected, found;
    for (int i = 0; i < static_cast<int>(crowd.circles.size()); ++i) {
      const Vector2 c = crowd.Centre(i);
      const float r = crowd.circles[static_cast<std::size_t>(i)].radius;
      if (c.x + r >= box.lo.x && c.x - r <= box.hi.x && c.y + r >= box.lo.y && c.y - r <= box.hi.y) expected.push_back(i);
    }
    index.Query(box.lo, box.hi, [&](int i) { found.push_back(i); });
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);
  }
  index.Build({}, {});
  int visits = 0;
  index.Query({-100, -100}, {100, 100}, [&](int) { ++visits; });
  EXPECT_EQ(visits, 0);
}

TEST(CrowdGridTest, ADenseCrowdSettlesWithoutDeepOverlaps) {
  engine::RandomSource rng(9);
  Crowd crowd;
  for (int i = 0; i < 400; ++i) {
    crowd.Add({static_cast<float>(rng.NextDouble()) * 8, static_cast<float>(rng.NextDouble()) * 8}, 0.35f);
  }
  CrowdGrid grid;
  for (int step = 0; step < 120; ++step) grid.Solve(crowd.bodies, crowd.circles, {});
  EXPECT_LT(crowd.WorstOverlap(), 0.05f);
  for (const CrowdBody& b : crowd.bodies) {
    EXPECT_TRUE(std::isfinite(b.position.x) && std::isfinite(b.position.y));
  }
}

TEST(CrowdGridTest, BadValuesMeetNothingAndBreakNothing) {
  Crowd crowd;
  crowd.Add({0, 0}, 0.5f);
  crowd.Add({NAN, 0}, 0.5f);
  crowd.Add({INFINITY, 0}, 0.5f);
  crowd.Add({0.5f, 0}, 0.5f);
  crowd.Add({0.2f, 0}, 0.0f);  // a point still parts from others
  crowd.Add({1e30f, 1e30f}, 1e30f);
  CrowdGrid grid;
  grid.Solve(crowd.bodies, crowd.circles, {});
  EXPECT_TRUE(std::isfinite(crowd.bodies[0].position.x));
  EXPECT_TRUE(std::isfinite(crowd.bodies[3].position.x));
  for (const CrowdContact& k : grid.contacts()) {
    EXPECT_NE(k.a, 1);
    EXPECT_NE(k.a, 2);
    EXPECT_NE(k.b, 1);
    EXPECT_NE(k.b, 2);
  }
  grid.Solve({}, {}, {});
  EXPECT_TRUE(grid.contacts().empty());
}

}  // namespace
