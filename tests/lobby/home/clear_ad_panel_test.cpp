/*
 * Walks the advert removal offer through a refused and then a paid purchase, with the home page
 * open behind it. Taps raise the requests and the test calls each stored answer itself, so the
 * state before and after an answer can be checked without running frames.
 */
#include "lobby/home/clear_ad_panel.h"

#include <gtest/gtest.h>

#include "data/rules/store_handle.h"
#include "lobby/home/main_panel.h"
#include "lobby/lobby_bar/open_page.h"
#include "tests/lobby/lobby_world.h"
#include "ui/common/universal_tip.h"

namespace lobbyads {

using framework::UIType;
using lobby::ClearADPanelRef;

class AdRemovalTest : public vesk_test::LobbyWorld {};

TEST_F(AdRemovalTest, ThePriceShowsInDollarsAndAPaidPurchaseRemovesTheAdverts) {
  // Held because the last checks look at this page, which the paid answer has to rebuild.
  engine::Ref<lobby::MainPanelRef> home(lobby::OpenPage<lobby::MainPanelRef>(UIType::主页界面)->viewRef.Get());
  lobby::OpenPage<ClearADPanelRef>(UIType::去广告弹窗)->SetData();
  Run(0.3);
  engine::Ref<ClearADPanelRef> offer = Active<ClearADPanelRef>(UIType::去广告弹窗);
  EXPECT_EQ(offer->priceT->text(), "$4.99");

  // Refused: the toast, the offer stays, and the player may try again.
  Tap("Canvas/Top/去广告弹窗/Panel/Buy");
  ASSERT_EQ(sdk_.purchases.size(), 1u);
  EXPECT_EQ(sdk_.purchases[0].id, "9999999");
  EXPECT_EQ(sdk_.purchases[0].price, "4.99");
  EXPECT_EQ(sdk_.purchases[0].name, "免广告");
  EXPECT_NE(Active<framework::UIBehaviour>(UIType::遮罩界面), nullptr) << "behind the blocker until the answer";
  // The answer runs at once, so the blocker and the toast are checked with no frame between.
  sdk_.purchases[0].answer(2, "default fail");
  EXPECT_EQ(Active<framework::UIBehaviour>(UIType::遮罩界面), nullptr);
  ASSERT_FALSE(ui::ToolControler::tipsList.empty());
  EXPECT_EQ(ui::ToolControler::tipsList.front()->text->text(), "Payment failed");
  EXPECT_FALSE(data::StoreHandle::GetCloseAd());
  Run(0.5);
  EXPECT_TRUE(offer && !offer->isDisposed);

  // Paid: adverts are off, the offer closes and the home page rebuilds.
  Tap("Canvas/Top/去广告弹窗/Panel/Buy");
  ASSERT_EQ(sdk_.purchases.size(), 2u);
  // Shown by force, so that finding it hidden afterwards proves the rebuild.
  home->clearAd->gameObject()->SetActive(true);
  sdk_.purchases[1].answer(1, "");
  EXPECT_TRUE(data::StoreHandle::GetCloseAd());
  EXPECT_FALSE(home->clearAd->gameObject()->activeSelf()) << "the home page ran SetData";
  // Gives the closing popup time to finish before it is looked for.
  Run(0.6);
  EXPECT_EQ(Active<ClearADPanelRef>(UIType::去广告弹窗), nullptr);
}

}  // namespace lobbyads
