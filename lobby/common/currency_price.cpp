/*
 * Compares the backpack count with the price and then removes it; an equal count is enough, so 100
 * held pays 100.
 */
#include "lobby/common/currency_price.h"

#include "data/rules/backpack_handle.h"
#include "ui/common/tool_controler.h"

namespace lobby {

bool CurrencyPrice::Pay(const data::Table::Item& price) {
  if (data::BackpackHandle::GetItemCountByType(price.type, price.id) < price.num) {
    ui::ToolControler::CreatInsufficientTips(price.id);
    return false;
  }
  data::BackpackHandle::RemoveItemByType(price.type, price.id, price.num, 0);
  return true;
}

}  // namespace lobby
