/*
 * Builds the chapter pages from the level table, starts levels and grants sweeps.
 * LevelSelectPopLogic::SetData groups the rows by chapter, hands each group to a ChapterItem and
 * slides to the chapter played last. A ChapterItem fills one row per difficulty and wires its
 * start button, while UpSweep picks the sweep action from the number already used. Both sweep
 * paths end in GrantSweep, which puts the rewards in the backpack before the popup shows them; the
 * popup's callback then rebuilds the page. Update turns a drag of the page strip into a page
 * change.
 */
#include "lobby/chapter/level_select_pop.h"

#include <algorithm>
#include <memory>
#include <string>

#include "data/rules/backpack_handle.h"
#include "data/rules/role_handle.h"
#include "data/rules/store_handle.h"
#include "data/startup/global.h"
#include "data/store/data_base.h"
#include "data/tables/config_handle.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/text_sprite_asset.h"
#include "engine/ui/rect_transform.h"
#include "engine/text/number_format.h"
#include "engine/tween/tween_shortcuts.h"
#include "lobby/common/swipe.h"
#include "lobby/lobby_bar/open_page.h"
#include "platform/sdk/sdk_fuc.h"
#include "ui/base/ui_pair.h"
#include "ui/common/localized_text_manager.h"
#include "ui/common/tool_controler.h"
#include "ui/common/ui_read_image.h"
#include "ui/reward/get_reward_pop.h"

