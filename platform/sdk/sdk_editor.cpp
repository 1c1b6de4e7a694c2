/*
 * Simulates the platform on the desktop. Purchases, adverts, logins and cloud loads go through
 * ActiveDialog, which stores a title and a callback; DrawDialog, run by the GUI event, then turns
 * a button press into the answer. A cloud save answers directly, while analytics and ranking calls
 * are just logged. Saving and loading check isLogin, so a successful Login has to come first.
 */
#include "platform/sdk/sdk_editor.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/device/application.h"
#include "engine/device/file_replace.h"
#include "engine/gui/immediate_gui.h"
#include "engine/text/format.h"
#include "platform/scheduler/per_frame_callbacker.h"

namespace platform {
namespace {
std::string LocalNow() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, "%Y/%m/%d %H:%M:%S", &tm);
  return buf;
}
}  // namespace

SdkEditor::SdkEditor()
    : _cloudFile(engine::Application::persistentDataPath() + "/FramerworkData/cloudSaveFile.json") {
  // The handler holds this, so the destructor has to remove it before the object goes.
  guiHandler_ = PerFrameCallbacker::OnGUIEvent.Add([this] { DrawDialog(); });
}

SdkEditor::~SdkEditor() { PerFrameCallbacker::OnGUIEvent.Remove(guiHandler_); }

// The state changes a frame later, so a dialog asked for inside a callback opens after the current
// one has closed. There is one slot: a later request replaces the title and the callback.
void SdkEditor::ActiveDialog(const std::string& title, ResultCallback callback) {
  RunMainThread([this, title, callback] {
    bMonitor = true;
    executeStr = title;
    monitorAction = callback;
  });
}

void SdkEditor::DrawDialog() {
  if (!bMonitor) return;
  float w = static_cast<float>(engine::Screen::width());
  float h = static_cast<float>(engine::Screen::height());
  if (engine::GUI::Button({0, 0, w, 0.4f * h}, "模拟成功")) {
    // The callback is taken out and the dialog closed before the call, so one press gives one
    // answer and the dialog is no longer up while the callback runs.
    auto cb = std::move(monitorAction);
    bMonitor = false;
    if (cb) cb(1, "模拟成功");
    return;
  }
  engine::GUI::Label({0, 0.4f * h, w, 0.2f * h}, executeStr, fontSize);
  if (engine::GUI::Button({0, 0.6f * h, w, 0.5f * h}, "模拟失败")) {
    auto cb = std::move(monitorAction);
    bMonitor = false;
    // The range starts at 2, so a failure is never reported as 1, the success code.
    if (cb) cb(engine::Random::Range(2, 8), "模拟失败");
  }
}

void SdkEditor::BuyProduct(const std::string& id, const std::string& price, const std::string& name,
                           const std::string& extinfo, ResultCallback callback) {
  Log("发起支付:商品id-" + id + "-价格-" + price + "-名称-" + name + "-额外-" + extinfo);
  ActiveDialog("发起支付", std::move(callback));
}

void SdkEditor::DealMissingOrder(std::function<void(bool, std::map<std::string, std::any>)>) { Log("处理丢失订单:"); }

// Each call draws anew, so two calls in a row may disagree.
bool SdkEditor::IsAdReady(const std::string&) { return engine::Random::value() > 0.3f; }

void SdkEditor::OpenAd(const std::string& extInfo, ResultCallback callback, std::function<void()>) {
  Log("点击广告: " + extInfo);
  ActiveDialog("点击广告", std::move(callback));
}

void SdkEditor::LogEvent(const std::string& eventId, const EventLabel* label) {
  Log("统计事件-->" + eventId + "-->" + FromDictionaryToJson(label));
}

void SdkEditor::StartLevel(const std::string& level) { LogEvent("开始关卡 " + level, nullptr); }

void SdkEditor::OutLevel(const std::string& level, bool success) {
  LogEvent(engine::Format("结束关卡 {0}, 成功={1}", level, success ? "True" : "False"), nullptr);
}

void SdkEditor::Login(const std::string& extInfo, ResultCallback callback) {
  Log("登录游戏: " + extInfo);
  ActiveDialog("登录游戏", [this, callback](int code, const std::string&) {
    // isLogin is set before the callback runs, so the callback may save or load at once. The text
    // handed on is the device id, on failure too.
    isLogin = code == 1;
    if (callback) callback(code, engine::Application::deviceUniqueIdentifier());
  });
}

void SdkEditor::SubmitLeaderboard(const std::string& lbid, int64_t scores) {
  Log(engine::Format("上传排行榜分数:{0}, {1}", lbid, scores));
}

void SdkEditor::ShowLeaderBoard(const std::string& lbid, int32_t timeSpan) {
  Log(engine::Format("展示排行榜:{0}, {1}", lbid, timeSpan));
}

void SdkEditor::SaveToCloud(const std::string& data, ResultCallback callback) {
  if (!isLogin) {
    Log("没有登录");
    if (callback) callback(2, "没有登录");
    return;
  }
  Log(engine::Format("保存云存档:{0}", LocalNow()));
  std::error_code ec;
  // This form reports through ec and doesn't throw; a folder that can't be made shows up as a
  // failed write below.
  std::filesystem::create_directories(std::filesystem::path(_cloudFile).parent_path(), ec);
  bool ok = engine::ReplaceFile(_cloudFile, data).empty();
  if (callback) callback(ok ? 1 : 2, ok ? "云存档成功" : "云存档失败");
}

void SdkEditor::LoadFromCloud(ResultCallback callback) {
  if (!isLogin) {
    Log("没有登录");
    if (callback) callback(2, "没有登录");
    return;
  }
  Log(engine::Format("加载云存档:{0}", LocalNow()));
  ActiveDialog("加载云存档", [this, callback](int code, const std::string&) {
    if (code != 1) {
      if (callback) callback(code, "");
      return;
    }
    std::ifstream in(_cloudFile, std::ios::binary);
    // No file yet counts as success with empty text, so callers must accept an empty archive.
    if (!in) {
      Log("新建云存档");
      if (callback) callback(1, "");
      return;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    if (callback) callback(1, ss.str());
  });
}

void SdkEditor::ReStartGame() { ExitGame(); }

}  // namespace platform
