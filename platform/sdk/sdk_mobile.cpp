/*
 * Forwards facade calls to the bridge or the server client and turns their answers into result
 * callbacks. Bridge answers are moved to the main thread before they reach the caller. Login
 * chains the two: the bridge's user data feeds the server login, whose session the scores and the
 * cloud archive then use. The constructor sets up both services, and holder must be set before it
 * runs.
 */
#include "platform/sdk/sdk_mobile.h"

#include <algorithm>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "framework/json/bounded_json.h"
#include "platform/bridge/game_center.h"
#include "platform/scheduler/per_frame_callbacker.h"
#include "platform/server/orvik_service.h"
#include "platform/settings/platform_setting.h"

namespace platform {

SdkMobile::SdkMobile() {
  const PlatformSetting& s = PlatformSetting::Current();
  GameCenter::Instance().Init(s.clientId, s.clientToken, s.cloudServiceUrl, true);
  // Init keeps a client that already exists, so Instance is not null on the next line either way.
  OrvikService::Init(holder, true, s.gameId, s.gameKey, "0");
  OrvikService::Instance()->Config(&OrvikService::ApplyRemoteSettings);
  exitHandler_ = PerFrameCallbacker::OnApplicationExitEvent.Add([] { GameCenter::Instance().ExitGame(); });
}

SdkMobile::~SdkMobile() { PerFrameCallbacker::OnApplicationExitEvent.Remove(exitHandler_); }

void SdkMobile::BuyProduct(const std::string&, const std::string&, const std::string&, const std::string&,
                           ResultCallback callback) {
  // Answers before returning, so the caller is not left waiting for a purchase that never starts.
  if (callback) callback(2, "default fail");
}

void SdkMobile::DealMissingOrder(std::function<void(bool, std::map<std::string, std::any>)>) {}

bool SdkMobile::IsAdReady(const std::string&) { return false; }

void SdkMobile::OpenAd(const std::string& extInfo, ResultCallback callback, std::function<void()>) {
  GameCenter::Instance().OpenRewardVideoAd(extInfo, [callback](int code, std::string text) {
    // Everything is captured by value, because the posted action may run after this callback has
    // returned.
    PerFrameCallbacker::RunOnMainThread([callback, code, text] {
      if (callback) callback(code, text);
    });
  });
}

void SdkMobile::LogEvent(const std::string& eventId, const EventLabel* label) {
  GameCenter::Instance().TrackEvent(eventId, FromDictionaryToJson(label));
}

void SdkMobile::StartLevel(const std::string& level) { GameCenter::Instance().StartLevel(level); }
void SdkMobile::OutLevel(const std::string& level, bool success) { GameCenter::Instance().OutLevel(level, success); }

void SdkMobile::Login(const std::string&, ResultCallback callback) {
  GameCenter::Instance().Login([callback](int code, std::string text) {
    PerFrameCallbacker::RunOnMainThread([callback, code, text] {
      if (code != 1) {
        if (callback) callback(code, text);
        return;
      }
      nlohmann::json user = framework::ParseBoundedJson<nlohmann::json>(text);
      // A missing or non-string member, or text that isn't a JSON object, gives an empty string,
      // and the server login is still tried.
      auto member = [&user](const char* k) {
        return (!user.is_discarded() && user.is_object() && user.contains(k) && user[k].is_string())
                   ? user[k].get<std::string>()
                   : std::string();
      };
      OrvikService* orvik = OrvikService::Instance();
      if (!orvik) {
        if (callback) callback(2, "game-server client not initialised");
        return;
      }
      orvik->OldLogin(member("uuid"), member("nickName"), member("avatar"), [callback](int c, const std::string& t) {
        if (callback) callback(c, t);
        // The platform's answer carries the player's ids: the line says only how it went.
        SdkBase::Log("orvik登录: " + std::string(c == 1 ? "ok" : "failed") + "\r\norvik登录:" +
                     (c == 1 ? std::string("ok") : t));
      });
    });
  });
}

// The caller's id is ignored: one ranking id from the settings serves every leaderboard.
std::string SdkMobile::GetOrvikLeaderboard(const std::string&) { return PlatformSetting::Current().rankingId; }

// A score of 3000000000 goes out as 2147483647. No callback is passed on, so the caller isn't told
// how it went.
void SdkMobile::SubmitLeaderboard(const std::string& lbid, int64_t scores) {
  if (OrvikService* o = OrvikService::Instance()) {
    // The server takes a 32-bit score: a larger one is sent as the largest, not wrapped.
    const int64_t clamped = std::clamp<int64_t>(scores, INT32_MIN, INT32_MAX);
    o->SubmitScore(GetOrvikLeaderboard(lbid), static_cast<int32_t>(clamped), "", nullptr);
  }
}

void SdkMobile::ShowLeaderBoard(const std::string& lbid, int32_t) {
  if (OrvikService* o = OrvikService::Instance()) GameCenter::Instance().OpenHtml(o->LeaderboardLink(GetOrvikLeaderboard(lbid)));
}

void SdkMobile::SaveToCloud(const std::string& data, ResultCallback callback) {
  // A save asked for while another runs is dropped, and its callback is not called.
  if (isUploading) return;
  OrvikService* o = OrvikService::Instance();
  if (!o) {
    if (callback) callback(2, "game-server client not initialised");
    return;
  }
  // Set before the request starts: a client without a holder answers inside the call, and setting
  // the flag afterwards would then block every later save.
  isUploading = true;
  // Every path of the request answers once (a failure too), so the flag always clears.
  o->SaveToCloud(data, [this, callback](int code, const std::string& text) {
    // Cleared before the callback, so that the callback may start the next save.
    isUploading = false;
    if (callback) callback(code, text);
  });
}

void SdkMobile::LoadFromCloud(ResultCallback callback) {
  if (OrvikService* o = OrvikService::Instance()) {
    o->LoadFromCloud(std::move(callback));
  } else if (callback) {
    callback(2, "game-server client not initialised");
  }
}

void SdkMobile::ReStartGame() {}

}  // namespace platform
