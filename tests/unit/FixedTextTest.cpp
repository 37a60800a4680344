/*
 * Two text helpers are pinned down by example: one reads an integer as atoi does and clamps what
 * does not fit, the other cuts text to a buffer's capacity.
 */
#include <gtest/gtest.h>

#include "base/FixedText.h"

TEST(ParseIntLikeAtoi, ReadsLikeTheCLibrary) {
  const struct {
    const char* text;
    int value;
  } cases[] = {{"18", 18}, {"  -28", -28}, {"+7x", 7}, {"abc", 0}, {"", 0}, {"0x00FF", 0},
               {"16777215", 16777215}, {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1}};
  for (const auto& c : cases) EXPECT_EQ(base::ParseIntLikeAtoi(c.text), c.value) << c.text;
}

TEST(CutToCapacity, KeepsCapacityMinusOneBytesAndWholeCharacters) {
  EXPECT_EQ(base::CutToCapacity(std::string(40, 'a'), 32), std::string(31, 'a'));
  EXPECT_EQ(base::CutToCapacity("short", 32), "short");
  EXPECT_EQ(base::CutToCapacity(std::string(31, 'a'), 32), std::string(31, 'a'));
  // 30 ASCII bytes then a two-byte character: the character would straddle the limit.
  const std::string mixed = std::string(30, 'a') + "\xC6\xF4" + "b";
  // 30 bytes and the two-byte character make 32, one more than the 31 allowed, so the whole
  // character goes.
  EXPECT_EQ(base::CutToCapacity(mixed, 32), std::string(30, 'a'));
}
