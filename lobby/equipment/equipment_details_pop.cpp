/*
 * Shows one gear piece and carries out its actions: equip, level up, decompose, lock and re-roll.
 * SetData looks up the piece's level row and kind row, then runs the Up methods, which read both
 * rows without testing them. The equip, level-up and decompose buttons run callbacks handed to
 * SetData; the static functions that take the popup are the standard ones. Lock and re-roll work
 * directly on the piece held here. After equipping or levelling up, Refill runs SetData again with
 * the kept callbacks, so the view follows the stored piece. Decompose and re-roll ask through a
 * prompt first.
 */
#include "lobby/equipment/equipment_details_pop.h"

#include <string>

#include "data/rules/backpack_handle.h"
#include "data/rules/pass_handle.h"
#include "data/rules/role_handle.h"
#include "data/tables/config_handle.h"
#include "engine/core/log.h"
#include "engine/text/format.h"
#include "engine/tween/tween_shortcuts.h"
#include "engine/ui/rect_transform.h"
#include "framework/ui/ui_manager.h"
#include "lobby/backpack/back_pack_panel.h"
#include "lobby/equipment/equipment_refund.h"
#include "lobby/equipment/equipment_training_details_pop.h"
#include "lobby/lobby_bar/open_page.h"
#include "lobby/role/role_info_panel.h"
#include "platform/sdk/sdk_fuc.h"
#include "ui/base/ui_pair.h"
#include "ui/common/localized_text_manager.h"
#include "ui/common/prompt_pop.h"
#include "ui/common/tool_controler.h"
#include "ui/common/ui_read_image.h"

