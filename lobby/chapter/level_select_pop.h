#pragma once
// The chapter selection (UIType 16 "章节选择弹窗"), opened from the home page's start
// button: one page per chapter, paged by swiping or by the chapter buttons; each page
// lists its levels by difficulty with their reward multiplier, idle income and start
// button (or what unlocks them), and the chapter's daily sweep of its hardest level.
#include <cstdint>
#include <map>
#include <vector>

#include "data/tables/battle_rows.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "framework/core/ui_behaviour.h"
#include "ui/base/ui_base_logic.h"
#include "ui/base/ui_base_ref.h"
#include "ui/base/ui_button.h"

namespace lobby {

class LevelSelectPopLogic;

// One chapter's page (a script of the page's template; it has no logic of its own).
class ChapterItem : public framework::UIBehaviour {
 public:
  // The difficulty whose level can be swept once passed.
  static constexpr int32_t kSweepDifficulty = 5;
  // Sweeps a chapter allows per day: one free, one more by advert.
  static constexpr int32_t kSweepsPerDay = 2;

  int32_t chapterId = 0;
  std::vector<data::Table::LevelDefine> levelDataList;
  engine::Ref<engine::Image> chapterIconI;
  engine::Ref<engine::Text> chapterT, chapterNameT;
  // Row k shows the level of difficulty k + 1: child 1 its difficulty, child 2 its
  // income or unlock condition, child 3 the start button, child 4 the lock.
  std::vector<engine::Ref<engine::GameObject>> levelList;
  engine::Ref<engine::Text> chapterIncomeT;
  // Child 1 holds the sweep label, the sweep button and the locked hint (children 1 to 3).
  engine::Ref<engine::GameObject> sweepItem;

  void SetData(int32_t chapterId, const std::vector<data::Table::LevelDefine>& levelDataList);
  void UpSweep(bool unLock, int32_t chapterID, int32_t levelID);
  void SweepAward(int32_t levelID);

 private:
  void StartLevel(const data::Table::LevelDefine& level);
  void FreeSweep(int32_t chapterID, int32_t levelID);
  void SecondSweep(int32_t chapterID, int32_t levelID, bool byAdvert);
};

class LevelSelectPopRef : public ui::UIBaseRef {
 public:
  std::vector<engine::Ref<ui::UIButton>> chapterButtonList;
  engine::Ref<engine::HorizontalLayoutGroup> itemLayoutGroup;
  std::vector<engine::Ref<ChapterItem>> chapterItemList;
  engine::Ref<LevelSelectPopLogic> logic;
  void OnCreate() override;
};

class LevelSelectPopLogic : public ui::UIBaseLogic {
 public:
  // Pages stand this far apart; a swipe longer than the threshold turns the page.
  static constexpr float kPageStep = 1040;
  static constexpr float kSwipe = 250;
  static constexpr float kPageWidth = 1000;

  engine::Ref<LevelSelectPopRef> viewRef;
  std::map<int32_t, std::vector<data::Table::LevelDefine>> levelDataDic;
  int32_t nowIndex = 0;
  float conPosX = 0;

  void SetData();
  // The screen's width in units of the 1242 x 2688 reference layout.
  static float CalculateWidth();
  void ChangeChapter(int32_t index);
  void ItemScrollChanged(float changePos);
  // The per-frame swipe check.
  void Update();
  void OnClose() override;

 private:
  // Chapters in order of first appearance.
  std::vector<int32_t> chapterOrder_;
};

// The sweep's rewards regrouped: all diamonds in one item, all gold in one, then the
// other materials in reverse order of meeting and the gear in order; other kinds
// dropped.
std::vector<data::Table::Item> RegroupRewards(const std::vector<data::Table::Item>& rewards);

}  // namespace lobby
