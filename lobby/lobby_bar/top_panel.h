#pragma once
// The lobby bar (UIType 37 "顶部界面"), the frame of the whole lobby: the five page
// buttons (0 talents, 1 heroes, 2 home, 3 backpack, 4 store) with their red dots,
// the selected hero's portrait, the settings button, the gold and diamond counters,
// and a second bottom bar with the backpack's selection tools. It owns the lobby's
// pool keeper for as long as it lives, and once per opening it delivers purchases
// that were paid but never delivered (missing_orders.h).
#include <cstdint>
#include <map>
#include <vector>

#include "data/tables/enums.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "ui/base/ui_base_logic.h"
#include "ui/base/ui_base_ref.h"
#include "ui/base/ui_button.h"

namespace lobby {

class TopPanelLogic;

class TopPanelRef : public ui::UIBaseRef {
 public:
  // Bar 0 holds the page buttons, bar 1 the backpack's selection tools.
  std::vector<engine::Ref<engine::GameObject>> downPanelList;
  engine::Ref<engine::Image> roleIconI;
  engine::Ref<ui::UIButton> roleButton;
  // Index = page; child 0 is the unselected look, child 1 the selected one.
  std::vector<engine::Ref<ui::UIButton>> pageButtonList;
  engine::Ref<engine::GameObject> storeRedPoint;
  engine::Ref<engine::GameObject> storeRedPoint2;
  engine::Ref<engine::GameObject> roleRedPoint;
  engine::Ref<engine::GameObject> roleRedPoint2;
  engine::Ref<engine::GameObject> talentRedPoint;
  engine::Ref<engine::GameObject> talentRedPoint2;
  engine::Ref<engine::Text> goldT;
  engine::Ref<engine::Text> diamondT;
  engine::Ref<ui::UIButton> backpackClsButton;
  engine::Ref<ui::UIButton> backpackDecomposeButton;
  std::map<data::Table::Quality, engine::Ref<engine::RectTransform>> backpackSelectIconList;
  std::map<data::Table::Quality, engine::Ref<ui::UIButton>> backpackSelectButtonList;
  engine::Ref<ui::UIButton> setButton;
  engine::Ref<TopPanelLogic> logic;
  void OnCreate() override;
};

class TopPanelLogic : public ui::UIBaseLogic {
 public:
  static constexpr int32_t kPageCount = 5;
  // Local y of a raised and of a lowered bottom bar.
  static constexpr float kBarUp = -1344;
  static constexpr float kBarDown = -1644;

  engine::Ref<TopPanelRef> viewRef;
  // The page shown; -1 until the first page opens.
  int32_t nowPage = -1;

  void Start() override;
  void SetData(int32_t page, bool isEndless);
  // page: 0 talents, 1 heroes, 2 home, 3 backpack, 4 store.
  void ChangePage(int32_t page);
  void CoinChange(int32_t id);
  void UpRoleIcon();
  void ChangeShowPanel(int32_t index, bool isAnim);
  void UpBackpackToggle(bool isAnim);
  void SettingClick();
  void SelectQuality(data::Table::Quality quality);
  void OnBackpackClsClick();
  void OnBackpackDecomposeClick();
  // The three red-dot scans, every frame.
  void UpRedPoint();
  void OnClose() override;
  void OnDispose() override;

  // Whether the store, heroes and talents dots are lit.
  static bool StoreRedPointLit();
  static bool RoleRedPointLit();
  static bool TalentRedPointLit();

 private:
  void Subscribe();
  void Unsubscribe();
  void ShowPageButtons(int32_t page);
  void OpenLobbyPage(int32_t page);
  int64_t coinToken_ = 0;
};

}  // namespace lobby
