// The input blocker (UIType 36 "遮罩界面"): a full-screen page that takes every
// touch while the game waits for the platform. Its first child's first child is
// the loading indicator, whose first child holds the label. Shows do not nest.
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/text.h"
#include "framework/ui/ui_manager.h"
#include "ui/common/localized_text_manager.h"
#include "ui/common/tool_controler.h"

namespace ui {

namespace {

engine::Transform* FirstChild(engine::Transform* t) {
  return t && t->childCount() > 0 ? t->GetChild(0) : nullptr;
}

}  // namespace

void ToolControler::UIMask(bool isShow, bool isShowLoding) {
  using framework::UIManager;
  using framework::UIType;
  framework::UIBehaviour* page = UIManager::GetActiveUI<framework::UIBehaviour>(UIType::遮罩界面);
  if (!isShow) {
    if (page) page->Dispose();
    return;
  }
  if (!page) page = UIManager::Open(UIType::遮罩界面);
  if (!page) return;
  engine::Transform* loading = FirstChild(FirstChild(page->transform()));
  if (!loading) return;
  loading->gameObject()->SetActive(isShowLoding);
  if (!isShowLoding) return;
  if (engine::Transform* label = FirstChild(loading)) {
    if (auto* text = label->gameObject()->GetComponent<engine::Text>()) {
      text->SetText(LocalizedTextManager::Translation("正在加载中", 42));
    }
  }
}

}  // namespace ui
