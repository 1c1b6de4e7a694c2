#pragma once
// The play command's autoplay: the real game, headless on a manual clock, taken
// straight to one battle, which a simple bot plays to its end. The bot steers away
// from enemies close by, closes in on elites and bosses out of reach, fetches
// pickups, takes the first level-up card and answers every battle popup the
// quickest way. The random source is
// seeded when the battle is made, so the same seed and level give the same result
// whatever the start-up took on the way.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Engine;
class GameObject;
}

namespace lobby {

struct AutoplayOptions {
  int32_t level = 0;         // a Level row id; -1 plays endless mode
  double maxSeconds = 0;     // battle seconds before the run stops; 0: the level's time and two minutes more
  uint64_t seed = 1;
  double frameSeconds = 1.0 / 30.0;  // the game clock's step per frame
};

struct AutoplayReport {
  int32_t level = 0;
  uint64_t seed = 0;
  // "victory", "defeat", "time" (the battle-time limit given was reached) or
  // "unfinished" (the run stopped before the battle ended by itself).
  std::string result = "unfinished";
  double battleSeconds = 0;      // the battle's own clock (a level's stops at its end time)
  int32_t kills = 0;
  int32_t elites = 0;
  int32_t bosses = 0;
  int32_t gold = 0;
  int32_t heroLevel = 0;
  int32_t levelUps = 0;
  std::vector<int32_t> weapons;  // the loadout's resource ids at the end
  int64_t frames = 0;            // battle frames
  double playSeconds = 0;        // their time on the game's clock, pauses included
  double frameMedianMs = 0, frameP99Ms = 0, frameMaxMs = 0;  // wall-clock time of a battle frame

  // One line of JSON.
  std::string Json() const;
  // Whether the battle ended as it may in a finished run.
  bool Finished() const { return result == "victory" || result == "defeat" || result == "time"; }
};

class Autoplay {
 public:
  explicit Autoplay(AutoplayOptions options);
  ~Autoplay();
  Autoplay(const Autoplay&) = delete;
  Autoplay& operator=(const Autoplay&) = delete;

  // Runs frames of a started game until the battle ends, the limit passes or the
  // engine is asked to quit. The game must have been started (GameProgram::Start).
  AutoplayReport Run(engine::Engine& engine);

 private:
  enum class Phase { StartingUp, Battle, Done };
  void AfterFrame(engine::Engine& engine);
  void StartTarget();
  void PlayBattleFrame();
  // Answers the battle's popups as a quick player would: the tutorial's target, the
  // first level-up card, a chest opened as it is, the revive offer declined.
  void AnswerScreens();
  bool Tap(engine::GameObject* target);
  static constexpr int kFramesBetweenTaps = 12;
  void Finish(const std::string& result);

  AutoplayOptions options_;
  AutoplayReport report_;
  Phase phase_ = Phase::StartingUp;
  bool started_ = false;     // the target battle was asked for
  bool targetMade_ = false;  // its controller was made (seeded)
  bool touching_ = false;    // the bot holds the stick
  int64_t waitFrames_ = 0;
  int framesSinceTap_ = 0;
  std::vector<double> frameMs_;
  // The screen hooks as they were before the bot wrapped them.
  std::function<void(bool)> openSettlement_;
};

}  // namespace lobby
