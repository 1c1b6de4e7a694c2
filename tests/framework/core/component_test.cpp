/*
 * Checks id generation and the component tree: exact-class lookup, single disposal, pooling, and
 * the tie between script components and their engine objects. Tests on the fixture run with a live
 * Kernel, which registers components as they are made and drops them on disposal. Logic components
 * hang under a parent that disposes and pools them, while UI behaviours also sit on a game object,
 * whose destruction takes effect only after a Step.
 */
#include "framework/core/component.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "framework/core/identification.h"
#include "framework/core/kernel.h"
#include "framework/core/kernel_internal_component.h"
#include "framework/core/ui_behaviour.h"
#include "support/engine_fixture.h"

using namespace framework;

namespace {

// B, D and Other give the lookup tests a base, a class derived from it and an unrelated class.
struct B : WorkBehaviour {};
struct D : B {};
struct Other : WorkBehaviour {};
VESK_REGISTER_TYPE(B, WorkBehaviour);
// Names B as the base of D, the relation that adding a D through B depends on.
VESK_REGISTER_TYPE(D, B);
VESK_REGISTER_TYPE(Other, WorkBehaviour);

struct Pooled : WorkBehaviour {
  int pooled = 0;
  void OnPooled() override { ++pooled; }
};

struct Thrower : WorkBehaviour {
  // Throws in the middle of disposal, to show that the children are still disposed and the error
  // ends up in the log.
  void OnDispose() override { throw std::runtime_error("dispose failed"); }
};

// Disposes another child of its parent while the parent disposes all.
struct SiblingKiller : WorkBehaviour {
  ComponentContainer* parent = nullptr;
  Component* victim = nullptr;
  // Changes the parent's components while the parent is going through them.
  void OnDispose() override { parent->RemoveComponent(victim); }
};

class FrameworkTest : public vesk_test::EngineTest {
 protected:
  void SetUp() override {
    canvas = engine::GameObject::Create("Canvas");
    // The kernel has to exist before a test creates components, because they register with it.
    kernel = canvas->AddComponent<Kernel>();
  }
  engine::GameObject* canvas = nullptr;
  Kernel* kernel = nullptr;
};

TEST(Identification, CounterFillsASecondThenBorrowsTheNext) {
  int64_t now = 1000;
  Identification::ResetForTests();
  // The clock reads the local variable by reference, so the test moves time by assigning to now.
  Identification::SetClock([&now] { return now; });
  const int64_t s = 1000;
  // An id is the second shifted left by 16 bits plus a counter that starts at 0, so the first one
  // is 1000 * 65536 = 65536000.
  EXPECT_EQ(Identification::Generate(), s << 16);
  int64_t last = s << 16;
  // Counters 0 to 65534 belong to one second, which makes 65535 ids; the next call moves on to
  // second 1001 although the clock still says 1000.
  for (int i = 1; i <= 65534; ++i) {
    int64_t id = Identification::Generate();
    ASSERT_EQ(id, (s << 16) + i);
    last = id;
  }
  EXPECT_EQ(Identification::Generate(), (s + 1) << 16);  // borrowed second
  EXPECT_EQ(Identification::Generate(), ((s + 1) << 16) + 1);
  now = 990;  // the clock goes back: ids go on growing
  int64_t back = Identification::Generate();
  EXPECT_GT(back, last);
  // The generator stays in the borrowed second 1001 and keeps counting, because going back to 990
  // would give smaller ids.
  EXPECT_EQ(back, ((s + 1) << 16) + 2);
  now = 1005;
  // Once the clock is past the borrowed second, it is followed again and the counter restarts at
  // 0.
  EXPECT_EQ(Identification::Generate(), int64_t{1005} << 16);
  // The generator is shared by all tests and its clock refers to a local variable, so it must be
  // dropped before the test ends.
  Identification::SetClock(nullptr);
  Identification::ResetForTests();
}

TEST_F(FrameworkTest, LookupsMatchTheRecordedClassExactly) {
  auto holder = Create<Other>();
  D* d = holder->AddComponent<D>();
  EXPECT_EQ(holder->GetComponent<B>(), nullptr);
  EXPECT_EQ(holder->GetComponent<D>(), d);

  auto inherited = Create<Other>();
  // The pointer comes back as B, but the component is recorded as D. GetComponent therefore finds
  // it only as D, and a search by base class needs GetWorkBehaviourComponentBase.
  B* viaBase = inherited->AddInheritedComponent<B>(engine::TypeOf<D>());
  ASSERT_NE(viaBase, nullptr);
  EXPECT_NE(dynamic_cast<D*>(viaBase), nullptr);
  EXPECT_EQ(inherited->GetComponent<D>(), viaBase);
  EXPECT_EQ(inherited->GetComponent<B>(), nullptr);
  EXPECT_EQ(inherited->GetWorkBehaviourComponentBase<B>(), viaBase);
  EXPECT_EQ(inherited->GetComponents<D>().size(), 1u);

  // Both refused calls must leave this count as it is; a component left behind in the kernel would
  // show here.
  std::size_t registered = kernel->Count();
  EXPECT_EQ(inherited->AddInheritedComponent<B>(nullptr), nullptr);
  EXPECT_TRUE(log_.Contains("Member is null "));
  EXPECT_EQ(inherited->AddInheritedComponent<B>(engine::TypeOf<Other>()), nullptr);
  EXPECT_TRUE(log_.Contains("The base class does not contain this member "));
  EXPECT_EQ(kernel->Count(), registered);  // nothing left registered
  EXPECT_EQ(inherited->components.size(), 1u);
}

TEST_F(FrameworkTest, DisposeRunsOnceAndDisposedEqualsNull) {
  auto parent = Create<Other>();
  auto* thrower = parent->AddComponent<Thrower>();
  auto* child = thrower->AddComponent<B>();
  engine::Ref<B> ref(child);
  thrower->Dispose();
  EXPECT_TRUE(log_.Contains("dispose failed"));
  EXPECT_TRUE(child->isDisposed);  // children still disposed after the throw
  // A reference to a disposed component compares equal to null, so holders need no separate check
  // of isDisposed.
  EXPECT_EQ(ref, nullptr);
  EXPECT_TRUE(Equal(child, nullptr));
  EXPECT_FALSE(Equal(parent.get(), nullptr));
  EXPECT_FALSE(parent->Equals(nullptr));
  EXPECT_FALSE(kernel->IsRegistered(child->instanceID));
  // The second Dispose must not reach OnDispose again, which would throw and log another
  // exception.
  int exceptions = log_.Count(engine::LogType::Exception);
  thrower->Dispose();
  EXPECT_EQ(log_.Count(engine::LogType::Exception), exceptions);

  auto stranger = Create<B>();
  // RemoveComponent disposes only what the container holds; a component from elsewhere is left
  // alone.
  parent->RemoveComponent(stranger.get());
  EXPECT_FALSE(stranger->isDisposed);
}

TEST_F(FrameworkTest, ChildDisposingASiblingDuringRemoveAll) {
  auto parent = Create<Other>();
  auto* killer = parent->AddComponent<SiblingKiller>();
  auto* victim = parent->AddComponent<B>();
  killer->parent = parent.get();
  killer->victim = victim;
  parent->RemoveAllComponents();
  EXPECT_TRUE(victim->isDisposed);
  EXPECT_TRUE(parent->components.empty());
}

TEST_F(FrameworkTest, HashFoldsTheIdAndAddsTheSalt) {
  auto b = Create<B>();
  b->instanceID = (int64_t{0x12345678} << 32) | 0x0000FFFF;
  // The high and low halves are combined with xor, 0x12345678 ^ 0x0000FFFF = 0x1234A987, and the
  // salt brings that to 0x813EADBE. This is above the signed 32-bit maximum, hence the unsigned
  // comparison.
  EXPECT_EQ(static_cast<uint32_t>(b->GetHashCode()), (0x12345678u ^ 0x0000FFFFu) + 0x6F0A0437u);
}

struct Page : UIBehaviour {
  int pooled = 0;
  void OnPooled() override { ++pooled; }
};

TEST_F(FrameworkTest, PoolingReachesTheWholeTreeAndOnlyScriptsPoolThemselves) {
  auto logic = Create<Pooled>();
  auto* inner = logic->AddComponent<Pooled>();
  auto* leaf = inner->AddComponent<Pooled>();
  // Called on a logic component, this pools and deactivates everything below it but does not call
  // the component's own OnPooled.
  logic->SetAllCompoentsPooled();
  EXPECT_EQ(logic->pooled, 0);
  EXPECT_EQ(inner->pooled, 1);
  EXPECT_EQ(leaf->pooled, 1);
  EXPECT_FALSE(leaf->isActive);
  logic->SetAllCompoentsActive(true);
  EXPECT_TRUE(leaf->isActive);

  auto* page = engine::GameObject::Create("p")->AddComponent<Page>();
  auto* child = page->AddComponent<Pooled>();
  page->SetAllCompoentsPooled();
  // A UI behaviour, in contrast, gets its own OnPooled call along with its children.
  EXPECT_EQ(page->pooled, 1);
  EXPECT_EQ(child->pooled, 1);
}

TEST_F(FrameworkTest, UIBehaviourDisposeDestroysPlainObjectsAndHandsPagesOver) {
  ASSERT_TRUE(KernelInternalComponent::Alive());
  auto* plain = engine::GameObject::Create("plain")->AddComponent<Page>();
  engine::Ref<engine::GameObject> plainObj(plain->gameObject());
  EXPECT_FALSE(plain->initialized);
  plain->OnCreate();
  EXPECT_TRUE(plain->initialized);
  plain->Dispose();
  // The game object goes at the end of the frame, so the reference is tested only after a step.
  Step();
  EXPECT_FALSE(plainObj);

  std::vector<UIBehaviour*> handed;
  // The handler is static and captures a local vector, so it is cleared again before the vector
  // goes away.
  UIBehaviour::pageDisposeHandler = [&handed](UIBehaviour* b) { handed.push_back(b); };
  auto* page = engine::GameObject::Create("page")->AddComponent<Page>();
  // A set layer marks the behaviour as a page: Dispose then passes it to the handler and leaves
  // its game object alive.
  page->uiLayer = UILayer::Popup;
  engine::Ref<engine::GameObject> pageObj(page->gameObject());
  page->Dispose();
  Step();
  UIBehaviour::pageDisposeHandler = nullptr;
  EXPECT_TRUE(pageObj);
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_EQ(handed[0], page);
}

TEST_F(FrameworkTest, DestroyingAScriptObjectDisposesItsLogicChildren) {
  auto* page = engine::GameObject::Create("p")->AddComponent<Page>();
  auto* child = page->AddComponent<B>();
  engine::Ref<B> ref(child);
  // Goes through the engine and not through Dispose, so the script has to pass its own destruction
  // on to logic children that have no game object.
  engine::Object::Destroy(page->gameObject());
  Step();
  EXPECT_EQ(ref, nullptr);
  EXPECT_FALSE(kernel->IsRegistered(child->instanceID));
}

}  // namespace
