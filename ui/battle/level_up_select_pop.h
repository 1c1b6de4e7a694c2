#pragma once
// The level-up choice (UIType 2 "升级选择奖励界面"): it stops the battle and offers up
// to four cards drawn by weight from the SkillResources table (new weapons, new
// passives, the next level of owned ones), or one gold card when nothing can be
// offered; the player takes one, re-rolls, skips, or watches an advert for a re-roll
// or a fourth card.
//
//   auto* view = framework::UIManager::Open<ui::LevelUpSelectPopRef>(framework::UIType::升级选择奖励界面);
//   view->logic->SetData(call, false);
//   view->bg->SetRaycastTarget(true);
//   view->logic->OpenPlane(true, true);
//
// Exactly one action ends an offer: once a card is taken or the offer skipped, every
// further tap on the popup (another card, the same card again, skip, re-roll or an
// advert) does nothing, however fast it comes. Closing resumes game time, then runs
// `call`.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "framework/core/component.h"
#include "ui/base/ui_base_logic.h"
#include "ui/base/ui_base_ref.h"
#include "ui/base/ui_button.h"

namespace data::Table {
struct SkillResourcesDefine;
}

namespace ui {

class LevelUpSelectPopLogic;
class LevelUpSelectItemLogic;

class LevelUpSelectItemRef : public framework::UIBehaviour {
 public:
  engine::Ref<engine::Image> bg, ico;
  engine::Ref<engine::Text> nameT, infoT;
  engine::Ref<UIButton> getButton;
  engine::Ref<engine::GameObject> newObj;
  std::vector<engine::Ref<engine::GameObject>> levelList;
  engine::Ref<engine::GameObject> link, linkPanel;
  engine::Ref<engine::Image> linkIco;
  engine::Ref<engine::Text> linkNameT;
  engine::Ref<engine::GameObject> zhudong;
  engine::Ref<UIButton> noviceButton;
  engine::Ref<LevelUpSelectItemLogic> logic;
  void OnCreate() override;
};

class LevelUpSelectPopRef : public UIBaseRef {
 public:
  engine::Ref<engine::HorizontalLayoutGroup> layoutGroup;
  std::vector<engine::Ref<LevelUpSelectItemRef>> itemList;
  engine::Ref<UIButton> reButton;
  engine::Ref<engine::Text> reT;
  engine::Ref<UIButton> clsButton;
  engine::Ref<engine::Text> clsT;
  engine::Ref<UIButton> adButton, adButton2;
  std::vector<engine::Ref<engine::Sprite>> spriteList;
  engine::Ref<LevelUpSelectPopLogic> logic;
  void OnCreate() override;
};

// What the draw needs to know of the battle.
struct LevelUpState {
  int32_t heroLevel = 1;
  // The hero's level of a skill (0 when not owned).
  std::function<int32_t(int32_t id)> levelOf;
  // Resources of weapons used up by evolutions.
  std::vector<int32_t> consumed;
  std::size_t weapons = 0, passives = 0;
  float luck = 1;
};

class LevelUpSelectPopLogic : public UIBaseLogic {
 public:
  // SkillResources ID and weight, in table order.
  using Pool = std::vector<std::pair<int32_t, int32_t>>;
  static constexpr int32_t kGold = -1;
  static constexpr int32_t kGoldAmount = 10;
  static constexpr int kTries = 1000;

  engine::Ref<LevelUpSelectPopRef> viewRef;
  std::vector<int32_t> showEquip;
  std::function<void()> call;

  void Start() override;
  void SetData(std::function<void()> call, bool isAd);
  void ChickCanEquip(int32_t maxNum);
  void UpSelectItem(bool isAD);
  void ReClick();
  void ClsClick();
  void AdClick();
  void AdClick2();
  void CloseOnClick() override;
  void OnClose() override;
  void OnDispose() override;

  // A card was taken or the offer skipped: nothing more happens on this popup.
  bool done() const { return done_; }
  // Claims the one action of an offer; false once it was claimed.
  bool TakeAction();

  // The battle's side of the draw now.
  static LevelUpState CurrentState();
  // The first tutorial battle's first level-up.
  static bool TutorialOffer(int32_t heroLevel);
  static void BuildPools(const LevelUpState& state, Pool& upgrade, Pool& fresh);
  // Appends offers to `showEquip` until it holds maxNum ids or the draw gives up.
  static void Draw(const LevelUpState& state, int32_t maxNum, std::vector<int32_t>& showEquip);
  // The weighted pick: walks the pool taking weights off randomNum (the caller's).
  static bool AddItem(Pool& pool, int32_t& randomNum, std::vector<int32_t>& showEquip);

 private:
  void ShowAdvertMarks();
  void Advert(const char* label, const char* placement, std::function<void()> reward);
  bool done_ = false;
};

class LevelUpSelectItemLogic : public framework::WorkBehaviour {
 public:
  engine::Ref<LevelUpSelectItemRef> viewRef;
  engine::Ref<LevelUpSelectPopLogic> control;
  int32_t resourceId = 0;

  void Start();
  void SetData(int32_t resourceId, LevelUpSelectPopLogic* control);
  void OnGetClick();
  void NoviceClick();
};

}  // namespace ui
