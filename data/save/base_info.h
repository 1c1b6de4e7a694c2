/*
 * Holds a flat record of start-up and cloud values, which Fields passes on one by one under fixed
 * names.
 */
#pragma once
// Start-up, reset and cloud bookkeeping. Times are Unix seconds.
#include <cstdint>
#include <string>

#include "data/save/save_record.h"
#include "engine/device/application.h"

namespace data {

class BaseInfo : public SaveRecord<BaseInfo> {
 public:
  static constexpr const char* kFileName = "/Data/i.dat";

  int32_t version = 1;
  int64_t updateTime = 0;
  int64_t weekUpdateTime = 0;
  int64_t firstTime = 0;  // 0: the game was never started
  std::string timezone;
  // A new record starts with the id of the device it is made on, not with an empty text.
  std::string deviceID = engine::Application::deviceUniqueIdentifier();
  int64_t UpCloudTime = 0;
  int64_t UpCloudCount = 0;

  // Self is deduced, so one list can serve a const record and a mutable one.
  template <class Self, class F>
  static void Fields(Self& s, F&& f) {
    f("version", s.version);
    f("updateTime", s.updateTime);
    f("weekUpdateTime", s.weekUpdateTime);
    f("firstTime", s.firstTime);
    f("timezone", s.timezone);
    f("deviceID", s.deviceID);
    f("UpCloudTime", s.UpCloudTime);
    f("UpCloudCount", s.UpCloudCount);
  }
  bool operator==(const BaseInfo&) const = default;
};

}  // namespace data
