/*
 * Sells the audit panel's cards through the recording store facade and checks what a payment or a
 * refusal leaves in the backpack, the toast and the reward popup. Opening the panel also fills it
 * through SetData; a buy taps the card by its full scene path and then answers the purchase that
 * tap left waiting. Code 1 pays, code 0 refuses.
 */
#include "lobby/store/audit_panel.h"

#include <gtest/gtest.h>

#include "data/rules/role_handle.h"
#include "data/rules/store_handle.h"
#include "engine/core/transform.h"
#include "tests/lobby/store/store_world.h"

namespace lobbyaudit {

using data::Table::ItemType;
using framework::UIType;

class AuditPanelTest : public vesk_test::StoreWorld {
 protected:
  lobby::AuditPanelRef* OpenAudit() {
    auto* panel = framework::UIManager::Open<lobby::AuditPanelRef>(UIType::审核界面);
    panel->logic->SetData();
    Step(2);
    return panel;
  }
  // The parent of a card is the node checked for hiding, so a test reads its active flag and not
  // the card's own.
  static engine::GameObject* Slot(lobby::AuditPanelRef* panel, size_t i) {
    return panel->giftList[i]->transform()->parent()->gameObject();
  }
  // Walks from the card up to the root, putting each name in front, since Tap takes a path. A card
  // that starts no purchase fails the assertion in AnswerPurchase.
  void Buy(lobby::AuditPanelRef* panel, size_t i, int code) {
    std::string path;
    for (engine::Transform* t = panel->giftList[i]->transform(); t; t = t->parent()) {
      path = t->gameObject()->name() + (path.empty() ? "" : "/") + path;
    }
    Tap(path);
    store_sdk_.AnswerPurchase(code);
    Step(2);
  }
};

TEST_F(AuditPanelTest, TheFourRowsAreSoldForMoneyAndThePanelStaysOpen) {
  lobby::AuditPanelRef* panel = OpenAudit();
  ASSERT_EQ(panel->giftList.size(), 4u);
  EXPECT_EQ(panel->giftList[0]->giftNameT->text(), "Hero gift") << "hero rows take the hero gift's title";
  EXPECT_EQ(panel->giftList[1]->priceT->text(), "$1.99");

  // The hero row: a refusal changes nothing, a payment unlocks the hero without a popup.
  ASSERT_FALSE(data::RoleHandle::GetUnlocked(6));
  Buy(panel, 0, 0);
  EXPECT_EQ(LastToast(), "Payment failed");
  EXPECT_FALSE(data::RoleHandle::GetUnlocked(6));
  EXPECT_FALSE(Blocked());
  Buy(panel, 0, 1);
  EXPECT_TRUE(data::RoleHandle::GetUnlocked(6));
  EXPECT_EQ(data::StoreHandle::GetGift2Type(), 2);
  EXPECT_TRUE(Reward().empty());
  EXPECT_EQ(Count(601), 0) << "only the hero";
  // Owned now: the card sells it no more.
  EXPECT_FALSE(panel->giftList[0]->button->interactable());
  // Called past the disabled button, so the logic itself has to refuse an owned hero.
  panel->logic->Buy(*data::ConfigHandle::Config()->FindStoreByid(131313), panel->giftList[0]);
  EXPECT_TRUE(store_sdk_.purchases.empty());

  // An item row: every item granted and listed.
  Buy(panel, 1, 1);
  EXPECT_EQ(Count(1002), 300);
  EXPECT_EQ(Count(1001), 20000);
  EXPECT_EQ(Reward(), (std::vector<data::Table::Item>{{ItemType::Material, 1002, 300}, {ItemType::Material, 1001, 20000}}));
  EXPECT_NE(Active<lobby::AuditPanelRef>(UIType::审核界面), nullptr);
}

TEST_F(AuditPanelTest, CardsBeyondTheRowsAreHidden) {
  auto* panel = framework::UIManager::Open<lobby::AuditPanelRef>(UIType::审核界面);
  // Set before SetData, which lays the cards out from it: two ids leave slots 2 and 3 hidden.
  panel->logic->showList = {11001, 11201};
  panel->logic->SetData();
  Step(2);
  EXPECT_TRUE(Slot(panel, 0)->activeSelf());
  EXPECT_TRUE(Slot(panel, 1)->activeSelf());
  EXPECT_FALSE(Slot(panel, 2)->activeSelf());
  EXPECT_FALSE(Slot(panel, 3)->activeSelf());
}

}  // namespace lobbyaudit
