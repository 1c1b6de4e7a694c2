#pragma once
// The platform facade: the game's only road to the platform's login, rewarded
// videos, analytics, purchases, ranking and the cloud archive. Answers come through
// result callbacks on the main thread; code 1 is success.
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/routine.h"

namespace engine {
class Script;
}

namespace platform {

using ResultCallback = std::function<void(int code, const std::string& text)>;
// An event label: pairs in insertion order.
using EventLabel = std::vector<std::pair<std::string, std::string>>;

class SdkBase {
 public:
  virtual ~SdkBase() = default;

  virtual void BuyProduct(const std::string& id, const std::string& price, const std::string& name,
                          const std::string& extinfo, ResultCallback callback) = 0;
  virtual void DealMissingOrder(std::function<void(bool, std::map<std::string, std::any>)> callback) = 0;
  virtual bool IsAdReady(const std::string& extInfo) = 0;
  virtual void OpenAd(const std::string& extInfo, ResultCallback callback, std::function<void()> showBegin) = 0;
  virtual void LogEvent(const std::string& eventId, const EventLabel* label) = 0;
  virtual void StartLevel(const std::string& level) = 0;
  virtual void OutLevel(const std::string& level, bool success) = 0;
  virtual void Login(const std::string& extInfo, ResultCallback callback) = 0;
  virtual void SubmitLeaderboard(const std::string& lbid, int64_t scores) = 0;
  virtual void ShowLeaderBoard(const std::string& lbid, int32_t timeSpan) = 0;
  virtual void SaveToCloud(const std::string& data, ResultCallback callback) = 0;
  virtual void LoadFromCloud(ResultCallback callback) = 0;
  virtual void ReStartGame() = 0;

  void LogEvent(const std::string& eventId) { LogEvent(eventId, nullptr); }
  void LogEvent(const std::string& eventId, const std::string& key, const std::string& value) {
    EventLabel label{{key, value}};
    LogEvent(eventId, &label);
  }

  // The scheduler component on which the facade runs its routines.
  static engine::Script* holder;
  static constexpr bool IsEditor = false;
  static constexpr bool IsAndroid = true;
  static constexpr bool IsIOS = false;

  static std::string Log(const std::string& msg);
  // On the main thread only: runs the action one frame later.
  static void RunMainThread(std::function<void()> action);
  static engine::RoutineHandle DelayDoAction(float seconds, std::function<void()> action);
  static void AppraisalApp(const std::string& appleId);
  static std::string FromDictionaryToJson(const EventLabel* map);
  static std::map<std::string, std::string> FromJsonToDictionary(const std::string& json);
  static bool ContainsOfStr(const std::string& text, const std::vector<std::string>& candidates);
  static void Vibrate(const std::vector<int64_t>& durations);
  static void ExitGame();
};

}  // namespace platform
