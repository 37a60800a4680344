// Decoding skin pictures to the bitmap formats the drawing code relies on, and cutting frames.
#include <gtest/gtest.h>
#include <png.h>

#include "config/SkinImage.h"
#include "tests/support/Fixtures.h"

using fixtures::Png;

namespace {

// Encodes the description to PNG bytes in memory and decodes them again, so a test states the
// exact colour type, depth and samples and needs no picture files.
std::optional<base::Bitmap> Decode(const Png& png,
                                 config::PixelFormatRule rule = config::PixelFormatRule::PlatformBitmap) {
  const auto bytes = fixtures::EncodePng(png);
  return config::DecodePng(bytes.data(), bytes.size(), rule);
}

TEST(DecodePng, FollowsThePixelFormatRule) {
  const struct {
    const char* name;
    Png png;
    int bitsPerPixel;
    bool hasAlpha;
    // For 32-bit pictures the value is alpha, red, green, blue from the top byte down: samples
    // 255, 0, 0, 128 give 0x80FF0000. For palette pictures it is the index: at 4 bits the byte
    // 0x10 holds two pixels, and the high half, 1, is the left one. A 16-bit sample keeps its high
    // byte, so 1, 0 becomes 01.
    std::uint32_t firstPixel;  // RawPixel(0, 0)
  } cases[] = {
      {"RGBA keeps straight alpha", {1, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {255, 0, 0, 128}, {}, {}}, 32, true,
       0x80FF0000u},
      {"RGB stays 24-bit", {1, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3}, {}, {}}, 24, false, 0x010203u},
      {"8-bit palette keeps indices", {2, 1, PNG_COLOR_TYPE_PALETTE, 8, {1, 0}, {10, 20, 30, 40, 50, 60}, {}}, 8,
       false, 1u},
      {"4-bit palette keeps its depth", {2, 1, PNG_COLOR_TYPE_PALETTE, 4, {0x10}, {10, 20, 30, 40, 50, 60}, {}}, 4,
       false, 1u},
      {"palette with transparency becomes 32-bit",
       {1, 1, PNG_COLOR_TYPE_PALETTE, 8, {0}, {10, 20, 30}, {64}}, 32, true, 0x400A141Eu},
      {"grey becomes 32-bit without alpha", {1, 1, PNG_COLOR_TYPE_GRAY, 8, {77}, {}, {}}, 32, false, 0xFF4D4D4Du},
      {"16-bit RGB becomes 32-bit without alpha", {1, 1, PNG_COLOR_TYPE_RGB, 16, {1, 0, 2, 0, 3, 0}, {}, {}}, 32,
       false, 0xFF010203u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto bitmap = Decode(c.png);
    ASSERT_TRUE(bitmap.has_value());
    EXPECT_EQ(bitmap->BitsPerPixel(), c.bitsPerPixel);
    EXPECT_EQ(bitmap->HasAlpha(), c.hasAlpha);
    EXPECT_EQ(bitmap->RawPixel(0, 0), c.firstPixel);
    // Rows are padded to a multiple of four bytes: the single 24-bit pixel needs 3 bytes, so its
    // row has to take at least 4.
    EXPECT_EQ(bitmap->Stride() % 4, 0u);
  }
}

TEST(DecodePng, PaletteEntriesHaveAZeroFourthByte) {
  const auto bitmap = Decode({2, 1, PNG_COLOR_TYPE_PALETTE, 8, {1, 0}, {10, 20, 30, 40, 50, 60}, {}});
  ASSERT_TRUE(bitmap.has_value());
  // Six palette bytes make two entries of red, green and blue; indexing entry 1 below needs both.
  ASSERT_EQ(bitmap->Palette().size(), 2u);
  EXPECT_EQ(bitmap->Palette()[1].red, 40);
  EXPECT_EQ(bitmap->Palette()[1].blue, 60);
  EXPECT_EQ(bitmap->Palette()[1].reserved, 0);
  // The first pixel has index 1, so its colour is 40, 50, 60, or 28323C in hex. The alpha is FF
  // although the entry's fourth byte is 0, so it does not come from the palette.
  EXPECT_EQ(bitmap->Bgra(0, 0), 0xFF28323Cu);
}

TEST(DecodePng, BackgroundIsAlways32BitWithAlpha) {
  // The same pixel stays 24-bit under the default rule; here it gains a full alpha byte.
  const auto bitmap = Decode({1, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3}, {}, {}}, config::PixelFormatRule::AlwaysBgra32);
  ASSERT_TRUE(bitmap.has_value());
  EXPECT_EQ(bitmap->BitsPerPixel(), 32);
  EXPECT_TRUE(bitmap->HasAlpha());
  EXPECT_EQ(bitmap->RawPixel(0, 0), 0xFF010203u);
}

