/*
 * Builds small object trees and checks script callbacks, destruction, parenting, lookup, sibling
 * order, world matrices and scene ownership. Recorder scripts append each callback to a list in
 * the fixture, so a test compares whole sequences after SetActive or Step. Calls such as SetActive
 * and SetParent take effect at once, while Destroy waits for the end of the frame, which is why
 * some checks come before a Step and others after it. The larger tests compare the engine's answer
 * with one worked out separately, by a plain list or a fresh matrix product.
 */
#include "engine/core/game_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/script.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

// Writes each callback as "id:name" to the list behind out, and stays silent while out is null.
struct Recorder : Script {
  std::vector<std::string>* out = nullptr;
  std::string id;
  void Say(const std::string& what) {
    if (out) out->push_back(id + ":" + what);
  }
  void Awake() override { Say("Awake"); }
  void OnEnable() override { Say("OnEnable"); }
  void Start() override { Say("Start"); }
  void Update() override { Say("Update"); }
  void LateUpdate() override { Say("LateUpdate"); }
  void OnDisable() override { Say("OnDisable"); }
  void OnDestroy() override { Say("OnDestroy"); }
};

// Leaves g inactive, so the caller has to activate it before any callback is recorded. The script
// keeps the address of out, so the list must outlive it.
Recorder* AddRecorder(GameObject* g, std::vector<std::string>& out, std::string id) {
  // Fields are set before the object wakes, so Awake is seen too.
  g->SetActive(false);
  auto* r = g->AddComponent<Recorder>();
  r->out = &out;
  r->id = std::move(id);
  return r;
}

class GameObjectTest : public vesk_test::EngineTest {
 protected:
  std::vector<std::string> calls, calls2;
};

TEST_F(GameObjectTest, ScriptCallbacksFollowTheEngineOrder) {
  GameObject* g = GameObject::Create("a");
  AddRecorder(g, calls, "a");
  g->SetActive(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
  calls.clear();
  Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"a:Start", "a:Update", "a:LateUpdate"}));
  calls.clear();
  g->SetActive(false);
  Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"a:OnDisable"}));
  calls.clear();
  // Awake and Start belong to the first activation and do not come again; OnEnable does.
  g->SetActive(true);
  Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"a:OnEnable", "a:Update", "a:LateUpdate"}));
}

TEST_F(GameObjectTest, DestroyIsDeferredToTheEndOfTheFrameAndHandlesReadNull) {
  GameObject* g = GameObject::Create("a");
  // Just the parent is destroyed below; the child and its script have to go with it.
  GameObject* child = GameObject::Create("b", g->transform());
  Recorder* r = AddRecorder(child, calls, "b");
  child->SetActive(true);
  Ref<GameObject> ref(g);
  Ref<Recorder> rr(r);
  Object::Destroy(g);
  EXPECT_TRUE(ref);  // still there until the frame ends
  Step();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(rr);
  EXPECT_EQ(ref, nullptr);
  // Only the last two entries matter here, because the list already starts with the callbacks from
  // waking.
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[calls.size() - 2], "b:OnDisable");
  EXPECT_EQ(calls.back(), "b:OnDestroy");
  // Reaching through a Ref whose object is gone throws instead of returning a member.
  EXPECT_THROW((void)rr->id, NullReferenceError);
}

TEST_F(GameObjectTest, ScriptOnInactiveObjectWakesOnFirstActivation) {
  GameObject* parent = GameObject::Create("p");
  parent->SetActive(false);
  // The child is active itself but has an inactive parent, so its script must not wake yet.
  GameObject* g = GameObject::Create("c", parent->transform());
  auto* r = g->AddComponent<Recorder>();
  r->out = &calls;
  r->id = "c";
  Step();
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(g->activeInHierarchy());
  // Waking happens inside SetActive, with no Step in between.
  parent->SetActive(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"c:Awake", "c:OnEnable"}));
  // Destroying a never-woken script gives no destroy callback.
  GameObject* sleeper = GameObject::Create("s");
  AddRecorder(sleeper, calls2, "s");
  Object::DestroyImmediate(sleeper);
  EXPECT_TRUE(calls2.empty());
}

