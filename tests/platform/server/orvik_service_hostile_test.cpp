// The game-server client against answers an attacker or a broken server could send.
#include <gtest/gtest.h>

#include <atomic>

#include "platform/server/orvik_service.h"
#include "platform/server/platform_fixture.h"
#include "tools/file_host/local_http_server.h"

using namespace platform;

namespace {

using vesk_test::Answer;

// `depth` objects nested in one another.
std::string DeepObject(int depth) {
  std::string s;
  for (int i = 0; i < depth; ++i) s += R"({"a":)";
  s += "1";
  s += std::string(depth, '}');
  return s;
}

// A server whose every POST gets the body the test sets.
class HostileServerTest : public vesk_test::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    host_.server().Post(R"(/.*)", [this](const httplib::Request&, httplib::Response& res) {
      ++requests_;
      res.set_content(answer_, "application/json");
    });
    ASSERT_TRUE(host_.Start());
    settings_.serverDomestic = settings_.serverOverseas = host_.baseUrl();
    PlatformSetting::Set(settings_);
    StartOrvik();
  }
  void TearDown() override {
    PlatformTest::TearDown();
    host_.Stop();
  }

  std::string answer_;
  std::atomic<int> requests_{0};
  vesk_tools::LocalHttpServer host_;
};

TEST_F(HostileServerTest, DeeplyNestedAnswersEndInOneFailure) {
  answer_ = R"({"code":200,"data":{"tokenid":"t","userid":"u","x":)" + DeepObject(200000) + "}}";
  Answer login;
  OrvikService::Instance()->OldLogin("u", "n", "", login.Cb());
  ASSERT_TRUE(StepUntil([&] { return login.calls == 1; }));
  EXPECT_EQ(login.code, 2);
  Step(3);
  EXPECT_EQ(login.calls, 1);
  EXPECT_EQ(RedactForLog(answer_), "<" + std::to_string(answer_.size()) + " bytes>");
}

}  // namespace
