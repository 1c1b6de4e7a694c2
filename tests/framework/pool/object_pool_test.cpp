/*
 * Takes template copies out of named pools, gives them back at once or after a wait, and checks
 * limits, placement, removal and the ObjectManagement layer that chooses between a pool and a
 * plain copy. The pools live in the static map ObjectPool::defaultObj, so the fixture empties it
 * before and after a test. A copy moves between a pool's idleObjects and busyObjects, which the
 * tests read directly. Delayed returns are worked off by a recycler behaviour reached through the
 * Kernel's internal component, and it advances with Step().
 */
#include "framework/pool/object_pool.h"

#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/templates/template.h"
#include "framework/core/kernel.h"
#include "framework/core/kernel_internal_component.h"
#include "framework/core/ui_behaviour.h"
#include "framework/pool/object_management.h"
#include "framework/pool/object_pool_behaviour.h"
#include "framework/time/time.h"
#include "support/engine_fixture.h"

using namespace framework;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

namespace pool_test {

// Global because the components that raise it are being destroyed and cannot be asked afterwards.
// Zero it before the step to be measured, as other tests raise it too.
int g_disposed = 0;

struct Counter : UIBehaviour {
  int created = 0, pooled = 0;
  void OnCreate() override {
    UIBehaviour::OnCreate();
    ++created;
  }
  void OnPooled() override { ++pooled; }
  void OnDispose() override { ++g_disposed; }
};
// The registration lets the template JSON name this class in its "type" entry.
VESK_REGISTER_TYPE(Counter, UIBehaviour);

// Pooled through its class, with the attribute read from a base class.
struct Toast : UIBehaviour {};
// Two copies made in advance and at most three kept idle, under the pool name "ToastPool".
VESK_REGISTER_TYPE_WITH(Toast, UIBehaviour, [](auto& b) { b.Attribute(PoolAttribute("ToastPool", 2, 3)); });
struct RedToast : Toast {};
VESK_REGISTER_TYPE(RedToast, Toast);

}  // namespace pool_test

namespace {
using pool_test::Counter;

class ObjectPoolTest : public vesk_test::EngineTest {
 protected:
  void SetUp() override {
    ObjectPool::defaultObj.clear();
    GameObject::Create("Canvas")->AddComponent<Kernel>();
    // The recycler made and running, so its passes line up with the frames.
    Recycler();
    Step(2);
    tpl_ = engine::Template::Parse(
        "Bullet", R"({"name": "Bullet", "transform": {"position": [1, 2, 0]}, "components": [{"type": "Counter"}]})");
  }
  void TearDown() override {
    ObjectPool::defaultObj.clear();
    EngineTest::TearDown();
  }
  // Gives the message of an ObjectPoolException, or "" when nothing was thrown. An exception of
  // another type passes through and fails the test.
  static std::string ErrorOf(const std::function<void()>& f) {
    try {
      f();
    } catch (const ObjectPoolException& e) {
      return e.what();
    }
    return "";
  }
  // Needs the Kernel made in SetUp, since the recycler is reached through
  // KernelInternalComponent::instance.
  ObjectPoolBehaviour* Recycler() { return KernelInternalComponent::instance->GetObjectPoolBehaviour(); }

