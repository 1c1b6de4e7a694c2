/*
 * Plays an advert through the platform facade behind an input blocker, hands out a fixed reward
 * and draws the advert mark on buttons. The caller's callback is moved into the answer handler,
 * which alone decides between toast and reward.
 */
#include "ui/common/rewarded_advert.h"

#include "data/rules/backpack_handle.h"
#include "data/rules/store_handle.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/log.h"
#include "platform/sdk/sdk_fuc.h"
#include "ui/common/localized_text_manager.h"
#include "ui/common/tool_controler.h"

namespace ui {

void PlayRewardedAdvert(const std::string& label, const std::string& placement, std::function<void()> watched) {
  platform::SdkBase* sdk = platform::SdkFuc::Instance;
  if (!sdk) {
    engine::Debug::LogError("advert \"" + placement + "\": no platform facade");
    // Leaves before the blocker goes up, and `watched` is not called.
    return;
  }
  ToolControler::UIMask(true, false);
  sdk->LogEvent("Advertise", "Advertise", label);
  sdk->OpenAd(
      placement,
      [watched = std::move(watched)](int code, const std::string&) {
        // Lifted before the code is looked at, so both outcomes give input back.
        ToolControler::UIMask(false, false);
        if (code != 1) {
          ToolControler::CreatTips(LocalizedTextManager::Translation("广告播放失败", 42));
          return;
        }
        if (watched) watched();
      },
      nullptr);
}

void GiveAdvertDiamonds() {
  data::ItemInfo diamonds;
  diamonds.id = 1002;
  diamonds.num = 10;
  data::BackpackHandle::AddItemByType(data::Table::ItemType::Material, diamonds);
}

void ShowAdvertMark(engine::Transform* button) {
  if (!button || button->childCount() == 0) return;
  const bool closeAd = data::StoreHandle::GetCloseAd();
  engine::Transform* label = button->GetChild(0);
  // With the icon hidden the label needs no shift to the side, so x goes from 35 to 0.
  label->SetLocalPosition({closeAd ? 0.0f : 35.0f, 7, 0});
  if (engine::Transform* icon = label->Find("Image")) icon->gameObject()->SetActive(!closeAd);
}

}  // namespace ui
