/*
 * Drives the SDK facade from login to cloud archive, scores, adverts and purchases, against a
 * local server and a bridge whose answers can be set from a JSON file. SdkTest runs the mobile
 * facade, where answers may need several frames, so its tests step until an Answer has counted a
 * call. EditorTest runs the editor facade, where simulated dialogs are answered by clicking their
 * buttons. In both, SdkFuc::Init() has to run before SdkFuc::Instance is used, and the settings
 * that choose the facade have to be in place before Init().
 */
#include "platform/sdk/sdk_fuc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/gui/immediate_gui.h"
#include "platform/sdk/sdk_editor.h"
#include "platform/server/platform_fixture.h"

using namespace platform;

namespace {

using vesk_test::Answer;

class SdkTest : public vesk_test::PlatformTest {
 protected:
  // Replaces the bridge's answers with the given JSON. The tests call it before SdkFuc::Init().
  // The temporary stream closes at the end of its statement, so the file is complete when the
  // bridge is pointed at it.
  void WriteBridge(const std::string& json) {
    std::string path = dir_ / "bridge.json";
    std::ofstream(path) << json;
    engine::android::GameCenterJava::SetSettingsFile(path);
  }
};

TEST_F(SdkTest, MobileLoginGoesThroughBridgeThenServer) {
  SdkFuc::Init();
  ASSERT_NE(SdkFuc::Instance, nullptr);
  Answer login;
  SdkFuc::Instance->Login("", login.Cb());
  ASSERT_TRUE(StepUntil([&] { return login.calls == 1; }));
  EXPECT_EQ(login.code, 1);
  EXPECT_EQ(login.text, OrvikService::Instance()->userId());
  // A few more frames, to show that the login answers once and is not repeated.
  Step(3);
  EXPECT_EQ(login.calls, 1);
}

TEST_F(SdkTest, BridgeFailureReachesTheCallerUnchangedWithoutAServerRequest) {
  WriteBridge(R"({"login":{"code":3,"text":"user cancelled"}})");
  SdkFuc::Init();
  // The condition never holds, so this uses up its whole limit. Without it a late settings request
  // could land after the count below and look like one made by the login.
  StepUntil([] { return false; }, 5);  // let the remote settings request finish
  auto before = server_->RequestLog().size();
  Answer login;
  SdkFuc::Instance->Login("", login.Cb());
  ASSERT_TRUE(StepUntil([&] { return login.calls == 1; }));
  EXPECT_EQ(login.code, 3);
  EXPECT_EQ(login.text, "user cancelled");
  EXPECT_EQ(server_->RequestLog().size(), before);
}

TEST_F(SdkTest, PurchasesFailAtOnceAndUploadsDoNotOverlap) {
  SdkFuc::Init();
  Answer buy;
  SdkFuc::Instance->BuyProduct("1", "100", "gems", "", buy.Cb());
  // No Step in between: the refusal arrives inside the call itself.
  EXPECT_EQ(buy.calls, 1);
  EXPECT_EQ(buy.code, 2);
  EXPECT_EQ(buy.text, "default fail");
  SdkFuc::Instance->BuyProduct("1", "100", "gems", "", nullptr);  // no callback: nothing

  Answer login, first, second, third;
  SdkFuc::Instance->Login("", login.Cb());
  ASSERT_TRUE(StepUntil([&] { return login.calls == 1; }));
  SdkFuc::Instance->SaveToCloud("{\"a\":1}", first.Cb());
  SdkFuc::Instance->SaveToCloud("{\"a\":2}", second.Cb());  // dropped while the first runs
  ASSERT_TRUE(StepUntil([&] { return first.calls == 1; }));
  EXPECT_EQ(first.code, 1);
  // The overlapping upload is neither queued nor answered, so a caller must not wait for its
  // callback.
  EXPECT_EQ(second.calls, 0);
  // Accepted right after the first answer, so the upload guard is already down when the caller
  // hears back. The answer's text is the archive that was sent.
  SdkFuc::Instance->SaveToCloud("{\"a\":3}", third.Cb());
  ASSERT_TRUE(StepUntil([&] { return third.calls == 1; }));
  EXPECT_EQ(third.text, "{\"a\":3}");

  // An upload to a server that is gone still answers and frees the next upload.
  server_->Stop();
  Answer failed, after;
  SdkFuc::Instance->SaveToCloud("{}", failed.Cb());
  ASSERT_TRUE(StepUntil([&] { return failed.calls == 1; }));
  EXPECT_EQ(failed.code, 2);
  // A guard left set by the failure would drop each later upload without an answer.
  EXPECT_FALSE(static_cast<SdkMobile*>(SdkFuc::Instance)->isUploading);
}

TEST_F(SdkTest, AdvertAnswersComeLaterOnTheMainThreadAndEventsReachTheBridge) {
  WriteBridge(R"({"ad":{"code":6,"text":"not finished"}})");
  SdkFuc::Init();
  const std::thread::id main = std::this_thread::get_id();
  std::thread::id answeredOn;
  Answer ad;
  SdkFuc::Instance->OpenAd("复活", [&](int code, const std::string& text) {
    // Records the thread the answer comes in on, to compare it with the test's own thread below.
    answeredOn = std::this_thread::get_id();
    ad.Cb()(code, text);
  }, nullptr);
  EXPECT_EQ(ad.calls, 0) << "a video answers after it has played";
  ASSERT_TRUE(StepUntil([&] { return ad.calls == 1; }));
  EXPECT_EQ(ad.code, 6);
  EXPECT_EQ(answeredOn, main);

  auto bridge = engine::android::GameCenterJava::GetInstance();
  int before = bridge->trackedEvents();
  SdkFuc::Instance->LogEvent("Level", "Level_101", "关卡胜利");
  // Checked without a step: the event is counted by the bridge before LogEvent returns.
  EXPECT_EQ(bridge->trackedEvents(), before + 1);
}

TEST_F(SdkTest, ArchiveScoresAndPagesOfTheScreensGoThroughTheFacade) {
  SdkFuc::Init();
  Answer login, archive;
  SdkFuc::Instance->Login("", login.Cb());
  ASSERT_TRUE(StepUntil([&] { return login.calls == 1; }));
  SdkFuc::Instance->LoadFromCloud(archive.Cb());
  ASSERT_TRUE(StepUntil([&] { return archive.calls == 1; }));
  // A user without an archive gets success with an empty text, not a failure code.
  EXPECT_EQ(archive.code, 1);
  EXPECT_EQ(archive.text, "") << "no archive yet";

  auto uploads = [&] {
    // One copy of the log, so that begin and end belong to the same list. A line counts when it
    // starts with the upload path, which is what rfind from position 0 tests.
    auto log = server_->RequestLog();
    return std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.rfind("/api/User/UploadScore", 0) == 0; });
  };
  SdkFuc::Instance->SubmitLeaderboard(settings_.rankingId, 321);
  ASSERT_TRUE(StepUntil([&] { return uploads() == 1; }));

  SdkFuc::Instance->ShowLeaderBoard(settings_.rankingId, 2);
  EXPECT_EQ(engine::android::GameCenterJava::GetInstance()->lastOpenedUrl(),
            OrvikService::Instance()->LeaderboardLink(settings_.rankingId));
  EXPECT_EQ(OrvikService::Instance()->LeaderboardLink(settings_.rankingId).rfind(server_->BaseUrl() + "/ranking/index?gameid=", 0),
            0u);

  SdkBase::AppraisalApp("");
  EXPECT_TRUE(log_.Contains("market://details?id=" + PlatformSetting::Current().appIdentifier));

  int missing = 0;
  SdkFuc::Instance->DealMissingOrder([&](bool, std::map<std::string, std::any>) { ++missing; });
  Step(10);
  EXPECT_EQ(missing, 0) << "the device has no undelivered orders to report";
}