  // The sole owner of the template: pools get the raw pointer, so resetting this one makes their
  // template die.
  std::shared_ptr<engine::Template> tpl_;
};

TEST_F(ObjectPoolTest, PopReusesPreMadeCopiesInOrderThenMakesNew) {
  ObjectPool::CreatePool("b", tpl_.get(), 3);
  GameObject* node = ObjectPool::poolNode();
  EXPECT_EQ(node->name(), "Pool");
  EXPECT_FALSE(node->activeSelf());
  ASSERT_EQ(node->childCount(), 3u);
  // Noted before the first Pop, because a popped copy leaves the pool node.
  std::vector<GameObject*> made{node->child(0), node->child(1), node->child(2)};
  EXPECT_EQ(made[0]->GetComponent<Counter>()->created, 0);  // no walk on pre-made copies

  // First in, first out: the copies come out in the order they were made, and the fourth Pop finds
  // none idle and makes a new one.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ObjectPool::Pop("b"), made[i]);
  GameObject* fourth = ObjectPool::Pop("b");
  EXPECT_EQ(std::count(made.begin(), made.end(), fourth), 0);
  EXPECT_EQ(fourth->transform()->parent(), nullptr);
  EXPECT_EQ(fourth->transform()->position(), Vector3(1, 2, 0));
  EXPECT_TRUE(fourth->activeInHierarchy());
  EXPECT_EQ(fourth->GetComponent<Counter>()->created, 1);
  // The messages say that no object could be taken from the pool, and that a pool of this name
  // already exists.
  EXPECT_EQ(ErrorOf([] { ObjectPool::Pop("nope"); }), "无法从目标对象池中取出对象");
  EXPECT_EQ(ErrorOf([&] { ObjectPool::CreatePool("b", tpl_.get(), 0); }), "已存在同名对象池");
}

TEST_F(ObjectPoolTest, IdleLimit) {
  struct Case {
    int maxSize;
    int kept;
  };
  // Three copies are returned each time. With a limit of 2 the third is destroyed, with 0 none is
  // kept, and -1 means no limit, so all 3 stay.
  for (Case c : {Case{2, 2}, Case{0, 0}, Case{-1, 3}}) {
    ObjectPool::defaultObj.clear();
    ObjectPool::CreatePool("b", tpl_.get(), 0, c.maxSize);
    // Refs rather than raw pointers, as a Ref turns false once its object is destroyed and can be
    // counted safely.
    std::vector<engine::Ref<GameObject>> out;
    for (int i = 0; i < 3; ++i) out.emplace_back(ObjectPool::Pop("b"));
    for (auto& o : out) ObjectPool::Push(o.Get());
    Step();  // plain destroys happen at the end of the frame
    int alive = 0;
    for (auto& o : out) alive += static_cast<bool>(o);
    EXPECT_EQ(alive, c.kept) << "maxSize " << c.maxSize;
    EXPECT_EQ(static_cast<int>(ObjectPool::defaultObj["b"].idleObjects.size()), c.kept);
  }
}

TEST_F(ObjectPoolTest, ReuseKeepsScaleAndActiveFlagAndSkipsDestroyedIdleObjects) {
  ObjectPool::CreatePool("b", tpl_.get(), 0);
  GameObject* a = ObjectPool::Pop("b");
  GameObject* b = ObjectPool::Pop("b");
  a->transform()->SetLocalScale({3, 3, 3});
  a->transform()->SetPosition({9, 9, 9});
  a->SetActive(false);
  ObjectPool::Push(a);
  EXPECT_EQ(a->transform()->parent(), ObjectPool::poolNode()->transform());
  EXPECT_EQ(a->GetComponent<Counter>()->pooled, 1);
  ObjectPool::Push(b);
  // `a` was returned first and would come out first, so its dead entry now sits in front of `b`.
  engine::Object::DestroyImmediate(a);

  GameObject* next = ObjectPool::Pop("b");
  EXPECT_EQ(next, b);  // the destroyed one was dropped
  ObjectPool::Push(next);
  // With the idle list emptied by hand, the next Pop has to make a new copy.
  ObjectPool::defaultObj["b"].idleObjects.clear();

  GameObject* c = ObjectPool::Pop("b");
  c->transform()->SetLocalScale({3, 3, 3});
  c->SetActive(false);
  c->transform()->SetPosition({9, 9, 9});
  ObjectPool::Push(c);
  // Reuse puts back the template's position, (9, 9, 9) becoming (1, 2, 0), but the scale of 3 and
  // the switched-off flag of the last use survive. Whoever changes those has to reset them.
  GameObject* again = ObjectPool::Pop("b");
  EXPECT_EQ(again, c);
  EXPECT_FALSE(again->activeSelf());
  EXPECT_EQ(again->transform()->localScale(), Vector3(3, 3, 3));
  EXPECT_EQ(again->transform()->position(), Vector3(1, 2, 0));
}

TEST_F(ObjectPoolTest, PlacementOfReusedAndNewObjects) {
  GameObject* parent = GameObject::Create("Parent");
  parent->transform()->SetPosition({10, 0, 0});
  Quaternion turn = engine::QuaternionEuler({0, 0, 90});
  for (bool reuse : {false, true}) {
    ObjectPool::defaultObj.clear();
    // Five copies cover the four Pops below, so with `reuse` each of them gets a pre-made copy;
    // with 0 each makes a new one.
    ObjectPool::CreatePool("b", tpl_.get(), reuse ? 5 : 0);
    GameObject* g = ObjectPool::Pop("b", parent->transform());
    EXPECT_EQ(g->transform()->parent(), parent->transform());
    // This form takes the template's position as local: under the parent at x = 10 the copy stands
    // at x = 11 in the world.
    EXPECT_EQ(g->transform()->localPosition(), Vector3(1, 2, 0));
    g = ObjectPool::Pop("b", Vector3(5, 5, 0), turn);
    EXPECT_EQ(g->transform()->parent(), nullptr);
    EXPECT_NEAR(g->transform()->position().x, 5, 1e-4);
    EXPECT_NEAR(g->transform()->eulerAngles().z, 90, 1e-3);
    // A position passed in is a world position even with a parent, so x stays 5 although the
    // parent is at x = 10.
    g = ObjectPool::Pop("b", Vector3(5, 5, 0), turn, parent->transform());
    EXPECT_EQ(g->transform()->parent(), parent->transform());
    EXPECT_NEAR(g->transform()->position().x, 5, 1e-4);
    // A new copy keeps the template's values as world values; a reused one is
    // reparented first and then given the template's local values.
    g = ObjectPool::Pop("b", parent->transform(), true);
    EXPECT_EQ(g->transform()->parent(), parent->transform());
    // For a new copy (1, 2, 0) is the world position, which is x = -9 under the parent. For a
    // reused one it is the local position, which is x = 11 in the world.
    EXPECT_EQ(reuse ? g->transform()->localPosition() : g->transform()->position(), Vector3(1, 2, 0));
  }
}

TEST_F(ObjectPoolTest, ReturningWhatNoPoolHandedOut) {
  ObjectPool::CreatePool("b", tpl_.get(), 0);
  GameObject* a = ObjectPool::Pop("b");
  GameObject* b = ObjectPool::Pop("b");
  GameObject* stray = GameObject::Create("x");
  ObjectPool::Push(a);
  // `a` is idle by now. The message says that it cannot be returned, perhaps because it was
  // returned twice or did not come from a pool.
  EXPECT_EQ(ErrorOf([&] { ObjectPool::Push(a); }), "无法回收[Bullet]到目标对象池,可能是重复回收或该对象来源不是对象池");
  EXPECT_EQ(ErrorOf([&] { ObjectPool::DelayPush(a, 1); }),
            "无法延迟回收[Bullet]到目标对象池,可能是重复回收或该对象来源不是对象池");

  a = ObjectPool::Pop("b");
  // The list form goes on past an object it cannot return and throws once at the end, naming the
  // failures. `b` stands behind the stray and still gets back.
  EXPECT_EQ(ErrorOf([&] { ObjectPool::Push(std::vector<GameObject*>{a, stray, b}); }),
            "无法回收[x,]到对应目标对象池,可能是重复回收或该对象来源不是对象池");
  EXPECT_EQ(ObjectPool::defaultObj["b"].idleObjects.size(), 2u);  // a and b went back

  engine::Ref<GameObject> strayRef(stray);
  // The Try form logs instead of throwing, returns false and has the stray destroyed, which takes
  // effect at the end of the frame.
  EXPECT_FALSE(ObjectPool::TryPush(stray));
  EXPECT_TRUE(log_.Contains("无法尝试回收[x]到目标对象池,可能是重复回收或该对象来源不是对象池"));
  Step();
  EXPECT_FALSE(strayRef);
  EXPECT_TRUE(ObjectPool::TryPush(ObjectPool::Pop("b")));
}

TEST_F(ObjectPoolTest, DelayedReturnComesDueAtTheSecondPassAndStopsWhenIdle) {
  ObjectPool::CreatePool("b", tpl_.get(), 0);
  GameObject* a = ObjectPool::Pop("b");
  // Even a wait of zero takes two passes, because a new entry is first moved into the recycler's
  // working set and looked at on the pass after.
  ObjectPool::DelayPush(a, 0);
  ObjectPoolBehaviour* r = Recycler();
  EXPECT_TRUE(r->isActive);
  Step();  // first pass: swapped in
  EXPECT_FALSE(ObjectPool::defaultObj["b"].busyObjects.empty());
  Step();  // second pass: due
  EXPECT_TRUE(ObjectPool::defaultObj["b"].busyObjects.empty());
  EXPECT_EQ(a->transform()->parent(), ObjectPool::poolNode()->transform());
  // The recycler switches itself off once no entry waits, and the next delayed return switches it
  // on again.
  EXPECT_FALSE(r->isActive);

  // Game time paused: a wait never runs down.
  GameObject* b = ObjectPool::Pop("b");
  Time::Pause();
  ObjectPool::DelayPush(b, 0.5f);
  // Many frames pass, but the wait counts game time, which stands still, so `b` is still busy. It
  // goes back after Continue().
  Step(120);
  EXPECT_EQ(ObjectPool::defaultObj["b"].busyObjects.size(), 1u);
  Time::Continue();
  Step(40);
  EXPECT_TRUE(ObjectPool::defaultObj["b"].busyObjects.empty());

  // A stray delayed return is destroyed after its wait.
  engine::Ref<GameObject> stray(GameObject::Create("y"));
  EXPECT_FALSE(ObjectPool::TryDelayPush(stray.Get(), 0.1f));
  Step();
  EXPECT_TRUE(stray);
  Step(10);
  EXPECT_FALSE(stray);
}

TEST_F(ObjectPoolTest, StaleDelayedReturnNeverTakesBackALaterUse) {
  ObjectPool::CreatePool("b", tpl_.get(), 0);
  GameObject* a = ObjectPool::Pop("b");
  ObjectPool::DelayPush(a, 1);
  ObjectPool::Push(a);  // returned early: the waiting entry is dropped
  // Runs past the wait of 1 second. Had the entry survived the early return, it would have come
  // due here.
  Step(70);
  EXPECT_EQ(ObjectPool::defaultObj["b"].idleObjects.size(), 1u);

  // Pop hands out `a`, the one idle object, so this wait belongs to a use that ends with the Push
  // on the next line.
  ObjectPool::DelayPush(ObjectPool::Pop("b"), 0.5f);
  ObjectPool::Push(a);
  GameObject* reused = ObjectPool::Pop("b");  // a again, a new use
  ASSERT_EQ(reused, a);
  Step(60);
  // The old wait has run out by now, yet the object is still busy: an entry belongs to one use,
  // not just to one object. Busy objects are keyed by instance ID.
  EXPECT_EQ(ObjectPool::defaultObj["b"].busyObjects.count(a->GetInstanceID()), 1u);
  EXPECT_NE(a->transform()->parent(), ObjectPool::poolNode()->transform());
  EXPECT_FALSE(Recycler()->isActive);

  // Two returns asked during one use: the first returns it, the second is dropped.
  ObjectPool::DelayPush(a, 0.1f);
  ObjectPool::DelayPush(a, 0.2f);
  Step(30);
  EXPECT_TRUE(ObjectPool::defaultObj["b"].busyObjects.empty());
  EXPECT_EQ(ObjectPool::defaultObj["b"].idleObjects.size(), 1u);
}

TEST_F(ObjectPoolTest, RemovalAndDeadTemplates) {
  // One pre-made copy and two Pops, so `busy` is a reused object and `busy2` a new one. Removing
  // the pool must dispose of both, although both are in use.
  ObjectPool::CreatePool("b", tpl_.get(), 1);
  engine::Ref<GameObject> busy(ObjectPool::Pop("b"));
  engine::Ref<GameObject> busy2(ObjectPool::Pop("b"));
  pool_test::g_disposed = 0;
  ObjectPool::RemovePool("b");
  Step();
  EXPECT_EQ(pool_test::g_disposed, 2);  // the dispose hooks ran
  EXPECT_FALSE(busy);
  EXPECT_EQ(ObjectPool::defaultObj.count("b"), 0u);
  ObjectPool::RemovePool("b");  // nothing

  ObjectPool::CreatePool("b", tpl_.get(), 0);
  GameObject* again = ObjectPool::Pop("b");
  EXPECT_TRUE(ObjectPool::AlreadyOwnedPool("b"));
  tpl_.reset();  // the template dies (its bundle was unloaded)
  // The question has a side effect: finding the template dead, it also drops the pool from the
  // map. `again` then belongs to no pool, and returning it throws.
  EXPECT_FALSE(ObjectPool::AlreadyOwnedPool("b"));
  EXPECT_EQ(ObjectPool::defaultObj.count("b"), 0u);
  EXPECT_EQ(ErrorOf([&] { ObjectPool::Push(again); }),
            "无法回收[Bullet]到目标对象池,可能是重复回收或该对象来源不是对象池");

  auto keep = engine::Template::Parse("K", R"({"name": "K"})");
  // The last argument keeps a pool through ReleasePool(), which removes the other one.
  ObjectPool::CreatePool("kept", keep.get(), 1, -1, true);
  ObjectPool::CreatePool("gone", keep.get(), 1);
  ObjectPool::ReleasePool();
  EXPECT_EQ(ObjectPool::defaultObj.count("kept"), 1u);
  EXPECT_EQ(ObjectPool::defaultObj.count("gone"), 0u);
}

TEST_F(ObjectPoolTest, ManagementPopsByNameOrAttributeAndCopiesOtherwise) {
  // The pool is looked up by the template's own name, "Bullet", not by the "Other" in its JSON.
  // This template has no Counter, so finding one on `g` proves that it was copied from tpl_.
  auto other = engine::Template::Parse("Bullet", R"({"name": "Other"})");
  ObjectPool::CreatePool("Bullet", tpl_.get(), 0);
  // Named like an existing pool: popped from it, whatever template it was made from.
  GameObject* g = ObjectManagement::Instantiate(other.get());
  EXPECT_EQ(ObjectPool::defaultObj["Bullet"].busyObjects.size(), 1u);
  EXPECT_TRUE(g->GetComponent<Counter>());

  auto toast = engine::Template::Parse("T", R"({"name": "T", "components": [{"type": "RedToast"}]})");
  // No pool carries this name yet. The attribute on the class makes "ToastPool" with its two
  // copies and limit of 3, and one of the copies is handed out.
  auto* t = ObjectManagement::Instantiate<pool_test::RedToast>(toast.get(), ObjectPool::poolNode()->transform(), false);
  ASSERT_TRUE(t);
  ASSERT_EQ(ObjectPool::defaultObj.count("ToastPool"), 1u);
  EXPECT_EQ(ObjectPool::defaultObj["ToastPool"].maxSize, 3);
  EXPECT_EQ(ObjectPool::defaultObj["ToastPool"].idleObjects.size(), 1u);  // two made, one handed out

  // Neither a pool of this name nor a pool attribute applies, so this gives a plain copy, with its
  // OnCreate run and no pool made.
  auto plain = engine::Template::Parse("Plain", R"({"name": "Plain", "components": [{"type": "Counter"}]})");
  GameObject* p = ObjectManagement::Instantiate(plain.get(), Vector3(1, 1, 0), Quaternion(1, 0, 0, 0));
  EXPECT_EQ(ObjectPool::defaultObj.count("Plain"), 0u);
  EXPECT_EQ(p->GetComponent<Counter>()->created, 1);

  engine::Ref<GameObject> pr(p);
  ObjectManagement::Destroy(p);
  Step();
  EXPECT_FALSE(pr);
  // A pooled object destroyed this way stays busy until its pool goes.
  ObjectManagement::DestroyImmediate(g);
  EXPECT_EQ(ObjectPool::defaultObj["Bullet"].busyObjects.size(), 1u);
}

TEST_F(ObjectPoolTest, SetActiveRunsTheWalksUnlessTheParentIsOff) {
  auto plain = engine::Template::Parse("Plain", R"({"name": "Plain", "components": [{"type": "Counter"}]})");
  GameObject* g = ObjectManagement::Instantiate(plain.get());
  Counter* c = g->GetComponent<Counter>();
  c->AddComponent<ObjectPoolBehaviour>();  // any child logic object shows the walk
  auto* child = c->GetWorkBehaviourComponent<ObjectPoolBehaviour>();
  child->isActive = true;
  ObjectManagement::SetActive(g, false);
  EXPECT_FALSE(child->isActive);
  ObjectManagement::SetActive(g, true);
  EXPECT_TRUE(child->isActive);

  // Under an inactive parent `g` is off in the hierarchy whatever its own flag says. SetActive
  // then changes the flag alone and the child logic object stays active.
  GameObject* off = GameObject::Create("Off");
  off->SetActive(false);
  g->transform()->SetParent(off->transform());
  ObjectManagement::SetActive(g, false);
  EXPECT_TRUE(child->isActive);
  EXPECT_FALSE(g->activeSelf());
}

}  // namespace
