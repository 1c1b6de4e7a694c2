/*
 * Draws one sign-in day and hands out its reward. SetData stores the item, then compares the
 * cell's day with the count of claimed days to settle which of three states it shows: claimed,
 * claimable or waiting. The claim listener exists in the claimable state alone, and BuyClick has
 * RoleHandle count the day before it adds the item. After a claim an open store page is filled
 * again, which brings this cell and its neighbours to their new states.
 */
#include "lobby/store/sign_in_item.h"

#include "data/rules/backpack_handle.h"
#include "data/rules/role_handle.h"
#include "data/tables/config_handle.h"
#include "framework/time/time.h"
#include "lobby/lobby_bar/open_page.h"
#include "lobby/store/store.h"
#include "lobby/store/store_view.h"
#include "platform/sdk/sdk_fuc.h"
#include "ui/base/ui_pair.h"
#include "ui/common/localized_text_manager.h"
#include "ui/common/ui_read_image.h"
#include "ui/items/item_details_pop.h"

namespace lobby {

VESK_REGISTER_TYPE_WITH(SignInItemRef, framework::UIBehaviour, [](auto& b) {
  engine::SerializeField(b, "index", &SignInItemRef::index);
  engine::SerializeField(b, "nameT", &SignInItemRef::nameT);
  engine::SerializeField(b, "bgI", &SignInItemRef::bgI);
  engine::SerializeField(b, "iconI", &SignInItemRef::iconI);
  engine::SerializeField(b, "outlineI", &SignInItemRef::outlineI);
  engine::SerializeField(b, "numT", &SignInItemRef::numT);
  engine::SerializeField(b, "buy", &SignInItemRef::buy);
  engine::SerializeField(b, "infoButton", &SignInItemRef::infoButton);
  engine::SerializeField(b, "buyButton", &SignInItemRef::buyButton);
  engine::SerializeField(b, "redPoint", &SignInItemRef::redPoint);
  engine::SerializeField(b, "cant", &SignInItemRef::cant);
});
VESK_REGISTER_TYPE(SignInItemLogic, framework::WorkBehaviour);
UI_LOGIC_START(SignInItemLogic);

void SignInItemRef::OnCreate() {
  UIBehaviour::OnCreate();
  ui::BindLogic(this, logic);
}

void SignInItemLogic::Start() {
  SignInItemRef* view = viewRef.Get();
  if (!view || !view->infoButton) return;
  engine::Ref<SignInItemLogic> self(this);
  view->infoButton->AddOnClickListener([self] { if (self) self->ItemInfo(); }, true);
}

void SignInItemLogic::SetData(const data::Table::Item& item) {
  // Stored before the view is tested and before UpItem, which reads the amount from it.
  data = item;
  SignInItemRef* view = viewRef.Get();
  if (!view) return;
  const int32_t day = view->index;
  ui::LocalizedTextManager::TranslationLasting(view->nameT.Get(), "[第{0}天]",
                                               std::vector<std::string>{std::to_string(day)}, 42);
  // Other kinds of reward keep the picture and amount the cell already has. In data::Table the
  // compiler finds the namespace, as the lookup of a name before :: skips the member data.
  if (data.type == data::Table::ItemType::Material) UpItem(data.id);
  ui::UIButton* buyButton = view->buyButton.Get();
  // SetData runs again on the same cell, so without this a second listener would pile up and a
  // claimed day would keep its old one.
  if (buyButton) buyButton->onClick.RemoveAllListeners();
  const int32_t claimed = data::RoleHandle::GetSignInNum();
  const bool done = claimed >= day;
  // With 3 days claimed, days 1 to 3 are done, day 4 is claimable once the next time lies strictly
  // before now, and days 5 to 7 wait.
  const bool claimable =
      day == claimed + 1 && data::RoleHandle::GetSignInNextTime() < framework::Time::GetTimestampNow();
  StoreView::Show(view->buy, done);
  StoreView::Show(view->cant, !done && !claimable);
  StoreView::Show(view->redPoint, claimable);
  if (claimable && buyButton) {
    engine::Ref<SignInItemLogic> self(this);
    buyButton->AddOnClickListener([self] { if (self) self->BuyClick(); }, true);
  }
}

void SignInItemLogic::UpItem(int32_t id) {
  SignInItemRef* view = viewRef.Get();
  const auto& config = data::ConfigHandle::Config();
  const auto* prop = config ? config->FindPropByid(id) : nullptr;
  if (!view || !prop) return;
  if (engine::Image* bg = view->bgI.Get()) bg->SetSprite(ui::UIReadImage::ReadQualitIco(this, prop->quality));
  if (engine::Image* icon = view->iconI.Get()) icon->SetSprite(ui::UIReadImage::ReadUISprite(this, prop->icon));
  StoreView::Show(view->outlineI, false);
  StoreView::SetText(view->numT, StoreView::Amount(data.num));
}

void SignInItemLogic::ItemInfo() {
  if (auto* popup = OpenPage<ui::ItemDetailsPopRef>(framework::UIType::道具详情弹窗)) {
    data::ItemInfo info;
    info.id = data.id;
    info.num = data.num;
    popup->SetData(info, nullptr);
  }
}

void SignInItemLogic::BuyClick() {
  // Counts the day and moves the next claim to the next midnight; refused before then.
  if (!data::RoleHandle::SetSignInNum()) return;
  // Reached just when the day was counted, so a second tap before the next midnight adds nothing.
  data::ItemInfo info;
  info.id = data.id;
  info.num = data.num;
  data::BackpackHandle::AddItemByType(data.type, info);
  // Shown before the refresh below, which may put another item into data.
  StoreView::ShowReward({data});
  if (auto* store = framework::UIManager::GetActiveUI<StoreRef>(framework::UIType::商城界面)) {
    if (store->logic) store->logic->SetData();
  }
  if (platform::SdkBase* sdk = platform::SdkFuc::Instance) sdk->LogEvent("ReceiveDailySign-inRewards", "1", "1");
}

}  // namespace lobby
