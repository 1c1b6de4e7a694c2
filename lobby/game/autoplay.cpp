/*
 * Steps the engine until one chosen battle has been played, then reports how it went. The
 * constructor wraps three static hooks of the game, to seed the random source, to notice the
 * settlement and to count level-ups, and the destructor puts them back. Run times each step and
 * calls AfterFrame, which gets through start-up and the lobby while phase_ is StartingUp and plays
 * the bot's frame while it is Battle. Finish fills the report and sets Done, which ends the loop.
 * Popups are answered with simulated taps, but the hero is steered by direct calls.
 */
#include "lobby/game/autoplay.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <thread>
#include <utility>

#include "battle/entity/entity_ui.h"
#include "battle/entity/role_entity.h"
#include "battle/equip/active_skill_base.h"
#include "battle/equip/equipment_manager.h"
#include "battle/equip/general_skill_base.h"
#include "battle/level/battle_screens.h"
#include "battle/level/bot_steering.h"
#include "battle/level/level_manager.h"
#include "data/startup/game_flow.h"
#include "data/startup/global.h"
#include "data/tables/config_handle.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "framework/ui/ui_define.h"
#include "engine/core/game_object.h"
#include "engine/ui/pointer_simulator.h"
#include "framework/ui/ui_manager.h"
#include "ui/base/ui_button.h"
#include "ui/battle/box_reward_pop.h"
#include "ui/battle/box_up_pop.h"
#include "ui/battle/level_up_select_pop.h"
#include "ui/battle/resurrection_panel.h"
#include "ui/guide/novice_guide.h"
#include "ui/widgets/cutout_mask.h"

namespace lobby {

namespace {

// Start-up frames (logo, login, cloud check, the first battle or the lobby) before
// the run gives up.
constexpr int64_t kStartUpFrames = 20000;

// Three fixed decimals for the JSON, so 1.0 / 30 becomes 0.033. std::to_chars ignores the locale,
// which keeps the decimal point a dot. A value too long for the buffer becomes 0.
std::string Number(double v) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3);
  if (ec != std::errc()) return "0";
  return std::string(buf, end);
}

// Takes the nearest rank without interpolating: for 100 values and p 0.99 the index is 0.99 * 99 +
// 0.5 = 98.51, cut to 98, the second largest. The vector is passed by value because it is sorted
// here, and the caller's stays in frame order.
double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
  return v[i];
}

// The scene a battle of `level` loads; empty when the tables have none.
std::string SceneOf(int32_t level) {
  const auto& config = data::ConfigHandle::Config();
  if (!config) return {};
  if (level == -1) {
    const auto* pattern = config->FindendlessPatternByid(1);
    return pattern && !pattern->sence.empty() ? pattern->sence.front() : std::string();
  }
  const auto* row = config->FindLevelByid(level);
  return row ? row->sence : std::string();
}

// The autoplay's wrappers around the hooks it watches, so the run can put them back.
struct Hooks {
  std::function<data::LevelFlow*(data::Global&, int32_t, const std::string&)> create;
  std::function<void(std::function<void()>, bool)> levelUp;
};
// One set for the whole file, so only one Autoplay may exist at a time: a second would save the
// first one's wrappers here in place of the game's hooks.
Hooks saved;

}  // namespace

std::string AutoplayReport::Json() const {
  std::string weaponList;
  for (size_t i = 0; i < weapons.size(); ++i) weaponList += (i ? "," : "") + std::to_string(weapons[i]);
  // The result is written without escaping, so it must stay a plain word like those given to
  // Finish.
  return "{\"level\":" + std::to_string(level) + ",\"seed\":" + std::to_string(seed) + ",\"result\":\"" + result +
         "\",\"battleSeconds\":" + Number(battleSeconds) + ",\"kills\":" + std::to_string(kills) +
         ",\"elites\":" + std::to_string(elites) + ",\"bosses\":" + std::to_string(bosses) +
         ",\"gold\":" + std::to_string(gold) + ",\"heroLevel\":" + std::to_string(heroLevel) +
         ",\"levelUps\":" + std::to_string(levelUps) + ",\"skills\":[" + weaponList + "]" +
         ",\"frames\":" + std::to_string(frames) + ",\"playSeconds\":" + Number(playSeconds) + ",\"frameMs\":{\"median\":" + Number(frameMedianMs) +
         ",\"p99\":" + Number(frameP99Ms) + ",\"max\":" + Number(frameMaxMs) + "}}";
}

