/*
 * Checks that object trees described in JSON turn into live objects, and that copies refer to
 * their own parts. The script types register one field of each supported kind, kTree describes a
 * small hero that uses them, and Make() parses it with a resolver for its one asset. Tests
 * instantiate that template or copy a live object made from it, then compare fields, references
 * and placement. The last two do the same for scene documents, whose roots may themselves be
 * templates.
 */
#include "engine/templates/template.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/assets/assets.h"
#include "engine/core/scene.h"
#include "engine/core/script.h"
#include "engine/core/transform.h"
#include "engine/templates/serialized_field.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace tpl_test {

// The gap between the values shows that JSON numbers are read as the enum's value, not as a
// position: 2 is Angry, the second entry.
enum class Mood { Calm = 0, Angry = 2 };

struct Holder : Script {
  int hp = 1;
  float speed = 0;
  std::string label;
  Mood mood = Mood::Calm;
  Vector3 offset{0, 0, 0};
  std::vector<int> steps;
  Ref<GameObject> target;
  Ref<Transform> hand;
  Holder* buddy = nullptr;
  Ref<Sprite> icon;
  // -1 means Awake has not run, which sets it apart from waking too early and seeing the default
  // hp of 1.
  int hpSeenAtAwake = -1;
  bool targetSetAtAwake = false;
  // Records what the script can see at the moment it wakes, so a test can tell whether fields and
  // references were filled in before.
  void Awake() override {
    hpSeenAtAwake = hp;
    targetSetAtAwake = static_cast<bool>(target);
  }
};
// The names given here are the keys looked up under "fields" in the JSON.
VESK_REGISTER_TYPE_WITH(Holder, Script, [](auto& b) {
  SerializeField(b, "hp", &Holder::hp);
  SerializeField(b, "speed", &Holder::speed);
  SerializeField(b, "label", &Holder::label);
  SerializeField(b, "mood", &Holder::mood);
  SerializeField(b, "offset", &Holder::offset);
  SerializeField(b, "steps", &Holder::steps);
  SerializeField(b, "target", &Holder::target);
  SerializeField(b, "hand", &Holder::hand);
  SerializeField(b, "buddy", &Holder::buddy);
  SerializeField(b, "icon", &Holder::icon);
});

// Fields of a base class are read for subclasses too.
struct Special : Holder {
  bool loud = false;
};
// Only the new field is listed; hp and the others come through the registered base, Holder.
VESK_REGISTER_TYPE_WITH(Special, Holder, [](auto& b) { SerializeField(b, "loud", &Special::loud); });

struct Keyed : Script {
  // Maps are written in JSON as lists of key and value pairs, since a JSON object can only have
  // text as its keys.
  std::map<Mood, Ref<Transform>> marks;
  std::map<int, int> counts;
};
VESK_REGISTER_TYPE_WITH(Keyed, Script, [](auto& b) {
  SerializeField(b, "marks", &Keyed::marks);
  SerializeField(b, "counts", &Keyed::counts);
});

}  // namespace tpl_test

namespace {
using tpl_test::Holder;
using tpl_test::Special;

// References are written as a path from the hero, with a component name when the field holds a
// component and not an object. The buddy field is a Holder pointer but is filled from a Special,
// its subclass. "Hand" is inactive and "NoSuchClass" is not registered, both on purpose.
const char* kTree = R"({
  "name": "Hero", "tag": "Player", "layer": 3,
  "transform": {"position": [1, 2, 0], "scale": [2, 2, 1]},
  "components": [{"type": "Holder", "fields": {
      "hp": 7, "speed": 1.5, "label": "勇者", "mood": 2, "offset": [1, 2, 3], "steps": [4, 5],
      "target": {"path": "Arm/Hand"}, "hand": {"path": "Arm/Hand", "component": "Transform"},
      "buddy": {"path": "Arm", "component": "Special"}, "icon": {"asset": "Sprite", "name": "hero_icon"}}}],
  "children": [
    {"name": "Arm", "transform": {"position": [0, 1, 0]},
     "components": [{"type": "Special", "fields": {"hp": 3, "loud": true}}],
     "children": [{"name": "Hand", "active": false}]},
    {"name": "Ghost", "components": [{"type": "NoSuchClass"}]}
  ]})";

