/*
 * Holds the platform layer's settings in one process-wide slot, filled from the JSON resource on
 * the first read or by an explicit replacement. Parsing overlays the members it finds on a struct
 * that already carries defaults, so a partial text is enough. A replacement made before the first
 * read means the resource is not loaded at all.
 */
#include "platform/settings/platform_setting.h"

#include <nlohmann/json.hpp>

#include <mutex>
#include <optional>

#include "engine/core/log.h"
#include "engine/resources/resources.h"

namespace platform {
namespace {
std::optional<PlatformSetting>& Slot() {
  static std::optional<PlatformSetting> s;
  return s;
}
}  // namespace

bool PlatformSetting::Parse(const std::string& json, PlatformSetting& out) {
  nlohmann::json j = nlohmann::json::parse(json, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    engine::Debug::LogError("PlatformSetting is not a JSON object");
    return false;
  }
  // A member that is absent or not a string leaves the field as it was, so the caller's defaults
  // survive.
  auto str = [&j](const char* k, std::string& field) {
    if (j.contains(k) && j[k].is_string()) field = j[k].get<std::string>();
  };
  str("facade", out.facade);
  str("clientId", out.clientId);
  str("clientToken", out.clientToken);
  str("cloudServiceUrl", out.cloudServiceUrl);
  str("serverDomestic", out.serverDomestic);
  str("serverOverseas", out.serverOverseas);
  str("gameId", out.gameId);
  str("gameKey", out.gameKey);
  str("desIv", out.desIv);
  str("rankingId", out.rankingId);
  str("appIdentifier", out.appIdentifier);
  str("contactUrl", out.contactUrl);
  // A fraction such as 20.5 or a quoted "20" is no integer here and keeps the previous timeout.
  if (j.contains("requestTimeout") && j["requestTimeout"].is_number_integer()) {
    out.requestTimeout = j["requestTimeout"].get<int>();
  }
  return true;
}

PlatformSetting& PlatformSetting::Current() {
  auto& slot = Slot();
  if (!slot) {
    PlatformSetting s;
    if (auto text = engine::Resources::LoadBytes("PlatformSetting")) {
      Parse(*text, s);
    } else {
      engine::Debug::LogWarning("PlatformSetting missing: the platform layer runs on defaults");
    }
    // Stored even when the load or parse failed, so later calls return the defaults without trying
    // again.
    slot = s;
  }
  return *slot;
}

void PlatformSetting::Set(const PlatformSetting& s) { Slot() = s; }

std::string PlatformSetting::IvBytes() const {
  if (desIv.size() != 16) return {};
  std::string out;
  for (std::size_t i = 0; i < 16; i += 2) {
    int v = 0;
    for (std::size_t k = i; k < i + 2; ++k) {
      char c = desIv[k];
      int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
      if (d < 0) return {};
      // Two digits make one byte, high digit first: "1f" gives 1 * 16 + 15 = 31.
      v = v * 16 + d;
    }
    out.push_back(static_cast<char>(v));
  }
  return out;
}

const std::string& AppVersionName() {
  static const std::string v = VESK_VERSION;
  return v;
}

}  // namespace platform
