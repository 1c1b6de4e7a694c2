#pragma once
// The store's rewarded adverts (free chests, the free daily good). Unless adverts
// were bought off, the advert plays behind the input blocker, logged as "Advertise"
// with the site's label; the answer lowers the blocker, and a watched advert grants
// the reward, then a forced cloud upload and 10 diamonds, while any other answer
// shows "广告播放失败". With adverts bought off the reward comes at once with the
// upload and without diamonds. `reward` runs whether or not the page that asked is
// still open: the player watched the advert. Main thread only.
#include <functional>
#include <string>

namespace lobby {

class StoreAdvert {
 public:
  static constexpr int64_t kAdvertDiamonds = 10;

  static void Watch(const std::string& placement, const std::string& label, std::function<void()> reward);
  // The cloud upload that follows an advert's grant, forced.
  static void ForcedUpload();
  static void AddDiamonds(int64_t num);
};

}  // namespace lobby
