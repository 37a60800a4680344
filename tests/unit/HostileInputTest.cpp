// What hostile package bytes, pictures, configuration values and texts must not do: read past a
// buffer, wrap a size, allocate gigabytes or loop billions of times.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <climits>
#include <string>

#include "config/CSkinPackage.h"
#include "config/MemoryZip.h"
#include "config/SkinImage.h"
#include "sys/CodePage.h"
#include "tests/support/Fixtures.h"
#include "tools/pack/ZipWriter.h"

using fixtures::Bytes;

namespace {

TEST(HostilePackage, ListKeepsMemberNamesOfAnyLength) {
  pack::ZipWriter zip;
  const std::string longName = "config/" + std::string(2000, 'n');
  zip.Add("config/cg.txt", fixtures::ToBytes("[global]\n"));
  zip.Add(longName, fixtures::ToBytes("x"));
  zip.Add("config/" + std::string(1017, 'e'), fixtures::ToBytes("y"));  // exactly 1024 bytes
  const Bytes archive = zip.Finish();
  config::MemoryZip memory;
  ASSERT_TRUE(memory.Open(archive.data(), archive.size()));
  const auto members = memory.List();
  ASSERT_EQ(members.size(), 3u);
  EXPECT_EQ(members[0].name, "config/cg.txt");
  EXPECT_EQ(members[1].name, longName);
  EXPECT_EQ(members[2].name.size(), 1024u);
  EXPECT_EQ(members[1].size, 1u);
}

// A PNG of a header declaring width x height and pixel data for one pixel: 70-odd bytes.
Bytes HeaderOnlyPng(std::uint32_t width, std::uint32_t height) {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  auto put32 = [&png](std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<std::uint8_t>(v >> shift));
  };
  auto chunk = [&](const char* type, const Bytes& data) {
    put32(static_cast<std::uint32_t>(data.size()));
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    put32(static_cast<std::uint32_t>(crc32(0, png.data() + start, static_cast<uInt>(png.size() - start))));
  };
  Bytes header;
  for (std::uint32_t v : {width, height}) {
    for (int shift = 24; shift >= 0; shift -= 8) header.push_back(static_cast<std::uint8_t>(v >> shift));
  }
  header.insert(header.end(), {8, PNG_COLOR_TYPE_RGB_ALPHA, 0, 0, 0});
  chunk("IHDR", header);
  Bytes pixels(64);  // one RGBA row of one pixel, deflated
  uLongf deflated = static_cast<uLongf>(pixels.size());
  const Bytes row(5, 0);
  compress(pixels.data(), &deflated, row.data(), static_cast<uLong>(row.size()));
  pixels.resize(deflated);
  chunk("IDAT", pixels);
  chunk("IEND", {});
  return png;
}

TEST(HostilePicture, MoreThanThePixelBudgetIsRefusedLikeAnUndecodablePicture) {
  // 16384 x 2049 one-bit grey: a 4 MB picture that decodes to 128 MiB, one row over the budget.
  const int width = 16384, height = 2049;
  ASSERT_GT(static_cast<std::uint64_t>(width) * height, config::kMaxPicturePixels);
  const Bytes oversized = fixtures::EncodePng(
      {width, height, PNG_COLOR_TYPE_GRAY, 1, Bytes(static_cast<std::size_t>(width / 8) * height, 0), {}, {}});
  EXPECT_FALSE(config::DecodePng(oversized.data(), oversized.size()).has_value());
  EXPECT_FALSE(config::DecodePng(oversized.data(), oversized.size(), config::PixelFormatRule::AlwaysBgra32));

  const Bytes declared = HeaderOnlyPng(16384, 16384);
  EXPECT_FALSE(config::DecodePng(declared.data(), declared.size()).has_value());
  const Bytes small = HeaderOnlyPng(1, 1);
  EXPECT_TRUE(config::DecodePng(small.data(), small.size()).has_value()) << "the fixture itself decodes";
}

TEST(HostilePicture, BitmapSizesThatCannotBeRepresentedGiveAnEmptyBitmap) {
  for (const auto& [width, height, bits] : {std::tuple{INT_MAX, INT_MAX, 32}, {INT_MAX, 3, 0}, {2, 2, -8},
                                            {2, 2, 64}}) {
    const base::Bitmap bitmap(width, height, bits, false);
    EXPECT_TRUE(bitmap.Empty()) << width << "x" << height << "x" << bits;
    EXPECT_TRUE(bitmap.Pixels().empty());
  }
  const base::Bitmap fine(3, 2, 24, false);
  EXPECT_EQ(fine.Stride(), 12u);
  EXPECT_EQ(fine.Pixels().size(), 24u);
}

