/*
 * Forwards each call to the Java object, adding the Android activity where the Java method takes
 * one. Login and the reward ad also wrap the caller's function in an IJavaCallback proxy, through
 * which the answer comes back.
 */
#include "platform/bridge/game_center.h"

namespace platform {

// Built on the first call, which is also when the constructor fetches the activity and the Java
// object. Both are then kept for later calls, so the first call must come when an activity exists.
GameCenter& GameCenter::Instance() {
  static GameCenter g;
  return g;
}

GameCenter::GameCenter()
    : activity(engine::android::CurrentActivity()), gameCenterObj(engine::android::GameCenterJava::GetInstance()) {}

void GameCenter::Init(const std::string& clientId, const std::string& clientToken, const std::string& serverUrl,
                      bool isChina) {
  gameCenterObj->Init(*activity, clientId, clientToken, serverUrl, isChina);
}

void GameCenter::Login(Answer callback) {
  // The proxy is shared because the answer can arrive after this method has returned.
  gameCenterObj->Login(*activity, std::make_shared<IJavaCallback<std::string>>(std::move(callback)));
}

void GameCenter::OpenRewardVideoAd(const std::string& adId, Answer callback) {
  gameCenterObj->OpenRewardVideoAd(*activity, adId, std::make_shared<IJavaCallback<std::string>>(std::move(callback)));
}

void GameCenter::TrackEvent(const std::string& eventId, const std::string& json) {
  gameCenterObj->TrackEvent(*activity, eventId, json);
}
void GameCenter::StartLevel(const std::string& level) { gameCenterObj->StartLevel(level); }
void GameCenter::OutLevel(const std::string& level, bool success) { gameCenterObj->OutLevel(level, success); }
void GameCenter::OpenHtml(const std::string& url) { gameCenterObj->OpenHtml(*activity, url); }
void GameCenter::ExitGame() { gameCenterObj->ExitGame(*activity); }
int GameCenter::GetRemainingTime() { return gameCenterObj->GetRemainingTime(); }
int GameCenter::GetAgeRange() { return gameCenterObj->GetAgeRange(); }

}  // namespace platform
