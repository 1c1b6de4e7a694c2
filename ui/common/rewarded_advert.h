#pragma once
// A rewarded advert as most sites play it: the input blocker, the "Advertise" event
// with the placement's label, the advert itself; on the answer the blocker goes, and
// any code but 1 shows the toast "广告播放失败". The watched advert's reward, and the
// 10 diamonds that most sites add, are the caller's, in `watched`, which runs on a
// code of 1 whatever became of the screen that asked (it checks its own handles).
#include <functional>
#include <string>

namespace engine {
class Transform;
}

namespace ui {

void PlayRewardedAdvert(const std::string& label, const std::string& placement, std::function<void()> watched);
// The 10 diamonds (material 1002) that follow most watched adverts.
void GiveAdvertDiamonds();
// The advert mark of an advert button: its first child (the label) at (35, 7, 0) with
// that child's "Image" (the advert icon) shown; once adverts were bought off, the
// label at (0, 7, 0) and the icon hidden.
void ShowAdvertMark(engine::Transform* button);

}  // namespace ui
