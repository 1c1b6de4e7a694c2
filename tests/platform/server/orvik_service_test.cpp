/*
 * Checks the game-server client from its static helpers up to whole exchanges with a local server.
 * The plain tests feed signing, answer classification, settings lookup and decryption with fixed
 * values and need no engine. The fixture tests start a client and issue a request, then step
 * frames until an `Answer` has counted its callback, because results arrive only while frames run.
 * Each `Answer` is captured by pointer in its callback and so has to outlive the request. Captured
 * log lines serve as a second output, showing what was sent and that private values stay out.
 */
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
  // The value of "gameid" stands under another name here, and the signature must still match,
  // since only values enter it.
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
  // The code may be a number or a numeric text. A transport error reports -1 with its own message,
  // and an unreadable body reports -2. The last code is 2^64 - 1, too large for a signed 64-bit
  // number, so it counts as a bad answer and is not wrapped to -1.
  for (const Case& c : std::vector<Case>{
           {false, R"({"code":200})", ""},
           {false, R"({"code":"2100"})", ""},
           {false, R"({"code":4009})", "code = 4009,服务器维护中"},
           {false, R"({"code":4013})", "code = 4013,\r\nmsg="},
           {true, "", "code = -1,\r\nmsg=refused"},
           {false, "", "code = 0,\r\nmsg="},
           {false, "<html>", "code = -2,\r\nmsg=bad answer"},
           {false, R"({"code":18446744073709551615})", "code = -2,\r\nmsg=bad answer"},
       }) {
    EXPECT_EQ(OrvikService::CheckError(c.transport, c.transport ? "refused" : "", c.answer), c.expected) << c.answer;
  }
}

TEST(OrvikRemoteSettings, EnableLogByVersionThenDefault) {
  // "gameSetting" holds JSON as a text inside the JSON, so the lookup has to parse twice. The
  // running version's entry is true and the default false, so a true result proves the version was
  // preferred.
  nlohmann::json map = {{"gameSetting", R"({"enableLog":{")" + platform::AppVersionName() + R"(":true,"default":false}})"}};
  EXPECT_TRUE(OrvikService::GetMapChildNodeBy(map, "gameSetting", "enableLog").get<bool>());
  nlohmann::json other = {{"gameSetting", R"({"enableLog":{"9.9.9":true,"default":false}})"}};
  EXPECT_FALSE(OrvikService::GetMapChildNodeBy(other, "gameSetting", "enableLog").get<bool>());
  // A missing node gives null and does not throw, so callers have to test for it before reading a
  // value.
  EXPECT_TRUE(OrvikService::GetMapChildNodeBy(other, "nothere", "enableLog").is_null());
}

