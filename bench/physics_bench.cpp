// The battle's physics hot path: 2,000 enemy bodies converging on a point with
// mutual collisions, 500 trigger projectiles moved by game code, 300 pickup
// triggers and 200 overlap queries per step, through the engine's components and,
// in the same run, the same bodies on bare Box2D, and the chasers alone parted by
// the engine's crowd grid with no Box2D at all. Reports ms per step (median, p99).
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/script.h"
#include "engine/core/transform.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/crowd_grid.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"

namespace {

// Also the larger of the two crowd sizes each benchmark runs at, the other being 500. The shot,
// pickup and query counts stay the same at both sizes.
constexpr int kEnemies = 2000;
constexpr int kShots = 500;
constexpr int kPickups = 300;
constexpr int kQueries = 200;
// Seconds per step, shared by the engine step, the Box2D step, the grid's own integration and the
// shots' movement. A shot at speed 8 moves 0.16 units a step, a free chaser at speed 3 moves 0.06.
constexpr float kDt = 0.02f;
constexpr float kSpeed = 3.0f;
// 150 steps are 3 seconds, in which an unhindered chaser covers 9 units.
constexpr int kWarmup = 150;  // steps before timing: the crowd has gathered

// The start positions for all the scenes. The fixed seed gives each scene the same crowd at a
// given size, so their times can be compared. The enemies are drawn first from the one random
// stream, so a different enemy count also changes where the shots, pickups and queries land.
struct Layout {
  std::vector<b2Vec2> enemies, shots, shotVel, pickups, queries;
  explicit Layout(int enemies = kEnemies) {
    engine::RandomSource rng(7);
    auto range = [&](float lo, float hi) { return lo + static_cast<float>(rng.NextDouble()) * (hi - lo); };
    for (int i = 0; i < enemies; ++i) {
      float a = range(0, 6.2832f), r = range(8, 40);
      // The parameter hides the member of the same name, hence the explicit this.
      this->enemies.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    for (int i = 0; i < kShots; ++i) {
      shots.emplace_back(range(-20, 20), range(-20, 20));
      float a = range(0, 6.2832f);
      shotVel.emplace_back(8 * std::cos(a), 8 * std::sin(a));
    }
    for (int i = 0; i < kPickups; ++i) pickups.emplace_back(range(-30, 30), range(-30, 30));
    for (int i = 0; i < kQueries; ++i) queries.emplace_back(range(-10, 10), range(-10, 10));
  }
};

// Velocity towards the origin at kSpeed. From (3, 4) the length is 5 and the result is (-1.8,
// -2.4). A body practically at the origin gets zero, which avoids dividing by a zero length.
b2Vec2 Chase(b2Vec2 p) {
  float len = p.Length();
  return len > 1e-5f ? b2Vec2(-p.x / len * kSpeed, -p.y / len * kSpeed) : b2Vec2(0, 0);
}

// Keeps the shots inside a 50 by 50 square by moving them to the opposite edge: x = 25.1 becomes
// -24.9. One shift per axis is enough because shots start within 20 of the centre and move at most
// 0.16 a step.
b2Vec2 Wrap(b2Vec2 p) {
  if (p.x > 25) p.x -= 50;
  if (p.x < -25) p.x += 50;
  if (p.y > 25) p.y -= 50;
  if (p.y < -25) p.y += 50;
  return p;
}

// Sorts the caller's samples in place, so their time order is lost. With 400 samples the median is
// the one at index 200 and the p99 the one at index 396. With no samples it sets no counters.
void Report(benchmark::State& state, std::vector<double>& ms) {
  std::sort(ms.begin(), ms.end());
  if (ms.empty()) return;
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
}

double Millis(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// ---- through the engine ---------------------------------------------------------

// What the battle hangs on its bodies: enemies note collisions, projectiles hits.
long g_hits = 0;
class EnemyContact final : public engine::Script {
  void OnCollisionEnter2D(const engine::Collision2D&) override { ++g_hits; }
};
class ShotContact final : public engine::Script {
  void OnTriggerEnter2D(engine::Collider2D*) override { ++g_hits; }
};

// The battle built from engine components. The constructor makes the engine before any game
// object, and the layout is already filled when its body starts. The pointers to rigidbodies and
// transforms are borrowed; the scene never deletes them.
struct EngineScene {
  std::unique_ptr<engine::Engine> eng;
  std::vector<engine::Rigidbody2D*> enemies;
  std::vector<engine::Transform*> shots;
  Layout layout;
  // Reused by every overlap query, so the scene allocates no result array per query. Its 1000
  // slots match the hit limit in the bare Box2D query.
  std::vector<engine::Collider2D*> buffer = std::vector<engine::Collider2D*>(1000);
  int enemyMask = 0;
  long found = 0;

  explicit EngineScene(int enemyCount) : layout(enemyCount) {
    engine::Debug::SetConsoleOutput(false);
    eng = std::make_unique<engine::Engine>(engine::EngineConfig{std::make_shared<engine::ManualClock>()});
    // The same 4 velocity and 2 position iterations that BareScene passes to its world step.
    // Change both together, or the two scenes no longer do equal solver work.
    engine::Physics2D::SetVelocityIterations(4);
    engine::Physics2D::SetPositionIterations(2);
    const int enemy = engine::LayerMask::NameToLayer("Enemy");
    const int drop = engine::LayerMask::NameToLayer("DropOutItem");
    // Limits the overlap queries to enemies, so shots and pickups are not counted. The bare scene
    // gets the same effect by skipping sensors.
    enemyMask = engine::LayerMask::GetMask("Enemy");
    engine::GameObject* monsters = engine::GameObject::Create("Monster");
    for (b2Vec2 p : layout.enemies) {
      auto* g = engine::GameObject::Create("enemy", monsters->transform());
      g->SetLayer(enemy);
      g->transform()->SetPosition(engine::Vector3(p.x, p.y, 0));
      auto* rb = g->AddComponent<engine::Rigidbody2D>();
      // No gravity and no rotation, as in the bare scene's zero-gravity world with fixed-rotation
      // bodies.
      rb->SetGravityScale(0);
      rb->SetFreezeRotation(true);
      g->AddComponent<engine::CircleCollider2D>()->SetRadius(0.5f);
      g->AddComponent<EnemyContact>();
      enemies.push_back(rb);
    }
    for (b2Vec2 p : layout.shots) {
      auto* g = engine::GameObject::Create("shot");
      g->transform()->SetPosition(engine::Vector3(p.x, p.y, 0));
      // A shot has a collider but no rigidbody: Frame moves it through its transform.
      auto* c = g->AddComponent<engine::CircleCollider2D>();
      c->SetRadius(0.3f);
      c->SetIsTrigger(true);
      g->AddComponent<ShotContact>();
      shots.push_back(g->transform());
    }
    for (b2Vec2 p : layout.pickups) {
      auto* g = engine::GameObject::Create("pickup");
      g->SetLayer(drop);
      g->transform()->SetPosition(engine::Vector3(p.x, p.y, 0));
      auto* c = g->AddComponent<engine::CircleCollider2D>();
      c->SetRadius(0.4f);
      c->SetIsTrigger(true);
    }
  }
  // One frame holding exactly one fixed step, with the game's work around it.
  void Frame() {
    // Velocities are set anew before each step, since collisions change both the positions and the
    // velocities that the last step left.
    for (engine::Rigidbody2D* rb : enemies) {
      engine::Vector2 p = rb->position();
      b2Vec2 v = Chase(b2Vec2(p.x, p.y));
      rb->SetVelocity(engine::Vector2(v.x, v.y));
    }
    for (std::size_t i = 0; i < shots.size(); ++i) {
      engine::Vector3 p = shots[i]->position();
      b2Vec2 n = Wrap(b2Vec2(p.x + layout.shotVel[i].x * kDt, p.y + layout.shotVel[i].y * kDt));
      shots[i]->SetPosition(engine::Vector3(n.x, n.y, 0));
    }
    eng->Step(kDt);
    // Queries come after the step, as in BareScene::Frame, so both scenes search a crowd that has
    // just moved. Adding to found gives the results a use.
    for (b2Vec2 q : layout.queries) {
      found += engine::Physics2D::OverlapCircle(engine::Vector2(q.x, q.y), 3.0f, enemyMask, buffer);
    }
  }
};

// Times each frame of a warmed-up scene of `state.range(0)` chasers.
template <class Scene>
void RunFrames(benchmark::State& state) {
  // A scene type needs a constructor taking the enemy count, a Frame method and a found total.
  // Building and warming up happen before the timed loop and stay out of the samples.
  Scene scene(static_cast<int>(state.range(0)));
  for (int i = 0; i < kWarmup; ++i) scene.Frame();
  std::vector<double> ms;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    scene.Frame();
    auto t1 = std::chrono::steady_clock::now();
    ms.push_back(Millis(t0, t1));
    // Manual time is given in seconds, hence the division. It takes effect because the
    // registrations ask for UseManualTime, and it leaves the bookkeeping around Frame out of the
    // result.
    state.SetIterationTime(Millis(t0, t1) / 1000.0);
  }
  benchmark::DoNotOptimize(scene.found);
  Report(state, ms);
}

void BM_EngineComponents(benchmark::State& state) { RunFrames<EngineScene>(state); }

// ---- bare Box2D -----------------------------------------------------------------

// The same reactions straight from Box2D's listener.
struct CountingListener final : b2ContactListener {
  long begins = 0, ends = 0;
  void BeginContact(b2Contact* c) override {
    // Only solid contacts get a world manifold; a sensor contact has no collision points to work
    // out. DoNotOptimize keeps the otherwise unused result from being dropped.
    bool sensor = c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor();
    if (!sensor) {
      b2WorldManifold wm;
      c->GetWorldManifold(&wm);
      benchmark::DoNotOptimize(wm);
    }
    // Box2D calls this once per pair, so two are added, one for each side of the contact.
    begins += 2;
  }
  void EndContact(b2Contact*) override { ++ends; }
};

struct BareScene {
  b2World world{b2Vec2(0, 0)};
  CountingListener listener;
  std::vector<b2Body*> enemies, shots;
  Layout layout;
  long found = 0;