class TemplateTest : public vesk_test::EngineTest {
 protected:
  Sprite icon_;
  std::shared_ptr<Template> Make() {
    icon_.SetName("hero_icon");
    // Assets are found through this function by kind and name. It answers with the fixture's own
    // icon_, so the pointer stays good for the whole test, and with null for anything else.
    return Template::Parse("Hero", kTree, [this](const std::string& kind, const std::string& name) -> Object* {
      return kind == "Sprite" && name == "hero_icon" ? &icon_ : nullptr;
    });
  }
};

TEST_F(TemplateTest, CopyHasFieldsAndReferencesIntoItself) {
  auto t = Make();
  ASSERT_TRUE(t);
  GameObject* hero = Instantiate(*t);
  ASSERT_TRUE(hero);
  auto* h = hero->GetComponent<Holder>();
  ASSERT_TRUE(h);
  EXPECT_EQ(h->hp, 7);
  EXPECT_FLOAT_EQ(h->speed, 1.5f);
  EXPECT_EQ(h->label, "勇者");
  EXPECT_EQ(h->mood, tpl_test::Mood::Angry);
  EXPECT_EQ(h->offset, Vector3(1, 2, 3));
  EXPECT_EQ(h->steps, (std::vector<int>{4, 5}));
  EXPECT_EQ(hero->tag(), "Player");
  EXPECT_EQ(hero->layer(), 3);
  EXPECT_EQ(hero->transform()->localScale(), Vector3(2, 2, 1));

  GameObject* arm = hero->transform()->Find("Arm")->gameObject();
  // Find() follows a path of names and reaches the hand even though it is inactive.
  GameObject* hand = hero->transform()->Find("Arm/Hand")->gameObject();
  EXPECT_EQ(h->target.Get(), hand);
  EXPECT_EQ(h->hand.Get(), hand->transform());
  EXPECT_EQ(h->buddy, arm->GetComponent<Special>());
  EXPECT_EQ(h->icon.Get(), &icon_);
  EXPECT_FALSE(hand->activeSelf());
  // Base-class fields on a subclass.
  EXPECT_EQ(arm->GetComponent<Special>()->hp, 3);
  EXPECT_TRUE(arm->GetComponent<Special>()->loud);
  // Scripts wake once their fields and references are set.
  EXPECT_EQ(h->hpSeenAtAwake, 7);
  EXPECT_TRUE(h->targetSetAtAwake);
  // An unknown class is a logged error naming it; the rest of the tree stands.
  EXPECT_TRUE(log_.Contains("NoSuchClass"));
  EXPECT_TRUE(hero->transform()->Find("Ghost"));

  // A second copy is independent of the first.
  GameObject* second = Instantiate(*t);
  // The second copy's target is its own hand, not the first copy's.
  EXPECT_NE(second->GetComponent<Holder>()->target.Get(), hand);
}

TEST_F(TemplateTest, LiveCopyPointsIntoTheCopyAndKeepsOutsideReferences) {
  auto t = Make();
  GameObject* outside = GameObject::Create("Outside");
  GameObject* hero = Instantiate(*t);
  auto* h = hero->GetComponent<Holder>();
  // Changed after instantiating, so the copy below can only get 42 and the extra step from the
  // live object, not from the template.
  h->hp = 42;
  h->steps.push_back(6);
  hero->transform()->Find("Arm")->GetComponent<Special>()->buddy = h;  // a reference back to the root
  hero->transform()->Find("Arm")->GetComponent<Special>()->target = outside;

  GameObject* copy = Instantiate(hero);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->name(), "Hero(Clone)");
  auto* c = copy->GetComponent<Holder>();
  EXPECT_EQ(c->hp, 42);
  EXPECT_EQ(c->steps, (std::vector<int>{4, 5, 6}));
  // A reference to something inside the copied tree is moved to the matching part of the copy. The
  // asset and the outside object are not part of the tree, so those references stay as they are.
  EXPECT_EQ(c->target.Get(), copy->transform()->Find("Arm/Hand")->gameObject());
  EXPECT_EQ(c->icon.Get(), &icon_);
  auto* arm = copy->transform()->Find("Arm")->GetComponent<Special>();
  EXPECT_EQ(arm->buddy, c);
  EXPECT_EQ(arm->target.Get(), outside);
  // Destroying the original leaves the copy whole.
  Object::DestroyImmediate(hero);
  EXPECT_EQ(c->target.Get(), copy->transform()->Find("Arm/Hand")->gameObject());
}