TEST_F(GameObjectTest, ReparentKeepsWorldPlacementAndActivity) {
  GameObject* a = GameObject::Create("a");
  a->transform()->SetPosition({10, 0, 0});
  a->transform()->SetLocalScale({2, 2, 2});
  GameObject* b = GameObject::Create("b");
  b->transform()->SetPosition({3, 4, 0});
  b->transform()->SetParent(a->transform(), true);
  EXPECT_NEAR(b->transform()->position().x, 3, 1e-4);
  EXPECT_NEAR(b->transform()->position().y, 4, 1e-4);
  // Keeping the world place means solving for the local one: (3 - 10) / 2 = -3.5. The local scale
  // becomes 0.5 in the same way, so the world scale stays 1.
  EXPECT_NEAR(b->transform()->localPosition().x, -3.5, 1e-4);
  EXPECT_NEAR(b->transform()->lossyScale().x, 1, 1e-4);

  GameObject* c = GameObject::Create("c");
  c->transform()->SetLocalPosition({1, 1, 0});
  c->transform()->SetParent(a->transform(), false);
  // Without keeping the world place, the local values stand and the parent is applied to them: 10
  // + 2 * 1 = 12.
  EXPECT_NEAR(c->transform()->position().x, 12, 1e-4);

  a->SetActive(false);
  EXPECT_FALSE(b->activeInHierarchy());
  b->transform()->SetParent(nullptr);
  // Deactivating the parent did not touch the child's own flag, so leaving that parent makes it
  // active again.
  EXPECT_TRUE(b->activeInHierarchy());
}

TEST_F(GameObjectTest, FindByNameAndPathAndSiblingOrder) {
  GameObject* root = GameObject::Create("Canvas");
  GameObject* x = GameObject::Create("x", root->transform());
  GameObject* y = GameObject::Create("y", root->transform());
  GameObject* z = GameObject::Create("z", y->transform());
  // A bare name is found at any depth, unlike in Transform::Find below.
  EXPECT_EQ(GameObject::Find("z"), z);
  EXPECT_EQ(GameObject::Find("Canvas/y/z"), z);
  EXPECT_EQ(root->transform()->Find("y/z"), z->transform());
  EXPECT_EQ(root->transform()->Find("z"), nullptr);  // children only, by path
  // Hiding y also hides z beneath it from GameObject::Find.
  y->SetActive(false);
  EXPECT_EQ(GameObject::Find("z"), nullptr);
  // An inactive child still takes part in the sibling order: y moves to 0 and pushes x to 1.
  y->transform()->SetAsFirstSibling();
  EXPECT_EQ(root->transform()->GetChild(0), y->transform());
  EXPECT_EQ(x->transform()->GetSiblingIndex(), 1);
}

