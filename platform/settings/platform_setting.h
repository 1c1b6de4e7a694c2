#pragma once
// Deployment settings of the platform layer, read from the built-in resource
// "PlatformSetting" (a JSON file shipped with the build). Nothing here is a literal
// of the code; tests and tools may replace the loaded values.
#include <string>

namespace platform {

struct PlatformSetting {
  std::string facade = "mobile";  // "mobile": the Android implementation; "editor": the desktop simulation
  std::string clientId;
  std::string clientToken;
  std::string cloudServiceUrl;
  std::string serverDomestic;
  std::string serverOverseas;
  std::string gameId;
  std::string gameKey;  // 32 lower-case hex characters shared with the server
  std::string desIv;    // the 8-byte answer-decryption IV, as 16 hex digits
  std::string rankingId;
  std::string appIdentifier = "com.mirel.vesk";
  std::string contactUrl;  // the players' contact page, opened from the settings
  int requestTimeout = 15;  // seconds

  // The loaded settings (read once from the resource; defaults when it is missing).
  static PlatformSetting& Current();
  static void Set(const PlatformSetting& s);
  // Parses a settings text; false (and a logged error) when it is not valid.
  static bool Parse(const std::string& json, PlatformSetting& out);
  // The IV as bytes; empty when `desIv` is not 16 hex digits.
  std::string IvBytes() const;
};

// The app's version name.
const std::string& AppVersionName();

}  // namespace platform
