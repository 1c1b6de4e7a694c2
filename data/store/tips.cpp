/*
 * Hands the key to CreatTips when it is set, since calling it empty would throw.
 */
#include "data/store/tips.h"

#include "engine/core/log.h"

namespace data {

void StoreTips::Show(const std::string& key) {
  if (CreatTips) {
    CreatTips(key);
  } else {
    engine::Debug::Log("tip: " + key);
  }
}

}  // namespace data