TEST_F(GameObjectTest, SiblingOrderHoldsThroughManyMovesInAndOut) {
  // Objects leave a big node from anywhere and come back at its end, as pooled ones
  // do; every read of the order sees the same as a plain list of the moves.
  GameObject* node = GameObject::Create("node");
  GameObject* pool = GameObject::Create("pool");
  // The plain list that each move is repeated on; it must be changed in step with the node.
  std::vector<GameObject*> model;
  for (int i = 0; i < 200; ++i) model.push_back(GameObject::Create("o" + std::to_string(i), node->transform()));
  // Checks both directions, from index to child and from child to index. The size checks are fatal
  // so that child(i) is not asked for an index past the end.
  auto expectOrder = [&](const char* when) {
    SCOPED_TRACE(when);
    ASSERT_EQ(node->childCount(), model.size());
    ASSERT_EQ(node->transform()->childCount(), static_cast<int>(model.size()));
    for (std::size_t i = 0; i < model.size(); ++i) {
      EXPECT_EQ(node->child(i), model[i]);
      EXPECT_EQ(model[i]->SiblingIndex(), static_cast<int>(i));
    }
  };
  unsigned seed = 3;
  // A small generator with a fixed seed, so each run makes the same moves. The shift drops the low
  // bits, which repeat after a short period in a generator of this kind.
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>((seed = seed * 1103515245u + 12345u) >> 8) % n; };
  std::vector<GameObject*> out;
  for (int round = 0; round < 200; ++round) {
    GameObject* g = model[pick(model.size())];
    g->transform()->SetParent(pool->transform());
    std::erase(model, g);
    out.push_back(g);
    // 200 objects leave and 100 come back, so the node and the pool end with 100 each. The one
    // coming back may be the one that has just left.
    if (round % 2 == 1) {  // one back, at the end
      GameObject* back = out[pick(out.size())];
      std::erase(out, back);
      back->transform()->SetParent(node->transform());
      model.push_back(back);
    }
    if (round % 50 == 49) expectOrder("after moves");
  }
  EXPECT_EQ(pool->childCount(), out.size());
  EXPECT_EQ(out.front()->parent(), pool);

  // Moves at an index, the first and last sibling, a destroyed child, and walks.
  GameObject* a = out.back();
  a->Reparent(node, 5);
  model.insert(model.begin() + 5, a);
  model.back()->transform()->SetAsFirstSibling();
  // The front copy is put in before the old one is popped; vector::insert copes with a value from
  // the same vector.
  model.insert(model.begin(), model.back());
  model.pop_back();
  GameObject* gone = model[17];
  Object::DestroyImmediate(gone);
  model.erase(model.begin() + 17);
  model[3]->transform()->SetAsLastSibling();
  // The entry is appended before it is erased, since erasing first would lose the pointer.
  model.push_back(model[3]);
  model.erase(model.begin() + 3);
  expectOrder("after index moves");
  std::vector<GameObject*> walked;
  for (Transform* t : node->GetComponentsInChildren<Transform>()) {
    // The walk starts with the node's own transform, which is not part of the model. Its children
    // have none of their own, so the rest must match the model exactly.
    if (t != node->transform()) walked.push_back(t->gameObject());
  }
  EXPECT_EQ(walked, model);

  // Roots of a scene keep their order the same way.
  Scene* scene = node->scene();
  // Read before the two moves: afterwards the node is no longer a root and the lifted object comes
  // last.
  std::vector<GameObject*> roots = scene->GetRootGameObjects();
  GameObject* lifted = model[10];
  lifted->transform()->SetParent(nullptr);
  node->transform()->SetParent(pool->transform());
  roots.erase(std::find(roots.begin(), roots.end(), node));
  roots.push_back(lifted);
  EXPECT_EQ(scene->GetRootGameObjects(), roots);
  EXPECT_EQ(scene->rootCount(), roots.size());
}

TEST_F(GameObjectTest, WorldMatricesFollowEveryChangeUpTheChain) {
  // A chain under changes of each link (place, turn, scale, parent, sibling, a
  // replaced transform): the world matrix read after each equals the product of
  // the locals made afresh.
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b", a->transform());
  GameObject* c = GameObject::Create("c", b->transform());
  GameObject* d = GameObject::Create("d");
  // Climbs from t to its root and multiplies each local matrix on the left, so the product ends as
  // root * ... * t. Each local matrix is place * turn * scale.
  auto fresh = [](const Transform* t) {
    Matrix4x4 m(1.0f);
    for (; t; t = t->parent()) {
      m = glm::translate(Matrix4x4(1.0f), t->localPosition()) * glm::mat4_cast(t->localRotation()) *
          glm::scale(Matrix4x4(1.0f), t->localScale()) * m;
    }
    return m;
  };
  // Every object is read after each change, so a matrix kept from an earlier read would show up as
  // stale at the next check.
  auto check = [&](const char* after) {
    SCOPED_TRACE(after);
    for (GameObject* g : {a, b, c, d}) {
      // The transform is fetched anew from the object, because the one of b is replaced near the
      // end of the test.
      Matrix4x4 want = fresh(g->transform()), got = g->transform()->localToWorldMatrix();
      for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) EXPECT_NEAR(got[i][j], want[i][j], 1e-4f) << g->name();
      }
      Vector3 p = g->transform()->position();
      // GLM stores columns, so want[3] is the translation.
      EXPECT_NEAR(p.x, want[3].x, 1e-4f);
      EXPECT_NEAR(p.y, want[3].y, 1e-4f);
    }
  };
  check("made");
  a->transform()->SetPosition({1, 2, 0});
  check("root moved");
  b->transform()->SetLocalEulerAngles({0, 0, 90});
  check("middle turned");
  c->transform()->SetLocalPosition({3, 0, 0});
  a->transform()->SetLocalScale({2, 2, 1});
  check("leaf moved, root scaled");
  c->transform()->SetParent(d->transform(), false);
  check("leaf under another root");
  d->transform()->SetPosition({-5, 0, 0});
  b->transform()->SetLocalPosition({0, 7, 0});
  check("old and new parents moved");
  c->transform()->SetParent(b->transform());
  c->transform()->SetAsFirstSibling();
  check("back, world place kept");
  b->AddComponent<RectTransform>();
  check("middle transform replaced");
  static_cast<RectTransform*>(b->transform())->SetAnchoredPosition({4, 4});
  check("rect moved");
}

