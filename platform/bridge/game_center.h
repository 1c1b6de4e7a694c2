/*
 * Turns answers from Java into calls of C++ functions and gives the game one object through which
 * to reach the Java side. An Answer passed to GameCenter ends up inside an IJavaCallback, whose
 * onReceiveValue runs it with the code and the text.
 */
#pragma once
// The game's side of the Android bridge: calls the app's Java class
// "com.mirel.vesk.GameCenter" and receives its answers through IJavaCallback
// proxies. Answers come on the bridge's own thread.
#include <functional>
#include <memory>
#include <string>

#include "engine/android/java_bridge.h"

namespace platform {

// The text from Java is handed over as a T without parsing, so T must be implicitly constructible
// from std::string.
template <class T>
class IJavaCallback : public engine::android::JavaCallback {
 public:
  using Callback = std::function<void(int, T)>;
  explicit IJavaCallback(Callback cb) : callback_(std::move(cb)) {}
  void onReceiveValue(int code, const std::string& value) override {
    if (callback_) callback_(code, value);
  }

 private:
  Callback callback_;
};

// Carries a single typed value with no code beside it. It does not derive from JavaCallback, so it
// cannot be handed over as one.
template <class T>
class ValueCallback {
 public:
  explicit ValueCallback(std::function<void(T)> cb) : callback_(std::move(cb)) {}
  void onReceiveValue(T value) {
    if (callback_) callback_(value);
  }

 private:
  std::function<void(T)> callback_;
};

// An Answer runs off the main thread, so work on scene objects has to be passed on, for instance
// with PerFrameCallbacker::RunOnMainThread.
class GameCenter {
 public:
  static GameCenter& Instance();
  using Answer = std::function<void(int code, std::string value)>;

  void Init(const std::string& clientId, const std::string& clientToken, const std::string& serverUrl, bool isChina);
  void Login(Answer callback);
  void OpenRewardVideoAd(const std::string& adId, Answer callback);
  void TrackEvent(const std::string& eventId, const std::string& json);
  void StartLevel(const std::string& level);
  void OutLevel(const std::string& level, bool success);
  void OpenHtml(const std::string& url);
  void ExitGame();
  int GetRemainingTime();
  int GetAgeRange();

 private:
  GameCenter();
  std::shared_ptr<engine::android::Activity> activity;
  std::shared_ptr<engine::android::GameCenterJava> gameCenterObj;
};

}  // namespace platform
