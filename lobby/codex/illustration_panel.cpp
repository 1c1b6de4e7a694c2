/*
 * Builds the codex from the tables and shows the details of one entry. SetData returns the old
 * cells to the pool, pops new ones into four containers, counts the met entries and opens the
 * first skill. The cells call back into SkillCall or PropCall, which redraw the same detail area.
 * Both hide the related row first, and SkillCall alone can show it again. A field codec stores the
 * widget references of the detail area as JSON.
 */
#include "lobby/codex/illustration_panel.h"

#include "battle/level/battle_tools.h"
#include "data/rules/talent_handle.h"
#include "data/tables/config_handle.h"
#include "engine/text/format.h"
#include "engine/ui/layout.h"
#include "framework/pool/object_pool.h"
#include "ui/base/ui_pair.h"
#include "ui/common/localized_text_manager.h"
#include "ui/common/ui_read_image.h"

namespace lobby {

VESK_REGISTER_TYPE_WITH(IllustrationPanelRef, ui::UIBaseRef, [](auto& b) {
  engine::SerializeField(b, "pT", &IllustrationPanelRef::pT);
  engine::SerializeField(b, "con", &IllustrationPanelRef::con);
  engine::SerializeField(b, "illustrationInfo", &IllustrationPanelRef::illustrationInfo);
  engine::SerializeField(b, "layouts", &IllustrationPanelRef::layouts);
});
VESK_REGISTER_TYPE(IllustrationPanelLogic, ui::UIBaseLogic);
UI_LOGIC_START(IllustrationPanelLogic);

namespace {

constexpr const char* kCellPool = "图鉴Item";
constexpr int kPlayerLanguage = 42;

using ui::LocalizedTextManager;

// Wraps the key, so "abc" goes in as "[abc]". The text stays registered for language changes until
// Plain takes it out, so the info text can switch between the two freely.
void Live(engine::Text* text, const std::string& key) {
  LocalizedTextManager::TranslationLasting(text, "[" + key + "]", ui::FormatList(), kPlayerLanguage);
}

// A text that no longer follows the language (it was live before).
void Plain(engine::Text* text, const std::string& value) {
  if (!text) return;
  // Leaves the registry before the write, so that a later language change cannot put the old
  // translation back over the value.
  LocalizedTextManager::AllLocalTexts.erase(text);
  text->SetText(value);
}

void Rebuild(engine::Transform* t) {
  // A null transform fails the cast as well, so callers need no test of their own.
  if (auto* rt = dynamic_cast<engine::RectTransform*>(t)) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
}

}  // namespace

void IllustrationPanelRef::OnCreate() {
  UIBaseRef::OnCreate();
  ui::BindLogic(this, logic);
}

void IllustrationPanelLogic::SetData() {
  IllustrationPanelRef* view = viewRef.Get();
  const auto& config = data::ConfigHandle::Config();
  if (!view || !config) return;
  battle::CheckPool(kCellPool);
  for (auto& c : view->con) {
    engine::Transform* container = c.Get();
    if (!container) continue;
    // The children are collected first, so the walk by index is over before the pool touches any
    // of them.
    std::vector<engine::GameObject*> cells;
    for (int i = 0; i < container->childCount(); ++i) cells.push_back(container->GetChild(i)->gameObject());
    framework::ObjectPool::TryPush(cells);
  }
  // `count` is the number of listed entries and `sum` the number met. Both are raised before the
  // cell is popped, so the progress text stays right even when no cell is available.
  int32_t count = 0;
  int32_t sum = 0;
  engine::Ref<IllustrationPanelLogic> self(this);
  for (const data::Table::SkillResourcesDefine& row : config->SkillResources) {
    ++count;
    if (data::IllustrationHandle::CheckIllustration(row.ID, 0)) ++sum;
    // An ID above 10000 is split by weight: 10011 with weight 1 goes to container 0, and with
    // weight 0 to container 1. An ID of 10000 or less goes to container 2 whatever its weight.
    const int32_t container = row.ID > 10000 ? (row.weight >= 1 ? 0 : 1) : 2;
    if (IllustrationItemRef* cell = PopCell(container)) {
      cell->logic->SetData(row, [self](const data::Table::SkillResourcesDefine& r) { if (self) self->SkillCall(r); });
    }
  }
  for (const data::Table::LevelPropsDefine& row : config->LevelProps) {
    // A prop without codex text gets no cell and does not count towards the total either.
    if (row.atlasTxt.empty()) continue;
    ++count;
    if (data::IllustrationHandle::CheckIllustration(row.id, 1)) ++sum;
    if (IllustrationItemRef* cell = PopCell(3)) {
      cell->logic->SetData(row, [self](const data::Table::LevelPropsDefine& r) { if (self) self->PropCall(r); });
    }
  }
  // The numbers go in first; the key is translated around them.
  LocalizedTextManager::TranslationLasting(view->pT.Get(), engine::Format("[收集]{0}/{1}", sum, count), ui::FormatList(),
                                           kPlayerLanguage);
  // Replaces whatever entry the detail area showed before. With an empty skill table the area is
  // left as it was.
  if (!config->SkillResources.empty()) SkillCall(config->SkillResources.front());
  // Comes last, when the cells and texts are in place, so that the layouts are measured with their
  // final content.
  for (auto& layout : view->layouts) {
    if (engine::RectTransform* rt = layout.Get()) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
  }
}

IllustrationItemRef* IllustrationPanelLogic::PopCell(int32_t container) {
  IllustrationPanelRef* view = viewRef.Get();
  // Callers pass 0 to 3; a view with fewer containers yields no cell instead of an index past the
  // end.
  if (!view || container >= static_cast<int32_t>(view->con.size()) || !view->con[container]) return nullptr;
  if (!framework::ObjectPool::AlreadyOwnedPool(kCellPool)) return nullptr;
  engine::GameObject* go = framework::ObjectPool::Pop(kCellPool, view->con[container].Get());
  auto* cell = go ? go->GetComponent<IllustrationItemRef>() : nullptr;
  // A cell without logic is turned down here, which lets SetData use `cell->logic` untested.
  return cell && cell->logic ? cell : nullptr;
}

// The row is found as the parent of the first related cell. A null result therefore also covers an
// empty list or an unset first entry, and SkillCall relies on this when it reads `cells[0]` after
// testing only the row.
engine::Transform* IllustrationPanelLogic::HideRelated() {
  IllustrationPanelRef* view = viewRef.Get();
  if (!view || view->illustrationInfo.itemList.empty() || !view->illustrationInfo.itemList[0]) return nullptr;
  engine::Transform* row = view->illustrationInfo.itemList[0]->transform()->parent();
  if (!row) return nullptr;
  for (int i = 0; i < row->childCount(); ++i) row->GetChild(i)->gameObject()->SetActive(false);
  return row;
}

void IllustrationPanelLogic::SkillCall(const data::Table::SkillResourcesDefine& skillData) {
  IllustrationPanelRef* view = viewRef.Get();
  if (!view) return;
  auto& info = view->illustrationInfo;
  if (engine::Image* icon = info.iconI.Get()) icon->SetSprite(ui::UIReadImage::ReadUISprite(this, skillData.icon));
  Live(info.nameT.Get(), skillData.name);
  // Must come before the returns below, or an entry without related cells would keep those of the
  // entry shown before it.
  engine::Transform* row = HideRelated();
  const bool met = data::IllustrationHandle::CheckIllustration(skillData.ID, 0);
  if (engine::GameObject* lock = info.suo.Get()) lock->SetActive(!met);
  if (!met) {
    Plain(info.infoT.Get(), "?");
    return;
  }
  Live(info.infoT.Get(), skillData.atlasTxt);
  // Only weapons whose last ID digit is 2 or more go on: 10023 passes, while 10020, 10021 and 9003
  // stop here with the row hidden.
  if (skillData.ID <= 10000 || skillData.ID % 10 <= 1 || !row) return;
  const auto& config = data::ConfigHandle::Config();
  // Integer division drops the last digit and 1 takes its place: 10023 / 10 is 1002, times 10 is
  // 10020, plus 1 is 10021.
  const auto* base = config->FindSkillResourcesByID(skillData.ID / 10 * 10 + 1);
  // Without its base row the weapon shows no related entries.
  if (!base) return;
  auto& cells = info.itemList;
  // The related cells get no callback, so tapping one does not change the entry on show.
  if (IllustrationItemRef* first = cells[0].Get(); first && first->logic) first->logic->SetData(*base, nullptr);
  if (const auto* link = config->FindSkillResourcesByID(base->link); link && cells.size() > 1) {
    if (IllustrationItemRef* second = cells[1].Get(); second && second->logic) second->logic->SetData(*link, nullptr);
  }
  // The row is shown after its cells are filled, and rebuilt after that because its set of active
  // children has changed.
  for (int i = 0; i < row->childCount(); ++i) row->GetChild(i)->gameObject()->SetActive(true);
  Rebuild(row);
}

void IllustrationPanelLogic::PropCall(const data::Table::LevelPropsDefine& propData) {
  IllustrationPanelRef* view = viewRef.Get();
  if (!view) return;
  auto& info = view->illustrationInfo;
  if (engine::Image* icon = info.iconI.Get()) icon->SetSprite(ui::UIReadImage::ReadUISprite(this, propData.atlasIcon));
  Live(info.nameT.Get(), propData.name);
  // Called for the hiding alone: a prop has no related entries, so the returned row is not needed.
  HideRelated();
  const bool met = data::IllustrationHandle::CheckIllustration(propData.id, 1);
  if (engine::GameObject* lock = info.suo.Get()) lock->SetActive(!met);
  if (met) {
    Live(info.infoT.Get(), propData.atlasTxt);
  } else {
    Plain(info.infoT.Get(), "?");
  }
}

void IllustrationPanelLogic::OnClose() {
  if (IllustrationPanelRef* view = viewRef.Get()) view->Dispose();
}

}  // namespace lobby

