/*
 * Shows granted rewards cell by cell, offers to double them, and sends them flying when the popup
 * closes. SetData resets the popup and hands the list to CreatItem, whose timers add the cells and
 * bring up the buttons. DoubleMe grants the doubled materials, directly or after an advert, and
 * adds their cells through the same CreatItem. Each way of closing passes through CloseOnClick,
 * which runs the caller's callback if OnClick has not done so, launches the icons and then closes.
 * The flag callDone_ ties these paths together and SetData clears it.
 */
#include "ui/reward/get_reward_pop.h"

#include <algorithm>
#include <exception>

#include "battle/level/battle_tools.h"
#include "data/rules/backpack_handle.h"
#include "data/rules/store_handle.h"
#include "data/store/data_base.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "framework/pool/object_pool.h"
#include "framework/tasks/async_task.h"
#include "framework/time/timer.h"
#include "framework/ui/ui_manager.h"
#include "platform/sdk/sdk_fuc.h"
#include "ui/base/ui_pair.h"
#include "ui/common/localized_text_manager.h"
#include "ui/common/tool_controler.h"
#include "ui/reward/reward_fly_targets.h"
#include "ui/reward/reward_item.h"

namespace ui {

VESK_REGISTER_TYPE_WITH(GetRewardPopRef, UIBaseRef, [](auto& b) {
  engine::SerializeField(b, "button", &GetRewardPopRef::button);
  engine::SerializeField(b, "con", &GetRewardPopRef::con);
  engine::SerializeField(b, "dobuleButton", &GetRewardPopRef::dobuleButton);
});
VESK_REGISTER_TYPE(GetRewardPopLogic, UIBaseLogic);
UI_LOGIC_START(GetRewardPopLogic);

namespace {

using data::Table::Item;
using data::Table::ItemType;
constexpr const char* kCellPool = "奖励Item";
constexpr int32_t kGold = 1001;
constexpr int32_t kDiamond = 1002;

bool IsMaterial(const Item& i) { return i.type == ItemType::Material; }

}  // namespace

void GetRewardPopRef::OnCreate() {
  UIBaseRef::OnCreate();
  BindLogic(this, logic);
}

void GetRewardPopLogic::Start() {
  UIBaseLogic::Start();
  GetRewardPopRef* view = viewRef.Get();
  if (!view) return;
  engine::Ref<GetRewardPopLogic> self(this);
  if (UIButton* b = view->button.Get()) b->AddOnClickListener([self] { if (self) self->OnClick(); }, true);
  if (UIButton* b = view->dobuleButton.Get()) b->AddOnClickListener([self] { if (self) self->DoubleMe(); }, true);
}

GetRewardPopLogic::ItemList GetRewardPopLogic::Doubled(const ItemList& items) {
  ItemList out;
  for (const Item& i : items) {
    if (!IsMaterial(i)) continue;
    if (i.id == 1003 || i.id == 1004 || (i.id >= 2001 && i.id <= 2003)) continue;
    // Counts are kept as they are, because the list has been granted once already: 100 of item
    // 1001 here means 100 more, 200 in total.
    out.push_back(i);
  }
  return out;
}

void GetRewardPopLogic::SetShown(const engine::Ref<UIButton>& b, bool shown) {
  if (UIButton* button = b.Get()) button->gameObject()->SetActive(shown);
}

void GetRewardPopLogic::SetData(ItemList items, Call c, bool isShowDouble, bool idle) {
  call = std::move(c);
  list = std::move(items);
  isIdle = idle;
  // Rearms the callback, so a popup filled again with SetData runs the new one.
  callDone_ = false;
  // Offered only when the advert would double something.
  bool offer = isShowDouble && !Doubled(list).empty();
  GetRewardPopRef* view = viewRef.Get();
  if (!view) return;
  // Hidden until CreatItem has shown the last cell, which keeps the player from closing halfway
  // through the list.
  SetShown(view->button, false);
  SetShown(view->dobuleButton, offer);
  battle::CheckPool(kCellPool);
  if (engine::GameObject* con = view->con.Get()) {
    engine::Transform* t = con->transform();
    std::vector<engine::GameObject*> old;
    // Cells are collected before the first is pushed, since returning one to the pool may take it
    // out of con and shift the indices this loop relies on.
    for (int i = 1; i < t->childCount(); ++i) old.push_back(t->GetChild(i)->gameObject());
    for (engine::GameObject* cell : old) framework::ObjectPool::TryPush(cell);
  }
  CreatItem(list, offer, false);
  if (UIButton* d = view->dobuleButton.Get()) {
    // When adverts are closed DoubleMe grants at once, so the button's image is hidden and its
    // content moves from x 35 to 0.
    bool closeAd = data::StoreHandle::GetCloseAd();
    engine::Transform* bt = d->transform();
    if (bt->childCount() > 0) {
      engine::Transform* content = bt->GetChild(0);
      content->SetLocalPosition({closeAd ? 0.0f : 35.0f, 80, 0});
      if (engine::Transform* image = content->Find("Image")) image->gameObject()->SetActive(!closeAd);
    }
  }
}

void GetRewardPopLogic::CreatItem(const ItemList& items, bool isShowDouble, bool isShowAD) {
  GetRewardPopRef* view = viewRef.Get();
  if (!view) return;
  if (items.empty()) {
    // Nothing to show: the popup can still be closed.
    SetShown(view->button, true);
    return;
  }
  engine::Ref<GetRewardPopLogic> self(this);
  for (std::size_t i = 0; i < items.size(); ++i) {
    bool last = i + 1 == items.size();
    // Copied for the timer, which fires after this call has returned and the list it was given may
    // be gone. Three items appear at 0, 0.1 and 0.2 s, and the third also brings up the button.
    Item item = items[i];
    framework::Timer::Add(
        0.1f * static_cast<float>(i), framework::TimerType::UnscaledGametime, 0, nullptr,
        [self, item, last, isShowDouble, isShowAD] {
          GetRewardPopRef* v = self ? self->viewRef.Get() : nullptr;
          if (!v) return;
          engine::GameObject* con = v->con.Get();
          if (con && battle::CheckPool(kCellPool)) {
            engine::GameObject* cell = framework::ObjectPool::Pop(kCellPool, con->transform());
            auto* ref = cell ? cell->GetComponent<RewardItemRef>() : nullptr;
            if (ref && ref->logic) ref->logic->SetData(item, isShowAD);
          }
          // Reached even when no cell could be made, so an empty pool cannot leave the popup
          // without its buttons.
          if (!last) return;
          if (!isShowDouble) {
            self->SetShown(v->button, true);
            return;
          }
          self->SetShown(v->dobuleButton, true);
          // The double offer stands alone for 2 s first: with three items the close button comes
          // about 2.2 s after SetData.
          framework::Timer::Add(
              2.0f, framework::TimerType::UnscaledGametime, 0, nullptr,
              [self] {
                if (GetRewardPopRef* view = self ? self->viewRef.Get() : nullptr) self->SetShown(view->button, true);
              },
              self);
        },
        self);
  }
}

void GetRewardPopLogic::DoubleMe() {
  ItemList doubled = Doubled(list);
  engine::Ref<GetRewardPopLogic> self(this);
  // The grant does not depend on the popup: a player who watched the advert keeps
  // the reward even if the popup went meanwhile.
  auto grant = [doubled] {
    for (const Item& i : doubled) {
      data::ItemInfo info;
      info.id = i.id;
      info.num = i.num;
      data::BackpackHandle::AddItemByType(ItemType::Material, info);
    }
  };
  auto finish = [self, doubled] {
    // Runs after grant, so the doubled materials are in the backpack before UpCloud is called. The
    // popup may be gone by now; the upload goes ahead without it.
    if (self) self->ShowDoubled(doubled);
    if (data::DataBase* db = data::DataBase::Current()) db->UpCloud(true, false, nullptr);
  };
  // With adverts closed the reward is doubled on the spot, with no mask and no analytics event.
  if (data::StoreHandle::GetCloseAd()) {
    grant();
    finish();
    return;
  }
  platform::SdkBase* sdk = platform::SdkFuc::Instance;
  if (!sdk) {
    engine::Debug::LogError("double reward: no platform facade");
    return;
  }
  ToolControler::UIMask(true, false);
  platform::EventLabel label = {{"Advertise", isIdle ? "挂机双倍奖励广告" : "双倍奖励广告"}};
  sdk->LogEvent("Advertise", &label);
  sdk->OpenAd(
      "双倍",
      [grant, finish](int code, const std::string&) {
        // Lowered before the code is looked at, so a failed advert does not leave the mask up.
        ToolControler::UIMask(false, false);
        // Only code 1 counts as watched. Other codes grant nothing and leave the double button
        // showing, so the player can try again.
        if (code != 1) {
          ToolControler::CreatTips(LocalizedTextManager::Translation("广告播放失败", 42));
          return;
        }
        grant();
        finish();
        // Paid on top of the doubled materials on this path only; the popup's cells do not list
        // them.
        data::ItemInfo diamonds;
        diamonds.id = kDiamond;
        diamonds.num = 10;
        data::BackpackHandle::AddItemByType(ItemType::Material, diamonds);
      },
      nullptr);
}

void GetRewardPopLogic::ShowDoubled(const ItemList& doubled) {
  GetRewardPopRef* view = viewRef.Get();
  if (!view) return;
  SetShown(view->dobuleButton, false);
  // Adds a second batch behind the cells already there, with the advert mark on. Passing false for
  // isShowDouble keeps the offer from coming back.
  CreatItem(doubled, false, true);
}

void GetRewardPopLogic::RunCall() {
  if (callDone_) return;
  // Set before the call: if the callback closes the popup itself, CloseOnClick comes back here and
  // must not run it again. The callback is copied because it may destroy this object.
  callDone_ = true;
  if (Call c = call) c();
}

void GetRewardPopLogic::OnClick() {
  engine::Ref<GetRewardPopLogic> self(this);
  RunCall();
  if (!self) return;  // the callback ended the scene and the popup with it
  try {
    framework::AsyncTask::AddContinuation(
        framework::PlayerLoopState::LastPostLateUpdate, [self] { if (self) self->CloseOnClick(); }, self);
  } catch (const std::exception& e) {
    engine::Debug::LogException(e);
    // If the close cannot be queued, the popup closes right away instead of staying open.
    CloseOnClick();
  }
}

void GetRewardPopLogic::CloseOnClick() {
  // Stops a second close request from launching the icons twice.
  if (closing()) return;
  engine::Ref<GetRewardPopLogic> self(this);
  // Covers closes that did not come through OnClick; after OnClick this does nothing.
  RunCall();
  if (!self) return;
  GetRewardPopRef* view = viewRef.Get();
  if (view && framework::UIManager::GetActiveUI<framework::UIBehaviour>(framework::UIType::顶部界面)) {
    if (engine::GameObject* con = view->con.Get()) {
      // Held as Refs and tested before use, as a child without a RewardItemRef gives an empty one.
      // This must precede the base close, because CreatFly reads positions and sprites from the
      // live cells.
      std::vector<engine::Ref<RewardItemRef>> cells;
      engine::Transform* t = con->transform();
      for (int i = 1; i < t->childCount(); ++i) cells.emplace_back(t->GetChild(i)->gameObject()->GetComponent<RewardItemRef>());
      for (const auto& cell : cells) {
        if (cell) CreatFly(cell.Get());
      }
    }
  }
  UIBaseLogic::CloseOnClick();
}

void GetRewardPopLogic::CreatFly(RewardItemRef* cell) {
  using framework::UIManager;
  using framework::UIType;
  if (!cell || !cell->logic || !UIManager::GetActiveUI<framework::UIBehaviour>(UIType::顶部界面)) return;
  // Nothing flies while this other page is active, or when the hook for the targets has not been
  // filled.
  if (UIManager::GetActiveUI<framework::UIBehaviour>(UIType::通行证界面) || !RewardFlyTargets::Find) return;
  const Item& item = cell->logic->item;
  using Target = RewardFlyTargets::Target;
  int64_t count = 1;
  int flyType = 0;
  Target target = Target::Backpack;
  engine::Sprite* outline = nullptr;
  if (IsMaterial(item)) {
    if (item.id == kDiamond) {
      // One icon per 10 diamonds, at most 10, plus one: 5 give 1 icon, 50 give 6, and 100 or more
      // give 11.
      count = std::min<int64_t>(item.num / 10, 10) + 1;
      flyType = 2;
      target = Target::Diamond;
    } else if (item.id == kGold) {
      // The same rule in steps of 100: 250 gold give 3 icons, and 1000 or more give 11.
      count = std::min<int64_t>(item.num / 100, 10) + 1;
      flyType = 1;
      target = Target::Gold;
    } else {
      count = std::min<int64_t>(item.num / 10, 10) + 1;
    }
  } else if (static_cast<int>(item.type) >= 2 && static_cast<int>(item.type) <= 6) {
    // Equipment flies as a single icon to the backpack and takes its outline from the cell.
    if (engine::Image* o = cell->outlineI.Get()) outline = o->sprite();
  } else {
    return;
  }
  engine::Transform* to = RewardFlyTargets::Find(target);
  if (!to) return;
  engine::Image* icon = cell->iconI.Get();
  for (int64_t i = 0; i < count; ++i) {
    // All copies start from the same point in the same frame; the random jump in SetFly is what
    // spreads them out.
    ToolControler::CreatFlyItem(cell->transform()->position(), to->position(), flyType, icon ? icon->sprite() : nullptr,
                                outline, 0.4f, 0.6f);
  }
}

void GetRewardPopLogic::OnClose() {
  UIBaseLogic::OnClose();
  if (GetRewardPopRef* view = viewRef.Get()) view->Dispose();
}

}  // namespace ui