  explicit BareScene(int enemyCount) : layout(enemyCount) {
    world.SetContactListener(&listener);
    // Without this, bodies that come to rest could drop out of the solver and make later steps
    // cheaper.
    world.SetAllowSleeping(false);
    for (b2Vec2 p : layout.enemies) {
      b2BodyDef def;
      def.type = b2_dynamicBody;
      def.position = p;
      def.fixedRotation = true;
      b2Body* b = world.CreateBody(&def);
      b2CircleShape s;
      s.m_radius = 0.5f;
      // Density 1 on a circle of radius 0.5 gives a mass of about 0.785, which BareGrid repeats as
      // an inverse mass.
      b->CreateFixture(&s, 1.0f);
      enemies.push_back(b);
    }
    // The body type is left at Box2D's default, static. Static bodies make no contacts with each
    // other, so these sensors only meet the dynamic enemies. The local shape may go out of scope
    // because CreateFixture clones it.
    auto sensor = [&](b2Vec2 p, float r) {
      b2BodyDef def;
      def.position = p;
      b2Body* b = world.CreateBody(&def);
      b2CircleShape s;
      s.m_radius = r;
      b2FixtureDef fd;
      fd.shape = &s;
      fd.isSensor = true;
      b->CreateFixture(&fd);
      return b;
    };
    for (b2Vec2 p : layout.shots) shots.push_back(sensor(p, 0.3f));
    for (b2Vec2 p : layout.pickups) sensor(p, 0.4f);
  }
  void Frame() {
    for (b2Body* b : enemies) b->SetLinearVelocity(Chase(b->GetPosition()));
    for (std::size_t i = 0; i < shots.size(); ++i) {
      b2Vec2 p = shots[i]->GetPosition();
      shots[i]->SetTransform(Wrap(p + kDt * layout.shotVel[i]), 0);
    }
    world.Step(kDt, 4, 2);
    struct Query final : b2QueryCallback {
      b2Vec2 c;
      int count = 0;
      bool ReportFixture(b2Fixture* f) override {
        // Returning true goes on with the query; it does not count the fixture.
        if (f->IsSensor()) return true;  // the enemy layer
        const auto* s = static_cast<const b2CircleShape*>(f->GetShape());
        b2Vec2 d = b2Mul(f->GetBody()->GetTransform(), s->m_p) - c;
        float r = 3.0f + s->m_radius;
        // QueryAABB only finds fixtures whose boxes overlap, so the circles are tested exactly
        // here. With an enemy radius of 0.5, centres up to 3.5 apart count, compared as squares
        // (12.25) to avoid a square root.
        if (b2Dot(d, d) <= r * r) ++count;
        // Returning false ends the query once 1000 enemies are counted.
        return count < 1000;
      }
    };
    for (b2Vec2 q : layout.queries) {
      Query query;
      query.c = q;
      b2AABB box{q - b2Vec2(3, 3), q + b2Vec2(3, 3)};
      world.QueryAABB(&query, box);
      found += query.count;
    }
  }
};

void BM_BareBox2D(benchmark::State& state) { RunFrames<BareScene>(state); }

// ---- bare grid ------------------------------------------------------------------

// The chasers only: velocity, integration and separation on the grid, as the
// engine's crowd step does, with nothing else in the world.
struct BareGrid {
  std::vector<engine::CrowdBody> bodies;
  std::vector<engine::CrowdCircle> circles;
  engine::CrowdGrid grid;
  Layout layout;
  long found = 0;

