/*
 * Wraps Crypto++ for MD5, Base64, DES in CBC mode and HMAC-SHA256, taking string views and
 * returning strings. Digests are turned into text by one shared hex helper. Functions that can
 * reject their input return nullopt, and library exceptions in decoding and in the DES calls are
 * turned into that same result.
 */
#include "engine/crypto/crypto.h"

// Must come before the md5.h include: Crypto++ requires it for MD5, which lives in the
// CryptoPP::Weak namespace.
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <cryptopp/base64.h>
#include <cryptopp/des.h>
#include <cryptopp/filters.h>
#include <cryptopp/files.h>
#include <cryptopp/hex.h>
#include <cryptopp/hmac.h>
#include <cryptopp/md5.h>
#include <cryptopp/modes.h>
#include <cryptopp/sha.h>

#include <fstream>

namespace engine::crypto {
namespace {

std::string Hex(const CryptoPP::byte* data, std::size_t n, bool upper) {
  static const char* lo = "0123456789abcdef";
  static const char* up = "0123456789ABCDEF";
  const char* digits = upper ? up : lo;
  std::string out;
  out.reserve(n * 2);
  for (std::size_t i = 0; i < n; ++i) {
    // High half first: byte 0xAF gives digits 10 and 15, "af" or "AF".
    out.push_back(digits[data[i] >> 4]);
    out.push_back(digits[data[i] & 15]);
  }
  return out;
}

// Views the same memory without copying, so the pointer lasts only as long as the caller's data.
const CryptoPP::byte* Bytes(std::string_view s) { return reinterpret_cast<const CryptoPP::byte*>(s.data()); }

}  // namespace

std::string Md5Hex(std::string_view bytes, bool upperCase) {
  CryptoPP::Weak::MD5 md5;
  CryptoPP::byte digest[CryptoPP::Weak::MD5::DIGESTSIZE];
  md5.CalculateDigest(digest, Bytes(bytes), bytes.size());
  return Hex(digest, sizeof digest, upperCase);
}

std::optional<std::string> Md5HexOfFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  CryptoPP::Weak::MD5 md5;
  char buf[1 << 16];
  while (in) {
    in.read(buf, sizeof buf);
    // The last read usually comes up short and sets the fail state, but its bytes still count. A
    // file of 70000 bytes is hashed as 65536 and then 4464.
    std::streamsize got = in.gcount();
    if (got > 0) md5.Update(reinterpret_cast<const CryptoPP::byte*>(buf), static_cast<std::size_t>(got));
  }
  // The loop ends on end of file and on errors alike; bad() picks out real read errors, so a
  // partial digest isn't returned.
  if (in.bad()) return std::nullopt;
  CryptoPP::byte digest[CryptoPP::Weak::MD5::DIGESTSIZE];
  md5.Final(digest);
  return Hex(digest, sizeof digest, false);
}

std::string Base64Encode(std::string_view bytes) {
  std::string out;
  // The true flag pumps all input through during construction, so out is complete on the next
  // line. Each filter owns the one attached to it, which is why they are made with new. The false
  // flag turns off line breaks.
  CryptoPP::StringSource src(Bytes(bytes), bytes.size(), true,
                             new CryptoPP::Base64Encoder(new CryptoPP::StringSink(out), false));
  return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
  // Reject what the decoder would silently skip.
  std::size_t chars = 0;
  for (char c : text) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' ||
              c == '=' || c == '\r' || c == '\n';
    if (!ok) return std::nullopt;
    if (c != '\r' && c != '\n') ++chars;
  }
  // Line breaks are allowed but not counted: "TWFu" plus CR LF counts 4 and passes, while "TWFuT"
  // counts 5 and is rejected. Empty text decodes to an empty string.
  if (chars % 4 != 0) return std::nullopt;
  std::string out;
  try {
    CryptoPP::StringSource src(Bytes(text), text.size(), true,
                               new CryptoPP::Base64Decoder(new CryptoPP::StringSink(out)));
  } catch (const CryptoPP::Exception&) {
    return std::nullopt;
  }
  return out;
}

std::optional<std::string> DesCbcEncrypt(std::string_view plain, std::string_view key, std::string_view iv) {
  // Key and IV must be exactly 8 bytes each; they are neither padded nor cut.
  if (key.size() != CryptoPP::DES::KEYLENGTH || iv.size() != CryptoPP::DES::BLOCKSIZE) return std::nullopt;
  std::string out;
  try {
    CryptoPP::CBC_Mode<CryptoPP::DES>::Encryption enc(Bytes(key), key.size(), Bytes(iv));
    // Padding always adds 1 to 8 bytes: 5 bytes of input give 8 of output, and 8 give 16.
    CryptoPP::StringSource src(Bytes(plain), plain.size(), true,
                               new CryptoPP::StreamTransformationFilter(
                                   enc, new CryptoPP::StringSink(out),
                                   CryptoPP::BlockPaddingSchemeDef::PKCS_PADDING));
  } catch (const CryptoPP::Exception&) {
    return std::nullopt;
  }
  return out;
}

std::optional<std::string> DesCbcDecrypt(std::string_view cipher, std::string_view key, std::string_view iv) {
  if (key.size() != CryptoPP::DES::KEYLENGTH || iv.size() != CryptoPP::DES::BLOCKSIZE) return std::nullopt;
  // Padded output is at least one whole block, so empty or uneven input can't be valid.
  if (cipher.empty() || cipher.size() % CryptoPP::DES::BLOCKSIZE != 0) return std::nullopt;
  std::string out;
  try {
    CryptoPP::CBC_Mode<CryptoPP::DES>::Decryption dec(Bytes(key), key.size(), Bytes(iv));
    // Malformed padding makes the filter throw, which ends in nullopt.
    CryptoPP::StringSource src(Bytes(cipher), cipher.size(), true,
                               new CryptoPP::StreamTransformationFilter(
                                   dec, new CryptoPP::StringSink(out),
                                   CryptoPP::BlockPaddingSchemeDef::PKCS_PADDING));
  } catch (const CryptoPP::Exception&) {
    return std::nullopt;
  }
  return out;
}

std::string HmacSha256Hex(std::string_view message, std::string_view secret) {
  CryptoPP::HMAC<CryptoPP::SHA256> mac(Bytes(secret), secret.size());
  CryptoPP::byte digest[CryptoPP::SHA256::DIGESTSIZE];
  mac.CalculateDigest(digest, Bytes(message), message.size());
  // Upper case, 64 digits for the 32-byte digest; a comparison with lower-case hex must allow for
  // that.
  return Hex(digest, sizeof digest, true);
}

}  // namespace engine::crypto
