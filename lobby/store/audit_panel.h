#pragma once
// The review store (UIType 10 "审核界面"), opened from the store page: four fixed
// gift rows sold for real money, with no timers and no conditions. Its cards are
// the store's gift cards, filled and given their purchase by this panel. A hero
// gift whose hero the player owns is not sold (its card takes no taps).
#include <cstdint>
#include <vector>

#include "data/tables/lobby_rows.h"
#include "engine/core/ref.h"
#include "lobby/store/gift_item.h"
#include "ui/base/ui_base_logic.h"
#include "ui/base/ui_base_ref.h"

namespace lobby {

class AuditPanelLogic;

class AuditPanelRef : public ui::UIBaseRef {
 public:
  // Each card sits under its own parent object.
  std::vector<engine::Ref<GiftItemRef>> giftList;
  engine::Ref<AuditPanelLogic> logic;
  void OnCreate() override;
};

class AuditPanelLogic : public ui::UIBaseLogic {
 public:
  engine::Ref<AuditPanelRef> viewRef;
  std::vector<int32_t> showList{131313, 11001, 11201, 11301};

  AuditPanelLogic();
  void SetData();
  void UpInfo(GiftItemRef* card, const data::Table::StoreDefine& giftData);
  // The purchase of one row, behind the input blocker; the panel stays open.
  void Buy(const data::Table::StoreDefine& giftData, engine::Ref<GiftItemRef> card);
  void OnClose() override;
};

}  // namespace lobby
