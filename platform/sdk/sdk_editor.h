#pragma once
// The desktop simulation of the facade: logs each call and, for the operations that
// answer, shows two large on-screen buttons to choose success or failure; the cloud
// archive lives in a local file.
#include <string>

#include "platform/sdk/sdk_base.h"

namespace platform {

class SdkEditor : public SdkBase {
 public:
  SdkEditor();
  ~SdkEditor() override;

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

  // Draws the simulation dialog (the scheduler's OnGUIEvent calls it).
  void DrawDialog();

  bool bMonitor = false;
  std::string executeStr;
  ResultCallback monitorAction;
  bool isLogin = false;
  // Below the persistent data folder (the desktop's "./FramerworkData").
  std::string _cloudFile;
  int fontSize = 200;

 private:
  void ActiveDialog(const std::string& title, ResultCallback callback);
  int guiHandler_ = 0;
};

}  // namespace platform
