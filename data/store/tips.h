#pragma once
// The short toast of the store's messages. Until the screen layer installs its own
// (which translates the key and shows it), the key is logged.
#include <functional>
#include <string>

namespace data {

class StoreTips {
 public:
  static inline std::function<void(const std::string& key)> CreatTips;
  static void Show(const std::string& key);
};

}  // namespace data
