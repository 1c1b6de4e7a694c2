/*
 * Builds each page's row from one ordered list of names, where a position equals the enum number,
 * so entry 0 belongs to member 0 and entry 38 to the last. A new member needs its name at the same
 * position and a higher count.
 */
#include "framework/ui/ui_define.h"

#include <array>

namespace framework {
namespace {

const std::array<std::string, kUITypeCount>& Names() {
  // Built on first call, so the static initialiser of Libraries finds it ready.
  static const std::array<std::string, kUITypeCount> names = {
      "Logo界面",     "主页界面",       "升级选择奖励界面", "去广告弹窗",   "商城界面",     "图鉴界面",
      "复活界面",     "天赋界面",       "宝箱升级界面",     "宝箱获得界面", "审核界面",     "引导遮罩",
      "战斗界面",     "无尽商店界面",   "无尽界面",         "暂停界面",     "章节选择弹窗", "结算界面",
      "背包界面",     "英雄礼包弹窗",   "英雄进阶弹窗",     "获得奖励弹窗", "装备对比弹窗", "装备洗练对比弹窗",
      "装备详情弹窗", "角色界面",       "角色详情界面",     "设置界面",     "评分弹窗",     "购买英雄弹窗",
      "通用提示弹窗", "通用提示父级",   "通行证界面",       "通行证购买弹窗", "道具礼包弹窗", "道具详情弹窗",
      "遮罩界面",     "顶部界面",       "飞行物容器"};
  return names;
}

std::map<UIType, UIDefine::UIInfo> MakeLibraries() {
  std::map<UIType, UIDefine::UIInfo> out;
  for (int i = 0; i < kUITypeCount; ++i) out[static_cast<UIType>(i)] = {Names()[i], Names()[i]};
  return out;
}

}  // namespace

const std::string& ToString(UIType type) {
  static const std::string none;
  int i = static_cast<int>(type);
  // Negative or too large values give the empty string.
  return i >= 0 && i < kUITypeCount ? Names()[i] : none;
}

const std::map<UIType, UIDefine::UIInfo> UIDefine::Libraries = MakeLibraries();

}  // namespace framework