// A score past the 32-bit range reaches the server as the largest score, not wrapped.
TEST_F(SdkTest, ALargeScoreIsClampedNotWrapped) {
  SdkFuc::Init();
  Answer login;
  SdkFuc::Instance->Login("", login.Cb());
  ASSERT_TRUE(StepUntil([&] { return login.calls == 1; }));
  // 5,000,000,000 is above INT32_MAX, 2,147,483,647; cut to 32 bits it would become 705,032,704, a
  // plausible but wrong score.
  SdkFuc::Instance->SubmitLeaderboard("main", 5'000'000'000LL);
  const std::string scores = dir_ / "server/scores.json";
  // No callback is passed with the score, so the test waits for the server's score file to appear.
  ASSERT_TRUE(StepUntil([&] { return std::ifstream(scores).good(); }));
  nlohmann::json board = nlohmann::json::parse(std::ifstream(scores));
  EXPECT_EQ(board[settings_.rankingId][OrvikService::Instance()->userId()], INT32_MAX);
}

// Needs no fixture, as the conversions are static functions that work on their arguments alone. No
// labels, whether a null pointer or an empty set, give an empty string and not "{}".
TEST(SdkEvents, LabelsBecomeFlatJson) {
  EventLabel two{{"Level", "3"}, {"b", "x"}};
  EventLabel empty;
  EXPECT_EQ(SdkBase::FromDictionaryToJson(nullptr), "");
  EXPECT_EQ(SdkBase::FromDictionaryToJson(&empty), "");
  EXPECT_EQ(SdkBase::FromDictionaryToJson(&two), R"({"Level":"3","b":"x"})");
  // A label with a quote, a backslash or a line break stays one document of its pairs.
  EventLabel odd{{"name", "say \"hi\""}, {"path", "C:\\x"}, {"text", "a\nb"}};
  // Parsed back instead of compared as text, so the test fixes the meaning of the escaped values
  // and not their spelling.
  nlohmann::json parsed = nlohmann::json::parse(SdkBase::FromDictionaryToJson(&odd));
  EXPECT_EQ(parsed.size(), 3u);
  EXPECT_EQ(parsed["name"], "say \"hi\"");
  EXPECT_EQ(parsed["path"], "C:\\x");
  EXPECT_EQ(parsed["text"], "a\nb");
  // The line break and the uneven spaces between the pairs must not end up in the keys or values.
  auto back = SdkBase::FromJsonToDictionary("{\"a\": \"1\",\r\n\"b\":\"2\"}");
  EXPECT_EQ(back.at("a"), "1");
  EXPECT_EQ(back.at("b"), "2");
  EXPECT_THROW(SdkBase::FromJsonToDictionary("{\"a\":1,\"a\":2}"), std::invalid_argument);
}

class EditorTest : public vesk_test::PlatformTest {
 protected:
  void SetUp() override {
    // The base set-up comes first; the facade is then changed and published before Init() creates
    // the instance. If the cast below gives null, the fatal assertion keeps the test body from
    // running.
    PlatformTest::SetUp();
    settings_.facade = "editor";
    PlatformSetting::Set(settings_);
    SdkFuc::Init();
    editor = dynamic_cast<SdkEditor*>(SdkFuc::Instance);
    ASSERT_NE(editor, nullptr);
  }
  // Presses the first button with this label in the last GUI pass. The click lands one unit inside
  // the button's corner, and the second Step lets the dialog take it. A missing button is recorded
  // as a failure but does not stop the test, so the checks after it still run.
  void Click(const std::string& label) {
    Step();  // the dialog shows one frame after it is asked for
    for (const auto& c : engine::GUI::LastPass()) {
      if (c.kind == engine::GUIControl::Kind::Button && c.text == label) {
        engine::GUI::InjectClick({c.rect.x + 1, c.rect.y + 1});
        Step();
        return;
      }
    }
    ADD_FAILURE() << "no button " << label;
  }
  SdkEditor* editor = nullptr;
};

TEST_F(EditorTest, CloudFileNeedsALoginAndHoldsTheLastSave) {
  Answer early;
  // Refused within the call, before any dialog, because nobody is logged in.
  editor->SaveToCloud("x", early.Cb());
  EXPECT_EQ(early.code, 2);
  EXPECT_EQ(early.text, "没有登录");

  Answer login;
  editor->Login("", login.Cb());
  Click("模拟成功");
  ASSERT_EQ(login.calls, 1);
  EXPECT_EQ(login.code, 1);
  EXPECT_TRUE(editor->isLogin);

  Answer load;
  editor->LoadFromCloud(load.Cb());
  Click("模拟成功");
  EXPECT_EQ(load.code, 1);
  EXPECT_EQ(load.text, "");
  EXPECT_TRUE(log_.Contains("新建云存档"));

  Answer s1, s2, load2;
  editor->SaveToCloud("first", s1.Cb());
  // Unlike the mobile facade, a second save straight after the first is taken and replaces it.
  // Saves need no dialog click here, while loads do.
  editor->SaveToCloud("second", s2.Cb());
  EXPECT_EQ(s2.code, 1);
  editor->LoadFromCloud(load2.Cb());
  Click("模拟成功");
  EXPECT_EQ(load2.text, "second");
}

TEST_F(EditorTest, SimulatedLoginFailureKeepsLoggedOut) {
  Answer login;
  editor->Login("", login.Cb());
  Click("模拟失败");
  ASSERT_EQ(login.calls, 1);
  // The simulated failure may carry any code from 2 to 7, so the range is checked and not one
  // value.
  EXPECT_GE(login.code, 2);
  EXPECT_LE(login.code, 7);
  EXPECT_FALSE(editor->isLogin);
  // The device identifier comes back as the text even though the login failed, so a filled text
  // does not mean success; the code decides.
  EXPECT_EQ(login.text, engine::Application::deviceUniqueIdentifier());
}

}  // namespace
