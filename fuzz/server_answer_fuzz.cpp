// The game-server answer handling on any text: the error check, the decryption of
// "data" with the common and the session key, the log redaction and the remote
// settings. Nothing may crash; a refusal has a reason; a text that is encrypted
// decrypts to itself.
#include <string>

#include "engine/core/log.h"
#include "engine/crypto/crypto.h"
#include "framework/json/bounded_json.h"
#include "fuzz/fuzz_target.h"
#include "platform/server/orvik_service.h"

namespace {

// The local game server's settings, as in the shipped settings file.
const std::string kIv = "\x1a\x2b\x3c\x4d\x5e\x6f\x70\x81";
const std::string kCommonKey = "3f9a1c7e";
const std::string kSessionKey = "20df3f9a";

void Plain(const std::string& text) {
  platform::RedactForLog(text);
  platform::OrvikService::ApplyRemoteSettings(1, text);
  nlohmann::json j = framework::ParseBoundedJson<nlohmann::json>(text);
  if (!j.is_discarded()) platform::OrvikService::GetMapChildNodeBy(j, "gameSetting", "enableLog");
}

}  // namespace

VESK_FUZZ_TARGET(server_answer) {
  vesk_fuzz::QuietLog();
  const std::string text(reinterpret_cast<const char*>(data), size);
  platform::OrvikService::CheckError(false, "", text);
  Plain(text);

  for (const std::string& key : {kCommonKey, kSessionKey}) {
    std::string why;
    if (auto plain = platform::OrvikService::DecryptAnswer(text, key, kIv, false, &why)) {
      Plain(*plain);
      vesk_fuzz::Check(why.empty(), "a decrypted answer comes with a reason");
    } else {
      vesk_fuzz::Check(!why.empty(), "an answer refused without a reason");
    }
  }

  std::optional<std::string> sealed = engine::crypto::DesCbcEncrypt(text, kCommonKey, kIv);
  vesk_fuzz::Check(sealed.has_value(), "DES refuses to encrypt");
  std::optional<std::string> opened =
      platform::OrvikService::DecryptDES(engine::crypto::Base64Encode(*sealed), kCommonKey, kIv);
  vesk_fuzz::Check(opened && *opened == text, "an encrypted answer does not decrypt to itself");
  engine::Debug::SetLogEnabled(true);
  return 0;
}
