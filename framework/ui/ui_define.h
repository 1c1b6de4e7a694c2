#pragma once
// The pages of the game and their rows: a member's name is the page's name, the
// asset path of its template and the key of its row.
#include <cstdint>
#include <map>
#include <string>

#include "framework/core/ui_types.h"

namespace framework {

enum class UIType : int32_t {
  Logo界面 = 0,
  主页界面 = 1,
  升级选择奖励界面 = 2,
  去广告弹窗 = 3,
  商城界面 = 4,
  图鉴界面 = 5,
  复活界面 = 6,
  天赋界面 = 7,
  宝箱升级界面 = 8,
  宝箱获得界面 = 9,
  审核界面 = 10,
  引导遮罩 = 11,
  战斗界面 = 12,
  无尽商店界面 = 13,
  无尽界面 = 14,
  暂停界面 = 15,
  章节选择弹窗 = 16,
  结算界面 = 17,
  背包界面 = 18,
  英雄礼包弹窗 = 19,
  英雄进阶弹窗 = 20,
  获得奖励弹窗 = 21,
  装备对比弹窗 = 22,
  装备洗练对比弹窗 = 23,
  装备详情弹窗 = 24,
  角色界面 = 25,
  角色详情界面 = 26,
  设置界面 = 27,
  评分弹窗 = 28,
  购买英雄弹窗 = 29,
  通用提示弹窗 = 30,
  通用提示父级 = 31,
  通行证界面 = 32,
  通行证购买弹窗 = 33,
  道具礼包弹窗 = 34,
  道具详情弹窗 = 35,
  遮罩界面 = 36,
  顶部界面 = 37,
  飞行物容器 = 38,
};

inline constexpr int kUITypeCount = 39;

// The member's name ("" for a value that is no member).
const std::string& ToString(UIType type);

enum class UITag : int32_t { RecycleImmediate = 0, UnRecyclable = 1, Top = 2, CrossScene = 3 };

// Class attribute of page scripts; a class may carry several, read with inheritance.
struct UIAttribute {
  explicit UIAttribute(UITag tag) : tag(tag) {}
  explicit UIAttribute(int32_t priority) : tag(UITag::Top), priority(priority) {}
  UITag tag;
  int32_t priority = 0;
};

class UIDefine {
 public:
  struct UIInfo {
    std::string Name;
    std::string Path;
  };
  static const std::map<UIType, UIInfo> Libraries;
};

}  // namespace framework
