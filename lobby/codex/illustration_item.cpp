/*
 * Fills one codex cell with either a skill or a level prop and passes its button press on to a
 * callback. Each SetData overload stores its own row and callback and clears the pair of the other
 * kind, so a reused cell holds one kind at a time. Both then call Fill for the icon and the lock,
 * set the name, and bind the button to the click method of that kind.
 */
#include "lobby/codex/illustration_item.h"

#include "data/rules/talent_handle.h"
#include "engine/templates/serialized_field.h"
#include "ui/base/ui_pair.h"
#include "ui/common/localized_text_manager.h"
#include "ui/common/ui_read_image.h"

namespace lobby {

VESK_REGISTER_TYPE_WITH(IllustrationItemRef, framework::UIBehaviour, [](auto& b) {
  engine::SerializeField(b, "button", &IllustrationItemRef::button);
  engine::SerializeField(b, "bgI", &IllustrationItemRef::bgI);
  engine::SerializeField(b, "iconI", &IllustrationItemRef::iconI);
  engine::SerializeField(b, "nameT", &IllustrationItemRef::nameT);
  engine::SerializeField(b, "suo", &IllustrationItemRef::suo);
});
VESK_REGISTER_TYPE(IllustrationItemLogic, framework::WorkBehaviour);

void IllustrationItemRef::OnCreate() {
  UIBehaviour::OnCreate();
  ui::BindLogic(this, logic);
}

namespace {

constexpr int kPlayerLanguage = 42;

// Callers store the row and callback before this runs, so a cell without a view keeps its data and
// merely draws nothing. The lock shows the inverse of `met`.
void Fill(IllustrationItemLogic* self, const std::string& icon, bool met) {
  IllustrationItemRef* view = self->viewRef.Get();
  if (!view) return;
  if (engine::Image* i = view->iconI.Get()) i->SetSprite(ui::UIReadImage::ReadUISprite(self, icon));
  if (engine::GameObject* lock = view->suo.Get()) lock->SetActive(!met);
}

}  // namespace

void IllustrationItemLogic::SetData(const data::Table::SkillResourcesDefine& skill, SkillCall call) {
  skillData = skill;
  skillCall = std::move(call);
  propData.reset();
  propCall = nullptr;
  Fill(this, skill.icon, data::IllustrationHandle::CheckIllustration(skill.ID, 0));
  IllustrationItemRef* view = viewRef.Get();
  if (!view) return;
  if (engine::Text* name = view->nameT.Get()) {
    // The brackets mark the key inside the text, whereas Translation in the prop overload takes
    // the bare name.
    ui::LocalizedTextManager::TranslationLasting(name, "[" + skill.name + "]", ui::FormatList(), kPlayerLanguage);
  }
  if (ui::UIButton* b = view->button.Get()) {
    // The listener tests its Ref before the call and does nothing once that Ref is empty.
    engine::Ref<IllustrationItemLogic> self(this);
    b->AddOnClickListener([self] { if (self) self->SkillClick(); }, true);
  }
}

void IllustrationItemLogic::SetData(const data::Table::LevelPropsDefine& prop, PropCall call) {
  propData = prop;
  propCall = std::move(call);
  skillData.reset();
  skillCall = nullptr;
  Fill(this, prop.atlasIcon, data::IllustrationHandle::CheckIllustration(prop.id, 1));
  IllustrationItemRef* view = viewRef.Get();
  if (!view) return;
  if (engine::Text* name = view->nameT.Get()) {
    // Set once; a cell that showed a skill before no longer follows the language.
    ui::LocalizedTextManager::AllLocalTexts.erase(name);
    name->SetText(ui::LocalizedTextManager::Translation(prop.name, kPlayerLanguage));
  }
  if (ui::UIButton* b = view->button.Get()) {
    engine::Ref<IllustrationItemLogic> self(this);
    b->AddOnClickListener([self] { if (self) self->PropClick(); }, true);
  }
}

void IllustrationItemLogic::SkillClick() {
  // A null callback is a valid fill: the press is then ignored.
  if (skillCall && skillData) skillCall(*skillData);
}

void IllustrationItemLogic::PropClick() {
  if (propCall && propData) propCall(*propData);
}

}  // namespace lobby
