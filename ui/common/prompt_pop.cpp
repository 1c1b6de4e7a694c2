/*
 * Fills and runs a confirm dialog that can be reused. Start wires the buttons once, to methods
 * that read the stored callbacks at the moment of the click, so SetData can swap message, items
 * and callbacks without touching the listeners. Item cells are borrowed from a pool and go back
 * when the row is next filled.
 */
#include "ui/common/prompt_pop.h"

#include "battle/level/lobby_manager.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "framework/pool/object_pool.h"
#include "ui/base/ui_pair.h"
#include "ui/items/item_item.h"

namespace ui {

VESK_REGISTER_TYPE_WITH(PromptPopRef, UIBaseRef, [](auto& b) {
  engine::SerializeField(b, "text", &PromptPopRef::text);
  engine::SerializeField(b, "con", &PromptPopRef::con);
  engine::SerializeField(b, "sureButton", &PromptPopRef::sureButton);
  engine::SerializeField(b, "clsButton", &PromptPopRef::clsButton);
});
VESK_REGISTER_TYPE(PromptPopLogic, UIBaseLogic);

UI_LOGIC_START(PromptPopLogic);

void PromptPopRef::OnCreate() {
  UIBaseRef::OnCreate();
  BindLogic(this, logic);
}

void PromptPopLogic::Start() {
  UIBaseLogic::Start();
  PromptPopRef* view = viewRef.Get();
  if (!view) return;
  // The listeners hold a handle, not a bare pointer, and do nothing once the logic is gone.
  engine::Ref<PromptPopLogic> self(this);
  if (UIButton* b = view->sureButton.Get()) b->AddOnClickListener([self] { if (self) self->SureClick(); }, true);
  if (UIButton* b = view->clsButton.Get()) b->AddOnClickListener([self] { if (self) self->ClsClick(); }, true);
}

void PromptPopLogic::SetData(const std::string& text, ItemList list, SureCall sure, ClsCall cls) {
  sureClick = std::move(sure);
  clsClick = std::move(cls);
  itemList = std::move(list);
  PromptPopRef* view = viewRef.Get();
  if (!view) return;
  if (engine::Text* label = view->text.Get()) label->SetText(text);
  if (engine::GameObject* row = view->con.Get()) {
    // No list hides the row; an empty list shows it without cells.
    row->SetActive(itemList.has_value());
    if (itemList) ShowItems(row->transform(), *itemList);
  }
  // Set on every call, since a button hidden by an earlier opening must come back when it has a
  // callback again.
  if (UIButton* b = view->sureButton.Get()) b->gameObject()->SetActive(static_cast<bool>(sureClick));
  if (UIButton* b = view->clsButton.Get()) b->gameObject()->SetActive(static_cast<bool>(clsClick));
}

namespace {

constexpr const char* kCellPool = "道具Item";

}  // namespace

void PromptPopLogic::ShowItems(engine::Transform* row, const std::vector<data::Table::Item>& items) {
  // A reused page may still hold the cells of its last opening.
  std::vector<engine::GameObject*> old;
  // Collected first, because a cell that leaves the row during the walk would shift the indices of
  // the rest.
  for (int i = 0; i < row->childCount(); ++i) old.push_back(row->GetChild(i)->gameObject());
  for (engine::GameObject* cell : old) framework::ObjectPool::TryPush(cell);
  // The dialog's item row belongs to the lobby (in battle it is opened without items).
  battle::LobbyManager* keeper = battle::LobbyManager::instance;
  if (!keeper) {
    engine::Debug::LogError("no lobby pool keeper for the pool " + std::string(kCellPool));
    return;
  }
  // The pool must be there before Pop; if it still is not after this call, the row stays empty.
  keeper->CheckPool(kCellPool);
  if (!framework::ObjectPool::AlreadyOwnedPool(kCellPool)) return;
  for (const data::Table::Item& item : items) {
    engine::GameObject* cell = framework::ObjectPool::Pop(kCellPool, row);
    auto* ref = cell ? cell->GetComponent<ItemItemRef>() : nullptr;
    if (ref && ref->logic) ref->logic->SetData(item.id, item.num);
  }
}

// The list is passed as a reference to the member, so after a SetData inside the callback it shows
// the new items.
void PromptPopLogic::SureClick() {
  // A copy: the callback may fill the dialog anew.
  if (SureCall call = sureClick) call(viewRef.Get(), itemList);
}

void PromptPopLogic::ClsClick() {
  if (ClsCall call = clsClick) call(viewRef.Get());
}

void PromptPopLogic::OnClose() {
  UIBaseLogic::OnClose();
  if (PromptPopRef* view = viewRef.Get()) view->Dispose();
}

}  // namespace ui
