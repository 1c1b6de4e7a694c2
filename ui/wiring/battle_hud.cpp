// The battle's HUD, its skill slots, the hero's HP bar and the damage numbers.
#include <cmath>
#include <exception>

#include "battle/level/battle_screens.h"
#include "battle/level/battle_tools.h"
#include "battle/level/level_manager.h"
#include "engine/core/log.h"
#include "engine/templates/template.h"
#include "framework/assets/assets_manager.h"
#include "framework/pool/object_management.h"
#include "framework/pool/object_pool.h"
#include "framework/ui/ui_manager.h"
#include "ui/battle/blood_bar.h"
#include "ui/battle/blood_font.h"
#include "ui/battle/fight_panel.h"
#include "ui/battle/hud_items.h"

namespace ui {
namespace {

// CheckPool and Pop must be given the same name, hence one constant.
constexpr const char* kBloodFontPool = "UIBloodFont";

// The panel held by the running level comes first; the UI manager's active one is the fallback
// when there is no level or its panel is not a FightPanelRef. Null means there is no HUD to write
// to, and callers have to allow for that.
FightPanelLogic* Hud() {
  battle::LevelManager* level = battle::LevelManager::instance;
  auto* view = level ? dynamic_cast<FightPanelRef*>(level->fightPanel.Get()) : nullptr;
  if (!view) view = framework::UIManager::GetActiveUI<FightPanelRef>(framework::UIType::战斗界面);
  return view ? view->logic.Get() : nullptr;
}

// Runs f on the HUD if there is one and otherwise drops the call, so the battle can report values
// without checking whether its panel is open. The value is not kept for a HUD opened later.
template <class F>
void WithHud(F&& f) {
  if (FightPanelLogic* hud = Hud()) f(*hud);
}

// The flag must select the same pair here and in SlotTemplate, or copies would be placed in the
// other kind's panel.
engine::Transform* SlotPanel(FightPanelRef* view, bool weapons) {
  return (weapons ? view->activeSkillPanel : view->generalSkillPanel).Get();
}

SkillItemRef* SlotTemplate(FightPanelRef* view, bool weapons) {
  return (weapons ? view->activeSkillItem : view->generalSkillItem).Get();
}

// Numbers of type 0 can be switched off through GMPanel; the other types are shown regardless of
// that switch.
void ShowBloodFont(float number, engine::Vector3 point, int32_t type) {
  if (type == 0 && !GMPanel::isShowText) return;
  engine::Transform* canvas = framework::UIManager::GetDynamicCanvas();
  // The pool is checked before anything is popped from it, and a number that cannot be shown is
  // simply skipped.
  if (!canvas || !battle::CheckPool(kBloodFontPool)) return;
  engine::GameObject* g = framework::ObjectPool::Pop(kBloodFontPool, canvas);
  auto* font = g ? g->GetComponent<BloodFontRef>() : nullptr;
  if (!font || !font->logic) return;
  // The fraction is cut towards zero, so 12.9 shows as 12 and -3.7 as -3.
  font->logic->SetData(static_cast<int32_t>(std::trunc(number)), point, static_cast<BloodFontColorType>(type));
}

// Returns null when the canvas, the hero or the asset is missing.
UIBloodBarRef* OpenBloodBar(framework::WorkBehaviour* owner, engine::Transform* hero) {
  engine::Transform* canvas = framework::UIManager::GetDynamicCanvas();
  if (!canvas || !hero) return nullptr;
  const engine::Template* original = nullptr;
  // A failed load is caught and logged here, so the battle goes on without a bar instead of being
  // ended by the exception.
  try {
    original = framework::AssetsManager::GetAsset<engine::Template>(owner, "BloodBar");
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("no HP bar: ") + e.what());
  }
  if (!original) return nullptr;
  auto* bar = framework::ObjectManagement::Instantiate<UIBloodBarRef>(original, canvas);
  if (bar) bar->Init(hero->gameObject());
  return bar;
}

// Initialising this constant is what fills in the BattleScreens hooks, at program start. The
// battle code calls through them and needs no knowledge of the UI types behind them.
const bool kInstalled = [] {
  using battle::BattleScreens;
  BattleScreens::OpenFightPanel = []() -> framework::UIBehaviour* {
    return framework::UIManager::Open<FightPanelRef>(framework::UIType::战斗界面);
  };
  BattleScreens::SetFightPanelData = [](int32_t level, int32_t num, float exp, float maxExp) {
    WithHud([&](FightPanelLogic& hud) { hud.SetData(level, num, exp, maxExp); });
  };
  BattleScreens::SetWeater = [](bool show) { WithHud([&](FightPanelLogic& hud) { hud.SetWeater(show); }); };
  BattleScreens::SetTime = [](float time, bool isZ) { WithHud([&](FightPanelLogic& hud) { hud.SetTime(time, isZ); }); };
  BattleScreens::SetGold = [](int32_t gold) { WithHud([&](FightPanelLogic& hud) { hud.SetGold(gold); }); };
  BattleScreens::SetNum = [](int32_t kills) { WithHud([&](FightPanelLogic& hud) { hud.SetNum(kills); }); };
  BattleScreens::SetExp = [](int32_t exp, int32_t maxExp) {
    WithHud([&](FightPanelLogic& hud) { hud.SetExp(static_cast<float>(exp), static_cast<float>(maxExp)); });
  };
  BattleScreens::SetLevel = [](int32_t level) { WithHud([&](FightPanelLogic& hud) { hud.SetLevel(level); }); };

  BattleScreens::ClearSkillSlots = [](bool weapons) {
    FightPanelLogic* hud = Hud();
    FightPanelRef* view = hud ? hud->viewRef.Get() : nullptr;
    engine::Transform* panel = view ? SlotPanel(view, weapons) : nullptr;
    if (!panel) return;
    SkillItemRef* original = SlotTemplate(view, weapons);
    // Runs backwards because DestroyImmediate takes the child out at once and shifts those after
    // it. With four children and the template at index 0, it visits 3, 2 and 1 and then skips 0.
    for (int i = panel->childCount() - 1; i >= 0; --i) {
      engine::GameObject* child = panel->GetChild(i)->gameObject();
      // The template may sit among its own copies and has to survive, since MakeSkillSlot clones
      // it for each new slot.
      if (original && child == original->gameObject()) continue;
      // Children that are not skill slots stay in the panel.
      if (child->GetComponent<SkillItemRef>()) engine::Object::DestroyImmediate(child);
    }
  };
  BattleScreens::MakeSkillSlot = [](bool weapons) -> framework::UIBehaviour* {
    FightPanelLogic* hud = Hud();
    FightPanelRef* view = hud ? hud->viewRef.Get() : nullptr;
    SkillItemRef* original = view ? SlotTemplate(view, weapons) : nullptr;
    engine::Transform* panel = view ? SlotPanel(view, weapons) : nullptr;
    if (!original || !panel) return nullptr;
    // The copy goes into the panel that ClearSkillSlots empties, so the next clearing removes it.
    engine::GameObject* copy = engine::Instantiate(original->gameObject(), panel);
    auto* slot = copy ? copy->GetComponent<SkillItemRef>() : nullptr;
    // The copy is switched on explicitly, so an inactive template still yields a visible slot.
    if (slot) copy->SetActive(true);
    return slot;
  };
  BattleScreens::ShowSkillSlot = [](framework::UIBehaviour* slot, const data::Table::SkillResourcesDefine* skill,
                                    int32_t level) {
    // The battle holds slots as plain UIBehaviour pointers. The cast turns both a null slot and a
    // behaviour of another type into null, and the call then does nothing.
    auto* item = dynamic_cast<SkillItemRef*>(slot);
    FightPanelLogic* hud = Hud();
    FightPanelRef* view = hud ? hud->viewRef.Get() : nullptr;
    if (!item || !view) return;
    item->Show(skill, level, view->hong.Get(), view->bai.Get(), hud);
  };

  BattleScreens::ShowBloodFont = ShowBloodFont;
  BattleScreens::OpenBloodBar = [](framework::WorkBehaviour* owner, engine::Transform* hero) -> framework::UIBehaviour* {
    return OpenBloodBar(owner, hero);
  };
  BattleScreens::UpdateBloodBar = [](framework::UIBehaviour* bar, float fraction) {
    // A null bar, as OpenBloodBar returns on failure, passes through the cast as null and is
    // ignored.
    if (auto* b = dynamic_cast<UIBloodBarRef*>(bar)) b->UpdateUI(fraction);
  };
  return true;
}();

}  // namespace
}  // namespace ui