  explicit BareGrid(int enemyCount) : layout(enemyCount) {
    for (b2Vec2 p : layout.enemies) {
      // The last value is one over the circle's area, about 1.27: the inverse mass of the same
      // enemy in the bare Box2D scene.
      bodies.push_back({{p.x, p.y}, {0, 0}, 1.0f / (3.14159265f * 0.25f)});
      // Both calls to size are made before the new circle is added, so the first circle gets 0 and
      // 1, the second 1 and 2. The first number therefore equals the index of the body added just
      // above.
      circles.push_back({static_cast<int>(circles.size()), {0, 0}, 0.5f, 0, static_cast<int>(circles.size()) + 1, false});
    }
  }
  void Frame() {
    for (engine::CrowdBody& b : bodies) {
      b2Vec2 v = Chase(b2Vec2(b.position.x, b.position.y));
      b.velocity = {v.x, v.y};
      // Bodies move first and are parted afterwards, so Solve works on the overlaps that this
      // step's movement made.
      b.position += b.velocity * kDt;
    }
    grid.Solve(bodies, circles, {});
    // Here found totals contacts, not query hits, so it can't be compared with the other scenes'
    // totals.
    found += static_cast<long>(grid.contacts().size());
  }
};

void BM_BareGrid(benchmark::State& state) { RunFrames<BareGrid>(state); }

}  // namespace

// The iteration count is fixed because the load depends on the step number: the chasers keep
// closing in while they are timed. Letting the library choose the count would have each scene
// measured over a different stretch of the gathering.
BENCHMARK(BM_BareGrid)->Arg(500)->Arg(kEnemies)->UseManualTime()->Iterations(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareBox2D)->Arg(500)->Arg(kEnemies)->UseManualTime()->Iterations(400)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineComponents)->Arg(500)->Arg(kEnemies)->UseManualTime()->Iterations(400)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