namespace lobby {

namespace {

using data::Table::Item;
using data::Table::ItemType;
using framework::UIManager;
using framework::UIType;

void SetShown(engine::GameObject* go, bool shown) {
  if (go) go->SetActive(shown);
}
template <class T>
void SetShown(const engine::Ref<T>& c, bool shown) {
  if (T* t = c.Get()) t->gameObject()->SetActive(shown);
}
// Being no template, this overload wins over the one above for a reference to a GameObject, so the
// object is switched directly and not through gameObject().
void SetShown(const engine::Ref<engine::GameObject>& go, bool shown) { SetShown(go.Get(), shown); }

// The parent of a label: its whole line.
void SetLineShown(const engine::Ref<engine::Text>& label, bool shown) {
  engine::Text* t = label.Get();
  if (!t) return;
  engine::Transform* parent = t->transform()->parent();
  SetShown(parent ? parent->gameObject() : t->gameObject(), shown);
}

BackPackPanelLogic* Backpack() {
  // Null unless the backpack page is active; callers then skip its refresh.
  auto* page = UIManager::GetActiveUI<BackPackPanelRef>(UIType::背包界面);
  return page ? page->logic.Get() : nullptr;
}

EquipmentDetailsPopLogic* LogicOf(EquipmentDetailsPopRef* pop) { return pop ? pop->logic.Get() : nullptr; }

void ClosePrompt(ui::PromptPopRef* pop) {
  if (pop && pop->logic) pop->logic->CloseOnClick();
}

// The first item of a price the backpack holds too few of; none when all are held.
std::optional<Item> FirstShort(const std::vector<Item>& price) {
  // Holding exactly the price is enough: 50 held against 50 asked passes, 49 returns that item,
  // whose id the callers use for the shortage tip.
  for (const Item& item : price) {
    if (data::BackpackHandle::GetItemCountByType(item.type, item.id) < item.num) return item;
  }
  return std::nullopt;
}

}  // namespace

VESK_REGISTER_TYPE_WITH(EquipmentDetailsPopRef, ui::UIBaseRef, [](auto& b) {
  using R = EquipmentDetailsPopRef;
  engine::SerializeField(b, "bgI", &R::bgI);
  engine::SerializeField(b, "icon", &R::icon);
  engine::SerializeField(b, "outlineI", &R::outlineI);
  engine::SerializeField(b, "nameT", &R::nameT);
  engine::SerializeField(b, "hpT", &R::hpT);
  engine::SerializeField(b, "hpUpTex", &R::hpUpTex);
  engine::SerializeField(b, "atkT", &R::atkT);
  engine::SerializeField(b, "atkUpTex", &R::atkUpTex);
  engine::SerializeField(b, "entryItems", &R::entryItems);
  engine::SerializeField(b, "levelUpPanel", &R::levelUpPanel);
  engine::SerializeField(b, "itemItems", &R::itemItems);
  engine::SerializeField(b, "max", &R::max);
  engine::SerializeField(b, "buttonPanel", &R::buttonPanel);
  engine::SerializeField(b, "equipButton", &R::equipButton);
  engine::SerializeField(b, "decomposeButton", &R::decomposeButton);
  engine::SerializeField(b, "levelUpButton", &R::levelUpButton);
  engine::SerializeField(b, "noviceButton", &R::noviceButton);
  engine::SerializeField(b, "suoI", &R::suoI);
  engine::SerializeField(b, "suoI2", &R::suoI2);
  engine::SerializeField(b, "suoSprites", &R::suoSprites);
  engine::SerializeField(b, "suoButton", &R::suoButton);
  engine::SerializeField(b, "TrainingPanel", &R::TrainingPanel);
  engine::SerializeField(b, "trainingNumT", &R::trainingNumT);
  engine::SerializeField(b, "trainingButton", &R::trainingButton);
});
VESK_REGISTER_TYPE(EquipmentDetailsPopLogic, ui::UIBaseLogic);
UI_LOGIC_START(EquipmentDetailsPopLogic);

void EquipmentDetailsPopRef::OnCreate() {
  UIBaseRef::OnCreate();
  ui::BindLogic(this, logic);
}

void EquipmentDetailsPopLogic::Start() {
  UIBaseLogic::Start();
  EquipmentDetailsPopRef* view = viewRef.Get();
  if (!view) return;
  engine::Ref<EquipmentDetailsPopLogic> self(this);
  // The parameter's type picks the member without arguments from the names that also have a static
  // overload taking the popup. A button the view lacks is skipped.
  auto wire = [&self](const engine::Ref<ui::UIButton>& button, void (EquipmentDetailsPopLogic::*action)()) {
    if (ui::UIButton* b = button.Get()) {
      b->AddOnClickListener([self, action] { if (EquipmentDetailsPopLogic* l = self.Get()) (l->*action)(); }, true);
    }
  };
  wire(view->equipButton, &EquipmentDetailsPopLogic::EquipClick);
  wire(view->levelUpButton, &EquipmentDetailsPopLogic::LevelUpClick);
  wire(view->decomposeButton, &EquipmentDetailsPopLogic::DecomposeClick);
  wire(view->noviceButton, &EquipmentDetailsPopLogic::NoviceClick);
  wire(view->suoButton, &EquipmentDetailsPopLogic::SuoClick);
  wire(view->trainingButton, &EquipmentDetailsPopLogic::TrainingClick);
}

void EquipmentDetailsPopLogic::SetData(const data::ItemInfo& piece, Action equipAction, Action levelUpAction,
                                       Action decomposeAction, bool isLevelUp) {
  // Refill passes this very member as the piece, so the assignment may be to itself. The callbacks
  // come by value for the same reason: they are copies before the members are overwritten.
  equip = piece;
  // A piece with a uuid is read again from the backpack, which replaces a caller's outdated copy.
  // With uuid 0, or when the uuid isn't found, the piece is shown as given.
  if (piece.uuid != 0) {
    if (std::optional<data::ItemInfo> stored = data::BackpackHandle::GetEquipByUUID(piece.uuid)) equip = *stored;
  }
  equipClick = std::move(equipAction);
  levelUpClick = std::move(levelUpAction);
  decomposeClick = std::move(decomposeAction);
  const auto& config = data::ConfigHandle::Config();
  equipData = config ? config->FindEquipmentLevelByid(equip.id) : nullptr;
  equipRes = equipData ? config->FindEquipmentByid(equipData->kind) : nullptr;
  // The kind row is found through the level row, so testing this one pointer covers both. On
  // failure the callbacks and the null pointer are already set, and the action handlers that need
  // the row test it themselves.
  if (!equipRes) {
    engine::Debug::LogError("equipment details: no equipment rows for " + std::to_string(equip.id));
    return;
  }
  UpAttributes();
  UpEntry(isLevelUp);
  UpConsume();
  UpButtons();
  UpNovice();
  UpLock(false);
}

void EquipmentDetailsPopLogic::UpAttributes() {
  EquipmentDetailsPopRef* view = viewRef.Get();
  if (!view) return;
  const data::Table::Quality quality = equipRes->quality;
  if (engine::Image* i = view->bgI.Get()) i->SetSprite(ui::UIReadImage::ReadQualitIco(this, quality));
  if (engine::Image* i = view->icon.Get()) i->SetSprite(ui::UIReadImage::ReadUISprite(this, equipRes->icon));
  if (engine::Image* i = view->outlineI.Get()) {
    i->SetSprite(ui::UIReadImage::ReadUISprite(this, equipRes->icon + "_outline"));
    i->SetColor(ui::LocalizedTextManager::GetQualityColor(quality));
  }
  if (engine::Text* t = view->nameT.Get()) {
    // The last two digits of the id are the level, so 1205 reads "Lv.5".
    t->SetText(engine::Format("{0} Lv.{1}", ui::LocalizedTextManager::Translation(equipRes->txt, 42), equip.id % 100));
    ui::LocalizedTextManager::ChangeQualityColor(t, this, quality);
  }
  // Each fill clears the level-up marks; a level-up must therefore show them after its refill.
  SetShown(view->hpUpTex, false);
  SetShown(view->atkUpTex, false);
  // A stat of 0 hides the whole line and leaves the label's old text in place unseen.
  SetLineShown(view->hpT, equipData->hp > 0);
  if (engine::Text* t = view->hpT.Get(); t && equipData->hp > 0) t->SetText(std::to_string(equipData->hp));
  SetLineShown(view->atkT, equipData->atk > 0);
  if (engine::Text* t = view->atkT.Get(); t && equipData->atk > 0) t->SetText(std::to_string(equipData->atk));
}

void EquipmentDetailsPopLogic::UpEntry(bool isLevelUp) {
  EquipmentDetailsPopRef* view = viewRef.Get();
  if (!view) return;
  for (size_t i = 0; i < view->entryItems.size(); ++i) {
    EntryItem* row = view->entryItems[i].Get();
    if (!row) continue;
    // Rows beyond the piece's affixes are hidden: with five rows and three affixes, the last two
    // go dark. The level-up flag makes an affix unlocked at exactly the new level play its own
    // state.
    const bool shown = i < equip.entries.size();
    row->gameObject()->SetActive(shown);
    if (shown) row->SetData(equip.entries[i], equip.id % 100, isLevelUp);
  }
}

void EquipmentDetailsPopLogic::UpConsume() {
  EquipmentDetailsPopRef* view = viewRef.Get();
  if (!view) return;
  const std::vector<Item>& cost = equipData->consume;
  for (size_t i = 0; i < view->itemItems.size(); ++i) {
    ui::ItemItemRef* cell = view->itemItems[i].Get();
    if (!cell) continue;
    // With three cells and a cost of two items, the third cell is hidden. Each used cell gets the
    // amount held and the amount asked.
    const bool shown = i < cost.size();
    cell->gameObject()->SetActive(shown);
    if (shown && cell->logic) {
      const Item& item = cost[i];
      cell->logic->SetData(item.id, data::BackpackHandle::GetItemCountByType(item.type, item.id), item.num);
    }
  }
  // A level row without a cost counts as the highest level here.
  SetShown(view->max, cost.empty());
}

void EquipmentDetailsPopLogic::UpButtons() {
  EquipmentDetailsPopRef* view = viewRef.Get();
  if (!view) return;
  // True for a stored piece that isn't the one worn in its slot, and only if the caller gave an
  // equip callback. Decomposing needs this too, so a worn piece never offers it.
  const bool e = equip.uuid != 0 && equip.uuid != data::RoleHandle::GetRoleEquip(equipRes->type) && equipClick;
  const auto& config = data::ConfigHandle::Config();
  // The next level is the row with the following id: 1205 leads to 1206. Without that row the
  // level-up button is hidden.
  const bool l = levelUpClick && config && config->FindEquipmentLevelByid(equipData->id + 1);
  SetShown(view->equipButton, e);
  SetShown(view->levelUpButton, l);
  SetShown(view->decomposeButton, e && decomposeClick);
  SetShown(view->buttonPanel, l || e);
  // Either action is enough for the lock: a worn piece that can still level up shows the level-up
  // and lock buttons, but neither equip nor decompose. The re-roll panel also needs a quality
  // value of 4 or more.
  SetShown(view->suoButton, l || e);
  SetShown(view->TrainingPanel, (l || e) && static_cast<int32_t>(equipRes->quality) > 3);
  if (engine::Text* t = view->trainingNumT.Get()) t->SetText(std::to_string(equip.TrainingNum));
}

void EquipmentDetailsPopLogic::UpNovice() {
  EquipmentDetailsPopRef* view = viewRef.Get();
  if (!view) return;
  // Step 205 is answered with 301, pointing at the novice button, which is shown just for this.
  // NoviceClick then answers 301 with 302 at the level-up button.
  if (data::RoleHandle::GetRunNovice() == 205) {
    SetShown(view->noviceButton, true);
    ui::UIButton* b = view->noviceButton.Get();
    data::RoleHandle::Novice(301, b ? b->GetComponent<engine::RectTransform>() : nullptr);
  } else {
    SetShown(view->noviceButton, false);
  }
  // Step 204 is answered with 205 at the equip button. This test comes after the one for 205, so a
  // step asked for here isn't answered again within the same fill.
  if (!data::RoleHandle::CheckNovice(2) && data::RoleHandle::GetRunNovice() == 204) {
    ui::UIButton* b = view->equipButton.Get();
    data::RoleHandle::Novice(205, b ? b->GetComponent<engine::RectTransform>() : nullptr);
  }
}

void EquipmentDetailsPopLogic::UpLock(bool animate) {
  EquipmentDetailsPopRef* view = viewRef.Get();
  if (!view) return;
  // The sprites come in pairs, one for each image: 0 and 1 for a locked piece, 2 and 3 for an
  // unlocked one. An index past the list gives a null sprite.
  const size_t first = equip.suo ? 0 : 2;
  auto sprite = [&](size_t i) { return i < view->suoSprites.size() ? view->suoSprites[i].Get() : nullptr; };
  if (engine::Image* i = view->suoI.Get()) i->SetSprite(sprite(first));
  if (engine::Image* i = view->suoI2.Get()) i->SetSprite(sprite(first + 1));
  ui::UIButton* button = view->suoButton.Get();
  auto* rt = button ? button->GetComponent<engine::RectTransform>() : nullptr;
  if (!rt) return;
  const float y = equip.suo ? kLockedY : kUnlockedY;
  if (animate) {
    // The lock flag already holds the new state, so the button is first put at the height of the
    // opposite state and then slides to its own in 0.2 seconds.
    rt->SetAnchoredPosition({kLockX, equip.suo ? kUnlockedY : kLockedY});
    engine::DOAnchorPosY(rt, y, 0.2f).SetUpdate(true);
  } else {
    rt->SetAnchoredPosition({kLockX, y});
  }
}

void EquipmentDetailsPopLogic::Refill(bool isLevelUp) {
  SetData(equip, equipClick, levelUpClick, decomposeClick, isLevelUp);
}

void EquipmentDetailsPopLogic::EquipClick() {
  // The callback is copied before it runs, because the standard action refills the popup and so
  // overwrites the member while the call is still under way. The other two handlers do the same.
  if (Action action = equipClick) action(viewRef.Get());
}

void EquipmentDetailsPopLogic::LevelUpClick() {
  // While a novice step runs, this tap goes to the novice guide and the level-up callback is not
  // called here.
  if (data::RoleHandle::GetRunNovice() != 0) {
    data::RoleHandle::Novice(9999, nullptr);
    return;
  }
  if (Action action = levelUpClick) action(viewRef.Get());
}

void EquipmentDetailsPopLogic::DecomposeClick() {
  if (Action action = decomposeClick) action(viewRef.Get());
}

void EquipmentDetailsPopLogic::SuoClick() {
  if (!equipRes || equip.uuid == 0) return;
  // The stored result is taken over before UpLock runs, since both the sprites and the direction
  // of the slide are read from it.
  equip.suo = data::BackpackHandle::LockEquip(equipRes->type, equip);
  UpLock(true);
  if (BackPackPanelLogic* backpack = Backpack()) backpack->OnClick(equipRes->type, false);
}

void EquipmentDetailsPopLogic::NoviceClick() {
  EquipmentDetailsPopRef* view = viewRef.Get();
  if (!view) return;
  if (data::RoleHandle::GetRunNovice() == 301) {
    ui::UIButton* b = view->levelUpButton.Get();
    data::RoleHandle::Novice(302, b ? b->GetComponent<engine::RectTransform>() : nullptr);
  }
  SetShown(view->noviceButton, false);
}

void EquipmentDetailsPopLogic::EquipClick(EquipmentDetailsPopRef* pop) {
  EquipmentDetailsPopLogic* self = LogicOf(pop);
  if (!self || !self->equipRes) return;
  const ItemType type = self->equipRes->type;
  // The slot is changed before the refill, because UpButtons compares this uuid with the worn one;
  // afterwards the equip and decompose buttons disappear.
  data::RoleHandle::SetRoleEquip(type, self->equip.uuid);
  if (RoleInfoPanelLogic* details = RoleInfoPanelLogic::Open()) {
    details->UpAttributes();
    details->UpEquip();
    details->ChangeBackPack(0, type);
  }
  if (BackPackPanelLogic* backpack = Backpack()) backpack->OnClick(type, false);
  self->Refill(false);
}

void EquipmentDetailsPopLogic::LevelUpClick(EquipmentDetailsPopRef* pop) {
  EquipmentDetailsPopLogic* self = LogicOf(pop);
  if (!self || !self->equipRes || !self->equipData) return;
  const std::vector<Item> cost = self->equipData->consume;
  // The whole cost is tested before anything is removed, so a shortage in the second item doesn't
  // use up the first.
  if (std::optional<Item> shortItem = FirstShort(cost)) {
    ui::ToolControler::CreatInsufficientTips(shortItem->id);
    return;
  }
  const ItemType type = self->equipRes->type;
  // Copied by value, as the refill points equipData at the new level's row and the old stats are
  // still needed for the comparison below.
  const data::Table::EquipmentLevelDefine old = *self->equipData;
  for (const Item& item : cost) data::BackpackHandle::RemoveItemByType(item.type, item.id, item.num, 0);
  self->equip = data::BackpackHandle::LevelUpEquip(type, self->equip);
  data::PassHandle::SetTaskSchedule(data::Table::BattleTaskConditionType::装备升级, 1, 0, 0, 0);
  if (platform::SdkBase* sdk = platform::SdkFuc::Instance) sdk->LogEvent("UpgradeEquipment", "1", "1");
  if (RoleInfoPanelLogic* details = RoleInfoPanelLogic::Open()) {
    details->UpAttributes();
    details->UpEquip();
    details->UpPreset();
    details->ChangeBackPack(0, type);
  }
  self->Refill(true);
  // This has to follow the refill, which hides both marks. If health goes from 100 to 120 and
  // attack stays at 30, just the health mark appears.
  if (EquipmentDetailsPopRef* view = self->viewRef.Get(); view && self->equipData) {
    if (self->equipData->hp > old.hp) SetShown(view->hpUpTex, true);
    if (self->equipData->atk > old.atk) SetShown(view->atkUpTex, true);
  }
  if (BackPackPanelLogic* backpack = Backpack()) backpack->OnClick(type, false);
}

void EquipmentDetailsPopLogic::DecomposeClick(EquipmentDetailsPopRef* pop) {
  EquipmentDetailsPopLogic* self = LogicOf(pop);
  if (!self || !self->equipRes || !self->equipData) return;
  // Worked out once and captured by the confirm handler, so the amounts granted are the ones the
  // prompt showed.
  const std::vector<Item> refund = DecomposeRefund(self->equipData->id, kSingleDecomposeShare);
  auto* dialog = OpenPage<ui::PromptPopRef>(UIType::通用提示弹窗);
  if (!dialog) return;
  // The popup may be gone or show another piece by the time the player confirms, so the handler
  // tests this reference and works on its own copies of the type and piece.
  engine::Ref<EquipmentDetailsPopLogic> owner(self);
  const ItemType type = self->equipRes->type;
  const data::ItemInfo piece = self->equip;
  dialog->SetData(
      ui::LocalizedTextManager::Translation("分解提示", 42), refund,
      [owner, type, piece, refund](ui::PromptPopRef* prompt, const ui::PromptPopLogic::ItemList&) {
        // A piece no longer stored refunds nothing.
        if (data::BackpackHandle::RemoveItemByType(type, piece.id, 1, piece.uuid)) {
          GrantDecomposeRefund(refund);
        } else {
          engine::Debug::LogError("decompose: the piece " + std::to_string(piece.uuid) + " is not stored; nothing refunded");
        }
        if (BackPackPanelLogic* backpack = Backpack()) backpack->OnClick(type, false);
        ClosePrompt(prompt);
        // The piece this popup showed is gone, so the popup closes along with the prompt.
        if (EquipmentDetailsPopLogic* details = owner.Get()) details->CloseOnClick();
      },
      ClosePrompt);
}

using StandardAction = void (*)(EquipmentDetailsPopRef*);

EquipmentDetailsPopLogic::Action EquipmentDetailsPopLogic::EquipAction() {
  // The name stands for both the button handler and the static standard action; the cast picks the
  // static one. The same holds for the two functions below.
  return static_cast<StandardAction>(&EquipmentDetailsPopLogic::EquipClick);
}
EquipmentDetailsPopLogic::Action EquipmentDetailsPopLogic::LevelUpAction() {
  return static_cast<StandardAction>(&EquipmentDetailsPopLogic::LevelUpClick);
}
EquipmentDetailsPopLogic::Action EquipmentDetailsPopLogic::DecomposeAction() {
  return static_cast<StandardAction>(&EquipmentDetailsPopLogic::DecomposeClick);
}

const data::Table::TrainingDefine* EquipmentDetailsPopLogic::TrainingPrice(int32_t trainingNum) {
  const auto& config = data::ConfigHandle::Config();
  if (!config) return nullptr;
  // Row ids start from the first re-roll: a count of 0 uses row 1. Once the count runs past the
  // table the last row's price stays in force, so null means no config or an empty table.
  if (const auto* row = config->FindTrainingByid(trainingNum + 1)) return row;
  return config->Training.empty() ? nullptr : &config->Training.back();
}

void EquipmentDetailsPopLogic::TrainingClick() {
  if (!equipRes || equip.uuid == 0) return;
  const data::Table::TrainingDefine* row = TrainingPrice(equip.TrainingNum);
  if (!row) {
    engine::Debug::LogError("no Training rows: no re-roll price");
    return;
  }
  auto* dialog = OpenPage<ui::PromptPopRef>(UIType::通用提示弹窗);
  if (!dialog) return;
  engine::Ref<EquipmentDetailsPopLogic> self(this);
  // The price, type and uuid are fixed when the prompt opens, so the confirmation charges what was
  // shown, for the piece it was shown for.
  const std::vector<Item> price = row->price;
  const ItemType type = equipRes->type;
  const int64_t uuid = equip.uuid;
  dialog->SetData(
      ui::LocalizedTextManager::Translation("洗练提示", 42), price,
      [self, price, type, uuid](ui::PromptPopRef* prompt, const ui::PromptPopLogic::ItemList&) {
        if (std::optional<Item> shortItem = FirstShort(price)) {
          // A shortage leaves the prompt open, with nothing paid.
          ui::ToolControler::CreatInsufficientTips(shortItem->id);
          return;
        }
        // The count and the payment go into one save.
        if (!data::BackpackHandle::PayTraining(type, uuid, price)) {
          engine::Debug::LogError("re-roll: the piece " + std::to_string(uuid) + " could not be paid for");
          ClosePrompt(prompt);
          return;
        }
        if (EquipmentDetailsPopLogic* details = self.Get()) details->TrainingCall();
        ClosePrompt(prompt);
      },
      ClosePrompt);
}

void EquipmentDetailsPopLogic::TrainingCall() {
  if (!equipRes) return;
  // The paid count is already stored with the payment; show the stored piece.
  if (std::optional<data::ItemInfo> stored = data::BackpackHandle::GetEquipByUUID(equip.uuid)) equip = *stored;
  // The draw keeps the piece's identity, lock and count and replaces just the affixes. The held
  // piece isn't changed here; both go to the result popup for comparison.
  data::ItemInfo drawn;
  drawn.id = equip.id;
  drawn.num = equip.num;
  drawn.suo = equip.suo;
  drawn.TrainingNum = equip.TrainingNum;
  drawn.uuid = equip.uuid;
  // The kind's fixed affixes, then drawn ones up to its affix count, drawn before
  // fixed, each group by level.
  drawn.entries = data::BackpackHandle::NewEntries(*equipRes);
  if (auto* result = OpenPage<EquipmentTrainingDetailsPopRef>(UIType::装备洗练对比弹窗)) result->SetData(equip, drawn);
}

void EquipmentDetailsPopLogic::OnClose() {
  UIBaseLogic::OnClose();
  if (EquipmentDetailsPopRef* view = viewRef.Get()) view->Dispose();
}

}  // namespace lobby