Autoplay::Autoplay(AutoplayOptions options) : options_(options) {
  report_.level = options_.level;
  report_.seed = options_.seed;
  // The random source starts from the seed when the battle's controller is made,
  // before its set-up draws anything.
  saved.create = data::LevelFlow::Create;
  data::LevelFlow::Create = [this](data::Global& g, int32_t id, const std::string& scene) -> data::LevelFlow* {
    // A battle of another level, such as the tutorial, is created without seeding. targetMade_
    // later tells AfterFrame that the running level is the seeded one.
    if (id == options_.level && phase_ == Phase::StartingUp) {
      engine::Random::InitState(options_.seed);
      targetMade_ = true;
    }
    return saved.create ? saved.create(g, id, scene) : nullptr;
  };
  openSettlement_ = battle::BattleScreens::OpenSettlement;
  battle::BattleScreens::OpenSettlement = [this](bool isWin) {
    // Counted before the panel opens: its rewards do not change the battle's figures.
    if (phase_ == Phase::Battle) Finish(isWin ? "victory" : "defeat");
    if (openSettlement_) openSettlement_(isWin);
  };
  saved.levelUp = battle::BattleScreens::OpenLevelUpSelect;
  battle::BattleScreens::OpenLevelUpSelect = [this](std::function<void()> call, bool isAd) {
    ++report_.levelUps;
    if (saved.levelUp) {
      saved.levelUp(std::move(call), isAd);
    } else if (call) {
      // With no screen to open, the callback runs at once, so what waits for the choice still goes
      // on.
      call();
    }
  };
}

// The wrappers capture this object, so they must not stay installed after it is gone.
Autoplay::~Autoplay() {
  data::LevelFlow::Create = saved.create;
  battle::BattleScreens::OpenSettlement = openSettlement_;
  battle::BattleScreens::OpenLevelUpSelect = saved.levelUp;
}

