// One frame of a crowded battle on one core: the hero walks a circle with the camera
// following it, 2,000 enemies chase it (their bodies pressing on one another; those
// left outside the field border come back at its edge, as the waves bring them), 500
// shots of the sample gun fly, bounce off the screen's edges and hit the first enemy
// they meet (the gun tops them up to 500 every frame), and 2,000 pickups lie on the
// ground, the hero collecting in its range; then the frame's draw list. Through the game's own classes (kernel,
// units, loadout, projectile base, pools) and, beside it, the same work written
// straight on Box2D and the engine's draw list: no logic objects, no scripts, no pools.
// Reports ms per frame (median, p99) for the simulation, the draw list and both.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "battle/entity/enemy_entity.h"
#include "battle/entity/entity_ui.h"
#include "battle/entity/role_entity.h"
#include "battle/equip/equipment_manager.h"
#include "battle/level/level_manager.h"
#include "battle/pickups/drop_out_item.h"
#include "data/rules/role_handle.h"
#include "data/startup/global.h"
#include "data/store/data_base.h"
#include "data/tables/config_handle.h"
#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/device/application.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/layer_mask.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene_manager.h"
#include "framework/assets/assets_manager.h"
#include "framework/core/kernel.h"
#include "framework/net/runtime.h"
#include "framework/pool/object_management.h"
#include "framework/pool/object_pool.h"
#include "framework/save/file_helper.h"
#include "framework/scene/scene_manager.h"
#include "framework/time/time.h"
#include "framework/ui/ui_manager.h"
#include "platform/sdk/sdk_fuc.h"
#include "tests/battle/bare_level.h"
#include "tests/battle/battle_boot.h"
#include "tests/battle/equip/sample_weapon.h"
#include "tests/data/store/quiet_sdk.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kEnemies = 2000;
constexpr int kShots = 500;
constexpr int kPickups = 2000;
constexpr int kGun = 19001;
constexpr float kDt = 1.0f / 60.0f;
constexpr int kWarmup = 120;  // frames before timing: the crowd has closed in
constexpr float kWalkRadius = 8, kWalkSpeed = 5;

// The hero's place after `frame` frames: walking a circle round the origin.
engine::Vector3 Walk(int frame) {
  float a = static_cast<float>(frame) * kDt * kWalkSpeed / kWalkRadius;
  return {kWalkRadius * std::cos(a), kWalkRadius * std::sin(a), 0};
}

struct Times {
  std::vector<double> sim, draw, total;
};

