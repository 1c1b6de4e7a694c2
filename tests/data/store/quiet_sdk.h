/*
 * Gives the calls of platform::SdkBase empty bodies, so a test can install a facade without a real
 * platform behind it. A callback handed to one of these calls is dropped without being run, so
 * code that waits for an answer goes on waiting until a derived facade overrides that call.
 */
#pragma once
// A platform facade that does nothing and answers nothing: test facades override
// only the calls they watch.
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "platform/sdk/sdk_base.h"

namespace vesk_test {

class QuietSdk : public platform::SdkBase {
 public:
  void BuyProduct(const std::string&, const std::string&, const std::string&, const std::string&,
                  platform::ResultCallback) override {}
  void DealMissingOrder(std::function<void(bool, std::map<std::string, std::any>)>) override {}
  // This call has to return something; false sends callers down the path for an ad that is not
  // ready.
  bool IsAdReady(const std::string&) override { return false; }
  void OpenAd(const std::string&, platform::ResultCallback, std::function<void()>) override {}
  void LogEvent(const std::string&, const platform::EventLabel*) override {}
  void StartLevel(const std::string&) override {}
  void OutLevel(const std::string&, bool) override {}
  void Login(const std::string&, platform::ResultCallback) override {}
  void SubmitLeaderboard(const std::string&, int64_t) override {}
  void ShowLeaderBoard(const std::string&, int32_t) override {}
  void SaveToCloud(const std::string&, platform::ResultCallback) override {}
  void LoadFromCloud(platform::ResultCallback) override {}
  void ReStartGame() override {}
};

}  // namespace vesk_test
