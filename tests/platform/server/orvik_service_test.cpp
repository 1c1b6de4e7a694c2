#include "platform/server/orvik_service.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/crypto/crypto.h"
#include "platform/server/platform_fixture.h"

using namespace platform;
using nlohmann::ordered_json;

namespace {

using vesk_test::Answer;

TEST(OrvikSign, IgnoresMemberOrderAndNamesButNotValues) {
  ordered_json a;
  a["gameid"] = "g";
  a["nonce"] = "42";
  a["timestamp"] = 1700000000;
  ordered_json b;
  b["timestamp"] = 1700000000;
  b["x"] = "g";
  b["nonce"] = "42";
  EXPECT_EQ(OrvikService::GetSign(a, "key"), OrvikService::GetSign(b, "key"));
  b["nonce"] = "43";
  EXPECT_NE(OrvikService::GetSign(a, "key"), OrvikService::GetSign(b, "key"));
  // An empty text takes part and sorts first: "&1700000000&42&g&key".
  ordered_json c = a;
  c["info"] = "";
  EXPECT_EQ(OrvikService::GetSign(c, "key"), engine::crypto::Md5Hex("&1700000000&42&g&key", true));
}

TEST(OrvikCheckError, ClassifiesAnswers) {
  struct Case {
    bool transport;
    std::string answer;
    std::string expected;
  };
  for (const Case& c : std::vector<Case>{
           {false, R"({"code":200})", ""},
           {false, R"({"code":"2100"})", ""},
           {false, R"({"code":4009})", "code = 4009,服务器维护中"},
           {false, R"({"code":4013})", "code = 4013,\r\nmsg="},
           {true, "", "code = -1,\r\nmsg=refused"},
           {false, "", "code = 0,\r\nmsg="},
           {false, "<html>", "code = -2,\r\nmsg=bad answer"},
       }) {
    EXPECT_EQ(OrvikService::CheckError(c.transport, c.transport ? "refused" : "", c.answer), c.expected) << c.answer;
  }
}

TEST(OrvikRemoteSettings, EnableLogByVersionThenDefault) {
  nlohmann::json map = {{"gameSetting", R"({"enableLog":{")" + platform::AppVersionName() + R"(":true,"default":false}})"}};
  EXPECT_TRUE(OrvikService::GetMapChildNodeBy(map, "gameSetting", "enableLog").get<bool>());
  nlohmann::json other = {{"gameSetting", R"({"enableLog":{"9.9.9":true,"default":false}})"}};
  EXPECT_FALSE(OrvikService::GetMapChildNodeBy(other, "gameSetting", "enableLog").get<bool>());
  EXPECT_TRUE(OrvikService::GetMapChildNodeBy(other, "nothere", "enableLog").is_null());
}

class OrvikTest : public vesk_test::PlatformTest {};

TEST_F(OrvikTest, LoginArchiveAndScoreAgainstTheLocalServer) {
  StartOrvik();
  OrvikService* o = OrvikService::Instance();
  Answer config, login, down, up, up2, score;
  o->Config(config.Cb());
  ASSERT_TRUE(StepUntil([&] { return config.calls == 1; }));
  EXPECT_EQ(config.code, 1);
  EXPECT_NE(config.text.find("gameSetting"), std::string::npos);

  o->OldLogin("platform-user-1", "Hero", "", login.Cb());
  ASSERT_TRUE(StepUntil([&] { return login.calls == 1; }));
  ASSERT_EQ(login.code, 1);
  EXPECT_EQ(login.text, o->userId());
  EXPECT_FALSE(o->tokenId().empty());
  EXPECT_FALSE(log_.Contains(o->tokenId()));
  EXPECT_FALSE(log_.Contains("platform-user-1"));

  EXPECT_EQ(o->archiveVersion(), -1);
  o->LoadFromCloud(down.Cb());
  ASSERT_TRUE(StepUntil([&] { return down.calls == 1; }));
  EXPECT_EQ(down.code, 1);
  EXPECT_EQ(down.text, "");
  EXPECT_EQ(o->archiveVersion(), 0);

  o->SaveToCloud(R"({"baseInfo":{}})", up.Cb());  // sends version 1
  ASSERT_TRUE(StepUntil([&] { return up.calls == 1; }));
  EXPECT_EQ(up.code, 1);
  EXPECT_EQ(o->archiveVersion(), 1);
  o->SaveToCloud(R"({"baseInfo":{"x":2}})", up2.Cb());
  ASSERT_TRUE(StepUntil([&] { return up2.calls == 1; }));
  EXPECT_EQ(o->archiveVersion(), 2);
  EXPECT_EQ(up2.text, R"({"baseInfo":{"x":2}})");
  EXPECT_FALSE(log_.Contains("baseInfo"));  // archives stay out of the log

  o->SubmitScore(settings_.rankingId, 77, "", score.Cb());
  ASSERT_TRUE(StepUntil([&] { return score.calls == 1; }));
  EXPECT_EQ(score.code, 1);
  EXPECT_EQ(o->LeaderboardLink("r"), server_->BaseUrl() + "/ranking/index?gameid=vesk01&userid=" + o->userId() + "&rankid=r");
}

TEST_F(OrvikTest, BadSignatureGarbageAndADeadServerAllAnswerFailureOnce) {
  // A client with the wrong game key: the server refuses the signature.
  OrvikService::Init(platform::PerFrameCallbacker::Instance(), true, settings_.gameId, "00000000000000000000000000000000",
                     "0");
  Answer bad;
  OrvikService::Instance()->OldLogin("u", "n", "", bad.Cb());
  ASSERT_TRUE(StepUntil([&] { return bad.calls == 1; }));
  EXPECT_EQ(bad.code, 2);
  EXPECT_EQ(bad.text, "code = 4003,错误的签名");
  OrvikService::Shutdown();

  StartOrvik();
  server_->SetAnswerGarbage(true);
  Answer garbage;
  OrvikService::Instance()->Config(garbage.Cb());
  ASSERT_TRUE(StepUntil([&] { return garbage.calls == 1; }));
  EXPECT_EQ(garbage.code, 2);

  server_->Stop();
  Answer down;
  OrvikService::Instance()->Config(down.Cb());
  ASSERT_TRUE(StepUntil([&] { return down.calls == 1; }));
  EXPECT_EQ(down.code, 2);
  EXPECT_EQ(down.text.rfind("code = -1,", 0), 0u);
  Step(5);
  EXPECT_EQ(down.calls, 1);
}

TEST_F(OrvikTest, ConfigBodyHasItsMembersInOrder) {
  // Checked through the log line, whose values are redacted only for secrets.
  StartOrvik();
  Answer a;
  OrvikService::Instance()->Config(a.Cb());
  bool found = false;
  for (const auto& l : log_.lines()) {
    auto pos = l.message.find("data=");
    if (l.message.find("/api/Config/Sync") == std::string::npos || pos == std::string::npos) continue;
    ordered_json body = ordered_json::parse(l.message.substr(pos + 5));
    std::vector<std::string> keys;
    for (auto it = body.begin(); it != body.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"gameid", "nonce", "timestamp", "appVer", "lastVer", "sign"}));
    EXPECT_TRUE(body["nonce"].is_string());
    EXPECT_TRUE(body["timestamp"].is_number());
    EXPECT_TRUE(body["lastVer"].is_number());
    found = true;
  }
  EXPECT_TRUE(found);
  StepUntil([&] { return a.calls == 1; });
}

}  // namespace
