// Endless mode's per-frame branch: the uncapped clock, the wave monster of each
// period, waves that come faster in steps, bosses at shrinking gaps, formations in
// cycles, all with copies of their rows grown by time or by count, and the weather
// queue that changes the light and, through the enemies, their strength.
#include <algorithm>
#include <cmath>
#include <memory>

#include "battle/camera/dn_time.h"
#include "battle/level/battle_screens.h"
#include "battle/level/endless_growth.h"
#include "battle/level/level_manager.h"
#include "battle/level/spawn_tools.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

namespace battle {

using data::Table::MonsterDefine;
using data::Table::MonsterType;

namespace {

// Draws for a wave monster that differs from the current one.
constexpr int32_t kMonsterDraws = 50;

}  // namespace

// The index is tested before the read. A weather of 0 seconds is replaced as soon as the next
// frame takes its time off.
float LevelManager::WeatherLength(int32_t weather) const {
  const auto& lengths = endlessPatternDefine->weatherContinued;
  return spawn::Has(lengths, weather) ? static_cast<float>(lengths[static_cast<std::size_t>(weather)]) : 0.0f;
}

void LevelManager::RefillWeather() {
  // Called each frame; a queue of six or more skips the counting of weights.
  if (weatherList.size() <= 5) endless::RefillWeather(weatherList, endlessPatternDefine->weatherExpect);
}

void LevelManager::SetUpWeather() {
  weatherList.clear();
  // Two entries of 0 stand for the previous and the current weather, so the battle starts in
  // weather 0. The refill then adds four, the first of them different from 0.
  weatherList.push_back(0);
  weatherList.push_back(0);
  RefillWeather();
  dayTime = WeatherLength(weatherList[1]);
  if (BattleScreens::InitWeater) BattleScreens::InitWeater();
  if (DNtime::instance) DNtime::instance->SetStage(weatherList[1]);
}

// The clock moves first, and every later step compares against the new passTime. The period's
// monster is chosen before the wave, so a wave in the same frame already uses it.
void LevelManager::EndlessUpdate(float dt) {
  const data::Table::endlessPatternDefine& row = *endlessPatternDefine;
  passTime += dt;
  if (BattleScreens::SetTime) BattleScreens::SetTime(passTime, true);
  interval += dt;

  // With a period of 60 s, 59.9 gives 0 and 60 gives 1. As endlessCount starts at -1, the first
  // frame also draws a monster.
  auto period = static_cast<int32_t>(std::floor(passTime / static_cast<float>(row.monstersRe)));
  if (period != endlessCount) {
    endlessCount = period;
    // The limit matters when the list holds only the current id: no draw can differ, and the
    // monster stays for another period.
    for (int32_t draw = 0; draw < kMonsterDraws && !row.monsters.empty(); ++draw) {
      int32_t id = row.monsters[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(row.monsters.size())))];
      if (id != endlessMonstersID) {
        endlessMonstersID = id;
        break;
      }
    }
  }

  // The same step count that GrowOrdinary uses, so waves quicken at the moments when ordinary
  // enemies grow.
  spawnStage = static_cast<int32_t>(std::floor(passTime / row.increaseTime));
  // The three entries are start gap, reduction per step and shortest gap: {2, 0.1, 0.5} gives 1.5
  // s at step 5 and 0.5 s from step 15 on.
  float gap = std::max(row.interval[0] - row.interval[1] * static_cast<float>(spawnStage), row.interval[2]);
  // The interval keeps growing while the field is full, so a wave comes in the first frame with
  // room again.
  if (interval > gap && currentZombie < row.maxNum) {
    SpawnMonsterByEndless(endlessMonstersID);
    interval = 0;
  }

  // Zero means not scheduled yet; the first boss is due after bossBasics seconds.
  if (nextBossStageTime == 0) nextBossStageTime = row.bossBasics;
  if (nextBossStageTime < passTime) {
    if (!row.boss.empty()) {
      SpawnMonsterByEndless(row.boss[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(row.boss.size())))]);
    }
    // Raised after the spawn, so the first boss grows by stage 0, and before the gap, so the first
    // gap uses stage 1. An empty boss list still advances the stage.
    ++bossStage;
    // Added to the due time rather than to passTime, so a late frame does not shift the later
    // bosses.
    nextBossStageTime += endless::BossGap(row, bossStage);
  }

  if (!row.specialTime.empty()) {
    if (nextSpecialStageTime == 0) nextSpecialStageTime = static_cast<float>(row.specialTime[0]);
    if (nextSpecialStageTime < passTime) {
      // The formation gets the old stage; the raised one then gives the next due time, counted
      // from the start of the battle and not from this spawn.
      SpawnSpecialByEndless(specialStage);
      ++specialStage;
      nextSpecialStageTime = endless::SpecialTimeOf(row, specialStage);
    }
  }

  RefillWeather();
  dayTime -= dt;
  if (dayTime < 0) {
    // A queue that could not be refilled keeps its weather for another spell.
    if (weatherList.size() > 2) weatherList.erase(weatherList.begin());
    // Entry 1 exists because the set-up puts in two entries and the erase needs more than two.
    dayTime = WeatherLength(weatherList[1]);
    if (DNtime::instance) DNtime::instance->ChangeStage(weatherList[1]);
    if (BattleScreens::SetWeater) BattleScreens::SetWeater(true);
  }
  // Comes after a possible change, so the HUD gets the time left and full length of the weather
  // now current.
  if (BattleScreens::UpWeaterTime) BattleScreens::UpWeaterTime(dayTime, WeatherLength(weatherList[1]));
}

