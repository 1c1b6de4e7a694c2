/*
 * Runs a reward behind a rewarded advert, or at once when adverts were bought off. Watch hands the
 * platform a callback that owns the reward, so on the advert path nothing is granted before the
 * answer comes. On both paths the reward runs before the forced upload.
 */
#include "lobby/store/store_advert.h"

#include "data/rules/backpack_handle.h"
#include "data/rules/store_handle.h"
#include "data/store/data_base.h"
#include "engine/core/log.h"
#include "platform/sdk/sdk_fuc.h"
#include "ui/common/localized_text_manager.h"
#include "ui/common/tool_controler.h"

namespace lobby {

void StoreAdvert::ForcedUpload() {
  if (data::DataBase* db = data::DataBase::Current()) db->UpCloud(true, false, nullptr);
}

void StoreAdvert::AddDiamonds(int64_t num) {
  data::ItemInfo diamonds;
  diamonds.id = static_cast<int32_t>(data::Table::MaterialType::Diamond);
  diamonds.num = num;
  data::BackpackHandle::AddItemByType(data::Table::ItemType::Material, diamonds);
}

void StoreAdvert::Watch(const std::string& placement, const std::string& label, std::function<void()> reward) {
  if (data::StoreHandle::GetCloseAd()) {
    if (reward) reward();
    ForcedUpload();
    return;
  }
  platform::SdkBase* sdk = platform::SdkFuc::Instance;
  if (!sdk) {
    engine::Debug::LogError("no platform facade: the advert " + placement + " cannot play");
    return;
  }
  // The blocker goes up before OpenAd, so that even an answer given at once finds it raised and
  // can lower it.
  ui::ToolControler::UIMask(true, false);
  sdk->LogEvent("Advertise", "Advertise", label);
  sdk->OpenAd(
      placement,
      [reward = std::move(reward)](int code, const std::string&) {
        // Lowered first and for every code, so a failed advert does not leave the page blocked.
        ui::ToolControler::UIMask(false, false);
        if (code != 1) {
          ui::ToolControler::CreatTips(ui::LocalizedTextManager::Translation("广告播放失败", 42));
          return;
        }
        if (reward) reward();
        ForcedUpload();
        AddDiamonds(kAdvertDiamonds);
      },
      nullptr);
}

}  // namespace lobby
