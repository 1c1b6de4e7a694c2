/*
 * Draws one gear slot from a piece's uuid and passes taps on to an action that can be replaced.
 * SetData looks up the piece in the backpack and then its Equipment row, and falls back to the
 * placeholder when either is missing. OnClick hands over the stored uuid and type, so a tap on an
 * empty slot still runs the action, with uuid 0.
 */
#include "lobby/role/equipment_item.h"

#include "data/rules/backpack_handle.h"
#include "engine/templates/serialized_field.h"
#include "engine/text/format.h"
#include "ui/base/ui_pair.h"
#include "ui/common/localized_text_manager.h"
#include "ui/common/ui_read_image.h"

namespace lobby {

VESK_REGISTER_TYPE_WITH(EquipmentItemRef, framework::UIBehaviour, [](auto& b) {
  engine::SerializeField(b, "bgI", &EquipmentItemRef::bgI);
  engine::SerializeField(b, "iconI", &EquipmentItemRef::iconI);
  engine::SerializeField(b, "outlineI", &EquipmentItemRef::outlineI);
  engine::SerializeField(b, "button", &EquipmentItemRef::button);
  engine::SerializeField(b, "levelT", &EquipmentItemRef::levelT);
});
VESK_REGISTER_TYPE(EquipmentItemLogic, framework::WorkBehaviour);
UI_LOGIC_START(EquipmentItemLogic);

void EquipmentItemRef::OnCreate() {
  UIBehaviour::OnCreate();
  ui::BindLogic(this, logic);
}

void EquipmentItemLogic::Start() {
  EquipmentItemRef* view = viewRef.Get();
  if (ui::UIButton* b = view ? view->button.Get() : nullptr) {
    engine::Ref<EquipmentItemLogic> self(this);
    b->AddOnClickListener([self] { if (self) self->OnClick(); }, true);
  }
}

// The unnamed third argument is ignored: the frame follows the quality of the piece.
void EquipmentItemLogic::SetData(data::Table::ItemType slot, int64_t uuid, int32_t, Click action) {
  type = slot;
  equipmentUUID = uuid;
  click = std::move(action);
  EquipmentItemRef* view = viewRef.Get();
  if (!view) return;
  std::optional<data::ItemInfo> piece = data::BackpackHandle::GetItemInfoByUUID(slot, uuid);
  const data::Table::EquipmentDefine* kind = piece ? data::BackpackHandle::GetEquipKind(piece->id) : nullptr;
  if (kind) {
    if (engine::Image* i = view->iconI.Get()) i->SetSprite(ui::UIReadImage::ReadUISprite(this, kind->icon));
    if (engine::Image* i = view->bgI.Get()) i->SetSprite(ui::UIReadImage::ReadQualitIco(this, kind->quality));
    if (engine::Image* i = view->outlineI.Get()) {
      // Needed because the empty branch below switches the outline off, and the same slot can be
      // filled again later.
      i->gameObject()->SetActive(true);
      i->SetSprite(ui::UIReadImage::ReadUISprite(this, kind->icon + "_outline"));
      i->SetColor(ui::LocalizedTextManager::GetQualityColor(kind->quality));
    }
    // The last two digits of the id are the level: an id of 30105 gives "Lv.5".
    if (engine::Text* t = view->levelT.Get()) t->SetText(engine::Format("Lv.{0}", piece->id % 100));
    return;
  }
  // Empty, or the piece is gone: the slot forgets it.
  equipmentUUID = 0;
  if (engine::Image* i = view->iconI.Get()) i->SetSprite(ui::UIReadImage::ReadEquipPlaceholderIcon(this, slot));
  if (engine::Image* i = view->bgI.Get()) i->SetSprite(ui::UIReadImage::ReadQualitIco(this, data::Table::Quality::None));
  if (engine::Image* i = view->outlineI.Get()) i->gameObject()->SetActive(false);
  if (engine::Text* t = view->levelT.Get()) t->SetText("");
}

void EquipmentItemLogic::OnClick() {
  // Runs a copy, because the action may call SetData or UpAction on this slot, which would replace
  // click while it is still executing.
  if (Click action = click) action(equipmentUUID, type);
}

}  // namespace lobby
