/*
 * Drives the loading page from its creation to its disposal. OnCreate adds a BundleLoad, whose
 * start system launches RunCheck; the check's callbacks write progress into that object, and the
 * update system passes it on to the page. Finish then sets up the asset manager, runs the stored
 * action and takes the page down. With LocalBundle set, Finish runs without any wait for the
 * server, so the action has to be stored early.
 */
#include "framework/bundle/bundle_load.h"

#include "engine/device/application.h"
#include "engine/templates/serialized_field.h"
#include "framework/assets/assets_manager.h"
#include "framework/bundle/assets_bundle_check.h"
#include "framework/bundle/project_setting.h"
#include "framework/core/systems.h"
#include "framework/net/http_request.h"
#include "framework/net/runtime.h"
#include "framework/ui/ui_define.h"

namespace framework {
namespace {

void InitAssetsManager() {
  const ProjectSetting& setting = EditorHelper::GetBuildSetting();
  AssetsManager::useLocalBundle = setting.LocalBundle;
  AssetsManager::remoteUrl = setting.RemoteUrl;
  AssetsManager::streamingAssetsPath = engine::Application::streamingAssetsPath();
  AssetsManager::framerworkPersistentDataPath = Runtime::BundleFolder();
  AssetsManager::Init();
}

// Initialises the asset manager (its errors leave the check: the page stays and
// `finish` is not run), runs `finish` and disposes the page.
void Finish(BundleLoad* self) {
  InitAssetsManager();
  // The action may dispose the page and this object with it, so `self` is touched again only if
  // the tracked reference still holds.
  engine::Ref<BundleLoad> alive(self);
  if (self->finish) self->finish();
  if (!alive) return;
  if (BundleLoadUIRef* page = self->uiRef.Get()) {
    page->Dispose();
  } else {
    // A BundleLoad without a page has no parent to dispose it.
    self->Dispose();
  }
}

// One run of the check, continuing across frames; it ends quietly once its object is gone.
AsyncResult<bool> RunCheck(engine::Ref<BundleLoad> self) {
  if (EditorHelper::GetBuildSetting().LocalBundle) {
    Finish(self.Get());
    co_return true;
  }
  AsyncResult<std::optional<BundleQueue>> checked =
      AssetsBundleCheck::CheckBundle([self](float p) { if (self) self->value = p; });
  std::optional<BundleQueue> queue = co_await checked;
  // Frames pass during the wait and the object may be gone by now, so this test follows each
  // co_await before `self` is used.
  if (!self) co_return false;
  if (!queue) {
    engine::Debug::Log("无法从服务器获取数据");
  } else if (queue->empty()) {
    engine::Debug::Log("完成验证");
  } else {
    AsyncResult<bool> repaired = AssetsBundleCheck::RepairBundle(
        std::move(*queue), [self](float p) { if (self) self->value = p; },
        [self](uint64_t bytes) { if (self) self->downloaded = bytes; });
    bool ok = co_await repaired;
    if (!self) co_return false;
    engine::Debug::Log(ok ? "完成验证" : "下载失败");
  }
  // Also reached when the list could not be fetched or a download failed: the program then goes on
  // with the bundles it has.
  Finish(self.Get());
  co_return true;
}

class BundleLoadStartSystem : public StartSystem<BundleLoad> {
 public:
  void Start(BundleLoad* self) override { RunCheck(engine::Ref<BundleLoad>(self)); }
};
KERNEL_SYSTEM(BundleLoadStartSystem);

class BundleLoadUpdateSystem : public UpdateSystem<BundleLoad> {
 public:
  void Update(BundleLoad* self) override {
    if (BundleLoadUIRef* page = self->uiRef.Get()) page->Show(self->value, HttpRequest::CovertSize(self->downloaded));
  }
};
KERNEL_SYSTEM(BundleLoadUpdateSystem);

}  // namespace

void BundleLoadUIRef::OnCreate() {
  UIBehaviour::OnCreate();
  if (!load || IsNull(load)) {
    load = AddComponent<BundleLoad>();
    // AddComponent has already registered the object with the Kernel, so a system running inside
    // that call would find uiRef empty; the code that uses uiRef tests it.
    load->uiRef = this;
  }
}

// Call it after OnCreate: before that there is no BundleLoad and the action is silently dropped. A
// later call replaces the earlier action.
void BundleLoadUIRef::FinishCallback(std::function<void()> action) {
  if (load) load->finish = std::move(action);
}

void BundleLoadUIRef::Show(float value, const std::string& speedText) {
  if (engine::Slider* bar = progressbar.Get()) bar->SetValue(value);
  if (engine::Text* label = speed.Get()) label->SetText(speedText);
}

VESK_REGISTER_TYPE(BundleLoad, WorkBehaviour);
VESK_REGISTER_TYPE_WITH(BundleLoadUIRef, UIBehaviour, [](auto& b) {
  b.Attribute(UIAttribute(UITag::RecycleImmediate));
  engine::SerializeField(b, "progressbar", &BundleLoadUIRef::progressbar);
  engine::SerializeField(b, "speed", &BundleLoadUIRef::speed);
});

}  // namespace framework