TEST_F(TemplateTest, Placement) {
  auto t = Make();
  GameObject* parent = GameObject::Create("Parent");
  // The parent is moved 10 along x so that local and world positions differ in the checks below.
  parent->transform()->SetPosition({10, 0, 0});
  Quaternion turn = QuaternionEuler({0, 0, 90});

  GameObject* atRoot = Instantiate(*t);
  EXPECT_EQ(atRoot->transform()->parent(), nullptr);
  EXPECT_EQ(atRoot->transform()->position(), Vector3(1, 2, 0));

  // Without the flag the template's position counts as local, so in the world this copy stands at
  // (11, 2, 0).
  GameObject* local = Instantiate(*t, parent->transform());
  EXPECT_EQ(local->transform()->parent(), parent->transform());
  EXPECT_EQ(local->transform()->localPosition(), Vector3(1, 2, 0));

  // With true the position is kept in the world instead, which under this parent means a local x
  // of -9.
  GameObject* world = Instantiate(*t, parent->transform(), true);
  EXPECT_EQ(world->transform()->position(), Vector3(1, 2, 0));

  // An explicit position and rotation are in world space even when a parent is given.
  GameObject* at = Instantiate(*t, Vector3(5, 5, 0), turn, parent->transform());
  EXPECT_EQ(at->transform()->parent(), parent->transform());
  EXPECT_NEAR(at->transform()->position().x, 5, 1e-4);
  EXPECT_NEAR(at->transform()->eulerAngles().z, 90, 1e-3);

  // A live original under a parent keeps its local values there.
  GameObject* liveLocal = Instantiate(local, atRoot->transform());
  EXPECT_EQ(liveLocal->transform()->localPosition(), Vector3(1, 2, 0));
  GameObject* liveRoot = Instantiate(local);
  // Copied without a parent, a live object keeps its world position: 10 from the old parent plus
  // its own 1.
  EXPECT_EQ(liveRoot->transform()->position(), Vector3(11, 2, 0));
}

TEST_F(TemplateTest, BrokenInputIsAnErrorNotACrash) {
  EXPECT_EQ(Template::Parse("Bad", "{not json"), nullptr);
  EXPECT_TRUE(log_.Contains("Bad"));
  // Built directly from a JSON array, so it is Instantiate, not the parser, that must refuse it.
  Template notObject("Weird", nlohmann::json::array());
  EXPECT_EQ(Instantiate(notObject), nullptr);
  // The casts pick the overload to be called with null.
  EXPECT_EQ(Instantiate(static_cast<const GameObject*>(nullptr)), nullptr);
  EXPECT_EQ(InstantiateOriginal(static_cast<const Object*>(nullptr)), nullptr);
  // Wrong value types leave the defaults.
  auto t = Template::Parse("Odd", R"({"components": [{"type": "Holder", "fields": {"hp": "many", "target": 5}}]})");
  GameObject* g = Instantiate(*t);
  EXPECT_EQ(g->GetComponent<Holder>()->hp, 1);
  EXPECT_FALSE(g->GetComponent<Holder>()->target);
}

