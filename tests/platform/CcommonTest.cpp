/*
 * Checks the MD5 hex digests from Ccommon against fixed values and pins down which bytes of the
 * input go into them.
 */
#include <gtest/gtest.h>

#include "platform/Ccommon.h"

using platform::Ccommon;

// The inputs of 62 and 80 bytes need a second 64-byte block once padding is added; the shorter
// ones fit in one.
TEST(MD5Hex, MatchesTheRfc1321TestSuite) {
  const struct {
    const char* text;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : cases) EXPECT_EQ(Ccommon().MD5Hex(c.text), c.digest) << '"' << c.text << '"';
}

TEST(MD5Hex, HashesTheBytesAsHeldUpToTheFirstNul) {
  // Code page 936 bytes are hashed as they are, not converted to UTF-8 first.
  EXPECT_EQ(Ccommon().MD5Hex("\xB2\xE2\xCA\xD4\xCD\xE6\xBC\xD2"), "f123bd5ce603d668c269e6303744c6e2");
  // The explicit length keeps the NUL and "def" in the view; a plain literal would already end at
  // the NUL.
  EXPECT_EQ(Ccommon().MD5Hex(std::string_view("abc\0def", 7)), Ccommon().MD5Hex("abc"));
}
