#pragma once
// The Android implementation of the facade: the bridge for the platform login,
// adverts, analytics and web pages; the game-server client for the server login,
// cloud archive, scores and ranking page.
#include "platform/sdk/sdk_base.h"

namespace platform {

class SdkMobile : public SdkBase {
 public:
  SdkMobile();
  ~SdkMobile() override;

  void BuyProduct(const std::string& id, const std::string& price, const std::string& name, const std::string& extinfo,
                  ResultCallback callback) override;
  void DealMissingOrder(std::function<void(bool, std::map<std::string, std::any>)> callback) override;
  bool IsAdReady(const std::string& extInfo) override;
  void OpenAd(const std::string& extInfo, ResultCallback callback, std::function<void()> showBegin) override;
  using SdkBase::LogEvent;
  void LogEvent(const std::string& eventId, const EventLabel* label) override;
  void StartLevel(const std::string& level) override;
  void OutLevel(const std::string& level, bool success) override;
  void Login(const std::string& extInfo, ResultCallback callback) override;
  void SubmitLeaderboard(const std::string& lbid, int64_t scores) override;
  void ShowLeaderBoard(const std::string& lbid, int32_t timeSpan) override;
  void SaveToCloud(const std::string& data, ResultCallback callback) override;
  void LoadFromCloud(ResultCallback callback) override;
  void ReStartGame() override;

  static std::string GetOrvikLeaderboard(const std::string& id);

  bool isUploading = false;

 private:
  int exitHandler_ = 0;
};

}  // namespace platform
