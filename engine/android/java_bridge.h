#pragma once
// Desktop stand-in for the Android side the game's bridge talks to: the current
// activity and the app's Java class "com.mirel.vesk.GameCenter" with its callback
// interface. Its answers (login result and user, advert finished or not, failures)
// come from a settings file and arrive on a thread of their own, as on a device.
//
// Settings (JSON, every member optional):
//   {"delayMs": 20,
//    "login": {"code": 1, "uuid": "...", "nickName": "...", "avatar": "...", "text": "..."},
//    "ad":    {"code": 1, "text": "..."}}
// A login answer with code 1 carries {"uuid","nickName","avatar"} as its value;
// any other code carries "text".
#include <functional>
#include <memory>
#include <string>

namespace engine::android {

// The interface "com.mirel.vesk.IJavaCallback": onReceiveValue(int code, String value).
class JavaCallback {
 public:
  virtual ~JavaCallback() = default;
  virtual void onReceiveValue(int code, const std::string& value) = 0;
};

struct Activity {
  std::string name = "com.mirel.vesk.MainActivity";
};

// The current activity of the hosting application.
std::shared_ptr<Activity> CurrentActivity();

class GameCenterJava {
 public:
  static constexpr const char* kClassName = "com.mirel.vesk.GameCenter";
  // The class's static GetInstance().
  static std::shared_ptr<GameCenterJava> GetInstance();
  // Where the answers are read from (read again at every call); empty: defaults
  // (login succeeds as the device's own user, adverts finish).
  static void SetSettingsFile(std::string path);
  // Waits until every queued answer has been delivered (tests, shutdown).
  static void Drain();

  void Init(const Activity& activity, const std::string& clientId, const std::string& clientToken,
            const std::string& serverUrl, bool isChina);
  void Login(const Activity& activity, std::shared_ptr<JavaCallback> callback);
  void OpenRewardVideoAd(const Activity& activity, const std::string& adId, std::shared_ptr<JavaCallback> callback);
  void TrackEvent(const Activity& activity, const std::string& eventId, const std::string& json);
  void StartLevel(const std::string& level);
  void OutLevel(const std::string& level, bool success);
  void OpenHtml(const Activity& activity, const std::string& url);
  void ExitGame(const Activity& activity);
  int GetRemainingTime();
  int GetAgeRange();

  bool initialized() const { return initialized_; }
  int trackedEvents() const { return trackedEvents_; }
  const std::string& lastOpenedUrl() const { return lastUrl_; }

 private:
  bool initialized_ = false;
  int trackedEvents_ = 0;
  std::string lastUrl_;
};

}  // namespace engine::android
