/*
 * Runs the store page: it fills the panels and turns the gift carousel by pages. SetData starts
 * again from the first carousel page, while UpGift rebuilds the gift cards alone and stays on the
 * current page if it still exists. Update writes the countdowns, compares the carousel's position
 * at press and release to detect a swipe, and ends with UpGiftTime, which rebuilds the cards when
 * an offer has ended. openNum, the count of pages, is set by UpGift and read by the paging, so
 * UpGift has to run before a page is turned.
 */
#include "lobby/store/store.h"

#include "data/rules/role_handle.h"
#include "data/rules/store_handle.h"
#include "data/tables/config_handle.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_shortcuts.h"
#include "lobby/common/swipe.h"
#include "lobby/lobby_bar/open_page.h"
#include "lobby/store/audit_panel.h"
#include "lobby/store/store_view.h"
#include "ui/base/ui_pair.h"
#include "ui/common/localized_text_manager.h"
#include "ui/common/tool_controler.h"

namespace lobby {

VESK_REGISTER_TYPE_WITH(StoreRef, ui::UIBaseRef, [](auto& b) {
  engine::SerializeField(b, "giftPanel", &StoreRef::giftPanel);
  engine::SerializeField(b, "giftList", &StoreRef::giftList);
  engine::SerializeField(b, "giftScrollRect", &StoreRef::giftScrollRect);
  engine::SerializeField(b, "giftPointList", &StoreRef::giftPointList);
  engine::SerializeField(b, "auditButton", &StoreRef::auditButton);
  engine::SerializeField(b, "ykPanel", &StoreRef::ykPanel);
  engine::SerializeField(b, "ykList", &StoreRef::ykList);
  engine::SerializeField(b, "ykScrollRect", &StoreRef::ykScrollRect);
  engine::SerializeField(b, "ykPointList", &StoreRef::ykPointList);
  engine::SerializeField(b, "signInList", &StoreRef::signInList);
  engine::SerializeField(b, "dayTimeT", &StoreRef::dayTimeT);
  engine::SerializeField(b, "dayItemList", &StoreRef::dayItemList);
  engine::SerializeField(b, "boxTimeT", &StoreRef::boxTimeT);
  engine::SerializeField(b, "boxTimeT2", &StoreRef::boxTimeT2);
  engine::SerializeField(b, "box1FreeButton", &StoreRef::box1FreeButton);
  engine::SerializeField(b, "box1RedPoint", &StoreRef::box1RedPoint);
  engine::SerializeField(b, "box2FreeButton", &StoreRef::box2FreeButton);
  engine::SerializeField(b, "box2RedPoint", &StoreRef::box2RedPoint);
  engine::SerializeField(b, "box2BuyButton", &StoreRef::box2BuyButton);
  engine::SerializeField(b, "box2PriceI", &StoreRef::box2PriceI);
  engine::SerializeField(b, "box2PriceT", &StoreRef::box2PriceT);
  engine::SerializeField(b, "box3BuyButton", &StoreRef::box3BuyButton);
  engine::SerializeField(b, "box3PriceI", &StoreRef::box3PriceI);
  engine::SerializeField(b, "box3PriceT", &StoreRef::box3PriceT);
  engine::SerializeField(b, "diamondItemList", &StoreRef::diamondItemList);
  engine::SerializeField(b, "goldItemList", &StoreRef::goldItemList);
});
VESK_REGISTER_TYPE(StoreLogic, ui::UIBaseLogic);
UI_LOGIC_START(StoreLogic);
UI_LOGIC_UPDATE(StoreLogic);

namespace {

using data::StoreHandle;
using data::Table::StoreDefine;
using data::Table::StoreType;

// Calls OnCreate on a cell that has not been bound yet, since it is OnCreate that sets logic. It
// works for cell types with a logic field and OnCreate, and gives null for an empty reference,
// which the callers skip.
template <class Cell>
auto* LogicOf(const engine::Ref<Cell>& ref) {
  Cell* cell = ref.Get();
  if (cell && !cell->logic) cell->OnCreate();
  return cell ? cell->logic.Get() : nullptr;
}

}  // namespace

void StoreRef::OnCreate() {
  UIBaseRef::OnCreate();
  ui::BindLogic(this, logic);
}

void StoreLogic::Start() {
  UIBaseLogic::Start();
  StoreRef* view = viewRef.Get();
  if (!view) return;
  engine::Ref<StoreLogic> self(this);
  if (engine::ScrollRect* scroll = view->giftScrollRect.Get()) {
    scroll->onValueChanged.RemoveAllListeners();
    scroll->onValueChanged.AddListener([self](engine::Vector2 p) { if (self) self->OnValueChanged(p); });
  }
  if (engine::ScrollRect* scroll = view->ykScrollRect.Get()) {
    scroll->onValueChanged.RemoveAllListeners();
    scroll->onValueChanged.AddListener([self](engine::Vector2 p) { if (self) self->ykOnValueChanged(p); });
  }
  if (ui::UIButton* audit = view->auditButton.Get()) {
    audit->AddOnClickListener(
        [] {
          if (auto* panel = OpenPage<AuditPanelRef>(framework::UIType::审核界面)) panel->SetData();
        },
        true);
  }
}

void StoreLogic::SetData() {
  nowIndex = 0;
  yknowIndex = 0;
  UpGift();
  UpYueKa();
  UpSignIn();
  UpDailyPack();
  UpBox();
  UpGold();
}

void StoreLogic::UpGift() {
  StoreRef* view = viewRef.Get();
  if (!view) return;
  openNum = 0;
  for (const auto& card : view->giftList) {
    // The cards report whether their offer is open and hide themselves if not; the count becomes
    // the number of pages.
    if (GiftItemLogic* gift = LogicOf(card); gift && gift->SetData()) ++openNum;
  }
  StoreView::Show(view->giftPanel, openNum > 0);
  if (openNum > 0) {
    // Has to come before the next line, which sets a lone page's count to 0. With nowIndex 2 and
    // two cards left, the page is clamped to 1.
    ChangeChapter(nowIndex);
    // A single card needs no points: a count of 0 hides them in the loop below, and Page still
    // lands on index 0.
    if (openNum == 1) openNum = 0;
  }
  for (size_t i = 0; i < view->giftPointList.size(); ++i) {
    StoreView::Show(view->giftPointList[i], static_cast<int32_t>(i) < openNum);
  }
  UpGiftTime();
}

void StoreLogic::UpGiftTime() {
  StoreRef* view = viewRef.Get();
  if (!view) return;
  bool changed = false;
  for (const auto& card : view->giftList) {
    // No early exit: the call also writes the card's countdown, so the remaining cards need it
    // even after one has ended.
    if (GiftItemRef* c = card.Get(); c && c->logic && c->logic->UpGiftTime()) changed = true;
  }
  // An ended offer rebuilds the carousel once; the rebuild's own countdown pass
  // starts no second one.
  if (!changed || rebuilding_) return;
  rebuilding_ = true;
  UpGift();
  rebuilding_ = false;
}

void StoreLogic::UpYueKa() {
  if (StoreRef* view = viewRef.Get()) StoreView::Show(view->ykPanel, false);
}

void StoreLogic::UpSignIn() {
  StoreRef* view = viewRef.Get();
  if (!view) return;
  for (size_t i = 0; i < view->signInList.size(); ++i) {
    // Fetched again for each day: the list may be rebuilt for a new week.
    const std::vector<data::Table::Item>& list = data::RoleHandle::GetSignInItemList();
    if (i >= list.size()) break;
    // A copy, as the cell asks RoleHandle for the sign-in state while it is filled, and a rebuilt
    // list would leave a reference hanging.
    const data::Table::Item day = list[i];
    if (SignInItemLogic* cell = LogicOf(view->signInList[i])) cell->SetData(day);
  }
}

void StoreLogic::UpDailyPack() {
  StoreRef* view = viewRef.Get();
  if (!view) return;
  const std::vector<data::StoreItem> pack = StoreHandle::GetDailyPack();
  const data::ListDraw draw = StoreHandle::GetDailyPackDraw();
  for (size_t i = 0; i < view->dayItemList.size(); ++i) {
    // A day may draw fewer goods than there are cells (no free good for heroes not owned).
    StoreView::Show(view->dayItemList[i], i < pack.size());
    if (i >= pack.size()) continue;
    if (StoreItemLogic* cell = LogicOf(view->dayItemList[i])) {
      // The slot number and the draw go in first, so they are in place when SetData fills the
      // cell.
      cell->SetDaily(static_cast<int32_t>(i), draw);
      cell->SetData(pack[i]);
    }
  }
}

void StoreLogic::UpGold() {
  StoreRef* view = viewRef.Get();
  const auto& config = data::ConfigHandle::Config();
  if (!view || !config) return;
  size_t index = 0;
  for (const StoreDefine& row : config->Store) {
    if (index >= view->goldItemList.size()) break;
    // Rows of other kinds use up no cell, so the gold goods stay in table order; a cell without
    // logic still uses up its row.
    if (row.type != StoreType::Gold) continue;
    if (StoreItemLogic* cell = LogicOf(view->goldItemList[index])) {
      data::StoreItem good;
      good.data = row;
      cell->SetData(good);
    }
    ++index;
  }
}

// Gives 0 when the scroll or its content is missing; press and release then agree and no page is
// turned.
float StoreLogic::ContentX(const engine::Ref<engine::ScrollRect>& scroll) {
  engine::ScrollRect* s = scroll.Get();
  engine::RectTransform* content = s ? s->content() : nullptr;
  return content ? content->localPosition().x : 0;
}

void StoreLogic::Page(std::vector<engine::Ref<ui::UIButton>>& points, engine::ScrollRect* scroll, int32_t open,
                      int32_t& now, int32_t index) {
  // The upper bound goes first: with open at 0 the index becomes -1 and the second test lifts it
  // to 0.
  if (index >= open) index = open - 1;
  if (index < 0) index = 0;
  now = index;
  for (size_t i = 0; i < points.size(); ++i) {
    if (ui::UIButton* point = points[i].Get()) point->SetInteractable(static_cast<int32_t>(i) != now);
  }
  engine::RectTransform* content = scroll ? scroll->content() : nullptr;
  if (!content) return;
  // A slide still running is stopped, or two would pull the content at once. Page 2 ends at minus
  // two card spacings, as the content moves left.
  engine::Tweens::Kill(content);
  engine::DOLocalMoveX(content, static_cast<float>(index) * -kCardSpacing, 0.1f);
}

void StoreLogic::ChangeChapter(int32_t index) {
  if (StoreRef* view = viewRef.Get()) Page(view->giftPointList, view->giftScrollRect.Get(), openNum, nowIndex, index);
}

void StoreLogic::ykChangeChapter(int32_t index) {
  if (StoreRef* view = viewRef.Get()) Page(view->ykPointList, view->ykScrollRect.Get(), ykopenNum, yknowIndex, index);
}

void StoreLogic::ItemScrollChanged(float changePos) { ChangeChapter(SwipedPage(changePos, kSwipe, nowIndex)); }

void StoreLogic::ykItemScrollChanged(float changePos) {
  ykChangeChapter(SwipedPage(changePos, kSwipe, yknowIndex));
}

void StoreLogic::OnValueChanged(engine::Vector2) { isMove = true; }
void StoreLogic::ykOnValueChanged(engine::Vector2) { ykisMove = true; }

void StoreLogic::Update() {
  StoreRef* view = viewRef.Get();
  if (!view) return;
  const int64_t left = StoreHandle::GetTimeLeft();
  if (left > 0) {
    const std::string day = ui::ToolControler::SecondToTimeStr(left, 0, "");
    StoreView::SetText(view->dayTimeT, day);
    const std::string box = ui::LocalizedTextManager::Translation("免费剩余倒计时", 42) + ":" + day;
    StoreView::SetText(view->boxTimeT, box);
    StoreView::SetText(view->boxTimeT2, box);
  }
  if (ui::ToolControler::GetMouseButtonDown()) {
    // The start of a possible swipe, taken for both carousels because the press is not tied to one
    // of them.
    conPosX = ContentX(view->giftScrollRect);
    ykconPosX = ContentX(view->ykScrollRect);
  }
  if (ui::ToolControler::GetMouseButtonUp()) {
    // The flag says that the content moved at some time since the last release, not that it moved
    // in this press, so the position is compared as well.
    if (isMove) {
      isMove = false;
      const float x = ContentX(view->giftScrollRect);
      if (x != conPosX) ItemScrollChanged(x - conPosX);
    }
    if (ykisMove) {
      ykisMove = false;
      const float x = ContentX(view->ykScrollRect);
      if (x != ykconPosX) ykItemScrollChanged(x - ykconPosX);
    }
  }
  // Comes last, so a swipe is settled with the present page count before an ended offer changes
  // it.
  UpGiftTime();
}

void StoreLogic::OnClose() {
  if (StoreRef* view = viewRef.Get()) view->Dispose();
}

}  // namespace lobby