AutoplayReport Autoplay::Run(engine::Engine& engine) {
  using clock = std::chrono::steady_clock;
  while (phase_ != Phase::Done && !engine.quitRequested()) {
    const auto t0 = clock::now();
    engine.Step(options_.frameSeconds);
    const double ms = std::chrono::duration<double, std::milli>(clock::now() - t0).count();
    // The battle's first frame is left out, since the phase changes only in AfterFrame below. A
    // frame in which the settlement opens is left out too, because Finish has already set Done
    // during the step.
    if (phase_ == Phase::Battle) frameMs_.push_back(ms);
    AfterFrame(engine);
    if (phase_ == Phase::StartingUp) {
      // At the default step, 20000 frames are about 667 seconds of game time, while the sleeps
      // below take at least 6 real seconds.
      if (++waitFrames_ > kStartUpFrames) {
        engine::Debug::LogError("autoplay: the battle of level " + std::to_string(options_.level) +
                                " did not start");
        Finish("unfinished");
      }
      // Answers of the game server arrive on its threads in real time.
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
  }
  // Reached when the engine is asked to quit. A battle under way still reports its figures so far.
  if (phase_ != Phase::Done) Finish("unfinished");
  return report_;
}

void Autoplay::AfterFrame(engine::Engine&) {
  battle::LevelManager* level = battle::LevelManager::instance;
  data::Global* global = data::Global::instance;
  if (phase_ == Phase::StartingUp) {
    if (!global) return;
    if (level && level->levelID == options_.level && targetMade_) {
      phase_ = Phase::Battle;
      return;
    }
    // Another battle (the new player's tutorial) is ended once it runs; the lobby
    // it leads to starts the target battle.
    if (level && level->player) {
      global->EndGame(level->screenName);
      return;
    }
    // The target is asked for once, and only when no level is left, the mode is Lobby and the
    // lobby's top bar page is active. StartTarget sets started_ before it calls StartGame, so
    // later frames keep waiting without asking again.
    if (!level && !started_ && global->gameMode == data::GameMode::Lobby &&
        framework::UIManager::GetActiveUI<framework::UIBehaviour>(framework::UIType::顶部界面)) {
      StartTarget();
    }
    return;
  }
  if (phase_ == Phase::Battle) {
    if (!level) return Finish("unfinished");
    PlayBattleFrame();
  }
}

void Autoplay::StartTarget() {
  const std::string scene = SceneOf(options_.level);
  if (scene.empty()) {
    engine::Debug::LogError("autoplay: no level " + std::to_string(options_.level) + " in the tables");
    return Finish("unfinished");
  }
  started_ = true;
  data::Global::instance->StartGame(scene, options_.level);
}

// False means nothing was tapped, which lets AnswerScreens go on to the next popup. A tap restarts
// the count of frames to wait before another.
bool Autoplay::Tap(engine::GameObject* target) {
  if (!target || !target->activeInHierarchy()) return false;
  engine::PointerSimulator::TapAt(engine::PointerSimulator::ScreenPointOf(target));
  framesSinceTap_ = 0;
  return true;
}

// Sends at most one tap per call, and the order of the checks decides which popup gets it. The
// wait counts only frames without pending pointer steps, so the next tap comes on the 12th such
// frame, 0.4 seconds at the default step.
void Autoplay::AnswerScreens() {
  using framework::UIManager;
  using framework::UIType;
  // One tap at a time, and time for the screen to answer it (popups open on a short animation).
  if (engine::PointerSimulator::pendingSteps() > 0 || ++framesSinceTap_ < kFramesBetweenTaps) return;
  // The tutorial's overlay holds every other tap back until its own target is tapped.
  if (auto* guide = UIManager::GetActiveUI<ui::NoviceGuideRef>(UIType::引导遮罩)) {
    // The second child of the guide's first object is tapped if there is one, otherwise the mask's
    // target. With neither, the popups below get their turn.
    if (!guide->objList.empty() && guide->objList[0] && guide->objList[0]->activeInHierarchy() &&
        guide->objList[0]->transform()->childCount() > 1) {
      Tap(guide->objList[0]->transform()->GetChild(1)->gameObject());
      return;
    }
    if (guide->mask && guide->mask->target()) {
      Tap(guide->mask->target()->gameObject());
      return;
    }
  }
  if (auto* pop = UIManager::GetActiveUI<ui::LevelUpSelectPopRef>(UIType::升级选择奖励界面)) {
    // A popup whose logic is already done gets no further tap.
    if (pop->logic && !pop->logic->done() && !pop->itemList.empty() && pop->itemList[0]) {
      Tap(pop->itemList[0]->gameObject());
      return;
    }
  }
  // A chest is opened as it is, without the advert's upgrade.
  if (auto* box = UIManager::GetActiveUI<ui::BoxUpPopRef>(UIType::宝箱升级界面); box && box->openButton) {
    if (Tap(box->openButton->gameObject())) return;
  }
  if (auto* reward = UIManager::GetActiveUI<ui::BoxRewardPopRef>(UIType::宝箱获得界面); reward && reward->clsBtn) {
    if (auto* close = reward->clsBtn->GetComponentInChildren<ui::UIButton>(); close && Tap(close->gameObject())) return;
  }
  // The revive offer is declined: it asks for an advert.
  if (auto* revive = UIManager::GetActiveUI<ui::ResurrectionPanelRef>(UIType::复活界面); revive && revive->clsButton) {
    Tap(revive->clsButton->gameObject());
  }
}

void Autoplay::PlayBattleFrame() {
  AnswerScreens();
  battle::LevelManager& level = *battle::LevelManager::instance;
  auto* hero = level.player ? dynamic_cast<battle::RoleEntity*>(level.player->GetEntity()) : nullptr;
  if (!hero) return;
  float heading = 0;
  // The stick is pressed once, moved on each frame that has a heading and released once when there
  // is none. touching_ keeps the press and the release paired.
  if (battle::BotHeading(level, *hero, heading)) {
    if (!touching_) hero->JoystickTouchDown();
    touching_ = true;
    hero->JoystickTouching(heading);
  } else if (touching_) {
    hero->JoystickTouchUp();
    touching_ = false;
  }
  // For a level with a maxTime of 300 the limit is 420 battle seconds. The last check below then
  // allows 420 * 10 + 600 = 4800 seconds of stepped frames, 144000 frames at the default step.
  const double limit = options_.maxSeconds > 0 ? options_.maxSeconds
                       : level.levelDefine     ? level.levelDefine->maxTime + 120.0
                                               : 600.0;
  // Only a limit set in the options counts as a finished run; reaching the fallback one is
  // reported as unfinished.
  if (level.passTime >= limit) return Finish(options_.maxSeconds > 0 ? "time" : "unfinished");
  // A battle whose clock stands (paused for good, or a level that never ends) stops too.
  if (static_cast<double>(frameMs_.size()) * options_.frameSeconds > limit * 10 + 600) Finish("unfinished");
}

// The first result wins, as later calls return at once.
void Autoplay::Finish(const std::string& result) {
  if (phase_ == Phase::Done) return;
  report_.result = result;
  // Battle figures are read only in the Battle phase: during start-up the running level may be the
  // tutorial's, and the report keeps its zeros.
  if (battle::LevelManager* level = battle::LevelManager::instance; level && phase_ == Phase::Battle) {
    report_.battleSeconds = level->passTime;
    report_.kills = level->deathEnmeyNumber;
    report_.elites = level->deathEliteEnmeyNumber;
    report_.bosses = level->deathBossEnmeyNumber;
    report_.gold = level->goldNum();
    if (auto* hero = level->player ? dynamic_cast<battle::RoleEntity*>(level->player->GetEntity()) : nullptr) {
      report_.heroLevel = hero->GetLevel();
    }
    if (auto* loadout = battle::EquipmentManager::instance) {
      // Active skills come first, then general ones, all in one list; entries without resource
      // data are skipped.
      for (const auto& w : loadout->activeSkillList) {
        if (w && w->resourcesData) report_.weapons.push_back(w->resourcesData->ID);
      }
      for (const auto& p : loadout->generalSkillList) {
        if (p && p->resourcesData) report_.weapons.push_back(p->resourcesData->ID);
      }
    }
  }
  report_.frames = static_cast<int64_t>(frameMs_.size());
  // Derived from the frame count, not from real time: 900 frames at 1/30 are 30 seconds, however
  // fast they ran.
  report_.playSeconds = static_cast<double>(report_.frames) * options_.frameSeconds;
  report_.frameMedianMs = Percentile(frameMs_, 0.5);
  report_.frameP99Ms = Percentile(frameMs_, 0.99);
  report_.frameMaxMs = frameMs_.empty() ? 0 : *std::max_element(frameMs_.begin(), frameMs_.end());
  // Set last, because the battle figures above are read only while the phase is still Battle.
  phase_ = Phase::Done;
}

}  // namespace lobby
