// Two edges of reading the package that the documentation declares (docs/packaging.md): how many
// bytes may follow the archive's end record, and a UTF-8 byte-order mark before the configuration.
#include <gtest/gtest.h>

#include <functional>

#include "config/CSkinPackage.h"
#include "tests/support/Fixtures.h"
#include "tools/pack/ZipWriter.h"

using fixtures::Bytes;

namespace {

// Title: 测试 in code page 936.
const char kIni[] = "[global]\nlinkCount=1\ntitle=\xB2\xE2\xCA\xD4\n[link1]\ntype=4\n";

Bytes PackageOf(const std::string& ini) {
  pack::ZipWriter zip;
  zip.Add("config/cg.txt", fixtures::ToBytes(ini));
  return zip.Finish();
}

Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

// The end record (22 bytes without a comment) is looked for among the last 65,535 bytes, so at
// most 65,535 - 22 bytes may follow it; a signature block of up to that size is tolerated.
TEST(PackageEdges, AtMost65513BytesMayFollowTheEndRecord) {
  const struct {
    std::size_t trailing;
    bool opens;
  } cases[] = {{0, true}, {10 * 1024, true}, {65513, true}, {65514, false}, {65535, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.trailing);
    // 0xA5 never starts a ZIP signature.
    const Bytes image = Concat(Concat(fixtures::OwnImage(), PackageOf(kIni)), Bytes(c.trailing, 0xA5));
    config::CSkinPackage package;
    const config::PackageResult result = package.OpenPackageBytes(image.data(), image.size());
    EXPECT_EQ(result.failure, c.opens ? config::PackageFailure::None : config::PackageFailure::NotAnArchive);
  }
}

// A configuration saved with a UTF-8 byte-order mark reads as the same bytes without it: the
// mark is skipped, the first section is found, and the code page 936 texts are not converted.
TEST(PackageEdges, AByteOrderMarkBeforeTheConfigurationIsIgnored) {
  for (const std::string& ini : {std::string(kIni), "\xEF\xBB\xBF" + std::string(kIni)}) {
    SCOPED_TRACE(ini.size());
    const Bytes image = Concat(fixtures::OwnImage(), PackageOf(ini));
    config::CSkinPackage package;
    ASSERT_EQ(package.OpenPackageBytes(image.data(), image.size()).failure, config::PackageFailure::None);
    ASSERT_EQ(package.LoadIni("config/cg.txt").failure, config::PackageFailure::None);
    ASSERT_EQ(package.ReadConfig().failure, config::PackageFailure::None);
    EXPECT_EQ(package.Config().title, "\xB2\xE2\xCA\xD4");
    EXPECT_EQ(package.Links().size(), 1u);
  }
}