// An answer whose "data" is the settings object, encrypted with key "3f9a1c7e" and
// IV 1a2b3c4d5e6f7081; what each wrong form of it decrypts to is refused.
TEST(OrvikDecrypt, OnlyTheAnswersJsonPasses) {
  // These match the fixture's settings: the key is the first eight characters of `gameKey`, and
  // the IV is `desIv` read as hexadecimal bytes. DES takes eight bytes for each.
  const std::string key = "3f9a1c7e", iv = "\x1a\x2b\x3c\x4d\x5e\x6f\x70\x81";
  const std::string plain = R"({"Map":{"gameSetting":"{\"enableLog\":{\"default\":true}}"}})";
  const std::string cipher = *engine::crypto::DesCbcEncrypt(plain, key, iv);
  // Cipher text travels as Base64 in the "data" member of an ordinary answer with code 200.
  auto answer = [](const std::string& bytes) {
    return nlohmann::json{{"code", 200}, {"data", engine::crypto::Base64Encode(bytes)}}.dump();
  };
  struct Case {
    const char* name;
    std::string answer, key, iv;
    bool ok;
  };
  const std::string wrongIv = "\x00\x2b\x3c\x4d\x5e\x6f\x70\x81";
  // This decrypts and parses without error, so only the demand for an object can refuse it.
  const std::string notObject = *engine::crypto::DesCbcEncrypt("[1,2]", key, iv);
  // Cutting three bytes leaves a length that is no multiple of the 8-byte block. Cutting eight
  // leaves whole blocks but loses the last one, which carries the padding, so the two cases fail
  // for different reasons.
  for (const Case& c : std::vector<Case>{
           {"right key and IV", answer(cipher), key, iv, true},
           {"wrong IV: valid padding, garbled first block", answer(cipher), key, wrongIv, false},
           {"wrong key", answer(cipher), "00000000", iv, false},
           {"cut cipher text", answer(cipher.substr(0, cipher.size() - 3)), key, iv, false},
           {"cut at a block", answer(cipher.substr(0, cipher.size() - 8)), key, iv, false},
           {"JSON but no object", answer(notObject), key, iv, false},
       }) {
    std::optional<std::string> got = OrvikService::DecryptAnswer(c.answer, c.key, c.iv, true);
    EXPECT_EQ(got.has_value(), c.ok) << c.name;
    if (c.ok && got) {
      EXPECT_EQ(*got, plain) << c.name;
    }
  }
  EXPECT_TRUE(OrvikService::DecryptAnswer(answer(notObject), key, iv, false)) << "any JSON where no object is asked";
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
  // The token and the platform's user id identify the player, so neither may appear in any
  // captured line.
  EXPECT_FALSE(log_.Contains(o->tokenId()));
  EXPECT_FALSE(log_.Contains("platform-user-1"));

  // The version is -1 until the cloud has been asked. Loading when nothing is stored succeeds with
  // an empty text and sets it to 0, and from there each accepted save raises it by one: 0, 1, 2.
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
  // A save answers with the archive text that was sent.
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
  // The server is reachable but its body is unusable, so this failure comes from reading the
  // answer and not from the connection.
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
  // Searching backwards from position 0 is a test for a prefix. The text after it comes from the
  // network layer, so it is not compared.
  EXPECT_EQ(down.text.rfind("code = -1,", 0), 0u);
  Step(5);
  EXPECT_EQ(down.calls, 1);
}

// A client whose answer IV differs from the server's: the settings answer decrypts
// with valid padding to garbage, which is a failure and leaves logging as it was.
TEST_F(OrvikTest, ASettingsAnswerThatDecryptsToGarbageFailsAndKeepsLogging) {
  // In CBC mode the IV affects only the first block. Here its first byte goes from 1a to 0a, one
  // flipped bit, so a leading "{" (7b) comes out as "k" (6b) while the padding at the end stays
  // valid.
  settings_.desIv = "0a2b3c4d5e6f7081";
  platform::PlatformSetting::Set(settings_);
  StartOrvik();
  Answer config;
  // The callback passes its result on to ApplyRemoteSettings, so the test covers how a failed
  // answer is handled there too.
  OrvikService::Instance()->Config([&](int code, const std::string& text) {
    config.Cb()(code, text);
    OrvikService::ApplyRemoteSettings(code, text);
  });
  ASSERT_TRUE(StepUntil([&] { return config.calls == 1; }));
  EXPECT_EQ(config.code, 2);
  EXPECT_TRUE(engine::Debug::IsLogEnabled());
  Step(5);
  EXPECT_EQ(config.calls, 1);
}

TEST_F(OrvikTest, ConfigBodyHasItsMembersInOrder) {
  // Checked through the log line, whose values are redacted only for secrets.
  StartOrvik();
  Answer a;
  OrvikService::Instance()->Config(a.Cb());
  bool found = false;
  // No frame has been stepped yet, so the line must have been logged during the Config call
  // itself.
  for (const auto& l : log_.lines()) {
    auto pos = l.message.find("data=");
    if (l.message.find("/api/Config/Sync") == std::string::npos || pos == std::string::npos) continue;
    // The offset of 5 skips "data=". An ordered_json keeps the members as they were written,
    // whereas the plain json type would sort them and hide a wrong order.
    ordered_json body = ordered_json::parse(l.message.substr(pos + 5));
    std::vector<std::string> keys;
    for (auto it = body.begin(); it != body.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"gameid", "nonce", "timestamp", "appVer", "lastVer", "sign"}));
    EXPECT_TRUE(body["nonce"].is_string());
    EXPECT_TRUE(body["timestamp"].is_number());
    EXPECT_TRUE(body["lastVer"].is_number());
    found = true;
  }
  // Without this check the test would pass when no line matched, as the loop would then compare
  // nothing.
  EXPECT_TRUE(found);
  // The callback writes into `a`, so the answer is awaited while `a` still exists.
  StepUntil([&] { return a.calls == 1; });
}

}  // namespace
