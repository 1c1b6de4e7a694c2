/*
 * Shows two gear pieces side by side and equips the second on request. SetData fills both sides
 * through the free function UpEquip and keeps the candidate with its slot type, which EquipClick
 * later needs to put the piece on. The codec at the end stores one side of the view as a JSON
 * object, so that the list of sides can be serialized like the other fields.
 */
#include "lobby/equipment/equipment_comparison_pop.h"

#include <string>

#include "data/rules/backpack_handle.h"
#include "data/rules/role_handle.h"
#include "data/tables/config_handle.h"
#include "lobby/role/role_info_panel.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "ui/base/ui_pair.h"
#include "ui/common/localized_text_manager.h"
#include "ui/common/ui_read_image.h"

namespace lobby {

namespace {

// The parent of a label: its whole line.
void ShowLine(engine::Text* label, bool shown) {
  if (!label) return;
  // A label without a parent is switched itself.
  engine::Transform* parent = label->transform()->parent();
  (parent ? parent->gameObject() : label->gameObject())->SetActive(shown);
}

}  // namespace

VESK_REGISTER_TYPE_WITH(EquipmentComparisonPopRef, ui::UIBaseRef, [](auto& b) {
  engine::SerializeField(b, "equipObjList", &EquipmentComparisonPopRef::equipObjList);
  engine::SerializeField(b, "equipButton", &EquipmentComparisonPopRef::equipButton);
  engine::SerializeField(b, "clsButton", &EquipmentComparisonPopRef::clsButton);
});
VESK_REGISTER_TYPE(EquipmentComparisonPopLogic, ui::UIBaseLogic);
UI_LOGIC_START(EquipmentComparisonPopLogic);

data::Table::ItemType UpEquip(framework::WorkBehaviour* owner, std::vector<EquipmentComparisonPopRef::ComparisonItem>& sides,
                              const data::ItemInfo& piece, size_t side) {
  const auto& config = data::ConfigHandle::Config();
  const auto* row = config ? config->FindEquipmentLevelByid(piece.id) : nullptr;
  // A piece's id leads to its level row, which holds health and attack, and that row's kind leads
  // to the equipment row with the icon, name, quality and slot type.
  const auto* kind = row ? config->FindEquipmentByid(row->kind) : nullptr;
  if (!kind) {
    engine::Debug::LogError("no equipment rows for the piece " + std::to_string(piece.id));
    return data::Table::ItemType::None;
  }
  // A side the view doesn't have is not drawn, but the caller still gets the slot type.
  if (side >= sides.size()) return kind->type;
  EquipmentComparisonPopRef::ComparisonItem& view = sides[side];
  if (engine::Image* i = view.bgI.Get()) i->SetSprite(ui::UIReadImage::ReadQualitIco(owner, kind->quality));
  if (engine::Image* i = view.icon.Get()) i->SetSprite(ui::UIReadImage::ReadUISprite(owner, kind->icon));
  if (engine::Text* t = view.nameT.Get()) t->SetText(ui::LocalizedTextManager::Translation(kind->txt, 42));
  // A stat of 0 hides its whole line, so a piece that gives only attack shows no health line.
  ShowLine(view.hpT.Get(), row->hp > 0);
  if (engine::Text* t = view.hpT.Get()) t->SetText(std::to_string(row->hp));
  ShowLine(view.atkT.Get(), row->atk > 0);
  if (engine::Text* t = view.atkT.Get()) t->SetText(std::to_string(row->atk));
  for (size_t i = 0; i < view.entryItems.size(); ++i) {
    EntryItem* entry = view.entryItems[i].Get();
    if (!entry) continue;
    const bool shown = i < piece.entries.size();
    entry->gameObject()->SetActive(shown);
    // The level is the last two digits of the id: 1205 is level 5, so an affix of level 5 shows as
    // working and one of level 6 as greyed. Passing false rules out the just-unlocked state.
    if (shown) entry->SetData(piece.entries[i], piece.id % 100, false);
  }
  return kind->type;
}

void EquipmentComparisonPopRef::OnCreate() {
  UIBaseRef::OnCreate();
  ui::BindLogic(this, logic);
}

void EquipmentComparisonPopLogic::Start() {
  UIBaseLogic::Start();
  EquipmentComparisonPopRef* view = viewRef.Get();
  if (!view) return;
  engine::Ref<EquipmentComparisonPopLogic> self(this);
  if (ui::UIButton* b = view->equipButton.Get()) b->AddOnClickListener([self] { if (self) self->EquipClick(); }, true);
  if (ui::UIButton* b = view->clsButton.Get()) b->AddOnClickListener([self] { if (self) self->CloseOnClick(); }, true);
}

void EquipmentComparisonPopLogic::SetData(const data::ItemInfo& originalEquip, const data::ItemInfo& candidate) {
  // Kept before the view is tested, since EquipClick equips by this copy's uuid.
  newEquip = candidate;
  EquipmentComparisonPopRef* view = viewRef.Get();
  if (!view) return;
  UpEquip(this, view->equipObjList, originalEquip, 0);
  // Only the candidate's type is kept. It stays None when the candidate's rows are missing.
  itemType = UpEquip(this, view->equipObjList, candidate, 1);
}

void EquipmentComparisonPopLogic::EquipClick() {
  // The piece is put on before the hero details are refreshed, so that they are redrawn with the
  // new gear in place. Without open details the refresh is skipped and the popup still closes.
  data::RoleHandle::SetRoleEquip(itemType, newEquip.uuid);
  if (RoleInfoPanelLogic* details = RoleInfoPanelLogic::Open()) {
    details->UpAttributes();
    details->UpEquip();
    details->ChangeBackPack(0, itemType);
  }
  CloseOnClick();
}

void EquipmentComparisonPopLogic::OnClose() {
  UIBaseLogic::OnClose();
  if (EquipmentComparisonPopRef* view = viewRef.Get()) view->Dispose();
}

}  // namespace lobby

