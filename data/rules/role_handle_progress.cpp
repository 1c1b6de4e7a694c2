// RoleHandle's hero progress: levels, the idle reward, sweeps, chapters, the
// seven-day sign-in, the tutorial steps, the rating flag and the endless best time.
#include <algorithm>
#include <string>

#include "data/rules/novice_guide_hook.h"
#include "data/rules/role_handle.h"
#include "data/store/data_base.h"
#include "data/tables/config_handle.h"
#include "engine/core/log.h"
#include "engine/text/format.h"
#include "framework/time/time.h"
#include "platform/sdk/sdk_fuc.h"

namespace data {
namespace {

RoleInfo& Role() { return DataBase::CurrentData().roleInfo; }
void Save() { Role().Save(); }
int64_t Now() { return framework::Time::GetTimestampNow(); }
const Table::Config* Tables() { return ConfigHandle::Config().get(); }

bool Contains(const std::vector<int32_t>& list, int32_t id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

void LogEvent(const std::string& name) {
  // Events are dropped silently when no SDK is present.
  if (!platform::SdkFuc::Instance) return;
  const platform::EventLabel label{{"1", "1"}};
  platform::SdkFuc::Instance->LogEvent(name, &label);
}

void ForceUpload() {
  if (DataBase* store = DataBase::Current()) store->UpCloud(true, false, nullptr);
}

// Sum of idleReward over the unlocked, passed levels, in table order.
float IdleRate() {
  float rate = 0;
  if (const Table::Config* config = Tables()) {
    for (const Table::LevelDefine& row : config->Level) {
      if (RoleHandle::CheckLevelLock(row.id) && row.idleReward > 0 && RoleHandle::CheckLevelPass(row.id)) {
        rate += row.idleReward;
      }
    }
  }
  return rate;
}

// Looks at recorded passes only, so level 1, which CheckLevelPass always accepts, does not count
// unless it is in the list. SetOldIdel uses this to decide whether a span is worth banking.
bool HasIdleLevel() {
  const Table::Config* config = Tables();
  if (!config) return false;
  for (int32_t id : Role().player.passLevel) {
    const Table::LevelDefine* row = config->GetLevelByid(id);
    if (row && row->idleReward > 0) return true;
  }
  return false;
}

// Used for the log line in Novice only; a step without a name is logged as its number.
std::string StepName(int32_t step) {
  switch (step) {
    case 101: return "进入序章";
    case 102: return "升级三选一提示";
    case 103: return "升级三选一";
    case 104: return "升级说明";
    case 105: return "结算";
    case 201: return "进入英雄界面";
    case 202: return "进入属性界面";
    case 203: return "进入装备界面";
    case 204: return "选择装备";
    case 205: return "装备装备";
    case 301: return "引导升级";
    case 302: return "引导升级2";
    case 9998: return "关闭引导";
    case 9999: return "结束引导";
    default: return std::to_string(step);
  }
}

}  // namespace

// ---- levels ----

bool RoleHandle::CheckLevelLock(int32_t id) { return id == 1 || Contains(Role().player.lockLevel, id); }

// False when the level is already in the list, which keeps it free of duplicates and avoids a
// needless save.
bool RoleHandle::AddLockLevel(int32_t id) {
  if (Contains(Role().player.lockLevel, id)) return false;
  Role().player.lockLevel.push_back(id);
  Save();
  return true;
}

bool RoleHandle::CheckLevelPass(int32_t id) { return id == 1 || Contains(Role().player.passLevel, id); }

const std::vector<int32_t>& RoleHandle::GetAllPassLevel() { return Role().player.passLevel; }

bool RoleHandle::AddPassLevel(int32_t id) {
  // A repeated pass stops here, so the banking, the events and the unlock flags happen only on the
  // first one.
  if (Contains(Role().player.passLevel, id)) return false;
  // The span so far is paid at the rate before this level counts.
  SetOldIdel();
  // With a rate of 2 and 100 seconds elapsed, 20 units have just been banked as 40. From this line
  // on, IdleRate may include the new level, and it applies to the new span only.
  Role().player.passLevel.push_back(id);
  Save();
  // Runs after the save, so the record already holds the new level when ForceUpload is called.
  switch (id) {
    case 201:
      endLessUnlock = true;
      ForceUpload();
      break;
    case 103:
      LogEvent("CompleteChapter1Normal");
      idleUnlock = true;
      ForceUpload();
      break;
    case 101:
      LogEvent("CompleteChapter1Easy");
      break;
    default:
      break;
  }
  return true;
}

// ---- idle reward ----

int64_t RoleHandle::GetOldTime() { return Role().idle.oldTime; }
int64_t RoleHandle::GetOldAward() { return Role().idle.oldAward; }

int64_t RoleHandle::GetNowTime() {
  const IdleDetail& idle = Role().idle;
  // A device clock set back before the span's start counts as no time, never as less.
  const int64_t elapsed = std::max<int64_t>(Now() - idle.nowStartTime, 0);
  // Only the room left under the cap counts: with 21000 seconds banked, at most 600 more are
  // added. The outer max keeps the result at 0 if the banked time is ever above the cap.
  return std::max<int64_t>(std::min(elapsed, kIdleCap - idle.oldTime), 0);
}

int64_t RoleHandle::GetAllTime() { return GetNowTime() + Role().idle.oldTime; }

int64_t RoleHandle::GetAllAward() {
  // Whole units only: 23 seconds are 4 units, which at a rate of 1.5 pay 6. The odd 3 seconds pay
  // nothing, and they are not carried over when the span is banked.
  const int64_t units = GetNowTime() / kIdleUnit;
  return Role().idle.oldAward + static_cast<int32_t>(IdleRate() * static_cast<float>(units));
}

// Closes the running span and starts a new one at the present moment. When no passed level pays an
// idle reward, the span is dropped and the banked amounts stay as they are.
void RoleHandle::SetOldIdel() {
  IdleDetail& idle = Role().idle;
  if (HasIdleLevel()) {
    // The award has to be banked before the time, because GetAllAward works out the open span from
    // oldTime. With a full span of 21600 seconds, storing the time first would leave no room under
    // the cap and the award would come out as 0.
    idle.oldAward = GetAllAward();
    idle.oldTime = GetAllTime();
  }
  idle.nowStartTime = Now();
  Save();
}

Table::Item RoleHandle::GetAward() {
  // Computed before the fields below are cleared, since GetAllAward reads all three of them.
  Table::Item item{Table::ItemType::Material, static_cast<int32_t>(Table::MaterialType::Gold), GetAllAward()};
  IdleDetail& idle = Role().idle;
  idle.oldAward = 0;
  idle.oldTime = 0;
  idle.nowStartTime = Now();
  Save();
  return item;
}

// ---- sweeps and chapters ----

int32_t RoleHandle::GetSweepNum(int32_t chapter) {
  // Uses find so that asking about a chapter never swept returns 0 without adding an entry to the
  // save.
  const auto& sweeps = Role().player.sweepNum;
  auto it = sweeps.find(chapter);
  return it == sweeps.end() ? 0 : it->second;
}

void RoleHandle::SetSweepNum(int32_t chapter, int32_t num) {
  Role().player.sweepNum[chapter] = num;
  Save();
}

void RoleHandle::AddSweepNum(int32_t chapter) {
  // A chapter without an entry starts from 0 here, so its first sweep stores 1.
  Role().player.sweepNum[chapter] += 1;
  Save();
}

int32_t RoleHandle::GetLastChapter() { return Role().player.lastChapter; }
void RoleHandle::SetLastChapter(int32_t chapter) {
  Role().player.lastChapter = chapter;
  Save();
}
int32_t RoleHandle::GetLastUnlockChapter() { return Role().player.lastUnlockChapter; }
void RoleHandle::SetLastUnlockChapter(int32_t chapter) {
  Role().player.lastUnlockChapter = chapter;
  Save();
}

// ---- sign-in ----

std::vector<Table::Item>& RoleHandle::GetSignInItemList() {
  SignInDetail& signIn = Role().signIn;
  // A new cycle needs both seven claims and a next claim time that has passed, so the finished
  // list stays visible for the rest of the seventh day.
  if (signIn.signInNum > kSignInCycle - 1 && signIn.signInNextTime < Now()) SetSignInItemList();
  // Also fills the list on first use. The refill sets the claim count back to 0.
  if (static_cast<int32_t>(signIn.itemList.size()) <= kSignInCycle - 1) SetSignInItemList();
  return signIn.itemList;
}

void RoleHandle::SetSignInItemList() {
  SignInDetail& signIn = Role().signIn;
  signIn.itemList.clear();
  if (const Table::Config* config = Tables()) {
    for (const Table::StoreDefine& row : config->Store) {
      // Rewards follow the table order, so the first matching row is the first day. Only the first
      // item of a row is used.
      if (row.type == Table::StoreType::seven2 && !row.item.empty()) signIn.itemList.push_back(row.item.front());
    }
  }
  // signInNextTime is left alone, so refilling the list does not open a second claim on the same
  // day.
  signIn.signInNum = 0;
  Save();
}

int32_t RoleHandle::GetSignInNum() { return Role().signIn.signInNum; }
int64_t RoleHandle::GetSignInNextTime() { return Role().signIn.signInNextTime; }

// Records the claim without granting the reward, which is left to the caller. The count is not
// wrapped here; it returns to 0 only through SetSignInItemList, so GetSignInItemList has to be
// read first for a new cycle to begin.
bool RoleHandle::SetSignInNum() {
  SignInDetail& signIn = Role().signIn;
  if (signIn.signInNextTime >= Now()) return false;
  signIn.signInNum += 1;
  signIn.signInNextTime = framework::Time::GetTimestampTomorrow();
  Save();
  return true;
}

// ---- tutorial ----

bool RoleHandle::CheckNovice(int32_t stage) { return Contains(Role().novice.comNovice, stage); }
int32_t RoleHandle::GetRunNovice() { return Role().novice.runNoviceId; }
void RoleHandle::SetRunNovice(int32_t step) { Role().novice.runNoviceId = step; }

// Appends without looking for a duplicate. Calls made from Novice cannot repeat a stage, because
// its first check returns once the stage is saved.
void RoleHandle::SaveNovice(int32_t stage) {
  Role().novice.comNovice.push_back(stage);
  Save();
}

void RoleHandle::Novice(int32_t step, engine::RectTransform* target) {
  // The hundreds of a step are its stage: 203 belongs to stage 2, so all steps 201 to 205 do
  // nothing once stage 2 is saved. The closing steps 9998 and 9999 fall under stage 99.
  if (CheckNovice(step / 100)) return;
  engine::Debug::Log(engine::Format("触发引导:{0}", StepName(step)));
  NoviceGuide* guide = NoviceGuide::Provider ? NoviceGuide::Provider() : nullptr;
  // The two closing steps are not recorded as running; 9998 leaves the current step in place,
  // while 9999 clears it below.
  if (step != 9998 && step != 9999) SetRunNovice(step);
  // The guide may be missing, in which case nothing is shown or closed but the steps below still
  // save their progress.
  auto close = [&] {
    if (guide) guide->Close();
  };
  auto open = [&](void (NoviceGuide::*show)(engine::RectTransform*)) {
    if (guide) (guide->*show)(target);
  };
  switch (step) {
    case 102: open(&NoviceGuide::Novice102Open); break;
    case 103: open(&NoviceGuide::Novice103Open); break;
    case 104: open(&NoviceGuide::Novice104Open); break;
    case 105:
      // Completes stage 1, so steps 101 to 105 are ignored from now on. The running step is
      // cleared after SetRunNovice above had set it to 105.
      SaveNovice(1);
      SetRunNovice(0);
      close();
      break;
    case 201: open(&NoviceGuide::Novice201Open); break;
    case 202: open(&NoviceGuide::Novice202Open); break;
    case 203: open(&NoviceGuide::Novice203Open); break;
    case 204: open(&NoviceGuide::Novice204Open); break;
    case 205:
      // The page opens and stage 2 is saved right away, without waiting for the player to finish
      // the step. The running step stays at 205 until another call changes it.
      open(&NoviceGuide::Novice205Open);
      SaveNovice(2);
      break;
    case 301: open(&NoviceGuide::Novice301Open); break;
    case 302: open(&NoviceGuide::Novice302Open); break;
    case 9998: close(); break;
    case 9999:
      SetRunNovice(0);
      close();
      break;
    default: break;
  }
}

// ---- rating flag and endless best time ----

bool RoleHandle::GetIsEvaluation() { return Role().player.isEvaluation; }
void RoleHandle::SetIsEvaluation(bool isEvaluation) {
  Role().player.isEvaluation = isEvaluation;
  Save();
}
int64_t RoleHandle::GetEndlessTime() { return Role().endless.time; }
// Stores the value as given, even when it is lower than the old one; comparing them is up to the
// caller.
void RoleHandle::SetEndlessTime(int64_t seconds) {
  Role().endless.time = seconds;
  Save();
}

}  // namespace data