double Millis(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

void Report(benchmark::State& state, Times& t) {
  auto put = [&](const char* name, std::vector<double>& ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters[std::string(name) + "_median_ms"] = ms[ms.size() / 2];
    state.counters[std::string(name) + "_p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  };
  put("sim", t.sim);
  put("draw", t.draw);
  put("frame", t.total);
}

// Where things start: enemies on a ring around the hero inside the field border,
// pickups strewn over the field, shots leaving the hero in every direction.
struct Layout {
  std::vector<engine::Vector3> enemies, pickups;
  Layout() {
    engine::RandomSource rng(7);
    auto range = [&](float lo, float hi) { return lo + static_cast<float>(rng.NextDouble()) * (hi - lo); };
    for (int i = 0; i < kEnemies; ++i) {
      float a = range(0, 6.2832f), r = range(3, 11);
      enemies.emplace_back(r * std::cos(a), r * std::sin(a), 0);
    }
    for (int i = 0; i < kPickups; ++i) pickups.emplace_back(range(-10, 10), range(-18, 18), 0);
  }
};

// ---- through the game ------------------------------------------------------------

struct GameBattle {
  vesk_test::TempDir dir;
  vesk_test::QuietSdk sdk;
  std::unique_ptr<engine::Engine> eng;
  std::shared_ptr<data::DataBase> store;
  std::shared_ptr<engine::Template> shotTemplate;
  battle::LevelManager* level = nullptr;
  battle::EquipmentManager* loadout = nullptr;
  battle::ActiveSkillBase* gun = nullptr;
  battle::RoleEntity* hero = nullptr;
  engine::Sprite* shotSprite = nullptr;
  Layout layout;

  GameBattle() {
    engine::Debug::SetConsoleOutput(false);
    eng = std::make_unique<engine::Engine>(engine::EngineConfig{std::make_shared<engine::ManualClock>()});
    engine::Application::SetPersistentDataPath(dir.path());
    framework::Runtime::Refresh();
    framework::SceneManager::ResetForTests();
    framework::UIManager::ResetForTests();
    framework::Time::ResetTimeScale();
    engine::Random::SetSource(std::make_shared<engine::RandomSource>(11));
    platform::SdkFuc::Instance = &sdk;
    vesk_test::OpenBattleScene(*eng);

    data::ConfigHandle::DeserializeData();
    vesk_test::AddSampleGunRows(*data::ConfigHandle::Config(), {kGun});
    framework::AssetsManager::useLocalBundle = true;
    framework::AssetsManager::Init();
    store = framework::Create<data::DataBase>();
    store->Init();
    data::Global* global = vesk_test::MakeBattleGlobal();
    engine::GameObject::Create("Ammo");
    shotTemplate = vesk_test::MakeSampleAmmoPool();

    // The battle's own set-up and waves stay out: this frame holds the units placed here.
    level = global->AddComponent<vesk_test::BareLevelManager>(101, "Battle_1");
    level->CreateNodes();
    level->ReadRows();
    loadout = level->AddComponent<battle::EquipmentManager>();
    loadout->Init();
    SpawnHero();
    level->InitialPositionConstraint(level->player->transform());
    loadout->ResetSkill();
    gun = loadout->AddActiveSkill(kGun);
    shotSprite = framework::AssetsManager::GetAsset<engine::Sprite>(level, "Weapon_10001");
    SpawnEnemies();
    SpawnPickups();
    eng->Step(kDt);
  }
  ~GameBattle() {
    eng.reset();
    store.reset();
    framework::ObjectPool::defaultObj.clear();
    framework::AssetsManager::Shutdown();
    framework::FileHelper::Shutdown();
    platform::SdkFuc::Instance = nullptr;
    data::Global::instance = nullptr;
  }

  void SpawnHero() {
    const auto& config = *data::ConfigHandle::Config();
    const auto* role = config.GetRoleByid(data::RoleHandle::GetUseRole());
    auto* original = framework::AssetsManager::GetAsset<engine::Template>(level, role->path);
    engine::GameObject* g = framework::ObjectManagement::Instantiate(original, {0, 0, 0}, engine::QuaternionIdentity());
    auto* view = g->GetComponent<battle::EntityUI>();
    level->player = view;
    view->Initial({"RoleEntity", config.GetRoleBaseByid(1)}, {0, 0, 0});
    hero = dynamic_cast<battle::RoleEntity*>(view->GetEntity());
  }

  // Ordinary monsters of every kind, too tough to die in the run.
  std::vector<data::Table::MonsterDefine> rows;
  std::size_t spawned = 0;
  int frame = 0;
  void SpawnEnemies() {
    for (const auto& row : data::ConfigHandle::Config()->Monster) {
      if (row.type != data::Table::MonsterType::ordinary) continue;
      rows.push_back(row);
      rows.back().hp = 1e9f;
    }
    for (int i = 0; i < kEnemies; ++i) Spawn(layout.enemies[static_cast<std::size_t>(i)]);
  }
  void Spawn(engine::Vector3 at) {
    const data::Table::MonsterDefine& row = rows[spawned++ % rows.size()];
    level->CheckPool(row.path);
    engine::GameObject* g =
        framework::ObjectPool::Pop(row.path, at, engine::QuaternionIdentity(), level->MonsterNode.Get());
    g->GetComponentInChildren<battle::EntityUI>()->Initial({"EnemyEntity", row}, {0, 0, 0});
    ++level->currentZombie;
  }
  // Enemies left behind go back to their pool; as many come in at the border.
  void TopUpEnemies() {
    const auto& border = data::ConfigHandle::Config()->GetConsts().Border;
    engine::Vector3 at = level->player->transform()->position();
    while (level->currentZombie < kEnemies) Spawn(battle::LevelManager::RandomVector(at, border));
  }

  void SpawnPickups() {
    const int layer = engine::LayerMask::NameToLayer("DropOutItem");
    engine::Sprite* sprite = framework::AssetsManager::GetAsset<engine::Sprite>(level, "Monster_Slime_Body");
    for (const engine::Vector3& p : layout.pickups) {
      auto* g = engine::GameObject::Create("pickup", level->PropNode.Get());
      g->SetLayer(layer);
      g->transform()->SetPosition(p);
      g->transform()->SetLocalScale({0.3f, 0.3f, 1});
      auto* c = g->AddComponent<engine::CircleCollider2D>();
      c->SetRadius(0.5f);
      c->SetIsTrigger(true);
      g->AddComponent<engine::SpriteRenderer>()->SetSprite(sprite);
      g->AddComponent<battle::DropOutItem>()->Initial({"DropOutItemEntity", {}});
    }
  }

  // The gun keeps 500 shots out: one leaves the hero for every shot that ended.
  void TopUpShots() {
    auto& pool = framework::ObjectPool::defaultObj.at("SampleAmmo");
    engine::Vector3 at = level->player->transform()->position();
    for (std::size_t i = pool.busyObjects.size(); i < kShots; ++i) {
      float rotation = static_cast<float>(engine::Random::Range(0, 360));
      engine::GameObject* g =
          framework::ObjectPool::Pop("SampleAmmo", at, engine::QuaternionEuler(0, 0, rotation), loadout->ammoObj());
      if (!g->GetComponent<engine::SpriteRenderer>()) {
        auto* sr = g->AddComponent<engine::SpriteRenderer>();
        sr->SetSprite(shotSprite);
        sr->SetSortingOrder(60);
      }
      auto* logic = g->GetComponent<vesk_test::SampleAmmoRef>()->logic.Get();
      logic->SetData(gun, -rotation);
      logic->lifeTime = 1e9f;
    }
  }

  void Simulate() {
    hero->SetDamageImmune(1e9f);
    level->player->transform()->SetPosition(Walk(++frame));
    gun->cd = 1e9f;
    TopUpEnemies();
    TopUpShots();
    eng->Step(kDt);
  }
  void Draw() { benchmark::DoNotOptimize(engine::Display::Get().BuildFrame().commands().data()); }
};

// ---- the same work on Box2D and a draw list ---------------------------------------

struct BareBattle : b2ContactListener {
  struct Enemy {
    b2Body* body;
    float speed, hp, reach, strikeCd = 0, repelLeft = 0;
    b2Vec2 repel{0, 0};
  };
  struct Shot {
    b2Body* body;
    float heading;  // clockwise from up
    bool hit = false;
  };
  b2World world{b2Vec2(0, 0)};
  std::vector<Enemy> enemies;
  std::vector<Shot> shots;
  std::vector<b2Body*> pickups;
  engine::Engine eng{engine::EngineConfig{std::make_shared<engine::ManualClock>()}};
  engine::Camera* camera = nullptr;
  engine::Texture2D screen{8, 8};
  engine::Texture2D sprite{32, 32};
  engine::DrawList list;
  engine::RandomSource rng{11};
  Layout layout;
  long collected = 0;

  BareBattle() {
    engine::Debug::SetConsoleOutput(false);
    auto* cam = engine::GameObject::Create("Camera");
    cam->SetTag("MainCamera");  // the on-screen test of RandomVector
    cam->transform()->SetPosition({0, 0, -10});
    camera = cam->AddComponent<engine::Camera>();
    camera->SetOrthographicSize(9.6f);
    world.SetContactListener(this);
    // The ordinary monsters in table order, as the game's battle cycles them: their
    // speed and mass from the table, their circle from their templates; the ghost
    // passes through other enemies.
    data::ConfigHandle::DeserializeData();
    border = data::ConfigHandle::Config()->GetConsts().Border;
    const float radius[] = {0.36f, 0.27f, 0.35f, 0.33f, 0.35f, 0.4f};
    std::vector<const data::Table::MonsterDefine*> rows;
    for (const auto& row : data::ConfigHandle::Config()->Monster) {
      if (row.type == data::Table::MonsterType::ordinary) rows.push_back(&row);
    }
    for (std::size_t i = 0; i < layout.enemies.size(); ++i) {
      std::size_t kind = i % rows.size();
      const data::Table::MonsterDefine& row = *rows[kind];
      b2BodyDef def;
      def.type = b2_dynamicBody;
      def.position.Set(layout.enemies[i].x, layout.enemies[i].y);
      def.fixedRotation = true;
      def.linearDamping = 5;
      def.gravityScale = 0;
      b2Body* b = world.CreateBody(&def);
      b2CircleShape shape;
      shape.m_radius = radius[kind % 6];
      b2FixtureDef fd;
      fd.shape = &shape;
      fd.density = 1;
      if (row.ignoreCollision) fd.filter.maskBits = 0xFFFF & ~kEnemyBit;
      fd.filter.categoryBits = kEnemyBit;
      b->CreateFixture(&fd);
      b2MassData mass;
      b->GetMassData(&mass);
      mass.mass = row.mass;
      b->SetMassData(&mass);
      b->GetUserData().pointer = (enemies.size() << 2) | kEnemyTag;
      // It strikes the hero once the hero is inside its own circle, as the game's enemies do.
      enemies.push_back({b, row.speed, 1e9f, shape.m_radius});
    }
    for (int i = 0; i < kShots; ++i) {
      shots.push_back({Sensor(0, 0, 0.25f), 0, true});
      shots.back().body->GetUserData().pointer = (static_cast<uintptr_t>(i) << 2) | kShotTag;
    }
    for (engine::Vector3 p : layout.pickups) pickups.push_back(Sensor(p.x, p.y, 0.15f));
  }
  static constexpr uintptr_t kEnemyTag = 1, kShotTag = 2;
  static constexpr uint16 kEnemyBit = 2;
  b2Body* Sensor(float x, float y, float r) {
    b2BodyDef def;
    def.position.Set(x, y);
    b2Body* b = world.CreateBody(&def);
    b2CircleShape s;
    s.m_radius = r;
    b2FixtureDef fd;
    fd.shape = &s;
    fd.isSensor = true;
    b->CreateFixture(&fd);
    return b;
  }
  // A shot meets an enemy: the first one it meets takes the hit.
  void BeginContact(b2Contact* c) override {
    uintptr_t a = c->GetFixtureA()->GetBody()->GetUserData().pointer;
    uintptr_t b = c->GetFixtureB()->GetBody()->GetUserData().pointer;
    if ((a & 3) == kShotTag) std::swap(a, b);
    if ((a & 3) != kEnemyTag || (b & 3) != kShotTag) return;
    Shot& shot = shots[b >> 2];
    Enemy& enemy = enemies[a >> 2];
    if (shot.hit || !OnScreen(enemy.body->GetPosition())) return;
    shot.hit = true;
    enemy.hp -= 10;
    b2Vec2 d = enemy.body->GetPosition() - shot.body->GetPosition();
    float len = d.Length();
    enemy.repel = len > 1e-5f ? (0.5f / len) * d : b2Vec2(0, 0);
    enemy.repelLeft = 0.1f;
  }
  bool OnScreen(b2Vec2 p) const {
    engine::Vector3 s = camera->WorldToScreenPoint({p.x, p.y, 0});
    return s.x >= 0 && s.y >= 0 && s.x <= engine::Screen::width() && s.y <= engine::Screen::height();
  }

  int frame = 0;
  float fixedTime = 0;
  b2Vec2 hero{0, 0};
  std::vector<float> border;

  void Simulate() {
    engine::Vector3 walk = Walk(++frame);
    hero.Set(walk.x, walk.y);
    camera->transform()->SetPosition({walk.x, walk.y, -10});
    for (Enemy& e : enemies) {
      b2Vec2 p = e.body->GetPosition();
      if (p.x < hero.x - border[0] || p.x > hero.x + border[1] || p.y < hero.y - border[3] ||
          p.y > hero.y + border[2]) {
        // Back to its pool, and one comes in at the border.
        engine::Vector3 in = battle::LevelManager::RandomVector(walk, border);
        e.body->SetTransform(b2Vec2(in.x, in.y), 0);
        e.body->SetLinearVelocity(b2Vec2(0, 0));
        continue;
      }
      e.strikeCd -= kDt;
      b2Vec2 d = hero - p;
      float len = d.Length();
      if (len < e.reach) {
        if (e.strikeCd <= 0) e.strikeCd = 1;
      } else if (e.repelLeft > 0) {
        e.repelLeft -= kDt;
        e.body->SetTransform(p + (kDt / 0.1f) * e.repel, 0);
      } else {
        e.body->SetTransform(p + (std::min(len, e.speed * kDt) / len) * d, 0);
      }
      benchmark::DoNotOptimize(OnScreen(e.body->GetPosition()));
    }
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    for (Shot& s : shots) {
      if (s.hit) {  // ended: the gun fires it again from the hero
        s.hit = false;
        s.heading = -static_cast<float>(rng.NextU32() % 360);
        s.body->SetTransform(hero, 0);
        continue;
      }
      float rad = s.heading * 3.14159265f / 180;
      b2Vec2 p = s.body->GetPosition() + (6 * kDt) * b2Vec2(std::sin(rad), std::cos(rad));
      engine::Vector3 q = camera->WorldToScreenPoint({p.x, p.y, 0});
      if (q.x < 0 || q.x > w) s.heading = (s.heading > 0 ? 360.0f : 0.0f) - s.heading;
      if (q.y < 0 || q.y > h) s.heading = (s.heading > 0 ? 180.0f : -180.0f) - s.heading;
      q.x = std::clamp(q.x, 0.0f, w);
      q.y = std::clamp(q.y, 0.0f, h);
      engine::Vector3 back = camera->ScreenToWorldPoint(q);
      s.body->SetTransform(b2Vec2(back.x, back.y), -rad);
    }
    // Fixed steps of 0.02 s, as the engine's physics runs.
    for (fixedTime += kDt; fixedTime >= 0.02f; fixedTime -= 0.02f) world.Step(0.02f, 8, 3);
    // The hero's pickup range.
    struct Query final : b2QueryCallback {
      long found = 0;
      bool ReportFixture(b2Fixture* f) override {
        found += f->IsSensor() ? 1 : 0;
        return true;
      }
    } query;
    world.QueryAABB(&query, b2AABB{hero - b2Vec2(2, 2), hero + b2Vec2(2, 2)});
    collected += query.found;
  }

  void Quad(b2Vec2 p, float half) {
    engine::QuadDraw q;
    engine::Vector3 a = camera->WorldToScreenPoint({p.x - half, p.y - half, 0});
    engine::Vector3 b = camera->WorldToScreenPoint({p.x + half, p.y + half, 0});
    q.corners[0] = {a.x, a.y};
    q.corners[1] = {a.x, b.y};
    q.corners[2] = {b.x, b.y};
    q.corners[3] = {b.x, a.y};
    q.texture = &sprite;
    list.Quad(q, engine::Rect{0, 0, static_cast<float>(engine::Screen::width()),
                              static_cast<float>(engine::Screen::height())});
  }
  void Draw() {
    list.Reset();
    list.BeginPass(screen, nullptr);
    for (b2Body* p : pickups) {
      if (OnScreen(p->GetPosition())) Quad(p->GetPosition(), 0.15f);
    }
    for (const Enemy& e : enemies) {
      if (OnScreen(e.body->GetPosition())) Quad(e.body->GetPosition(), 0.4f);
    }
    for (const Shot& s : shots) Quad(s.body->GetPosition(), 0.25f);
    Quad(hero, 0.4f);
    benchmark::DoNotOptimize(list.commands().data());
  }
};

template <class Battle>
void RunFrames(benchmark::State& state) {
  Battle battle;
  for (int i = 0; i < kWarmup; ++i) {
    battle.Simulate();
    battle.Draw();
  }
  Times t;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    battle.Simulate();
    auto t1 = std::chrono::steady_clock::now();
    battle.Draw();
    auto t2 = std::chrono::steady_clock::now();
    t.sim.push_back(Millis(t0, t1));
    t.draw.push_back(Millis(t1, t2));
    t.total.push_back(Millis(t0, t2));
    state.SetIterationTime(Millis(t0, t2) / 1000.0);
  }
  Report(state, t);
}

void BM_BattleFrame(benchmark::State& state) { RunFrames<GameBattle>(state); }
void BM_BareBattleFrame(benchmark::State& state) { RunFrames<BareBattle>(state); }

}  // namespace

BENCHMARK(BM_BareBattleFrame)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BattleFrame)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
