/*
 * Writes cent amounts as price text and runs a store purchase through the platform SDK. PriceText
 * and Buy share PriceArgument, so the shown and the charged amount are formatted alike.
 */
#include "lobby/common/real_money.h"

#include "engine/core/log.h"
#include "engine/text/number_format.h"
#include "platform/sdk/sdk_fuc.h"
#include "ui/common/localized_text_manager.h"
#include "ui/common/tool_controler.h"

namespace lobby {

std::string RealMoney::PriceArgument(int64_t cents) {
  // The division is done in floating point to keep the cents: 450 gives 4.5, where integer
  // division would give 4.
  return engine::FormatDouble(static_cast<double>(cents) / 100.0, "0.##");
}

std::string RealMoney::PriceText(int64_t cents) { return "$" + PriceArgument(cents); }

void RealMoney::Buy(const data::Table::StoreDefine& row, std::function<void()> paid) {
  platform::SdkBase* sdk = platform::SdkFuc::Instance;
  // Tested before the mask goes up, since a return after that would leave input blocked.
  if (!sdk) {
    engine::Debug::LogError("no platform facade: the purchase of " + std::to_string(row.id) + " cannot start");
    return;
  }
  ui::ToolControler::UIMask(true, false);
  sdk->BuyProduct(std::to_string(row.id), PriceArgument(row.price.num), row.txet, "",
                  [paid = std::move(paid)](int code, const std::string&) {
                    // The mask comes down first, so success and failure both free the input.
                    ui::ToolControler::UIMask(false, false);
                    if (code != 1) {
                      ui::ToolControler::CreatTips(ui::LocalizedTextManager::Translation("支付失败", 42));
                      return;
                    }
                    if (paid) paid();
                  });
}

}  // namespace lobby
