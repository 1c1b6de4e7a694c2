/*
 * Starts coroutines on a script and checks how far they get with each stepped frame. A routine
 * runs to its first wait inside StartRoutine, and later Steps resume it when that wait is over. It
 * ends by finishing, by throwing, by request, or when its object is deactivated or destroyed.
 */
#include "engine/core/routine.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/script.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

struct Host : Script {};

class RoutineTest : public vesk_test::EngineTest {
 protected:
  std::vector<std::string> log;
};

// Only the two addresses are kept across the waits, so the list and the flag must outlive the
// routine.
Routine Steps(std::vector<std::string>* log, const bool* flag) {
  log->push_back("begin");
  co_await NextFrame{};
  log->push_back("frame");
  co_await WaitUntil([flag] { return *flag; });
  log->push_back("flag");
  co_await WaitForSeconds(0.5f);
  log->push_back("done");
}

TEST_F(RoutineTest, RunsToEachWaitAndResumesAfterUpdate) {
  bool flag = false;
  auto* host = GameObject::Create("h")->AddComponent<Host>();
  RoutineHandle h = host->StartRoutine(Steps(&log, &flag));
  EXPECT_EQ(log, (std::vector<std::string>{"begin"}));
  Step();
  EXPECT_EQ(log.back(), "frame");
  Step(3);
  // Three frames with the flag still false add nothing to "begin" and "frame".
  EXPECT_EQ(log.size(), 2u);
  flag = true;
  Step();
  EXPECT_EQ(log.back(), "flag");
  // 20 steps make 0.4 s of the 0.5 s wait; the next 10 bring it to 0.6 s.
  Step(20, 0.02);
  EXPECT_EQ(log.back(), "flag");
  Step(10, 0.02);
  EXPECT_EQ(log.back(), "done");
  EXPECT_FALSE(h.IsRunning());
  EXPECT_EQ(eng().routineCount(), 0u);
}

// Counts once at the start and once for each frame it is resumed in.
Routine Forever(int* n) {
  for (;;) {
    ++*n;
    co_await NextFrame{};
  }
}

TEST_F(RoutineTest, StopsWithItsObjectAndOnRequest) {
  int a = 0, b = 0;
  auto* host = GameObject::Create("h")->AddComponent<Host>();
  RoutineHandle ha = host->StartRoutine(Forever(&a));
  RoutineHandle hb = host->StartRoutine(Forever(&b));
  Step(2);
  host->StopRoutine(hb);
  Step(2);
  EXPECT_FALSE(hb.IsRunning());
  // One run at the start plus 2 frames gives 3; the other routine goes on for 2 more and reaches
  // 5.
  EXPECT_EQ(b, 3);
  EXPECT_EQ(a, 5);
  host->gameObject()->SetActive(false);
  Step(2);
  EXPECT_FALSE(ha.IsRunning());
  EXPECT_EQ(a, 5);

  int c = 0;
  auto* other = GameObject::Create("o")->AddComponent<Host>();
  RoutineHandle hc = other->StartRoutine(Forever(&c));
  Object::Destroy(other->gameObject());
  Step(3);
  EXPECT_FALSE(hc.IsRunning());
  EXPECT_EQ(c, 2);  // destroy waits for the end of the frame
}

Routine Thrower() {
  co_await NextFrame{};
  // Thrown on resuming, so StartRoutine has already returned its handle.
  throw std::runtime_error("routine failed");
}

TEST_F(RoutineTest, AThrowingRoutineIsLoggedAndEnds) {
  auto* host = GameObject::Create("h")->AddComponent<Host>();
  RoutineHandle h = host->StartRoutine(Thrower());
  Step(2);
  EXPECT_FALSE(h.IsRunning());
  EXPECT_TRUE(log_.Contains("routine failed"));
}

}  // namespace
