/*
 * Shows one talent in a box and sells its next level. SetData reads the current level, looks up
 * the table row for that level and the row after it, and leaves the level marks to ShowPips and
 * the costs to ShowPrice. A click on the buy button leads to Learn, which takes the cost, raises
 * the level, calls the open talent page's update methods and then runs SetData again. The level is
 * read anew from TalentHandle each time, so that second run is what moves the box on to the new
 * level.
 */
#include "lobby/talent/talent_panel_info.h"

#include <algorithm>

#include "data/rules/backpack_handle.h"
#include "data/rules/talent_handle.h"
#include "data/tables/config_handle.h"
#include "engine/templates/serialized_field.h"
#include "framework/ui/ui_manager.h"
#include "lobby/talent/talent_panel.h"
#include "platform/sdk/sdk_fuc.h"
#include "ui/base/ui_pair.h"
#include "ui/common/localized_text_manager.h"
#include "ui/common/tool_controler.h"
#include "ui/common/ui_read_image.h"

namespace lobby {

VESK_REGISTER_TYPE_WITH(TalentPanelInfoRef, framework::UIBehaviour, [](auto& b) {
  engine::SerializeField(b, "obj", &TalentPanelInfoRef::obj);
  engine::SerializeField(b, "iconI", &TalentPanelInfoRef::iconI);
  engine::SerializeField(b, "nameT", &TalentPanelInfoRef::nameT);
  engine::SerializeField(b, "infoT", &TalentPanelInfoRef::infoT);
  engine::SerializeField(b, "buyButton", &TalentPanelInfoRef::buyButton);
  engine::SerializeField(b, "levelList", &TalentPanelInfoRef::levelList);
  engine::SerializeField(b, "price1NumT", &TalentPanelInfoRef::price1NumT);
  engine::SerializeField(b, "price1Icon", &TalentPanelInfoRef::price1Icon);
  engine::SerializeField(b, "price2NumT", &TalentPanelInfoRef::price2NumT);
  engine::SerializeField(b, "price2Icon", &TalentPanelInfoRef::price2Icon);
  engine::SerializeField(b, "jiantou", &TalentPanelInfoRef::jiantou);
});
VESK_REGISTER_TYPE(TalentPanelInfoLogic, framework::WorkBehaviour);

void TalentPanelInfoRef::OnCreate() {
  UIBehaviour::OnCreate();
  ui::BindLogic(this, logic);
}

namespace {

constexpr int kPlayerLanguage = 42;

// Accepts null, so callers can pass a view field straight from Get().
void Show(engine::Component* c, bool shown) {
  if (c) c->gameObject()->SetActive(shown);
}

}  // namespace

// Level rows are keyed by talent id * 100 + level, so levels must stay below 100 or they would run
// into the next talent's rows. Talent 12 at level 3 shows row 1203 and offers row 1204. At level 0
// both lookups give 1201: once for the effects, once for the price.
void TalentPanelInfoLogic::SetData(const data::Table::TalentDefine& talent) {
  data = talent;
  TalentPanelInfoRef* view = viewRef.Get();
  const auto& config = data::ConfigHandle::Config();
  // The talent is already stored here, but without a view or tables the box keeps what it
  // displayed before.
  if (!view || !config) return;
  const int32_t level = data::TalentHandle::GetTalentLevel(talent.id);
  const int32_t maxLevel = data::TalentHandle::GetTalentMaxLevel(talent.id);
  // An unlearned talent shows what its first level gives.
  const auto* shown = config->FindTalentInfoByid(talent.id * 100 + std::max(level, 1));
  if (engine::Image* icon = view->iconI.Get()) icon->SetSprite(ui::UIReadImage::ReadUISprite(this, talent.icon));
  if (engine::Text* name = view->nameT.Get()) {
    name->SetText(ui::LocalizedTextManager::Translation(talent.txt, kPlayerLanguage));
  }
  if (engine::Text* info = view->infoT.Get()) {
    info->SetText(shown ? ui::ToolControler::FormatCiTiaoText(shown->attributes) : std::string());
    info->SetColor(level <= 0 ? engine::Color{0.5f, 0.5f, 0.5f, 1} : engine::Color{1, 1, 1, 1});
  }
  ShowPips(level, maxLevel);

  const auto* next = config->FindTalentInfoByid(talent.id * 100 + level + 1);
  ui::UIButton* buy = view->buyButton.Get();
  // No row for the following level means there is nothing left to buy, so the button and both
  // prices go.
  if (!next) {
    Show(buy, false);
    Show(view->price1NumT.Get(), false);
    Show(view->price2NumT.Get(), false);
    return;
  }
  if (buy) {
    buy->gameObject()->SetActive(true);
    const bool open = data::TalentHandle::CheckTalent(talent.id);
    buy->SetInteractable(open);
    if (open) {
      // The click comes later, so the handler checks that this component still exists and holds
      // its own copies of the talent and the row.
      engine::Ref<TalentPanelInfoLogic> self(this);
      const data::Table::TalentInfoDefine row = *next;
      buy->AddOnClickListener([self, talent, row] { if (self) self->Learn(talent, row); }, true);
    }
  }
  ShowPrice(view->price1NumT.Get(), view->price1Icon.Get(), next->consume, 0);
  ShowPrice(view->price2NumT.Get(), view->price2Icon.Get(), next->consume, 1);
}

// Learned levels light up from the front of the list and the remaining ones from the back, since
// the two kinds of pip sit at opposite ends. With ten pips, level 2 of 5 lights 0 and 1, then 9, 8
// and 7.
void TalentPanelInfoLogic::ShowPips(int32_t level, int32_t maxLevel) {
  TalentPanelInfoRef* view = viewRef.Get();
  if (!view) return;
  auto& pips = view->levelList;
  const int32_t count = static_cast<int32_t>(pips.size());
  // Everything is switched off first, because the box is reused and the previous talent may have
  // lit other pips.
  for (auto& pip : pips) {
    if (engine::GameObject* p = pip.Get()) p->SetActive(false);
  }
  // A list shorter than the highest level shows what it holds.
  for (int32_t i = 0; i < std::min(level, count); ++i) {
    if (engine::GameObject* p = pips[i].Get()) p->SetActive(true);
  }
  for (int32_t i = 0; i < std::min(maxLevel - level, count); ++i) {
    if (engine::GameObject* p = pips[count - 1 - i].Get()) p->SetActive(true);
  }
}

// Fills price slot number at, counted from 0, and hides it when the level costs fewer items than
// that. The amount turns red when the player owns less than the cost; owning exactly the cost is
// enough.
void TalentPanelInfoLogic::ShowPrice(engine::Text* numT, engine::Image* icon,
                                     const std::vector<data::Table::Item>& consume, size_t at) {
  if (!numT) return;
  if (at >= consume.size()) {
    numT->gameObject()->SetActive(false);
    return;
  }
  const data::Table::Item& cost = consume[at];
  numT->gameObject()->SetActive(true);
  std::string amount = ui::ToolControler::CurrencyConversion(cost.num);
  if (data::BackpackHandle::GetItemCountByType(cost.type, cost.id) < cost.num) {
    amount = "<color=red>" + amount + "</color>";
  }
  numT->SetText(amount);
  const auto& config = data::ConfigHandle::Config();
  const auto* prop = config ? config->GetPropByid(cost.id) : nullptr;
  if (icon) icon->SetSprite(ui::UIReadImage::ReadUISprite(this, prop ? prop->icon : std::string()));
}

// All costs are checked before anything is removed, so a shortage of the second item cannot leave
// the first one already spent. The first item that falls short is the one named in the tip.
void TalentPanelInfoLogic::Learn(const data::Table::TalentDefine& talent, const data::Table::TalentInfoDefine& next) {
  for (const data::Table::Item& cost : next.consume) {
    if (data::BackpackHandle::GetItemCountByType(cost.type, cost.id) < cost.num) {
      ui::ToolControler::CreatInsufficientTips(cost.id);
      return;
    }
  }
  for (const data::Table::Item& cost : next.consume) {
    data::BackpackHandle::RemoveItemByType(cost.type, cost.id, cost.num, 0);
  }
  data::TalentHandle::AddTalent(talent.id);
  if (platform::SdkBase* sdk = platform::SdkFuc::Instance) sdk->LogEvent("EnhanceTalent", "1", "1");
  // The page is looked up at this moment and may be absent; the level has been raised by then
  // either way.
  if (auto* page = framework::UIManager::GetActiveUI<TalentPanelRef>(framework::UIType::天赋界面)) {
    if (TalentPanelLogic* logic = page->logic.Get()) {
      logic->UpTalent();
      logic->UpRedPoint();
    }
  }
  SetData(talent);
}

}  // namespace lobby
