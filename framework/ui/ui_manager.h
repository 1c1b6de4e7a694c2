#pragma once
// The page manager: opens pages by type under their layer's node, finds open
// pages, and takes closed pages back (parked out of view for reuse, or
// destroyed). Counts the pages shown to switch "NoneUI", keeps the pages' bundle
// references, clears the current scene's pages at a scene change and holds one
// dynamic canvas per loaded scene. Its state lives as long as the process. Main
// thread only.
#include <cstdint>
#include <deque>
#include <map>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "framework/core/ui_behaviour.h"
#include "framework/ui/page_index.h"
#include "framework/ui/ui_define.h"

namespace framework {

class UIManager {
 public:
  static PageIndex index;
  static std::deque<engine::Ref<UIBehaviour>> simpleUIPool;
  static std::deque<engine::Ref<UIBehaviour>> unrecyclable;
  static std::deque<engine::Ref<UIBehaviour>> simpleUIPoolCache;
  static std::deque<engine::Ref<UIBehaviour>> unrecyclableCache;
  static std::map<int64_t, std::string> refBundles;
  static std::map<std::string, int32_t> refBundlesCount;
  static std::vector<std::pair<engine::Ref<UIBehaviour>, int32_t>> layerPriority;
  static int32_t uiCount;
  static std::map<std::string, engine::Ref<engine::GameObject>> dynamicIndex;

  static UIBehaviour* Open(UIType type);
  static UIBehaviour* Open(UIType type, UILayer layer);
  // Throws std::bad_cast (after opening) when the page script is not a T.
  template <class T>
  static T* Open(UIType type) {
    return Cast<T>(Open(type));
  }
  template <class T>
  static T* Open(UIType type, UILayer layer) {
    return Cast<T>(Open(type, layer));
  }

  static void Close(UIType type);
  static void CloseAll(UIType type);
  static void CloseAll();

  template <class T>
  static T* GetActiveUI(UIType type) {
    UIBehaviour* page = FirstActive(type);
    return page ? dynamic_cast<T*>(page) : nullptr;
  }
  template <class T>
  static std::vector<T*> GetAllActiveUI(UIType type) {
    std::vector<T*> out;
    for (UIBehaviour* page : AllActive(type)) {
      if (T* t = dynamic_cast<T*>(page)) out.push_back(t);
    }
    return out;
  }

  static engine::Transform* GetLayerNode(UILayer layer);
  static UILayer GetVisibleLayer(UIBehaviour* behaviour);
  static void Hide(UIBehaviour* behaviour);
  static void Show(UIBehaviour* behaviour);
  static void DisposeHandle(UIBehaviour* ui);
  static void RemoveCurrentSceneUI();

  static engine::Transform* GetDynamicCanvas();
  static engine::Transform* GetDynamicCanvas(const std::string& sceneName);
  static void CreateDynamicCanvas(const std::string& name);
  static void ClearDynamicCanvas(const std::string& name);

  // The "NoneUI" node is active exactly while uiCount <= 0.
  static void CheckNoneUI(int value);

  // Forgets every page and node (tests start from scratch).
  static void ResetForTests();

 private:
  template <class T>
  static T* Cast(UIBehaviour* page) {
    T* t = dynamic_cast<T*>(page);
    if (!t) throw std::bad_cast();
    return t;
  }
  static UIBehaviour* FirstActive(UIType type);
  static std::vector<UIBehaviour*> AllActive(UIType type);
  static UIBehaviour* OpenPage(UIType type, bool ownLayer, UILayer layer);
  static UIBehaviour* InitPage(UIType type);
  static void OpenHandle(UIBehaviour* behaviour, UILayer layer);
  static void SwitchUILayer(UIBehaviour* page, UILayer layer);
  static void DisposeCheck();
  static void DisposeImmediate(UIBehaviour* uiBehaviour);
};

}  // namespace framework