TEST_F(GameObjectTest, TransformCannotBecomeChildOfItsDescendant) {
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b", a->transform());
  // The move is refused: the tree stays as it was and the reason goes to the log.
  a->transform()->SetParent(b->transform());
  EXPECT_EQ(b->transform()->parent(), a->transform());
  EXPECT_TRUE(log_.Contains("own descendant"));
}

TEST_F(GameObjectTest, ExceptionInOneScriptIsLoggedAndOthersRun) {
  struct Thrower : Script {
    void Update() override { throw std::runtime_error("boom"); }
  };
  struct Counter : Script {
    int n = 0;
    void Update() override { ++n; }
  };
  GameObject* g = GameObject::Create("g");
  // The thrower is added ahead of the counter on the same object, and it throws in each of the 3
  // frames, so one failure must neither stop the other script nor switch the thrower off.
  g->AddComponent<Thrower>();
  auto* c = g->AddComponent<Counter>();
  Step(3);
  EXPECT_EQ(c->n, 3);
  EXPECT_EQ(log_.Count(LogType::Exception), 3);
}

TEST_F(GameObjectTest, KeptObjectsSurviveTheirSceneAndScenesOwnRoots) {
  Scene* s = eng().CreateScene("Battle");
  // New objects go to the active scene, so it is set before they are made.
  ASSERT_TRUE(eng().SetActiveScene(s));
  GameObject* kept = GameObject::Create("kept");
  GameObject* gone = GameObject::Create("gone");
  Engine::DontDestroyOnLoad(kept);
  // The raw pointer to gone is dead after DestroyScene; the Ref can still be tested.
  Ref<GameObject> k(kept), g(gone);
  eng().DestroyScene(s);
  EXPECT_TRUE(k);
  EXPECT_FALSE(g);
  EXPECT_EQ(kept->scene(), eng().DontDestroyScene());
}

TEST(MathTest, EulerRoundTripInTheZxyConvention) {
  struct Case {
    Vector3 e;
  };
  for (Case c : {Case{{0, 0, 90}}, Case{{30, 0, 0}}, Case{{10, 20, 30}}, Case{{0, 270, 45}}}) {
    Vector3 back = QuaternionToEuler(QuaternionEuler(c.e));
    Quaternion a = QuaternionEuler(c.e), b = QuaternionEuler(back);
    // Rotations are compared instead of angles, since several angle triples can mean the same
    // rotation. A quaternion and its negative also do, hence the absolute value of the dot
    // product.
    EXPECT_NEAR(std::fabs(glm::dot(a, b)), 1.0f, 1e-4) << c.e.x << "," << c.e.y << "," << c.e.z;
  }
  Vector3 up = QuaternionEuler(0, 0, 90) * Vector3(0, 1, 0);
  EXPECT_NEAR(up.x, -1, 1e-5);  // counter-clockwise about the depth axis
}

}  // namespace
