/*
 * Opening takes a parked page of the wanted name, else a new copy from the owner component, then
 * registers it in the index, puts it under its layer's node and counts it as shown. A disposed
 * page comes back through the handler installed here and is either destroyed or hidden and queued;
 * a parked page stays in the index as Hidden. Index, queues, uiCount and bundle counts must change
 * together: a page adds one to uiCount on opening and takes one off when it is hidden, or
 * destroyed while shown.
 */
#include "framework/ui/ui_manager.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/templates/template.h"
#include "framework/assets/assets_manager.h"
#include "framework/core/kernel_internal_component.h"
#include "framework/core/lifecycle.h"
#include "framework/ui/ui_manager_behaviour.h"

namespace framework {

PageIndex UIManager::index;
std::deque<engine::Ref<UIBehaviour>> UIManager::simpleUIPool;
std::deque<engine::Ref<UIBehaviour>> UIManager::unrecyclable;
std::deque<engine::Ref<UIBehaviour>> UIManager::simpleUIPoolCache;
std::deque<engine::Ref<UIBehaviour>> UIManager::unrecyclableCache;
std::map<int64_t, std::string> UIManager::refBundles;
std::map<std::string, int32_t> UIManager::refBundlesCount;
std::vector<std::pair<engine::Ref<UIBehaviour>, int32_t>> UIManager::layerPriority;
int32_t UIManager::uiCount = 0;
std::map<std::string, engine::Ref<engine::GameObject>> UIManager::dynamicIndex;

namespace {

// The layer nodes under the framework host's object, found on first use (and
// again should the host's object be made anew).
struct Nodes {
  engine::Ref<engine::Transform> hidden, noneUI, dynamic, bottom, middle, top, highest, popup;
};

// "Bottom" stands for the whole set: once its reference reads null, as after the host's object is
// destroyed, all the nodes are looked up again. Without a living host the references stay null, so
// callers must check them.
Nodes& N() {
  static Nodes n;
  if (!n.bottom && KernelInternalComponent::Alive()) {
    engine::Transform* host = KernelInternalComponent::instance->transform();
    auto child = [host](const char* name) -> engine::Transform* {
      for (int i = 0; i < host->childCount(); ++i) {
        if (host->GetChild(i)->gameObject()->name() == name) return host->GetChild(i);
      }
      engine::Debug::LogError(std::string("UIManager: the layer node ") + name + " is missing");
      return nullptr;
    };
    n.hidden = child("Hidden");
    n.noneUI = child("NoneUI");
    n.dynamic = child("Dynamic");
    n.bottom = child("Bottom");
    n.middle = child("Middle");
    n.top = child("Top");
    n.highest = child("Highest");
    n.popup = child("Popup");
  }
  return n;
}

std::vector<const UIAttribute*> AttributesOf(const UIBehaviour* page) {
  return engine::TypeOfObject(*page)->GetAttributes<UIAttribute>(true);
}

bool HasTag(const UIBehaviour* page, UITag tag) {
  for (const UIAttribute* a : AttributesOf(page)) {
    if (a->tag == tag) return true;
  }
  return false;
}

// Throws std::out_of_range for a value without a row.
const std::string& NameOf(UIType type) { return UIDefine::Libraries.at(type).Name; }

UIManagerBehaviour* Owner() {
  return KernelInternalComponent::Alive() ? KernelInternalComponent::instance->GetUIManagerBehaviour() : nullptr;
}

// Takes the first page of that name out of the queue, keeping the others' order.
UIBehaviour* TakeParked(std::deque<engine::Ref<UIBehaviour>>& queue, std::deque<engine::Ref<UIBehaviour>>& cache,
                        const std::string& name) {
  UIBehaviour* found = nullptr;
  cache.clear();
  while (!queue.empty()) {
    engine::Ref<UIBehaviour> p = queue.front();
    queue.pop_front();
    // Only the first match is taken. Later pages of the same name go on to the cache, and
    // references to destroyed pages do too.
    if (!found && p && p->uiName == name) {
      found = p.Get();
      continue;
    }
    cache.push_back(p);
  }
  // The cache now holds the remaining pages in their old order, so the front is still the page
  // parked longest, which DisposeCheck relies on.
  std::swap(queue, cache);
  cache.clear();
  return found;
}

void Reparent(UIBehaviour* page, engine::Transform* node) {
  if (page && node) page->transform()->SetParent(node, false);
}

void InstallHandler() {
  UIBehaviour::pageDisposeHandler = [](UIBehaviour* ui) { UIManager::DisposeHandle(ui); };
}

// Initialised for its side effect: the dispose handler is hooked up during static initialisation,
// with no call from elsewhere.
const bool installed = [] {
  InstallHandler();
  return true;
}();

}  // namespace

UIBehaviour* UIManager::Open(UIType type) { return OpenPage(type, true, UILayer::Gameobject); }

UIBehaviour* UIManager::Open(UIType type, UILayer layer) { return OpenPage(type, false, layer); }

UIBehaviour* UIManager::OpenPage(UIType type, bool ownLayer, UILayer layer) {
  UIBehaviour* page = InitPage(type);
  if (!page) return nullptr;
  // The flag decides, not the value of the layer: Open(type) passes Gameobject as a placeholder,
  // and the page's own layer can be read only once the page exists.
  if (ownLayer) layer = page->uiLayer;
  OpenHandle(page, layer);
  SwitchUILayer(page, layer);
  CheckNoneUI(1);
  return page;
}

UIBehaviour* UIManager::InitPage(UIType type) {
  const std::string& name = NameOf(type);
  // The recyclable queue is searched first, then the one DisposeCheck never trims. A reused page
  // skips the bundle counting below, because its reference from the first opening is still held.
  UIBehaviour* page = TakeParked(simpleUIPool, simpleUIPoolCache, name);
  if (!page) page = TakeParked(unrecyclable, unrecyclableCache, name);
  if (page) {
    Lifecycle::RunOnCreate(page->gameObject());
    return page;
  }
  UIManagerBehaviour* owner = Owner();
  if (!owner) throw std::runtime_error("UIManager: the framework host is missing");
  std::string bundleName;
  page = owner->GetUIBehaviour(type, bundleName);
  if (!page) return nullptr;
  Lifecycle::RunOnCreate(page->gameObject());
  // Remembered per page instance, so DisposeImmediate can find which bundle count to lower. Two
  // pages from one bundle give a count of 2.
  refBundles[page->GetInstanceID()] = bundleName;
  refBundlesCount[bundleName] += 1;
  return page;
}

void UIManager::OpenHandle(UIBehaviour* behaviour, UILayer layer) {
  // A reused page is still registered, so Set only changes its layer and returns false. Going on
  // would enter it in layerPriority a second time.
  if (!index.Set(behaviour, layer)) return;
  for (const UIAttribute* a : AttributesOf(behaviour)) {
    if (a->tag == UITag::Top) {
      layerPriority.emplace_back(behaviour, a->priority);
      break;
    }
  }
}

void UIManager::SwitchUILayer(UIBehaviour* page, UILayer layer) {
  // Gameobject is not written here; OpenHandle and Show have already stored the layer in the index
  // by the time they get here.
  if (layer != UILayer::Gameobject && index.Contains(page)) index.Set(page, layer);
  Reparent(page, GetLayerNode(layer));
  // The page just moved in would otherwise be the last sibling. Pages tagged Top on this layer are
  // moved behind it in the order of the list, so the one registered latest ends last.
  for (auto& [p, priority] : layerPriority) {
    if (p && GetVisibleLayer(p.Get()) == layer) p->transform()->SetAsLastSibling();
  }
}

// Takes +1 for a page shown and -1 for one hidden or destroyed. With two pages open, closing one
// leaves 1 and the node off; closing the other gives 0 and turns it on.
void UIManager::CheckNoneUI(int value) {
  uiCount += value;
  if (engine::Transform* none = N().noneUI.Get()) none->gameObject()->SetActive(uiCount <= 0);
}

engine::Transform* UIManager::GetLayerNode(UILayer layer) {
  Nodes& n = N();
  switch (layer) {
    case UILayer::Middle:
      return n.middle.Get();
    case UILayer::Top:
      return n.top.Get();
    case UILayer::Highest:
      return n.highest.Get();
    case UILayer::Popup:
      return n.popup.Get();
    // Layers without a case of their own, Gameobject and Hidden among them, lead to the bottom
    // node. Hide therefore uses the hidden node directly.
    default:
      return n.bottom.Get();
  }
}

UILayer UIManager::GetVisibleLayer(UIBehaviour* behaviour) {
  if (auto layer = index.LayerOf(behaviour)) return *layer;
  // An unregistered page has no layer in the index, so its own setting counts.
  return behaviour->uiLayer;
}

UIBehaviour* UIManager::FirstActive(UIType type) {
  const std::string& name = NameOf(type);
  for (const auto& e : index.Entries()) {
    // Parked pages keep their place in the index, so the isDisposed test is what keeps them from
    // being returned as open.
    if (e.page && e.page->uiName == name && !e.page->isDisposed) return e.page.Get();
  }
  return nullptr;
}

std::vector<UIBehaviour*> UIManager::AllActive(UIType type) {
  const std::string& name = NameOf(type);
  std::vector<UIBehaviour*> out;
  for (const auto& e : index.Entries()) {
    if (e.page && e.page->uiName == name && !e.page->isDisposed) out.push_back(e.page.Get());
  }
  return out;
}

void UIManager::Close(UIType type) {
  if (UIBehaviour* page = FirstActive(type)) page->Dispose();
}

void UIManager::CloseAll(UIType type) {
  const std::string& name = NameOf(type);
  // References are gathered before anything is disposed, because one page's disposal may destroy
  // another; its reference then reads null and is skipped.
  std::vector<engine::Ref<UIBehaviour>> pages;
  for (const auto& e : index.Entries()) {
    if (e.page && e.page->uiName == name) pages.push_back(e.page);
  }
  for (auto& p : pages) {
    if (p) p->Dispose();
  }
}

void UIManager::CloseAll() {
  std::vector<engine::Ref<UIBehaviour>> pages;
  for (const auto& e : index.Entries()) {
    if (e.page) pages.push_back(e.page);
  }
  for (auto& p : pages) {
    if (p) p->Dispose();
  }
}

void UIManager::DisposeHandle(UIBehaviour* ui) {
  if (!ui || ui->isDestroyed) return;
  // Tags are read to the end unless RecycleImmediate turns up, so that tag wins over UnRecyclable
  // whatever their order.
  bool toUnrecyclable = false;
  for (const UIAttribute* a : AttributesOf(ui)) {
    if (a->tag == UITag::RecycleImmediate) {
      // A page still counted as shown stops counting as it goes, or "NoneUI"
      // would stay hidden with no page left.
      auto layer = index.LayerOf(ui);
      if (layer && *layer != UILayer::Hidden) CheckNoneUI(-1);
      DisposeImmediate(ui);
      return;
    }
    if (a->tag == UITag::UnRecyclable) toUnrecyclable = true;
  }
  (toUnrecyclable ? unrecyclable : simpleUIPool).push_back(ui);
  Hide(ui);
  // Runs after Hide, so the page just parked is already out of view and uncounted when the oldest
  // one is destroyed.
  DisposeCheck();
}

void UIManager::Hide(UIBehaviour* behaviour) {
  auto layer = index.LayerOf(behaviour);
  // Hiding twice must not lower uiCount twice, hence the early return for a page already Hidden.
  if (!layer || *layer == UILayer::Hidden) return;
  index.Set(behaviour, UILayer::Hidden);
  behaviour->SetAllCompoentsActive(false);
  Reparent(behaviour, N().hidden.Get());
  CheckNoneUI(-1);
}

void UIManager::Show(UIBehaviour* behaviour) {
  auto layer = index.LayerOf(behaviour);
  if (!layer || *layer != UILayer::Hidden) return;
  // The index must hold the new layer before SwitchUILayer, which reads it to find the Top pages
  // and does not store Gameobject itself.
  index.Set(behaviour, behaviour->uiLayer);
  behaviour->SetAllCompoentsActive(true);
  SwitchUILayer(behaviour, behaviour->uiLayer);
  CheckNoneUI(1);
}

void UIManager::DisposeCheck() {
  // Up to three recyclable pages stay parked. Parking a fourth destroys the front one, and one
  // removal is enough because each disposal adds one page.
  if (simpleUIPool.size() <= 3) return;
  engine::Ref<UIBehaviour> oldest = simpleUIPool.front();
  simpleUIPool.pop_front();
  if (oldest) DisposeImmediate(oldest.Get());
}

void UIManager::DisposeImmediate(UIBehaviour* uiBehaviour) {
  auto known = refBundles.find(uiBehaviour->GetInstanceID());
  if (known != refBundles.end()) {
    const std::string bundle = known->second;
    auto counted = refBundlesCount.find(bundle);
    // The bundle is released with its last page: a count of 2 drops to 1 and keeps it, the next
    // call reaches 0, erases the entry and removes the owner's reference.
    if (counted == refBundlesCount.end() || --counted->second <= 0) {
      if (counted != refBundlesCount.end()) refBundlesCount.erase(counted);
      if (UIManagerBehaviour* owner = Owner()) AssetsManager::RemoveBundleRef(owner, bundle);
    }
    refBundles.erase(known);
  }
  // The index and layerPriority are cleared before the object is destroyed, while the page pointer
  // can still be matched against their references.
  index.Remove(uiBehaviour);
  std::erase_if(layerPriority, [uiBehaviour](const auto& e) { return e.first.Get() == uiBehaviour; });
  if (engine::GameObject* go = uiBehaviour->gameObject()) engine::Object::Destroy(go);
}

void UIManager::RemoveCurrentSceneUI() {
  std::vector<engine::Ref<UIBehaviour>> pages;
  for (const auto& e : index.Entries()) {
    // Pages tagged CrossScene outlive the scene change; CloseAll makes no such exception.
    if (!e.page || e.page->isDestroyed || HasTag(e.page.Get(), UITag::CrossScene)) continue;
    pages.push_back(e.page);
  }
  for (auto& p : pages) {
    if (p) p->Dispose();
  }
}

engine::Transform* UIManager::GetDynamicCanvas() {
  engine::Scene* active = engine::SceneManager::GetActiveScene();
  return active ? GetDynamicCanvas(active->name()) : N().dynamic.Get();
}

engine::Transform* UIManager::GetDynamicCanvas(const std::string& sceneName) {
  auto it = dynamicIndex.find(sceneName);
  if (it != dynamicIndex.end() && it->second) return it->second->transform();
  // A scene without its own canvas, or whose canvas is gone, shares the common node.
  return N().dynamic.Get();
}

void UIManager::CreateDynamicCanvas(const std::string& name) {
  // An existing entry is kept until ClearDynamicCanvas erases it.
  if (dynamicIndex.count(name)) return;
  engine::Transform* dynamic = N().dynamic.Get();
  if (!dynamic) return;
  dynamicIndex[name] = engine::Instantiate(dynamic->gameObject(), dynamic);
}

void UIManager::ClearDynamicCanvas(const std::string& name) {
  auto it = dynamicIndex.find(name);
  if (it == dynamicIndex.end()) return;
  if (it->second) engine::Object::Destroy(it->second.Get());
  dynamicIndex.erase(it);
}

void UIManager::ResetForTests() {
  index.Clear();
  simpleUIPool.clear();
  unrecyclable.clear();
  refBundles.clear();
  refBundlesCount.clear();
  layerPriority.clear();
  uiCount = 0;
  dynamicIndex.clear();
  // Emptying the nodes forces a new lookup on next use, so nodes of an earlier host are not kept.
  N() = Nodes{};
  InstallHandler();
}

}  // namespace framework