namespace engine {

using Info = lobby::IllustrationPanelRef::IllustrationInfo;

// These keys must stay the same as the ones Load looks up, or a saved reference is not found
// again.
nlohmann::json FieldCodec<Info>::Save(const Info& v, TemplateWriter& w) {
  return {{"iconI", FieldCodec<Ref<Image>>::Save(v.iconI, w)},
          {"nameT", FieldCodec<Ref<Text>>::Save(v.nameT, w)},
          {"infoT", FieldCodec<Ref<Text>>::Save(v.infoT, w)},
          {"suo", FieldCodec<Ref<GameObject>>::Save(v.suo, w)},
          {"itemList", FieldCodec<std::vector<Ref<lobby::IllustrationItemRef>>>::Save(v.itemList, w)}};
}

// Every key is optional: a missing one leaves its member unchanged, and a value that is not an
// object changes nothing.
void FieldCodec<Info>::Load(Info& v, const nlohmann::json& j, TemplateReader& r) {
  if (!j.is_object()) return;
  if (auto it = j.find("iconI"); it != j.end()) FieldCodec<Ref<Image>>::Load(v.iconI, *it, r);
  if (auto it = j.find("nameT"); it != j.end()) FieldCodec<Ref<Text>>::Load(v.nameT, *it, r);
  if (auto it = j.find("infoT"); it != j.end()) FieldCodec<Ref<Text>>::Load(v.infoT, *it, r);
  if (auto it = j.find("suo"); it != j.end()) FieldCodec<Ref<GameObject>>::Load(v.suo, *it, r);
  if (auto it = j.find("itemList"); it != j.end()) {
    FieldCodec<std::vector<Ref<lobby::IllustrationItemRef>>>::Load(v.itemList, *it, r);
  }
}

}  // namespace engine
