// Where the package starts after a program image.
#include <gtest/gtest.h>

#include <filesystem>

#include "config/CSkinPackage.h"
#include "config/PackageLocation.h"
#include "sys/ExecutableFile.h"
#include "tests/support/Fixtures.h"
#include "tools/pack/ZipWriter.h"

using fixtures::Bytes;

namespace {

// Writes the low bytes of value in little-endian order, growing the buffer with zeros when the
// field ends past it, so a header can be built up by offset. Put(b, 0x3C, 0x80, 4) stores 80 00 00
// 00.
void Put(Bytes& b, size_t at, std::uint64_t value, int bytes) {
  if (b.size() < at + static_cast<size_t>(bytes)) b.resize(at + static_cast<size_t>(bytes));
  for (int i = 0; i < bytes; ++i) b[at + static_cast<size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

struct Section {
  std::uint32_t rawOffset, rawSize;
};

// Headers of a PE image: DOS stub pointer, "PE\0\0", file header, optional header magic, table.
Bytes Pe(std::uint16_t optionalSize, std::uint16_t magic, const std::vector<Section>& sections) {
  Bytes b(0x80, 0);
  b[0] = 'M';
  b[1] = 'Z';
  Put(b, 0x3C, 0x80, 4);
  Put(b, 0x80, 0x00004550, 4);
  Put(b, 0x86, sections.size(), 2);
  Put(b, 0x94, optionalSize, 2);
  Put(b, 0x98, magic, 2);
  // The section table follows the optional header, whose size moves it: 0x98 + 224 = 0x178 for
  // PE32, 0x98 + 240 = 0x188 for PE32+.
  size_t entry = 0x98 + optionalSize;
  for (const Section& s : sections) {
    Put(b, entry + 16, s.rawSize, 4);
    Put(b, entry + 20, s.rawOffset, 4);
    // The raw offset field ends at entry + 24, so the buffer is padded to a full 40-byte entry.
    // Without this the last entry would be cut short.
    b.resize(entry + 40);
    entry += 40;
  }
  return b;
}

// Builds a 64-byte ELF header alone, marked 64-bit and little-endian. The section header table it
// describes is not built, so the expected end comes from the fields: offset + entry size * count.
Bytes Elf64(std::uint64_t tableOffset, std::uint16_t entrySize, std::uint16_t count) {
  Bytes b(64, 0);
  b[0] = 0x7F; b[1] = 'E'; b[2] = 'L'; b[3] = 'F'; b[4] = 2; b[5] = 1;
  Put(b, 0x28, tableOffset, 8);
  Put(b, 0x3A, entrySize, 2);
  Put(b, 0x3C, count, 2);
  return b;
}

TEST(LocateImageEnd, ReadsTheHeadersOfEachFormat) {
  using config::ImageFormat;
  // The PE end is raw offset plus raw size of the last entry in table order: 0x400 + 0x200 = 0x600
  // in the third row, though its first section ends at 0x4200. The cut-off row stops at 0x100,
  // before its table at 0x178. The ELF row holds 0x1000 bytes, so its end, 0x1780, lies past the
  // data given.
  const struct {
    const char* name;
    Bytes image;
    ImageFormat format;
    std::uint64_t end;  // 0: no result
  } cases[] = {
      {"PE32, 224-byte optional header", Pe(224, 0x10B, {{0x400, 0x200}, {0x600, 0x300}}), ImageFormat::Pe32, 0x900},
      {"PE32+, 240-byte optional header", Pe(240, 0x20B, {{0x400, 0x200}, {0x600, 0x100}}), ImageFormat::Pe32Plus,
       0x700},
      {"last table entry is not the highest", Pe(224, 0x10B, {{0x4000, 0x200}, {0x400, 0x200}}), ImageFormat::Pe32,
       0x600},
      {"section table cut off", [] { Bytes b = Pe(224, 0x10B, {{0x400, 0x200}}); b.resize(0x100); return b; }(),
       ImageFormat::Unknown, 0},
      {"no sections", Pe(224, 0x10B, {}), ImageFormat::Unknown, 0},
      {"headers pointer outside the file", [] { Bytes b = Pe(224, 0x10B, {{1, 1}}); Put(b, 0x3C, 0xFFFFFFF0u, 4); return b; }(),
       ImageFormat::Unknown, 0},
      {"ELF64", [] { Bytes b = Elf64(0x1000, 64, 30); b.resize(0x1000); return b; }(), ImageFormat::Elf64,
       0x1000 + 64 * 30},
      {"not an executable", fixtures::ToBytes("PK\x03\x04 just a zip"), ImageFormat::Unknown, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto layout = config::LocateImageEnd(c.image.data(), c.image.size());
    if (c.end == 0) {
      EXPECT_FALSE(layout.has_value());
      continue;
    }
    ASSERT_TRUE(layout.has_value());
    EXPECT_EQ(layout->format, c.format);
    EXPECT_EQ(layout->imageEnd, c.end);
  }
}

// Real images: the build's own (ELF64 natively, PE32+ under Wine) and, natively, a PE32 image
// made by the i686 compiler. Each ends exactly where the file ends, and takes a package.
TEST(LocateImageEnd, RealImagesEndAtTheirFileEnd) {
  const std::filesystem::path dir = std::filesystem::path(sys::ExecutablePath()).parent_path();
  std::vector<std::filesystem::path> images;
  for (const char* name : {"tamsel_fixture_image", "tamsel_fixture_image.exe", "tamsel_fixture_pe32.exe"}) {
    if (std::filesystem::exists(dir / name)) images.push_back(dir / name);
  }
  // Names that do not exist are skipped above, so an empty list has to fail here, or the loop
  // would pass without testing an image.
  ASSERT_FALSE(images.empty());
  for (const auto& path : images) {
    SCOPED_TRACE(path.string());
    const Bytes image = fixtures::ReadFile(path);
    const auto layout = config::LocateImageEnd(image.data(), image.size());
    ASSERT_TRUE(layout.has_value());
    EXPECT_EQ(layout->imageEnd, image.size());
    // The full name is tested first, because this image also has the .exe extension that otherwise
    // stands for PE32+.
    const bool pe32 = path.filename() == "tamsel_fixture_pe32.exe";
    const auto expected = pe32 ? config::ImageFormat::Pe32
                               : path.extension() == ".exe" ? config::ImageFormat::Pe32Plus : config::ImageFormat::Elf64;
    EXPECT_EQ(layout->format, expected);

    pack::ZipWriter zip;
    zip.Add("config/cg.txt", fixtures::ToBytes("[global]\nlinkCount=2\n"));
    Bytes packed = image;
    const Bytes package = zip.Finish();
    // The package goes directly after the image, at the offset just checked as imageEnd. Reading
    // two links back from linkCount=2 shows that it was found there.
    packed.insert(packed.end(), package.begin(), package.end());
    fixtures::TempDir dir2;
    fixtures::WriteFile(dir2.Path("packed.exe"), packed);
    config::CSkinPackage skin;
    ASSERT_TRUE(skin.OpenPackageAt(dir2.Path("packed.exe").string()));
    ASSERT_TRUE(skin.LoadIni("config/cg.txt"));
    ASSERT_TRUE(skin.ReadConfig());
    EXPECT_EQ(skin.Links().size(), 2u);
  }
}

}  // namespace
