#include "framework/core/kernel.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/game_object.h"
#include "framework/core/component.h"
#include "framework/core/lifecycle.h"
#include "framework/core/ui_behaviour.h"
#include "support/engine_fixture.h"

using namespace framework;

namespace {

std::vector<std::string> g_log;

struct Ord : WorkBehaviour {
  explicit Ord(std::string t = "") : tag(std::move(t)) {}
  std::string tag;
  std::function<void(Ord*)> onStart, onUpdate;
};
struct SubOrd : Ord {
  using Ord::Ord;
};
struct LateOnly : WorkBehaviour {
  std::function<void()> onLate;
};
struct Thrower : WorkBehaviour {
  bool armedStart = false, armed = false, armedLate = false;
};
struct Woken : WorkBehaviour {
  bool awoken = false;
};

class OrdStart : public StartSystem<Ord> {
  void Start(Ord* self) override {
    g_log.push_back("start:" + self->tag);
    if (self->onStart) self->onStart(self);
  }
};
class OrdUpdate : public UpdateSystem<Ord> {
  void Update(Ord* self) override {
    g_log.push_back("update:" + self->tag);
    if (self->onUpdate) self->onUpdate(self);
  }
};
class LateOnlyLate : public LateUpdateSystem<LateOnly> {
  void LateUpdate(LateOnly* self) override {
    g_log.push_back("late");
    if (self->onLate) {
      auto f = std::move(self->onLate);
      f();
    }
  }
};
void Fire(bool& armed, const char* what) {
  if (!armed) return;
  armed = false;
  throw std::runtime_error(what);
}
class ThrowerStart : public StartSystem<Thrower> {
  void Start(Thrower* self) override {
    g_log.push_back("start:thrower");
    Fire(self->armedStart, "start failed");
  }
};
class ThrowerUpdate : public UpdateSystem<Thrower> {
  void Update(Thrower* self) override {
    g_log.push_back("update:thrower");
    Fire(self->armed, "system failed");
  }
};
class ThrowerLate : public LateUpdateSystem<Thrower> {
  void LateUpdate(Thrower* self) override {
    g_log.push_back("late:thrower");
    Fire(self->armedLate, "late failed");
  }
};
class WokenAwake : public AwakeSystem<Woken> {
  void Awake(Woken* self) override { self->awoken = true; }
};
KERNEL_SYSTEM(OrdStart);
KERNEL_SYSTEM(OrdUpdate);
KERNEL_SYSTEM(LateOnlyLate);
KERNEL_SYSTEM(ThrowerStart);
KERNEL_SYSTEM(ThrowerUpdate);
KERNEL_SYSTEM(ThrowerLate);
KERNEL_SYSTEM(WokenAwake);

class KernelTest : public vesk_test::EngineTest {
 protected:
  void SetUp() override {
    g_log.clear();
    auto* canvas = engine::GameObject::Create("Canvas");
    kernel = canvas->AddComponent<Kernel>();
  }
  std::vector<std::string> Frame() {
    g_log.clear();
    Step();
    return g_log;
  }
  using V = std::vector<std::string>;
  Kernel* kernel = nullptr;
  std::vector<std::shared_ptr<Component>> keep;
};

TEST_F(KernelTest, ObjectCreatedInStartStartsInTheSameDrainAndUpdatesNextFrameAtHead) {
  keep.push_back(Create<Ord>("a"));
  auto b = Create<Ord>("b");
  b->onStart = [this](Ord*) { keep.push_back(Create<Ord>("c")); };
  keep.push_back(b);
  // Made before the first pass: all start in it (c in the same drain) and first
  // update in the next frame, in order of registration.
  EXPECT_EQ(Frame(), (V{"start:a", "start:b", "start:c"}));
  EXPECT_EQ(Frame(), (V{"update:a", "update:b", "update:c"}));
  // Made between passes: at the head of the queue from the frame after its start.
  auto d = Create<Ord>("d");
  keep.push_back(d);
  EXPECT_EQ(Frame(), (V{"start:d", "update:a", "update:b", "update:c"}));
  d->onUpdate = [this](Ord* self) {
    if (self->tag == "d") keep.push_back(Create<Ord>("e"));
    self->onUpdate = nullptr;
  };
  EXPECT_EQ(Frame(), (V{"update:d", "update:a", "update:b", "update:c"}));
  // e was made during the update drain: it starts next pass and updates in it,
  // right behind the objects moved before it was made (d).
  EXPECT_EQ(Frame(), (V{"start:e", "update:d", "update:e", "update:a", "update:b", "update:c"}));
}

TEST_F(KernelTest, ObjectCreatedAfterThePassUpdatesTwoFramesLaterAtHead) {
  keep.push_back(Create<Ord>("a"));
  Frame();
  auto late = Create<LateOnly>();
  keep.push_back(late);
  late->onLate = [this] { keep.push_back(Create<Ord>("z")); };
  EXPECT_EQ(Frame(), (V{"update:a"}));  // late passes follow the same rule
  EXPECT_EQ(Frame(), (V{"update:a", "late"}));  // z made in the late phase of N
  EXPECT_EQ(Frame(), (V{"start:z", "update:a", "late"}));  // N + 1: start only
  EXPECT_EQ(Frame(), (V{"update:z", "update:a", "late"}));  // N + 2: at the head
}

TEST_F(KernelTest, DisposalIsLazyAndInactiveObjectsKeepTheirPlace) {
  auto a = Create<Ord>("a");
  auto b = Create<Ord>("b");
  auto self = Create<Ord>("self");
  self->onStart = [](Ord* o) { o->Dispose(); };
  auto sleepy = Create<Ord>("sleepy");
  sleepy->isActive = false;
  auto woken = Create<Woken>();
  EXPECT_TRUE(woken->awoken);
  EXPECT_EQ(Frame(), (V{"start:a", "start:b", "start:self", "start:sleepy"}));
  // Disposed by an earlier object in the same pass, before its id was taken.
  a->onUpdate = [b](Ord*) { b->Dispose(); };
  EXPECT_EQ(Frame(), (V{"update:a"}));
  // Disposed after its id was taken: runs this frame, gone the next.
  auto c = Create<Ord>("c");
  a->onUpdate = nullptr;
  EXPECT_EQ(Frame(), (V{"start:c", "update:a"}));
  a->onUpdate = [c](Ord*) { c->Dispose(); };
  EXPECT_EQ(Frame(), (V{"update:c", "update:a"}));
  a->onUpdate = nullptr;
  EXPECT_EQ(Frame(), (V{"update:a"}));
  sleepy->isActive = true;
  EXPECT_EQ(Frame(), (V{"update:a", "update:sleepy"}));
}

TEST_F(KernelTest, DisposedBeforeItsStartNeverStarts) {
  auto a = Create<Ord>("a");
  a->Dispose();
  EXPECT_EQ(Frame(), V{});
}

TEST_F(KernelTest, OnlyTheExactClassGetsSystems) {
  keep.push_back(Create<SubOrd>("sub"));
  auto late = Create<LateOnly>();
  keep.push_back(late);
  EXPECT_EQ(Frame(), V{});
  EXPECT_EQ(Frame(), (V{"late"}));
  EXPECT_EQ(Frame(), (V{"late"}));
}

TEST_F(KernelTest, ASecondSystemOfOnePhaseForOneClassIsRefused) {
  Kernel k;  // a bare kernel, scanned by hand
  std::vector<SystemFactory> catalog{[] { return std::unique_ptr<ISystem>(new OrdUpdate()); },
                                     [] { return std::unique_ptr<ISystem>(new OrdUpdate()); }};
  EXPECT_THROW(k.ScanSystems(catalog), std::runtime_error);
  Kernel::kernel = kernel;
}

// A failing system costs no other object its turn: the error is logged with the
// object's class and the pass goes on in the same order.
TEST_F(KernelTest, AThrownErrorIsLoggedAndThePassGoesOn) {
  auto a = Create<Ord>("a");
  auto t = Create<Thrower>();
  t->armedStart = true;
  auto b = Create<Ord>("b");
  auto late = Create<LateOnly>();  // its late system runs behind the thrower's
  EXPECT_EQ(Frame(), (V{"start:a", "start:thrower", "start:b"}));
  EXPECT_TRUE(log_.Contains("Start of Thrower"));
  EXPECT_TRUE(log_.Contains("start failed"));
  const V whole{"update:a", "update:thrower", "update:b", "late:thrower", "late"};
  EXPECT_EQ(Frame(), whole);

  t->armed = true;
  t->armedLate = true;
  EXPECT_EQ(Frame(), whole);
  EXPECT_TRUE(log_.Contains("Update of Thrower"));
  EXPECT_TRUE(log_.Contains("LateUpdate of Thrower"));
  EXPECT_EQ(log_.Count(engine::LogType::Exception), 3);
  EXPECT_EQ(Frame(), whole);
}

struct Script : UIBehaviour {
  int created = 0;
};

TEST_F(KernelTest, LifecycleWalksSeeTheRightPartOfTheHierarchy) {
  auto* root = engine::GameObject::Create("root");
  auto* rootScript = root->AddComponent<Script>();
  auto* hidden = engine::GameObject::Create("hidden", root->transform());
  auto* hiddenScript = hidden->AddComponent<Script>();
  auto* logic = hiddenScript->AddComponent<Ord>("child");
  hidden->SetActive(false);

  Lifecycle::RunOnCreate(root);
  EXPECT_TRUE(rootScript->initialized);
  EXPECT_FALSE(hiddenScript->initialized);  // switch-on walks skip inactive parts

  Lifecycle::RunOnPooled(root);  // switch-off walks reach them
  EXPECT_FALSE(logic->isActive);
  Lifecycle::RunOnCreateWithActive(root);
  EXPECT_FALSE(logic->isActive);
  hidden->SetActive(true);
  Lifecycle::RunOnCreateWithActive(root);
  EXPECT_TRUE(hiddenScript->initialized);
  EXPECT_TRUE(logic->isActive);

  Lifecycle::RunOnDestroy(root);  // active root: the engine's own destroy does it
  EXPECT_FALSE(rootScript->isDisposed);
  root->SetActive(false);
  Lifecycle::RunOnDestroy(root);
  EXPECT_TRUE(rootScript->isDisposed);
  EXPECT_TRUE(hiddenScript->isDisposed);
  EXPECT_TRUE(logic->isDisposed);
}

}  // namespace
