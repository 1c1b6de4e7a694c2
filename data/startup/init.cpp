/*
 * Starts the first scene in two steps: Start adds the kernel and Global and shows the loading
 * page, and the page's finish action runs Global's start-up. If the page cannot be shown, the
 * error is logged and start-up goes no further.
 */
#include "data/startup/init.h"

#include "data/startup/global.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "framework/bundle/bundle_load.h"
#include "framework/core/kernel.h"
#include "framework/pool/object_management.h"
#include "framework/ui/ui_manager.h"

namespace data {

void Init::Start() {
  gameObject()->AddComponent<framework::Kernel>();
  global = gameObject()->AddComponent<Global>();
  engine::Template* page = engine::Resources::LoadTemplate("Template/BundleLoad");
  if (!page) {
    engine::Debug::LogError("the loading page template Template/BundleLoad is missing");
    return;
  }
  engine::GameObject* shown =
      framework::ObjectManagement::Instantiate(page, framework::UIManager::GetLayerNode(framework::UILayer::Bottom));
  // Guards both a failed instantiation and a template without the component.
  auto* loading = shown ? shown->GetComponent<framework::BundleLoadUIRef>() : nullptr;
  if (!loading) {
    engine::Debug::LogError("the loading page has no BundleLoadUIRef");
    return;
  }
  engine::Ref<Init> self(this);
  loading->FinishCallback([self] {
    if (self) self->FinishInit();
  });
}

void Init::FinishInit() {
  if (Global* g = global.Get()) g->OnCreate();
  // Runs last, as this script's work is done; once it is gone, a repeated finish call finds self
  // empty and cannot start Global twice.
  engine::Object::Destroy(this);
}

VESK_REGISTER_TYPE(Init, engine::Script);

}  // namespace data
