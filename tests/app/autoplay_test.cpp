// The play command's autoplay: the built program plays one battle headless with
// its bot, each run in a fresh data folder of its own, and prints one JSON line.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

namespace {

struct ProgramRun {
  int exitCode = -1;
  std::string out;  // standard output only; the log goes to standard error
};

ProgramRun Autoplay(const std::string& args) {
  const char* bin = std::getenv("VESK_BINARY_DIR");
  const std::string command = std::string(bin ? bin : ".") + "/bin/vesk " + args + " 2>/dev/null";
  ProgramRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) run.out.append(buf, n);
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// The one line printed, parsed; a failure when the output is anything else.
nlohmann::json Report(const ProgramRun& run) {
  EXPECT_FALSE(run.out.empty());
  EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << "one line: " << run.out;
  nlohmann::json j = nlohmann::json::parse(run.out, nullptr, false);
  EXPECT_TRUE(j.is_object()) << run.out;
  return j.is_object() ? j : nlohmann::json::object();
}

// What a balance change shows in: everything but the wall-clock frame times.
nlohmann::json Outcome(nlohmann::json j) {
  j.erase("frameMs");
  return j;
}

// Whole battles take minutes of frames: they are played in the optimised build.
#ifdef VESK_SANITIZED_BUILD
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#define SKIP_WHEN_SANITIZED() \
  if (kSanitized) GTEST_SKIP() << "whole battles are played in the optimised build"

// A battle played to its end: the bot fights, fetches pickups and takes level-up cards.
void ExpectPlayedToItsEnd(int32_t level) {
  const ProgramRun run = Autoplay("--autoplay " + std::to_string(level));
  const nlohmann::json j = Report(run);
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_EQ(j.value("level", -2), level);
  EXPECT_TRUE(j.value("result", "") == "victory" || j.value("result", "") == "defeat") << run.out;
  EXPECT_GT(j.value("kills", 0), 0);
  EXPECT_GT(j.value("gold", 0), 0) << "the bot fetches pickups";
  EXPECT_GT(j.value("levelUps", 0), 0);
  EXPECT_GT(j["skills"].size(), 1u) << "level-up cards were taken";
  EXPECT_GT(j.value("frames", 0), 0);
  EXPECT_GT(j["frameMs"].value("max", 0.0), 0.0);
}

TEST(AutoplayTest, TheTutorialBattleIsPlayedToItsEnd) {
  SKIP_WHEN_SANITIZED();
  ExpectPlayedToItsEnd(0);
}

TEST(AutoplayTest, AChapterLevelIsPlayedToItsEnd) {
  SKIP_WHEN_SANITIZED();
  ExpectPlayedToItsEnd(101);
}

TEST(AutoplayTest, EndlessModeRunsForTheTimeGiven) {
  SKIP_WHEN_SANITIZED();
  const ProgramRun run = Autoplay("--autoplay endless --autoplay-seconds 120");
  const nlohmann::json j = Report(run);
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_EQ(j.value("level", 0), -1);
  EXPECT_EQ(j.value("result", ""), "time");
  EXPECT_GE(j.value("battleSeconds", 0.0), 120.0);
  EXPECT_GT(j.value("kills", 0), 0);
}

TEST(AutoplayTest, TheSameSeedAndLevelGiveTheSameBattle) {
  const ProgramRun first = Autoplay("--autoplay 101 --autoplay-seconds 30 --seed 7");
  const ProgramRun second = Autoplay("--autoplay 101 --autoplay-seconds 30 --seed 7");
  const nlohmann::json a = Report(first), b = Report(second);
  EXPECT_EQ(first.exitCode, 0);
  EXPECT_EQ(a.value("result", ""), "time");
  EXPECT_NEAR(a.value("battleSeconds", 0.0), 30.0, 0.05);
  EXPECT_GT(a.value("kills", 0), 0);
  EXPECT_EQ(Outcome(a), Outcome(b));
}

TEST(AutoplayTest, ALevelThatIsNoneIsRefused) {
  EXPECT_EQ(Autoplay("--autoplay soon").exitCode, 2);
  const ProgramRun missing = Autoplay("--autoplay 999");
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(Report(missing).value("result", ""), "unfinished");
}

}  // namespace