namespace lobby {

// chapterId and levelDataList are not serialized; SetData fills them at run time.
VESK_REGISTER_TYPE_WITH(ChapterItem, framework::UIBehaviour, [](auto& b) {
  engine::SerializeField(b, "chapterIconI", &ChapterItem::chapterIconI);
  engine::SerializeField(b, "chapterT", &ChapterItem::chapterT);
  engine::SerializeField(b, "chapterNameT", &ChapterItem::chapterNameT);
  engine::SerializeField(b, "levelList", &ChapterItem::levelList);
  engine::SerializeField(b, "chapterIncomeT", &ChapterItem::chapterIncomeT);
  engine::SerializeField(b, "sweepItem", &ChapterItem::sweepItem);
});
VESK_REGISTER_TYPE_WITH(LevelSelectPopRef, ui::UIBaseRef, [](auto& b) {
  engine::SerializeField(b, "chapterButtonList", &LevelSelectPopRef::chapterButtonList);
  engine::SerializeField(b, "itemLayoutGroup", &LevelSelectPopRef::itemLayoutGroup);
  engine::SerializeField(b, "chapterItemList", &LevelSelectPopRef::chapterItemList);
});
VESK_REGISTER_TYPE(LevelSelectPopLogic, ui::UIBaseLogic);
UI_LOGIC_START(LevelSelectPopLogic);
UI_LOGIC_UPDATE(LevelSelectPopLogic);

namespace {

using data::Table::Item;
using data::Table::ItemType;
using ui::LocalizedTextManager;

constexpr int kPlayerLanguage = 42;
constexpr int32_t kGold = static_cast<int32_t>(data::Table::MaterialType::Gold);
constexpr int32_t kDiamond = static_cast<int32_t>(data::Table::MaterialType::Diamond);
constexpr int32_t kAdvertDiamonds = 10;
constexpr const char* kPassedColour = "<color=#FEFF58>";
constexpr const char* kLockedColour = "<color=#9F9F9F>";
constexpr const char* kGoldSprite = "<sprite name=\"金币\">";

std::string Tr(const std::string& key) { return LocalizedTextManager::Translation(key, kPlayerLanguage); }
// A key with a number: its own row when the texts have one ("难度2"), else the row
// of the pattern with the number filled in ("第{0}章名称").
std::string Tr(const std::string& pattern, int32_t n) {
  std::string key = pattern;
  if (auto at = key.find("{0}"); at != std::string::npos) key.replace(at, 3, std::to_string(n));
  const auto& config = data::ConfigHandle::Config();
  // Without a config the lookup is skipped and the pattern's own row is used.
  if (config && config->FindLanguagesByid(key)) return Tr(key);
  return LocalizedTextManager::Translation(pattern, std::to_string(n), kPlayerLanguage);
}
void Toast(const std::string& key) { ui::ToolControler::CreatTips(Tr(key)); }
std::string Number(float v) { return engine::FormatFloat(v, ""); }

// Answers null for a missing parent or an index past the last child, so calls can be nested and
// passed straight to TextOf, SetText or Show, which accept null too.
engine::GameObject* Child(engine::GameObject* g, int i) {
  engine::Transform* t = g ? g->transform() : nullptr;
  return t && i < t->childCount() ? t->GetChild(i)->gameObject() : nullptr;
}
engine::Text* TextOf(engine::GameObject* g) { return g ? g->GetComponent<engine::Text>() : nullptr; }
void SetText(engine::Text* t, const std::string& text) {
  if (t) t->SetText(text);
}
void Show(engine::GameObject* g, bool shown) {
  if (g) g->SetActive(shown);
}

// Carries no colour of its own; callers put the colour tag around it.
std::string Income(float reward) { return Tr("挂机收益") + ": " + kGoldSprite + " " + Number(reward) + "/5s"; }

void LogEvent(const std::string& id, const std::string& key, const std::string& value) {
  if (platform::SdkBase* sdk = platform::SdkFuc::Instance) sdk->LogEvent(id, key, value);
}

// Declared ahead because SecondSweep needs it when its page is gone. The body stands in the later
// unnamed namespace, which is the same one within this source.
std::vector<Item> GrantSweep(int32_t levelID);

// The inline gold sprite of the rich texts ("<sprite name="金币">"), the default sprite
// set while no other default names it.
struct GoldGlyph {
  explicit GoldGlyph(engine::Engine&) {}
  // Owns the sprite set. Register and SetDefault are given only a raw pointer, so the set has to
  // be kept here, in an engine module, and not in a local or in the page.
  std::unique_ptr<engine::TextSpriteAsset> set;
};

void EnsureGoldGlyph(framework::WorkBehaviour* owner) {
  engine::TextSpriteAsset* current = engine::TextSpriteAsset::Default();
  // Once the default set knows the glyph there is nothing to do, so opening the page again does
  // not build a second set.
  if (current && current->FindGlyph("金币")) return;
  GoldGlyph& glyph = engine::Engine::Get().Module<GoldGlyph>();
  engine::Sprite* gold = ui::UIReadImage::ReadUISprite(owner, "Icon_Gold");
  // Without the sprite the current default set stays as it was.
  if (!gold) return;
  glyph.set = std::make_unique<engine::TextSpriteAsset>();
  glyph.set->SetName("lobby");
  glyph.set->Add("金币", gold);
  engine::TextSpriteAsset::Register(glyph.set.get());
  engine::TextSpriteAsset::SetDefault(glyph.set.get());
}

void ForcedUpload() {
  if (data::Global::instance && data::Global::instance->dataBase) data::Global::instance->dataBase->UpCloud(true, false, nullptr);
}

}  // namespace

// For example gold 50, material A, diamonds 5, material B, a ring, gold 20 become diamonds 5, gold
// 70, B, A, the ring. Materials are inserted at the front of the rest and gear at the back, so
// gear comes last even when it was met first. A diamond or gold total of zero gets no entry.
std::vector<Item> RegroupRewards(const std::vector<Item>& rewards) {
  Item diamonds{ItemType::Material, kDiamond, 0}, gold{ItemType::Material, kGold, 0};
  std::vector<Item> rest;
  for (const Item& item : rewards) {
    if (item.type == ItemType::Material) {
      if (item.id == kDiamond) {
        diamonds.num += item.num;
      } else if (item.id == kGold) {
        gold.num += item.num;
      } else {
        rest.insert(rest.begin(), item);
      }
    } else if (data::BackpackHandle::IsEquipmentType(item.type)) {
      rest.push_back(item);
    }
  }
  std::vector<Item> out;
  if (diamonds.num > 0) out.push_back(diamonds);
  if (gold.num > 0) out.push_back(gold);
  out.insert(out.end(), rest.begin(), rest.end());
  return out;
}

void ChapterItem::SetData(int32_t chapter, const std::vector<data::Table::LevelDefine>& levels) {
  chapterId = chapter;
  // The reward popup's callback passes this very list back in; assigning a vector to itself leaves
  // it unchanged.
  levelDataList = levels;
  if (engine::Image* icon = chapterIconI.Get()) {
    // Icon names use at least two digits: chapter 3 reads "章节03", chapter 12 "章节12".
    std::string name = std::to_string(chapter);
    if (name.size() < 2) name = "0" + name;
    LevelSelectPopRef* page = gameObject()->GetComponentInParent<LevelSelectPopRef>();
    framework::WorkBehaviour* owner = page ? static_cast<framework::WorkBehaviour*>(page->logic.Get()) : nullptr;
    icon->SetSprite(ui::UIReadImage::ReadUISprite(owner, "章节" + name));
  }
  SetText(chapterT.Get(), Tr("第{0}章", chapter));
  SetText(chapterNameT.Get(), Tr("第{0}章名称", chapter));
  // All rows start hidden and only those that receive a level are shown again, so a chapter with
  // fewer difficulties leaves no stale row.
  for (auto& row : levelList) Show(row.Get(), false);

  float sum = 0;
  engine::Ref<ChapterItem> self(this);
  for (const data::Table::LevelDefine& level : levelDataList) {
    // Difficulties count from 1 and rows from 0. A difficulty without a row is skipped, and its
    // idle income is then missing from the sum as well.
    if (level.difficulty < 1 || level.difficulty > static_cast<int32_t>(levelList.size())) continue;
    engine::GameObject* row = levelList[static_cast<std::size_t>(level.difficulty - 1)].Get();
    if (!row) continue;
    std::string difficulty = Tr("难度{0}", level.difficulty);
    // The coefficient is a bonus on top of 1: 0.5 is shown as 1.5, and 0 shows no multiplier.
    // GrantSweep scales gold by the same coefficient + 1.
    if (level.rewardCoefficient != 0) difficulty += std::string(" ") + kGoldSprite + "x" + Number(level.rewardCoefficient + 1);
    SetText(TextOf(Child(row, 1)), difficulty);
    engine::Text* income = TextOf(Child(row, 2));
    engine::GameObject* start = Child(row, 3);
    // Despite its name, a true answer means the level is open: this branch shows the start button,
    // the other one the lock and the unlock condition.
    if (data::RoleHandle::CheckLevelLock(level.id)) {
      const bool passed = data::RoleHandle::CheckLevelPass(level.id);
      if (level.idleReward <= 0) {
        SetText(income, "");
      } else {
        SetText(income, std::string(passed ? kPassedColour : kLockedColour) + Income(level.idleReward) + "</color>");
      }
      // Only passed levels earn. With 2 and 3 passed and 4 merely open, the chapter shows 5, and
      // the open level's own income appears in grey.
      if (passed) sum += level.idleReward;
      Show(start, true);
      SetText(TextOf(Child(start, 0)), Tr("开始"));
      if (auto* b = start ? start->GetComponent<ui::UIButton>() : nullptr) {
        // The listener keeps a copy, because the loop's reference points into levelDataList, which
        // a later SetData replaces.
        const data::Table::LevelDefine chosen = level;
        b->AddOnClickListener([self, chosen] { if (self) self->StartLevel(chosen); }, true);
      }
      Show(Child(row, 4), false);
    } else {
      SetText(income, Tr("难度{0}解锁条件", level.difficulty));
      Show(start, false);
      Show(Child(row, 4), true);
    }
    // Runs for locked levels too, so that the sweep shows its unlock hint. A chapter without a
    // level of this difficulty leaves the sweep item untouched.
    if (level.difficulty == kSweepDifficulty) UpSweep(data::RoleHandle::CheckLevelPass(level.id), chapter, level.id);
    Show(row, true);
  }
  if (sum > 0) {
    SetText(chapterIncomeT.Get(), std::string(kPassedColour) + Income(sum) + "</color>");
  } else {
    SetText(chapterIncomeT.Get(), std::string(kLockedColour) + Tr("挂机收益解锁条件"));
  }
}

void ChapterItem::StartLevel(const data::Table::LevelDefine& level) {
  // The check comes before the event and the chapter record, so a refused start leaves no trace.
  if (data::RoleHandle::CheckBackPackFull(ItemType::None)) {
    Toast("背包已满");
    return;
  }
  LogEvent("Level", "Level_" + std::to_string(level.id), "进入关卡");
  // SetData reads this back to open the page on the same chapter next time.
  data::RoleHandle::SetLastChapter(level.chapter);
  if (data::Global::instance) data::Global::instance->StartGame(level.sence, level.id);
}

// Sets up the sweep for the count at this moment. The listener is chosen now and not on the click,
// so this has to run again after the count changes.
void ChapterItem::UpSweep(bool unLock, int32_t chapterID, int32_t levelID) {
  engine::GameObject* body = Child(sweepItem.Get(), 1);
  engine::GameObject* button = Child(body, 2);
  SetText(TextOf(Child(body, 1)), Tr(unLock ? "快速挂机" : "扫荡解锁条件"));
  Show(button, unLock);
  Show(Child(body, 3), !unLock);
  if (!unLock) return;
  const int32_t used = data::RoleHandle::GetSweepNum(chapterID);
  const bool adsOff = data::StoreHandle::GetCloseAd();
  // The first sweep has no mark. The second has one unless adverts are turned off, and from two
  // used sweeps on it is shown regardless.
  const bool advertMark = used >= 2 || (used == 1 && !adsOff);
  engine::GameObject* content = Child(button, 0);
  if (content) {
    if (engine::Transform* image = content->transform()->Find("Image")) image->gameObject()->SetActive(advertMark);
    // The label moves 30 to the right when the mark is shown and sits centred otherwise.
    content->transform()->SetLocalPosition({advertMark ? 30.0f : 0.0f, 7.5f, 0});
  }
  auto* b = button ? button->GetComponent<ui::UIButton>() : nullptr;
  if (!b) return;
  engine::Ref<ChapterItem> self(this);
  if (used == 0) {
    b->AddOnClickListener([self, chapterID, levelID] { if (self) self->FreeSweep(chapterID, levelID); }, true);
  } else if (used == 1) {
    b->AddOnClickListener([self, chapterID, levelID, adsOff] { if (self) self->SecondSweep(chapterID, levelID, !adsOff); },
                          true);
  } else {
    // With both sweeps used the button stays visible and only explains itself.
    b->AddOnClickListener([] { Toast("没有扫荡次数"); }, true);
  }
}

void ChapterItem::FreeSweep(int32_t chapterID, int32_t levelID) {
  LogEvent("Level", "Sweep", "扫荡:" + std::to_string(chapterID));
  if (chapterID == 1) LogEvent("Chapter1MoppingUp", "1", "1");
  // The award opens the popup before the count goes up. The page is rebuilt from the popup's
  // callback, which needs to run after this method has returned to see the new count.
  SweepAward(levelID);
  data::RoleHandle::AddSweepNum(chapterID);
}

// Reached when one sweep is used. Without an advert it grants at once; with one, the grant waits
// for the SDK's callback. The event is logged in both cases and before the outcome is known, with
// the count before this sweep, such as "扫荡:3-1".
void ChapterItem::SecondSweep(int32_t chapterID, int32_t levelID, bool byAdvert) {
  LogEvent("Advertise", "Advertise",
           "扫荡:" + std::to_string(chapterID) + "-" + std::to_string(data::RoleHandle::GetSweepNum(chapterID)));
  if (chapterID == 1) LogEvent("Chapter1MoppingUp", "1", "1");
  if (!byAdvert) {
    SweepAward(levelID);
    data::RoleHandle::AddSweepNum(chapterID);
    ForcedUpload();
    return;
  }
  platform::SdkBase* sdk = platform::SdkFuc::Instance;
  // Without an SDK no advert can play, so nothing is granted and no sweep is used up. The test
  // comes before the mask, which only the advert's callback lifts.
  if (!sdk) return;
  ui::ToolControler::UIMask(true, false);
  engine::Ref<ChapterItem> self(this);
  sdk->OpenAd(
      "扫荡",
      [self, chapterID, levelID](int code, const std::string&) {
        // Lifted before the result is looked at, so that a failed advert does not leave the screen
        // masked.
        ui::ToolControler::UIMask(false, false);
        // Code 1 is the one result that pays; any other keeps the sweep available.
        if (code != 1) {
          Toast("广告播放失败");
          return;
        }
        // The player watched: the sweep is granted even when the page went meanwhile.
        if (self) {
          self->SweepAward(levelID);
        } else {
          // Same rewards as SweepAward but without the popup, whose callback would have no page to
          // rebuild.
          GrantSweep(levelID);
        }
        data::RoleHandle::AddSweepNum(chapterID);
        ForcedUpload();
        // A bonus of the advert path alone; it is not part of the list the popup shows.
        data::BackpackHandle::AddItemByItem({ItemType::Material, kDiamond, kAdvertDiamonds});
      },
      nullptr);
}

namespace {

// Grants a sweep of the level and answers what it granted, in the order shown.
std::vector<Item> GrantSweep(int32_t levelID) {
  const auto& config = data::ConfigHandle::Config();
  const data::Table::LevelDefine* row = config ? config->FindLevelByid(levelID) : nullptr;
  // A row without reward tiers gives nothing (its lists have no entry to read).
  if (!row || row->rewardLevel.empty()) return {};
  // Takes the last tier but one: of five tiers index 3, of two index 0. A single tier is used
  // itself.
  const std::size_t t = row->rewardLevel.size() >= 2 ? row->rewardLevel.size() - 2 : 0;
  // The four lists are read at the same index, and one that is too short gives 0 instead of
  // reading past its end.
  auto at = [t](const std::vector<int32_t>& list) { return t < list.size() ? list[t] : 0; };
  std::vector<Item> rewards = ui::ToolControler::GetDrop(at(row->rewardLevel), at(row->rewardNum));
  std::vector<Item> materials = ui::ToolControler::GetDrop(at(row->rewardMaterial), at(row->rewardMaterialNum));
  for (Item& item : materials) {
    if (item.type == ItemType::Material && item.id == kGold) {
      // The cast drops the fraction: 101 gold at a coefficient of 0.5 is 151.5 and becomes 151.
      // Only gold from the material drop is scaled, which is why this runs before the two lists
      // are joined.
      item.num = static_cast<int64_t>((row->rewardCoefficient + 1) * static_cast<float>(item.num));
    }
  }
  rewards.insert(rewards.end(), materials.begin(), materials.end());
  // Regrouping comes before the grant, so kinds it drops are neither added nor shown, and the
  // backpack gets the same list the popup displays.
  rewards = RegroupRewards(rewards);
  for (const Item& item : rewards) {
    if (item.type == ItemType::Material) {
      data::ItemInfo info;
      info.id = item.id;
      info.num = item.num;
      data::BackpackHandle::AddItemByType(ItemType::Material, info);
    } else {
      data::BackpackHandle::AddNewEquipment(item.id);
    }
  }
  return rewards;
}

}  // namespace

void ChapterItem::SweepAward(int32_t levelID) {
  // The rewards are in the backpack before the popup opens, so failing to open it costs the player
  // nothing. An empty grant opens no popup.
  const std::vector<Item> rewards = GrantSweep(levelID);
  if (rewards.empty()) return;
  engine::Ref<ChapterItem> self(this);
  if (auto* popup = OpenPage<ui::GetRewardPopRef>(framework::UIType::获得奖励弹窗)) {
    popup->SetData(rewards, [self] { if (self) self->SetData(self->chapterId, self->levelDataList); }, false, false);
  }
}

void LevelSelectPopRef::OnCreate() {
  UIBaseRef::OnCreate();
  ui::BindLogic(this, logic);
}

float LevelSelectPopLogic::CalculateWidth() {
  const auto w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
  if (w <= 0 || h <= 0) return 1242;
  // Scales by the larger of the two ratios, so the result is at least 1242. At 1080 x 1920 the
  // ratios are 1.15 and 1.4, giving 1512; at 1080 x 2400 the width ratio wins and gives 1242. A
  // screen without a size counts as the reference width.
  return std::max(1242 / w, 2688 / h) * w;
}

void LevelSelectPopLogic::SetData() {
  EnsureGoldGlyph(this);
  levelDataDic.clear();
  chapterOrder_.clear();
  if (const auto& config = data::ConfigHandle::Config()) {
    for (const data::Table::LevelDefine& row : config->Level) {
      if (row.id <= 0) continue;
      // Must come before the next line, whose operator[] creates the key. The map sorts by chapter
      // number, so the order of appearance is kept separately, and page and button indexes follow
      // that order.
      if (!levelDataDic.count(row.chapter)) chapterOrder_.push_back(row.chapter);
      levelDataDic[row.chapter].push_back(row);
    }
  }
  LevelSelectPopRef* view = viewRef.Get();
  if (!view) return;
  if (engine::HorizontalLayoutGroup* group = view->itemLayoutGroup.Get()) {
    // The page's own width in canvas units where it has one: our canvas is laid out on
    // another reference than the one the formula assumes.
    auto* rect = view->gameObject()->GetComponent<engine::RectTransform>();
    const float width = rect && rect->rect().width > 0 ? rect->rect().width : CalculateWidth();
    // Equal margins centre one page: a width of 1242 leaves (1242 - 1000) / 2 = 121 on each side.
    const auto margin = static_cast<int>((width - kPageWidth) / 2);
    group->padding.left = group->padding.right = margin;
  }
  const int32_t last = data::RoleHandle::GetLastChapter();
  engine::Ref<LevelSelectPopLogic> self(this);
  // Stops at whichever runs out first, chapters or page objects. Buttons may be fewer still and
  // are checked on their own.
  for (std::size_t i = 0; i < chapterOrder_.size() && i < view->chapterItemList.size(); ++i) {
    const int32_t chapter = chapterOrder_[i];
    const auto index = static_cast<int32_t>(i);
    if (i < view->chapterButtonList.size()) {
      if (ui::UIButton* b = view->chapterButtonList[i].Get()) {
        SetText(TextOf(Child(b->gameObject(), 1)), Tr("罗马数字{0}", chapter));
        b->AddOnClickListener([self, index] { if (self) self->ChangeChapter(index); }, true);
      }
    }
    if (ChapterItem* page = view->chapterItemList[i].Get()) page->SetData(chapter, levelDataDic[chapter]);
    // The first page is the fallback. When the last played chapter turns up later in the loop, its
    // call replaces the slide already under way; when it is not found, the first page stays.
    if (i == 0 || chapter == last) ChangeChapter(index);
  }
}

void LevelSelectPopLogic::ChangeChapter(int32_t index) {
  LevelSelectPopRef* view = viewRef.Get();
  if (!view) return;
  const auto count = static_cast<int32_t>(view->chapterButtonList.size());
  // Keeps swipes past either end on the first or last page. The limit is the number of buttons,
  // and with none the index is 0.
  index = std::clamp(index, 0, std::max(count - 1, 0));
  for (int32_t i = 0; i < count; ++i) {
    if (ui::UIButton* b = view->chapterButtonList[static_cast<std::size_t>(i)].Get()) Show(Child(b->gameObject(), 2), i == index);
  }
  nowIndex = index;
  if (engine::HorizontalLayoutGroup* group = view->itemLayoutGroup.Get()) {
    engine::Transform* pages = group->transform();
    // The running slide is stopped so that two do not pull at the same position. Kill finds it by
    // target, which is why the new tween is given pages as its target.
    engine::Tweens::Kill(pages);
    // Page 2 rests at -1040 * 2 = -2080.
    engine::DOLocalMoveX(pages, -kPageStep * static_cast<float>(index), 0.1f).SetTarget(pages);
  }
}

// When the page does not change, ChangeChapter still runs and slides the strip back to its resting
// place.
void LevelSelectPopLogic::ItemScrollChanged(float changePos) { ChangeChapter(SwipedPage(changePos, kSwipe, nowIndex)); }

void LevelSelectPopLogic::Update() {
  LevelSelectPopRef* view = viewRef.Get();
  engine::HorizontalLayoutGroup* group = view ? view->itemLayoutGroup.Get() : nullptr;
  if (!group) return;
  const float x = group->transform()->localPosition().x;
  // The distance is that of the strip, not of the pointer. Pressed at -1040 and released at -1340
  // gives -300, beyond the threshold of 250; a tap that leaves the strip still gives no change and
  // is ignored.
  if (engine::Input::GetMouseButtonDown(0)) conPosX = x;
  if (engine::Input::GetMouseButtonUp(0) && x != conPosX) ItemScrollChanged(x - conPosX);
}

void LevelSelectPopLogic::OnClose() {
  if (LevelSelectPopRef* view = viewRef.Get()) view->Dispose();
}

}  // namespace lobby