TEST_F(TemplateTest, MapsOfReferencesPointIntoTheCopy) {
  auto t = Template::Parse("Keys", R"({"components": [{"type": "Keyed", "fields": {
      "marks": [{"key": 0, "value": {"path": "A", "component": "Transform"}},
                {"key": 2, "value": {"path": "B", "component": "Transform"}}],
      "counts": [{"key": 1, "value": 5}, {"key": 1, "value": 6}, {"value": 9}, "junk"]}}],
    "children": [{"name": "A"}, {"name": "B"}]})");
  ASSERT_TRUE(t);
  GameObject* g = Instantiate(*t);
  auto* k = g->GetComponent<tpl_test::Keyed>();
  // Checked first because operator[] would quietly add a missing key.
  ASSERT_EQ(k->marks.size(), 2u);
  EXPECT_EQ(k->marks[tpl_test::Mood::Calm].Get(), g->transform()->Find("A"));
  EXPECT_EQ(k->marks[tpl_test::Mood::Angry].Get(), g->transform()->Find("B"));
  // A later pair of one key wins; pairs without a key are skipped.
  EXPECT_EQ(k->counts, (std::map<int, int>{{1, 6}}));

  GameObject* copy = Instantiate(g);
  auto* c = copy->GetComponent<tpl_test::Keyed>();
  // The keys are copied as they are, while the references stored under them are moved to the new
  // tree.
  EXPECT_EQ(c->marks[tpl_test::Mood::Angry].Get(), copy->transform()->Find("B"));
  EXPECT_EQ(c->counts, k->counts);
}

TEST_F(TemplateTest, SceneDocumentRootsGoIntoTheGivenScene) {
  auto doc = SceneDocument::Parse("Battle", R"({"roots": [{"name": "Camera"}, {"name": "Monster"}]})");
  ASSERT_TRUE(doc);
  Scene* battle = eng().CreateScene("Battle");
  // The roots come back in the order of the document and already belong to the given scene.
  auto roots = InstantiateScene(*doc, battle);
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(battle->rootCount(), 2u);
  EXPECT_EQ(roots[1]->name(), "Monster");
  EXPECT_EQ(roots[0]->scene(), battle);
  EXPECT_TRUE(roots[0]->activeInHierarchy());
}

TEST_F(TemplateTest, ASceneRootCanBeATemplateItCarries) {
  // Kept in a local because the resolver below hands out only a raw pointer to it.
  auto part = Make();
  const std::string text = R"({"roots": [{"name": "Camera"}, {"template": "Hero", "name": "Overlay"},
                                         {"template": "Hero", "active": false}, {"template": "Missing"}]})";
  // This resolver knows only the hero template and no sprite, so the icon checked below cannot
  // have come from it.
  auto doc = SceneDocument::Parse("Init", text, [&](const std::string& kind, const std::string& name) -> Object* {
    return kind == "Template" && name == "Hero" ? part.get() : nullptr;
  });
  ASSERT_TRUE(doc);
  Scene* init = eng().CreateScene("Init");
  auto roots = InstantiateScene(*doc, init);
  // Four roots are listed, but the one naming an unknown template is logged and left out.
  ASSERT_EQ(roots.size(), 3u);
  EXPECT_EQ(roots[1]->name(), "Overlay");
  EXPECT_EQ(roots[1]->scene(), init);
  EXPECT_TRUE(roots[1]->activeInHierarchy());
  Holder* h = roots[1]->GetComponent<Holder>();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->hp, 7);
  EXPECT_EQ(h->hand.Get(), roots[1]->transform()->Find("Arm/Hand"));  // references point into the copy
  EXPECT_EQ(h->icon.Get(), &icon_);  // assets through the template's own resolver
  // A root's own entries override the template's: the second is renamed "Overlay", while the third
  // gives no name, keeps "Hero" and is only switched off.
  EXPECT_EQ(roots[2]->name(), "Hero");
  EXPECT_FALSE(roots[2]->activeSelf());
  EXPECT_TRUE(log_.Contains("template \"Missing\" not found"));
}

}  // namespace
