/*
 * Runs UIManager against real bundle files and a canvas with one node per layer. A page template
 * is JSON naming a registered script class and a layer; the asset manager's address table leads
 * from page name to bundle, and Open creates the page under its layer node. Close either parks a
 * page under Hidden for reuse or destroys it, depending on the attributes registered with its
 * class. The tests follow pages through index, pool, open count and bundle references. These are
 * static, so the fixture resets them before and after each test.
 */
#include "framework/ui/ui_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <typeinfo>

#include "engine/bundles/bundle_writer.h"
#include "engine/core/scene.h"
#include "framework/assets/assets_manager.h"
#include "framework/core/kernel.h"
#include "framework/core/kernel_internal_component.h"
#include "framework/ui/ui_manager_behaviour.h"
#include "support/engine_fixture.h"

namespace uitest {

using framework::UIType;

// Counts OnCreate calls, which tells a reused page from a new one: OnCreate runs again when a
// parked page is reopened, so the count reads 2 there and 1 on a fresh object.
class TestPage : public framework::UIBehaviour {
 public:
  int creates = 0;
  void OnCreate() override {
    UIBehaviour::OnCreate();
    ++creates;
  }
};
// These subclasses add no behaviour; they exist to carry different attributes.
class ToastParent : public TestPage {};
class LoadingPage : public TestPage {};
class KeptPage : public TestPage {};
// Deliberately not a TestPage, so opening it as one fails the cast.
class OtherPage : public framework::UIBehaviour {};
class TopPage : public TestPage {};

VESK_REGISTER_TYPE(TestPage, framework::UIBehaviour);
// Two attributes at once: destroyed at close instead of parked, and left open by a scene change.
VESK_REGISTER_TYPE_WITH(ToastParent, TestPage, [](auto& b) {
  b.Attribute(framework::UIAttribute(framework::UITag::RecycleImmediate));
  b.Attribute(framework::UIAttribute(framework::UITag::CrossScene));
});
VESK_REGISTER_TYPE_WITH(LoadingPage, TestPage,
                        [](auto& b) { b.Attribute(framework::UIAttribute(framework::UITag::RecycleImmediate)); });
VESK_REGISTER_TYPE_WITH(KeptPage, TestPage,
                        [](auto& b) { b.Attribute(framework::UIAttribute(framework::UITag::UnRecyclable)); });
// The number is a priority within the layer, kept in layerPriority while the page is open.
VESK_REGISTER_TYPE_WITH(TopPage, TestPage, [](auto& b) { b.Attribute(framework::UIAttribute(5)); });
VESK_REGISTER_TYPE(OtherPage, framework::UIBehaviour);

// Positions here are not the uiLayer numbers: a template's 2 goes under Bottom, 3 under Middle and
// 6 under Popup.
const char* kLayerNodes[] = {"Hidden", "NoneUI", "Dynamic", "Bottom", "Middle", "Top", "Highest", "Popup"};

// Page templates in two real bundle files in a temporary folder, the asset
// manager pointed at them, and the host's object with its layer nodes.
class UIManagerTest : public vesk_test::EngineTest {
 protected:
  // Static state from an earlier test is dropped before the asset manager is pointed at the new
  // folder. The layer nodes are created before the Kernel is added, so they exist when it starts.
  UIManagerTest() {
    framework::UIManager::ResetForTests();
    framework::AssetsManager::Shutdown();
    dir_ = std::filesystem::temp_directory_path() /
           ("vesk_ui_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_ / "ui");
    // Each entry is page name, script class and layer number.
    WriteBundle("ui/pages.bundle", {{"主页界面", "TestPage", 2},
                                    {"商城界面", "TestPage", 2},
                                    {"图鉴界面", "TestPage", 3},
                                    {"天赋界面", "TestPage", 3},
                                    {"通用提示父级", "ToastParent", 6},
                                    {"遮罩界面", "LoadingPage", 5},
                                    {"设置界面", "KeptPage", 6},
                                    {"审核界面", "OtherPage", 2},
                                    {"顶部界面", "TopPage", 3}});
    WriteBundle("ui/bag.bundle", {{"背包界面", "TestPage", 2}});
    auto& address = framework::AssetsManager::assetBundleAddress;
    // The numbers in the address table are positions in this list: {0} is the pages bundle and {1}
    // the bag bundle.
    address.indexes = {"ui/pages.bundle", "ui/bag.bundle"};
    for (const char* n : {"主页界面", "商城界面", "图鉴界面", "天赋界面", "通用提示父级", "遮罩界面", "设置界面", "审核界面", "顶部界面"}) {
      address.assetAddresses["Template"][n] = {0};
    }
    address.assetAddresses["Template"]["背包界面"] = {1};
    framework::AssetsManager::basePath = dir_.string();

    canvas = engine::GameObject::Create("Canvas");
    for (const char* n : kLayerNodes) engine::GameObject::Create(n, canvas->transform());
    canvas->AddComponent<framework::Kernel>();
  }
  ~UIManagerTest() override {
    framework::UIManager::ResetForTests();
    std::error_code ec;
    // The error_code form does not throw when files cannot be removed, which matters inside a
    // destructor.
    std::filesystem::remove_all(dir_, ec);
  }
  // Runs before the destructor, so the asset manager is shut down before the bundle files are
  // deleted.
  void TearDown() override {
    EngineTest::TearDown();
    framework::AssetsManager::Shutdown();
  }

  struct PageDef {
    std::string name;
    std::string script;
    int layer;
  };
  // ASSERT_TRUE needs a void function, and a failure leaves only this helper; the fixture's
  // constructor would carry on.
  void WriteBundle(const std::string& file, const std::vector<PageDef>& pages) {
    engine::BundleWriter w;
    w.SetName(file);
    for (const PageDef& p : pages) {
      // The type string must match a registered class name, and the fields fill that component's
      // uiName and uiLayer.
      nlohmann::json node = {{"name", p.name},
                             {"components", {{{"type", p.script}, {"fields", {{"uiName", p.name}, {"uiLayer", p.layer}}}}}}};
      w.AddAsset("Template", p.name, "pages/" + p.name + ".json", node.dump());
    }
    std::string error;
    ASSERT_TRUE(w.Write((dir_ / file).string(), &error)) << error;
  }

  engine::Transform* Node(const char* name) { return canvas->transform()->Find(name); }
  // The NoneUI node is active exactly when no counted page is open in these tests.
  bool NoneUIShown() { return Node("NoneUI")->gameObject()->activeSelf(); }
  // References are filed under the owner's instance ID; an owner with no entry gives an empty
  // list.
  std::vector<std::string> OwnerBundles() {
    auto* owner = framework::KernelInternalComponent::instance->GetUIManagerBehaviour();
    auto it = framework::AssetsManager::refBundle.find(owner->instanceID);
    return it == framework::AssetsManager::refBundle.end() ? std::vector<std::string>{} : it->second;
  }
  bool Holds(const std::string& bundle) {
    // Taken once into a local because OwnerBundles returns a new vector per call, and begin and
    // end must belong to the same one.
    auto b = OwnerBundles();
    return std::find(b.begin(), b.end(), bundle) != b.end();
  }

  std::filesystem::path dir_;
  engine::GameObject* canvas = nullptr;
};

using framework::UILayer;
using framework::UIManager;

TEST_F(UIManagerTest, OpenPlacesThePageUnderItsLayerAndCountsIt) {
  EXPECT_EQ(UIManager::uiCount, 0);
  auto* home = UIManager::Open<TestPage>(UIType::主页界面);
  ASSERT_TRUE(home);
  EXPECT_EQ(home->uiName, "主页界面");
  EXPECT_EQ(home->creates, 1);
  EXPECT_FALSE(home->isDisposed);
  EXPECT_EQ(home->transform()->parent(), Node("Bottom"));
  EXPECT_EQ(UIManager::uiCount, 1);
  EXPECT_FALSE(NoneUIShown());

  // A layer passed to Open overrides the template's 2, so this page goes to Highest instead of
  // Bottom.
  auto* atlas = UIManager::Open<TestPage>(UIType::主页界面, UILayer::Highest);
  EXPECT_NE(atlas, home);  // a second page of the type
  EXPECT_EQ(atlas->transform()->parent(), Node("Highest"));
  EXPECT_EQ(UIManager::GetVisibleLayer(atlas), UILayer::Highest);
  // With two open pages of one type, the one earlier in the index is returned.
  EXPECT_EQ(UIManager::GetActiveUI<TestPage>(UIType::主页界面), home);
  EXPECT_EQ(UIManager::GetAllActiveUI<TestPage>(UIType::主页界面).size(), 2u);
  auto* mid = UIManager::Open<TestPage>(UIType::图鉴界面);
  EXPECT_EQ(mid->transform()->parent(), Node("Middle"));
  // A newly opened page becomes the last child of its layer.
  EXPECT_EQ(Node("Middle")->GetChild(Node("Middle")->childCount() - 1), mid->transform());
}

TEST_F(UIManagerTest, TopTaggedPagesStayAboveLaterPagesOfTheirLayer) {
  auto* top = UIManager::Open<TestPage>(UIType::顶部界面);
  ASSERT_EQ(UIManager::layerPriority.size(), 1u);
  EXPECT_EQ(UIManager::layerPriority[0].second, 5);
  auto* mid = UIManager::Open<TestPage>(UIType::图鉴界面);
  engine::Transform* middle = Node("Middle");
  // The tagged page was opened first yet stays last; the untagged one is placed just before it.
  EXPECT_EQ(middle->GetChild(middle->childCount() - 1), top->transform());
  EXPECT_EQ(middle->GetChild(middle->childCount() - 2), mid->transform());
  UIManager::Open(UIType::主页界面);  // another layer: no effect there
  EXPECT_EQ(middle->GetChild(middle->childCount() - 1), top->transform());
}

TEST_F(UIManagerTest, OpenAsTheWrongClassThrowsAfterOpening) {
  // The cast comes after the page is registered, so the exception leaves it open and counted.
  // GetActiveUI with the wrong class returns null instead of throwing.
  EXPECT_THROW(UIManager::Open<TestPage>(UIType::审核界面), std::bad_cast);
  EXPECT_EQ(UIManager::uiCount, 1);
  EXPECT_EQ(UIManager::GetActiveUI<TestPage>(UIType::审核界面), nullptr);
  EXPECT_NE(UIManager::GetActiveUI<OtherPage>(UIType::审核界面), nullptr);
}

TEST_F(UIManagerTest, AMissingTemplateRegistersNothing) {
  // This page has no entry in the address table, so loading fails before anything reaches the
  // index.
  EXPECT_THROW(UIManager::Open(UIType::战斗界面), framework::AssetsException);
  EXPECT_EQ(UIManager::index.count(), 0);
  EXPECT_EQ(UIManager::uiCount, 0);
}

TEST_F(UIManagerTest, ClosedPagesParkAndTheFourthParkDestroysTheOldest) {
  // Ref turns null when its object is destroyed, which the check on the first page relies on; a
  // raw pointer would dangle.
  std::vector<engine::Ref<TestPage>> pages;
  for (UIType t : {UIType::主页界面, UIType::商城界面, UIType::图鉴界面, UIType::天赋界面}) {
    pages.push_back(UIManager::Open<TestPage>(t));
  }
  for (UIType t : {UIType::主页界面, UIType::商城界面, UIType::图鉴界面}) UIManager::Close(t);
  // Three is as many as the pool holds, so the next park pushes out the page parked longest.
  EXPECT_EQ(UIManager::simpleUIPool.size(), 3u);
  EXPECT_TRUE(pages[0]->isDisposed);
  EXPECT_EQ(pages[0]->transform()->parent(), Node("Hidden"));
  EXPECT_EQ(UIManager::GetVisibleLayer(pages[0].Get()), UILayer::Hidden);
  EXPECT_EQ(UIManager::GetActiveUI<TestPage>(UIType::主页界面), nullptr);

  UIManager::Close(UIType::天赋界面);
  // Destruction takes effect with the frame, so a step is needed before the Ref reads null.
  Step();
  EXPECT_FALSE(pages[0]);  // destroyed
  EXPECT_EQ(UIManager::simpleUIPool.size(), 3u);
  EXPECT_EQ(UIManager::uiCount, 0);
  EXPECT_TRUE(NoneUIShown());

  auto* again = UIManager::Open<TestPage>(UIType::主页界面);  // loaded anew
  EXPECT_EQ(again->creates, 1);
  auto* reused = UIManager::Open<TestPage>(UIType::商城界面);
  // Still parked, so the same object comes back.
  EXPECT_EQ(reused, pages[1].Get());
  EXPECT_EQ(reused->creates, 2);
  EXPECT_FALSE(reused->isDisposed);
  EXPECT_EQ(reused->transform()->parent(), Node("Bottom"));
  EXPECT_EQ(UIManager::GetActiveUI<TestPage>(UIType::商城界面), reused);
}

TEST_F(UIManagerTest, CloseTakesTheOpenPageOverAParkedOne) {
  engine::Ref<TestPage> first = UIManager::Open<TestPage>(UIType::主页界面);
  UIManager::Close(UIType::主页界面);
  // The parked page is reused first; a second page is new.
  EXPECT_EQ(UIManager::Open<TestPage>(UIType::主页界面), first.Get());
  engine::Ref<TestPage> second = UIManager::Open<TestPage>(UIType::主页界面);
  UIManager::Close(UIType::主页界面);  // the one earlier in the index
  EXPECT_TRUE(first->isDisposed);
  EXPECT_FALSE(second->isDisposed);
  // The first page is parked but still in the index, so Close has to walk past it to reach the
  // second.
  UIManager::Close(UIType::主页界面);  // the parked one is passed over
  EXPECT_TRUE(second->isDisposed);
  // The count must stay at 0 here and not go negative.
  UIManager::Close(UIType::主页界面);  // none open: nothing
  EXPECT_EQ(UIManager::uiCount, 0);
}

TEST_F(UIManagerTest, ANewPageTakesTheSlotFreedMostRecently) {
  // Slots by now and later: a is 0, toast 1, b 2. Disposing toast frees slot 1, c takes it, and e
  // gets a new slot behind b.
  auto* a = UIManager::Open<TestPage>(UIType::主页界面);
  auto* toast = UIManager::Open<TestPage>(UIType::通用提示父级);
  auto* b = UIManager::Open<TestPage>(UIType::主页界面);
  ASSERT_EQ(UIManager::GetActiveUI<TestPage>(UIType::主页界面), a);
  toast->Dispose();  // destroyed at once: its slot, between a and b, is free
  UIManager::Close(UIType::主页界面);  // a parks, keeping its slot
  auto* c = UIManager::Open<TestPage>(UIType::商城界面);
  (void)c;
  auto* d = UIManager::Open<TestPage>(UIType::主页界面);  // reuses parked a
  EXPECT_EQ(d, a);
  auto* e = UIManager::Open<TestPage>(UIType::主页界面);  // new, after c in slot order
  EXPECT_NE(e, b);
  // Closes a, the first open page of this type in slot order, leaving b and e for CloseAll.
  UIManager::Close(UIType::主页界面);
  EXPECT_TRUE(a->isDisposed);
  UIManager::CloseAll(UIType::主页界面);
  EXPECT_TRUE(b->isDisposed);
  EXPECT_TRUE(e->isDisposed);
  // c took toast's freed slot, so it comes before b in the walk.
  std::vector<framework::UIBehaviour*> order;
  for (const auto& s : UIManager::index.Entries()) order.push_back(s.page.Get());
  auto pos = [&](framework::UIBehaviour* p) { return std::find(order.begin(), order.end(), p) - order.begin(); };
  EXPECT_LT(pos(c), pos(b));
}

TEST_F(UIManagerTest, SceneChangeParksAllButCrossScenePages) {
  engine::Ref<TestPage> toast = UIManager::Open<TestPage>(UIType::通用提示父级);
  engine::Ref<TestPage> home = UIManager::Open<TestPage>(UIType::主页界面);
  engine::Ref<TestPage> shop = UIManager::Open<TestPage>(UIType::商城界面);
  // Already parked before the scene change; it must not enter the pool a second time, so the pool
  // below holds two pages, home and shop.
  UIManager::Close(UIType::商城界面);
  engine::Ref<TestPage> kept = UIManager::Open<TestPage>(UIType::设置界面);
  UIManager::RemoveCurrentSceneUI();
  EXPECT_FALSE(toast->isDisposed);
  EXPECT_EQ(toast->transform()->parent(), Node("Popup"));
  EXPECT_TRUE(home->isDisposed);
  EXPECT_TRUE(shop->isDisposed);
  EXPECT_EQ(UIManager::simpleUIPool.size(), 2u);
  // A page marked UnRecyclable goes to this list, not to the pool, and so takes none of its
  // places.
  ASSERT_EQ(UIManager::unrecyclable.size(), 1u);
  EXPECT_EQ(UIManager::unrecyclable.front().Get(), kept.Get());
  // Only the toast page is still open.
  EXPECT_EQ(UIManager::uiCount, 1);
}

TEST_F(UIManagerTest, RecycleImmediatePagesAreDestroyedAtCloseAndStopCounting) {
  engine::Ref<TestPage> loading = UIManager::Open<TestPage>(UIType::遮罩界面);
  EXPECT_FALSE(NoneUIShown());
  UIManager::Close(UIType::遮罩界面);
  // The index entry, the count and NoneUI change at once; the object itself goes with the next
  // step.
  EXPECT_EQ(UIManager::index.count(), 0);
  EXPECT_TRUE(UIManager::simpleUIPool.empty());
  EXPECT_EQ(UIManager::uiCount, 0);
  EXPECT_TRUE(NoneUIShown());
  Step();
  EXPECT_FALSE(loading);
}

TEST_F(UIManagerTest, BundleReferenceGoesWithTheLastPageFromIt) {
  engine::Ref<TestPage> bag = UIManager::Open<TestPage>(UIType::背包界面);
  // Stays open throughout, so the pages bundle keeps a user while the bag page comes and goes.
  UIManager::Open<TestPage>(UIType::主页界面);
  EXPECT_TRUE(Holds("ui/bag.bundle"));
  // Counts the pages that came from the bundle.
  EXPECT_EQ(UIManager::refBundlesCount.at("ui/bag.bundle"), 1);
  UIManager::Close(UIType::背包界面);
  EXPECT_TRUE(Holds("ui/bag.bundle"));  // parked pages keep it
  // The bag page is parked first, so parking three more pushes it out of the pool, and its bundle
  // reference goes with it.
  for (UIType t : {UIType::商城界面, UIType::图鉴界面, UIType::天赋界面}) {
    UIManager::Open(t);
    UIManager::Close(t);
  }
  Step();
  EXPECT_FALSE(bag);
  EXPECT_FALSE(UIManager::refBundlesCount.count("ui/bag.bundle"));
  EXPECT_FALSE(Holds("ui/bag.bundle"));
  EXPECT_TRUE(Holds("ui/pages.bundle"));
}

TEST_F(UIManagerTest, ANewOwnerTakesOverTheReferencesOfLivePages) {
  // Leaves one parked page, which still needs its bundle although nothing is open.
  UIManager::Open(UIType::主页界面);
  UIManager::Close(UIType::主页界面);
  auto* host = framework::KernelInternalComponent::instance;
  host->RemoveComponent(host->GetUIManagerBehaviour());  // as a restart of the Kernel does
  // Asking for the behaviour again supplies a new owner, and the reference must now be filed under
  // its ID.
  EXPECT_TRUE(Holds("ui/pages.bundle"));
  // One reference, so the old owner's was not left standing beside the new one.
  EXPECT_EQ(framework::AssetsManager::refCount.at("ui/pages.bundle"), 1);
}

TEST_F(UIManagerTest, APageDestroyedByTheEngineIsLeftAlone) {
  engine::Ref<TestPage> home = UIManager::Open<TestPage>(UIType::主页界面);
  // Bypasses UIManager, so the index keeps an entry whose page reads null. The calls below must
  // skip it without parking or returning it.
  engine::Object::DestroyImmediate(home->gameObject());
  EXPECT_EQ(UIManager::index.count(), 1);  // its entry stays
  EXPECT_TRUE(UIManager::simpleUIPool.empty());
  UIManager::RemoveCurrentSceneUI();
  UIManager::CloseAll();
  EXPECT_EQ(UIManager::GetActiveUI<TestPage>(UIType::主页界面), nullptr);
}

TEST_F(UIManagerTest, DynamicCanvasPerSceneFallsBackToDynamic) {
  engine::Transform* dynamic = Node("Dynamic");
  EXPECT_EQ(UIManager::GetDynamicCanvas(), dynamic);
  std::string active = eng().ActiveScene()->name();
  // Creates a node under Dynamic for the active scene's name; a lookup without a name then finds
  // it.
  UIManager::CreateDynamicCanvas(active);
  engine::Transform* own = UIManager::GetDynamicCanvas();
  EXPECT_NE(own, dynamic);
  EXPECT_EQ(own->parent(), dynamic);
  UIManager::CreateDynamicCanvas(active);  // once per name
  EXPECT_EQ(UIManager::GetDynamicCanvas(), own);
  // A scene without a canvas of its own gets the shared Dynamic node, not null.
  EXPECT_EQ(UIManager::GetDynamicCanvas("Elsewhere"), dynamic);
  // Tracks the node past its destruction, when the raw pointer could no longer be read.
  engine::Ref<engine::Transform> gone = own;
  UIManager::ClearDynamicCanvas(active);
  Step();
  EXPECT_FALSE(gone);
  EXPECT_EQ(UIManager::GetDynamicCanvas(), dynamic);
}

}  // namespace uitest