void LevelManager::SpawnMonsterByEndless(int32_t id) {
  const MonsterDefine* row = spawn::MonsterRow(id);
  if (!row) return;
  // Growth is applied to a local copy, so the shared table row keeps its base values for the next
  // spawn.
  MonsterDefine copy = *row;
  bool ordinary = row->type == MonsterType::ordinary;
  bool strong = spawn::IsEliteOrBoss(*row);
  if (ordinary) endless::GrowOrdinary(copy, *endlessPatternDefine, passTime);
  if (strong) endless::GrowBoss(copy, *endlessPatternDefine, bossStage);
  engine::Vector3 at = RandomVector(spawn::HeroAt(*this), spawn::Consts().Border);
  // Other kinds are placed without a unit.
  if (!spawn::PlaceEnemy(*this, copy, at, {0, 0, 0}, ordinary || strong)) return;
  // Counters move only after a successful placement; otherwise a failed one would use up room
  // under the wave limit for good.
  if (strong) ++currentBossZombie;
  ++totalZombie;
  ++currentZombie;
}

void LevelManager::SpawnSpecialByEndless(int32_t stage) {
  const data::Table::endlessPatternDefine& row = *endlessPatternDefine;
  if (row.specialTime.empty()) return;
  // The stage wraps around the lists: with four formation times, stage 6 uses entry 2.
  int32_t j = stage % static_cast<int32_t>(row.specialTime.size());
  if (!spawn::Has(row.specialKind, j) || !spawn::Has(row.specialMonsters, j) || !spawn::Has(row.specialNumber, j) ||
      !spawn::Has(row.specialKeeptime, j)) {
    engine::Debug::LogError("the endless row's formation lists are shorter than its formation times");
    return;
  }
  auto at = static_cast<std::size_t>(j);
  const MonsterDefine* original = spawn::MonsterRow(row.specialMonsters[at]);
  if (!original) return;
  // Shared ownership keeps the grown row alive after this function returns, while the formation is
  // made over several frames.
  auto copy = std::make_shared<MonsterDefine>(*original);
  // Growth takes the full stage, not the wrapped index, so the same entry comes back stronger in
  // later cycles.
  endless::GrowSpecial(*copy, row, stage, row.specialKind[at]);
  StartFormation(std::move(copy), row.specialNumber[at], static_cast<float>(row.specialKeeptime[at]),
                 row.specialKind[at]);
}

}  // namespace battle
