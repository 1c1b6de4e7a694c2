/*
 * Turns a page type into a live copy of its template, loading under this component so that it owns
 * the bundle reference. The host makes that component on first request and again when the stored
 * one is no longer attached, and hands it the bundles still counted by UIManager.
 */
#include "framework/ui/ui_manager_behaviour.h"

#include "engine/templates/template.h"
#include "framework/assets/assets_manager.h"
#include "framework/core/kernel_internal_component.h"
#include "framework/ui/ui_manager.h"

namespace framework {

VESK_REGISTER_TYPE(UIManagerBehaviour, WorkBehaviour);

UIBehaviour* UIManagerBehaviour::GetUIBehaviour(UIType type, std::string& bundleName) {
  const UIDefine::UIInfo& info = UIDefine::Libraries.at(type);
  auto* tmpl = AssetsManager::GetAsset<engine::Template>(this, info.Path, bundleName);
  if (!tmpl) throw AssetsException("无法找到" + info.Path + "的界面模板");
  engine::GameObject* copy = engine::Instantiate(*tmpl);
  UIBehaviour* page = copy ? copy->GetComponent<UIBehaviour>() : nullptr;
  if (!page) {
    // The copy is already in the scene, so it is destroyed before the throw or it would stay there
    // without a page script.
    if (copy) engine::Object::DestroyImmediate(copy);
    throw AssetsException("界面模板" + info.Path + "的根节点没有UIBehaviour");
  }
  return page;
}

UIManagerBehaviour* KernelInternalComponent::GetUIManagerBehaviour() {
  // The flag covers the first call, the comparison a component replaced since.
  if (!uiManagerBehaviourMade || GetWorkBehaviourComponent<UIManagerBehaviour>() != uiManagerBehaviour) {
    uiManagerBehaviour = AddComponent<UIManagerBehaviour>();
    uiManagerBehaviourMade = true;
    // Pages kept parked over a restart of the Kernel still use their bundles: the
    // new owner takes their references, so the next release keeps them loaded.
    for (const auto& [bundle, count] : UIManager::refBundlesCount) {
      std::vector<std::string> loadBundles;
      if (count > 0) AssetsManager::AddBundleRef(uiManagerBehaviour, bundle, loadBundles);
    }
  }
  return uiManagerBehaviour;
}

}  // namespace framework
