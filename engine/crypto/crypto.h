#pragma once
// Cryptographic primitives the game and its server speak: MD5, DES in CBC mode with
// PKCS7 padding, Base64 and HMAC-SHA256 (over Crypto++).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine::crypto {

// 32 hexadecimal digits of the MD5 of the bytes.
std::string Md5Hex(std::string_view bytes, bool upperCase);
// MD5 of a file's content in lower-case hex; nothing when it cannot be read.
std::optional<std::string> Md5HexOfFile(const std::string& path);

std::string Base64Encode(std::string_view bytes);
// Nothing when the text is not valid Base64.
std::optional<std::string> Base64Decode(std::string_view text);

// key and iv are 8 bytes each. Decrypt answers nothing on a wrong length or padding.
std::optional<std::string> DesCbcEncrypt(std::string_view plain, std::string_view key, std::string_view iv);
std::optional<std::string> DesCbcDecrypt(std::string_view cipher, std::string_view key, std::string_view iv);

// Upper-case hex, two digits per byte.
std::string HmacSha256Hex(std::string_view message, std::string_view secret);

}  // namespace engine::crypto
