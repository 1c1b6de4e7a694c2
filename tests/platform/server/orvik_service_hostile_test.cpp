// The game-server client against answers an attacker or a broken server could send.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/server/orvik_service.h"
#include "platform/server/platform_fixture.h"
#include "tools/file_host/local_http_server.h"

using namespace platform;

namespace {

using vesk_test::Answer;

// `depth` objects nested in one another.
std::string DeepObject(int depth) {
  // A depth of 2 gives {"a":{"a":1}}, so each level costs six bytes and the result is valid JSON
  // at whatever depth is asked.
  std::string s;
  for (int i = 0; i < depth; ++i) s += R"({"a":)";
  s += "1";
  s += std::string(depth, '}');
  return s;
}

// A server whose every POST gets the body the test sets: announced with its length,
// or chunked without one. While `hold_` is set, answers wait for it to clear.
class HostileServerTest : public vesk_test::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    // The handler runs on the server's own threads while the test steps frames, which is why the
    // counters and `hold_` are atomic. `requests_` rises on arrival and `answered_` once the hold
    // is over, so a test can tell the two moments apart.
    host_.server().Post(R"(/.*)", [this](const httplib::Request&, httplib::Response& res) {
      ++requests_;
      // The wait is bounded at 1000 sleeps of 5 ms, about five seconds, so a test that never
      // clears `hold_` cannot block the server for good.
      for (int i = 0; hold_ && i < 1000; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      ++answered_;
      if (!chunked_) {
        res.set_content(answer_, "application/json");
        return;
      }
      res.set_chunked_content_provider("application/json", [this](size_t offset, httplib::DataSink& sink) {
        // The provider is called again and again with the number of bytes sent so far. It hands
        // out at most 64 KiB a time, and the call that finds nothing left ends the body.
        if (offset < answer_.size()) {
          sink.write(answer_.data() + offset, std::min<size_t>(65536, answer_.size() - offset));
        } else {
          sink.done();
        }
        return true;
      });
    });
    ASSERT_TRUE(host_.Start());
    // The base SetUp pointed the settings at its own game server, so both addresses are replaced
    // and published again before the client starts.
    settings_.serverDomestic = settings_.serverOverseas = host_.baseUrl();
    PlatformSetting::Set(settings_);
    StartOrvik();
  }
  void TearDown() override {
    // The hold is cleared first so that waiting handlers can leave their loop before the host is
    // stopped.
    hold_ = false;
    PlatformTest::TearDown();
    host_.Stop();
  }

  std::string answer_;
  bool chunked_ = false;
  std::atomic<bool> hold_{false};
  std::atomic<int> requests_{0};
  std::atomic<int> answered_{0};
  vesk_tools::LocalHttpServer host_;
};

TEST_F(HostileServerTest, DeeplyNestedAnswersEndInOneFailure) {
  answer_ = R"({"code":200,"data":{"tokenid":"t","userid":"u","x":)" + DeepObject(200000) + "}}";
  Answer login;
  OrvikService::Instance()->OldLogin("u", "n", "", login.Cb());
  ASSERT_TRUE(StepUntil([&] { return login.calls == 1; }));
  EXPECT_EQ(login.code, 2);
  // Further frames would expose a second callback for the same request.
  Step(3);
  EXPECT_EQ(login.calls, 1);
  EXPECT_EQ(RedactForLog(answer_), "<" + std::to_string(answer_.size()) + " bytes>");
}

TEST_F(HostileServerTest, AnAnswerPastTheBoundFailsItsRequest) {
  // A valid answer padded past the bound, with and without an announced length.
  const std::string padded = R"({"code":200,"pad":")" + std::string(OrvikService::kMaxAnswerBytes, 'x') + "\"}";
  for (bool chunked : {false, true}) {
    SCOPED_TRACE(chunked ? "chunked" : "announced");
    answer_ = padded;
    chunked_ = chunked;
    Answer score;
    OrvikService::Instance()->SubmitScore("r", 1, "", score.Cb());
    ASSERT_TRUE(StepUntil([&] { return score.calls == 1; }));
    EXPECT_EQ(score.code, 2);
    EXPECT_NE(score.text.find("Answer larger than"), std::string::npos) << score.text;
  }
  // `chunked_` is still true from the last round, so this also shows that a small body without a
  // length passes and that the client works on after failures.
  answer_ = R"({"code":200})";
  Answer ok;
  OrvikService::Instance()->SubmitScore("r", 1, "", ok.Cb());
  ASSERT_TRUE(StepUntil([&] { return ok.calls == 1; }));
  EXPECT_EQ(ok.code, 1);
}

TEST_F(HostileServerTest, AnAnswerIsReadOffTheFrameAndAnsweredOnTheMainThread) {
  answer_ = R"({"code":200})";
  Answer score;
  std::thread::id answeredOn;
  OrvikService::Instance()->SubmitScore("r", 1, "", [&](int code, const std::string& text) {
    answeredOn = std::this_thread::get_id();
    score.Cb()(code, text);
  });
  Step();  // sends
  // Waiting without stepping lets the transfer finish while no frame has yet taken its result,
  // which is the state the next step needs.
  for (int i = 0; i < 2000 && engine::WebRequest::runningCount() > 0; ++i) engine::WebRequest::WaitForActivity(5);
  ASSERT_EQ(engine::WebRequest::runningCount(), 0u);
  // The frame that takes the finished request only starts reading its answer.
  Step();
  EXPECT_EQ(score.calls, 0);
  ASSERT_TRUE(StepUntil([&] { return score.calls == 1; }));
  EXPECT_EQ(score.code, 1);
  EXPECT_EQ(answeredOn, std::this_thread::get_id());
}

TEST_F(HostileServerTest, AClientFreedWithARequestInFlightGetsNoAnswer) {
  answer_ = R"({"code":200,"data":{"tokenid":"t-1","userid":"u"}})";
  hold_ = true;
  Answer login;
  OrvikService::Instance()->OldLogin("u", "n", "", login.Cb());
  // The request has reached the server and is held there, so the shutdown surely happens with it
  // in flight.
  ASSERT_TRUE(StepUntil([&] { return requests_ == 1; }));
  OrvikService::Shutdown();
  hold_ = false;
  // The frames after the server's answer give a late callback the chance to show itself in
  // `login.calls`.
  StepUntil([&] { return answered_ == 1; });
  Step(30);
  EXPECT_EQ(login.calls, 0);
}

}  // namespace
