/*
 * Checks digests, a keyed hash, Base64 and DES in CBC mode against known values, round trips and
 * bad input. Decoding and the cipher calls report failure through an empty optional.
 */
#include "engine/crypto/crypto.h"

#include <gtest/gtest.h>

using namespace engine::crypto;

TEST(Crypto, KnownDigestsAndMacs) {
  EXPECT_EQ(Md5Hex("", false), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Md5Hex("abc", true), "900150983CD24FB0D6963F7D28E17F72");
  // RFC 4231 test case 2.
  EXPECT_EQ(HmacSha256Hex("what do ya want for nothing?", "Jefe"),
            "5BDCC146BF60754E6A042426089575C75A003F089D2739839DEC58B964EC3843");
}

TEST(Crypto, Base64RoundTripAndRejectsGarbage) {
  // The length is given because the text starts with a zero byte, which would otherwise end it.
  std::string bytes("\x00\xff hello \x01", 10);
  std::string enc = Base64Encode(bytes);
  ASSERT_TRUE(Base64Decode(enc).has_value());
  EXPECT_EQ(*Base64Decode(enc), bytes);
  EXPECT_EQ(Base64Encode("Man"), "TWFu");
  EXPECT_FALSE(Base64Decode("not base64!").has_value());
  EXPECT_FALSE(Base64Decode("abc").has_value());
}

TEST(Crypto, DesCbcRoundTripAndFailures) {
  std::string key = "12345678", iv = std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
  auto c = DesCbcEncrypt("{\"a\":1} 中文", key, iv);
  ASSERT_TRUE(c.has_value());
  EXPECT_EQ(c->size() % 8, 0u);
  EXPECT_EQ(DesCbcDecrypt(*c, key, iv).value_or(""), "{\"a\":1} 中文");
  // A wrong key may fail or give other bytes; just the original text is ruled out.
  EXPECT_FALSE(DesCbcDecrypt(*c, "87654321", iv).has_value() &&
               DesCbcDecrypt(*c, "87654321", iv).value() == "{\"a\":1} 中文");
  EXPECT_FALSE(DesCbcDecrypt("short", key, iv).has_value());
  // DES needs a key of 8 bytes, and this one has 5.
  EXPECT_FALSE(DesCbcEncrypt("x", "short", iv).has_value());
}