TEST(DecodePng, RefusesWhatIsNotAPicture) {
  auto good = fixtures::SolidRgbaPng(8, 8, 0x11223344);
  // The first half keeps the PNG signature, so the decoder starts on it and has to notice the
  // missing rest later, unlike the plain text, which fails at once.
  const std::vector<std::uint8_t> truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
  for (const auto& bytes : {fixtures::ToBytes("not a png at all"), truncated, std::vector<std::uint8_t>{}}) {
    EXPECT_FALSE(config::DecodePng(bytes.data(), bytes.size()).has_value());
  }
}

TEST(CutBitmap, CopiesTheRectangleInTheSourceFormat) {
  Png sheet{4, 3, PNG_COLOR_TYPE_RGB_ALPHA, 8, {}, {}, {}};
  // Pixel i lies at column i % 4 and row i / 4, with red i and alpha i * 20. The largest alpha is
  // 11 * 20 = 220, which still fits a byte, so every pixel can be told from the others.
  for (int i = 0; i < 12; ++i) {
    for (std::uint8_t v : {static_cast<std::uint8_t>(i), std::uint8_t{0}, std::uint8_t{0}, static_cast<std::uint8_t>(i * 20)}) {
      sheet.pixels.push_back(v);
    }
  }
  const auto source = Decode(sheet);
  ASSERT_TRUE(source.has_value());
  const base::Bitmap cut = config::CutBitmap(*source, 1, 1, 2, 2);
  EXPECT_EQ(cut.BitsPerPixel(), 32);
  EXPECT_TRUE(cut.HasAlpha());
  EXPECT_EQ(cut.RawPixel(0, 0), source->RawPixel(1, 1));
  // Pixel (1, 1) of the cut is (2, 2) of the sheet, which is number 2 * 4 + 2 = 10, so its alpha
  // is 200.
  EXPECT_EQ(cut.RawPixel(1, 1) >> 24, 10u * 20u) << "alpha bytes equal the source's";
  // The rectangle starts on the last pixel of the 4 by 3 sheet, so only its top left pixel has a
  // source.
  const base::Bitmap outside = config::CutBitmap(*source, 3, 2, 2, 2);
  EXPECT_EQ(outside.RawPixel(0, 0), source->RawPixel(3, 2));
  EXPECT_EQ(outside.RawPixel(1, 1), 0u) << "beyond the source is zero, not a read outside it";

  const auto palette = Decode({2, 1, PNG_COLOR_TYPE_PALETTE, 4, {0x10}, {10, 20, 30, 40, 50, 60}, {}});
  const base::Bitmap paletteCut = config::CutBitmap(*palette, 0, 0, 2, 1);
  EXPECT_EQ(paletteCut.BitsPerPixel(), 4);
  // Colours are compared and not indices, so the cut must have taken the palette along with the
  // 4-bit pixels.
  EXPECT_EQ(paletteCut.Bgra(0, 0), palette->Bgra(0, 0));
  EXPECT_EQ(paletteCut.Bgra(1, 0), palette->Bgra(1, 0));
}

}  // namespace
