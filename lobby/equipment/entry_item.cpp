/*
 * Fills one affix row from its Entry row. SetData looks the row up, StateFor compares its level
 * with the piece's, and that one state drives both the text colour and the animator.
 */
#include "lobby/equipment/entry_item.h"

#include <string>

#include "data/tables/config_handle.h"
#include "engine/core/log.h"
#include "engine/templates/serialized_field.h"
#include "engine/text/format.h"
#include "ui/common/tool_controler.h"

namespace lobby {

VESK_REGISTER_TYPE_WITH(EntryItem, framework::UIBehaviour, [](auto& b) {
  engine::SerializeField(b, "levelT", &EntryItem::levelT);
  engine::SerializeField(b, "infoT", &EntryItem::infoT);
  engine::SerializeField(b, "tbg", &EntryItem::tbg);
  engine::SerializeField(b, "animator", &EntryItem::animator);
});

// For an affix of level 5, a piece of level 4 gives 0 and one of level 6 gives 2; a piece of level
// 5 gives 1 right after a level-up and 2 otherwise.
int32_t EntryItem::StateFor(int32_t entryLevel, int32_t equipLevel, bool isLevelUp) {
  if (equipLevel < entryLevel) return 0;
  return isLevelUp && equipLevel == entryLevel ? 1 : 2;
}

void EntryItem::SetData(const data::EntryBackPack& entry, int32_t equipLevel, bool isLevelUp) {
  const auto& config = data::ConfigHandle::Config();
  data = config ? config->FindEntryByid(entry.id) : nullptr;
  if (engine::GameObject* mark = tbg.Get()) mark->SetActive(entry.isTs);
  if (!data) {
    // Both labels are emptied so that a reused row doesn't keep the previous affix's text; the
    // colour and the animator state stay as they were.
    engine::Debug::LogError("no Entry row for the affix " + std::to_string(entry.id));
    if (engine::Text* t = levelT.Get()) t->SetText("");
    if (engine::Text* t = infoT.Get()) t->SetText("");
    return;
  }
  if (engine::Text* t = levelT.Get()) t->SetText(engine::Format("Lv.{0}", data->level));
  const int32_t state = StateFor(data->level, equipLevel, isLevelUp);
  if (engine::Text* t = infoT.Get()) {
    t->SetText(ui::ToolControler::FormatCiTiaoText(data->attribute));
    t->SetColor(state == 0 ? engine::Color{0.6f, 0.6f, 0.6f, 1} : engine::Color{0.85f, 0.85f, 1, 1});
  }
  if (engine::Animator* a = animator.Get()) a->SetInteger("state", state);
}

}  // namespace lobby