TEST(HostilePicture, GamePictureRectanglesAreCutToTheSheet) {
  const Bytes bytes = fixtures::SolidRgbaPng(4, 3, 0x11223344);
  const auto source = config::DecodePng(bytes.data(), bytes.size());
  ASSERT_TRUE(source.has_value());
  const struct {
    int x, y, width, height;
    int cutWidth, cutHeight;
  } cases[] = {
      {0, 0, INT_MAX, INT_MAX, 4, 3},  // a size near 2^31 used to size the buffer
      {1, 1, 1 << 27, 2, 3, 2},        // the 32-bit build wrapped this width to a tiny buffer
      {-5, -5, 7, 7, 2, 2},            // only the part inside
      {INT_MAX - 1, 0, 5, 5, 0, 0},    // x + width overflows int
      {0, INT_MIN, 2, INT_MAX, 0, 0},  // wholly above
      {2, 1, -4, 3, 0, 0},             // negative size
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " " + std::to_string(c.width) + "x" +
                 std::to_string(c.height));
    const base::Bitmap cut = config::CutBitmap(*source, c.x, c.y, c.width, c.height);
    EXPECT_EQ(cut.Width(), c.cutWidth);
    EXPECT_EQ(cut.Height(), c.cutHeight);
    EXPECT_EQ(cut.BitsPerPixel(), source->BitsPerPixel());
    EXPECT_EQ(cut.Pixels().size(), cut.Stride() * static_cast<std::size_t>(cut.Height()));
    if (!cut.Empty()) {
      EXPECT_EQ(cut.Bgra(0, 0), source->Bgra(0, 0));
    }
  }
}

TEST(HostileConfig, SectionCountsAreReadUpToTheBound) {
  const struct {
    const char* count;
    std::size_t expected;
  } cases[] = {{"7", 7}, {"1000", 1000}, {"5000", 1000}, {"2147483647", 1000}, {"99999999999999999999", 1000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    const std::string text = std::string("[global]\nlinkCount=") + c.count + "\nmenuCount=" + c.count +
                             "\npicCount=" + c.count + "\ngameButtonCount=" + c.count + "\n";
    config::CSkinPackage package;
    ASSERT_TRUE(package.LoadIniData(text.data(), text.size()));
    ASSERT_TRUE(package.ReadConfig());
    EXPECT_EQ(package.Links().size(), c.expected);
    EXPECT_EQ(package.Menus().size(), c.expected);
    EXPECT_EQ(package.GamePictures().size(), c.expected);
    EXPECT_EQ(package.GameButtons().size(), c.expected);
  }
}

TEST(HostileText, EachCharacterWithoutACodePage936FormBecomesOneQuestionMark) {
  const struct {
    const char* utf8;
    const char* cp936;
  } cases[] = {
      {"a\xE2\x9C\x93" "b", "a?b"},                   // check mark, three UTF-8 bytes
      {"\xF0\x9F\x98\x80", "?"},                      // emoji, four bytes
      {"\xE4\xB8\xAD\xF0\x9F\x98\x80\xE4\xB8\xAD", "\xD6\xD0?\xD6\xD0"},
      {"x\xFFy", "x?y"},                              // a byte that starts nothing
      {"x\x80\x80y", "x??y"},                         // stray continuation bytes, one each
  };
  for (const auto& c : cases) EXPECT_EQ(sys::Utf8ToCp936(c.utf8), c.cp936) << c.utf8;
  // Broken sequences become question marks only; how many depends on the platform's decoder
  // (one per byte on Linux, one per broken piece on Windows).
  for (const char* broken : {"\xED\xA0\x80", "\xF0\x9F\x98"}) {  // an encoded surrogate; cut off at the end
    const std::string converted = sys::Utf8ToCp936(broken);
    EXPECT_FALSE(converted.empty()) << broken;
    EXPECT_EQ(converted.find_first_not_of('?'), std::string::npos) << broken;
  }
}

}  // namespace