namespace engine {

using Side = lobby::EquipmentComparisonPopRef::ComparisonItem;

nlohmann::json FieldCodec<Side>::Save(const Side& v, TemplateWriter& w) {
  // These keys must match the ones Load looks up, or a saved reference is not restored.
  return {{"bgI", FieldCodec<Ref<Image>>::Save(v.bgI, w)},
          {"icon", FieldCodec<Ref<Image>>::Save(v.icon, w)},
          {"nameT", FieldCodec<Ref<Text>>::Save(v.nameT, w)},
          {"hpT", FieldCodec<Ref<Text>>::Save(v.hpT, w)},
          {"atkT", FieldCodec<Ref<Text>>::Save(v.atkT, w)},
          {"entryItems", FieldCodec<std::vector<Ref<lobby::EntryItem>>>::Save(v.entryItems, w)}};
}

void FieldCodec<Side>::Load(Side& v, const nlohmann::json& j, TemplateReader& r) {
  // Anything but an object leaves the side untouched, and a missing key leaves its field as it
  // was, so a template may name just some of the fields.
  if (!j.is_object()) return;
  if (auto it = j.find("bgI"); it != j.end()) FieldCodec<Ref<Image>>::Load(v.bgI, *it, r);
  if (auto it = j.find("icon"); it != j.end()) FieldCodec<Ref<Image>>::Load(v.icon, *it, r);
  if (auto it = j.find("nameT"); it != j.end()) FieldCodec<Ref<Text>>::Load(v.nameT, *it, r);
  if (auto it = j.find("hpT"); it != j.end()) FieldCodec<Ref<Text>>::Load(v.hpT, *it, r);
  if (auto it = j.find("atkT"); it != j.end()) FieldCodec<Ref<Text>>::Load(v.atkT, *it, r);
  if (auto it = j.find("entryItems"); it != j.end()) {
    FieldCodec<std::vector<Ref<lobby::EntryItem>>>::Load(v.entryItems, *it, r);
  }
}

}  // namespace engine
