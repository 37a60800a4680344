// Opening the package appended to an executable, and the start-up failure messages (the package
// reports, the application object shows).
#include <gtest/gtest.h>

#include <functional>

#include "session/PackageFailureBox.h"
#include "config/CSkinPackage.h"
#include "config/MemoryZip.h"
#include "res/Texts.h"
#include "tests/support/Fixtures.h"
#include "tools/pack/ZipWriter.h"
#include "ui/headless/HeadlessMessageBox.h"

using fixtures::Bytes;

namespace {

// The title and the link type are not defaults, so a test that finds them knows this text was
// really read.
const char kMinimalIni[] = "[global]\nlinkCount=1\ntitle=Fixture\n[link1]\ntype=4\n";

// The caller adds the members through the callback. Finish has to come after all of them, since a
// zip ends with the directory that lists what was added.
Bytes Zip(const std::function<void(pack::ZipWriter&)>& fill) {
  pack::ZipWriter zip;
  fill(zip);
  return zip.Finish();
}

// The first argument is taken by value and extended, so the caller's bytes stay as they were.
Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class SkinPackageTest : public ::testing::Test {
 protected:
  // The recorded calls live outside the fixture object, so without this a test would also count
  // the boxes of the one before it.
  void SetUp() override { ui::headless::ClearMessageBoxCalls(); }

  // Writes image + appended bytes and opens it as the client does at start-up.
  config::PackageResult OpenWith(const Bytes& appended, config::CSkinPackage& package) {
    const auto path = dir_.Path("Launcher.exe");
    // The order matters: the image comes first and the package directly behind it. Each call
    // replaces the file of the call before.
    fixtures::WriteFile(path, Concat(fixtures::OwnImage(), appended));
    return package.OpenPackageAt(path.string());
  }

  // Checks what all start-up boxes share and returns only the texts, in the order of the calls, so
  // that a test can compare both their number and their wording.
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const auto& call : ui::headless::MessageBoxCalls()) {
      EXPECT_EQ(call.caption, res::kStartupFailedCaption);
      EXPECT_EQ(call.buttons, ui::MsgBoxButtons::Ok);
      EXPECT_EQ(call.owner, nullptr);
      texts.push_back(call.text);
    }
    return texts;
  }

  fixtures::TempDir dir_;
};

TEST_F(SkinPackageTest, StartupFailuresShowTheirMessage) {
  const Bytes validIni = Zip([](pack::ZipWriter& z) { z.Add("config/cg.txt", fixtures::ToBytes(kMinimalIni)); });
  // A failure may come at either stage: opens is for finding the zip behind the image, iniLoads
  // for reading its configuration member, and it is not looked at when the zip does not open. The
  // signature row puts 10,240 other bytes behind the zip, so the search for the zip's end cannot
  // expect it at the end of the file. The CG.txt row shows that member names are matched with
  // their letter case.
  const struct {
    const char* name;
    Bytes appended;
    bool opens;
    bool iniLoads;
    const char* message;  // null: no message box
  } cases[] = {
      {"nothing appended", {}, false, false, res::kNoPackageAppended},
      {"not a zip", fixtures::ToBytes(std::string(4096, 'x')), false, false, res::kOpenZipFailed},
      {"package then 10 KB signature block", Concat(validIni, Bytes(10 * 1024, 0xA5)), true, true, nullptr},
      {"ini name differs in case",
       Zip([](pack::ZipWriter& z) { z.Add("config/CG.txt", fixtures::ToBytes(kMinimalIni)); }), true, false,
       res::kReadIniFailed},
      {"forged uncompressed size",
       Zip([](pack::ZipWriter& z) {
         // The last argument is the size the archive claims for the member, 4,026,531,840 bytes
         // for a text of a few dozen. The zip itself opens; only loading this member has to fail.
         z.Add("config/cg.txt", fixtures::ToBytes(kMinimalIni), pack::ZipMethod::Stored, 0xF0000000u);
       }),
       true, false, res::kReadIniFailed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp runs once for the whole test, so the calls must be cleared for each row as well.
    ui::headless::ClearMessageBoxCalls();
    config::CSkinPackage package;
    // The package only returns a result; ShowPackageFailure turns it into a box where one is due
    // and answers whether start-up may go on.
    const bool opened = ShowPackageFailure(OpenWith(c.appended, package));
    EXPECT_EQ(opened, c.opens);
    if (opened) {
      EXPECT_EQ(ShowPackageFailure(package.LoadIni("config/cg.txt")), c.iniLoads);
    }
    if (c.message) {
      // Comparing the whole list also proves that one failure shows exactly one box.
      EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
    } else {
      EXPECT_TRUE(Messages().empty());
    }
  }
}

TEST_F(SkinPackageTest, MissingExecutableFailsSilently) {
  config::CSkinPackage package;
  const config::PackageResult result = package.OpenPackageAt(dir_.Path("absent.exe").string());
  // A file that cannot be opened has its own failure value, which is how it stays silent while a
  // file without a package shows a box.
  EXPECT_EQ(result.failure, config::PackageFailure::OpenFailed);
  EXPECT_FALSE(ShowPackageFailure(result));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(SkinPackageTest, StoredAndDeflatedMembersLoadIdentically) {
  for (auto method : {pack::ZipMethod::Stored, pack::ZipMethod::Deflated}) {
    config::CSkinPackage package;
    ASSERT_TRUE(OpenWith(Zip([&](pack::ZipWriter& z) {
                           // A folder entry comes first, so the configuration is not the first
                           // member and has to be found by name.
                           z.Add("config/", {}, pack::ZipMethod::Stored);
                           z.Add("config/cg.txt", fixtures::ToBytes(kMinimalIni), method);
                         }),
                         package));
    // The order is fixed: open the package, load the text, then read the configuration from it.
    ASSERT_TRUE(package.LoadIni("config/cg.txt"));
    ASSERT_TRUE(package.ReadConfig());
    EXPECT_EQ(package.Config().title, "Fixture");
    ASSERT_EQ(package.Links().size(), 1u);
    EXPECT_EQ(package.Links()[0].type, 4);
  }
  EXPECT_TRUE(Messages().empty());
}

TEST_F(SkinPackageTest, PackageStartsRightAfterTheOwnImage) {
  const Bytes image = fixtures::OwnImage();
  config::CSkinPackage package;
  ASSERT_TRUE(OpenWith(Zip([](pack::ZipWriter& z) { z.Add("config/cg.txt", fixtures::ToBytes(kMinimalIni)); }),
                       package));
  // The image's length is also the offset of the first appended byte, so a wrong value would place
  // the zip too early or too late.
  EXPECT_EQ(package.Layout().imageEnd, image.size());
  EXPECT_NE(package.Layout().format, config::ImageFormat::Unknown);
}

TEST_F(SkinPackageTest, MembersInflateToExactlyTheirSize) {
  Bytes big(300000);
  // i * 7 alone repeats every 256 bytes; mixing in i >> 8 changes each block. Byte 0 is 0 and byte
  // 256 is 1, so blocks that were swapped or written twice would show.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>((i * 7) ^ (i >> 8));
  config::CSkinPackage package;
  ASSERT_TRUE(OpenWith(Zip([&](pack::ZipWriter& z) {
                         z.Add("config/cg.txt", fixtures::ToBytes(kMinimalIni));
                         z.Add("config/big.bin", big);
                       }),
                       package));
  Bytes read;
  ASSERT_EQ(package.Archive()->Read("config/big.bin", read), config::MemberStatus::Ok);
  EXPECT_EQ(read, big);
  // A name longer than any member's is simply not found, with no error of its own.
  EXPECT_EQ(package.Archive()->Read(std::string(300, 'a'), read), config::MemberStatus::NotFound);
}

TEST_F(SkinPackageTest, SkinImageMissingShowsOneMessage) {
  config::CSkinPackage package;
  ASSERT_TRUE(OpenWith(Zip([](pack::ZipWriter& z) {
                         z.Add("config/cg.txt", fixtures::ToBytes(kMinimalIni));
                         z.Add("config/bad.png", fixtures::ToBytes("not a picture"));
                       }),
                       package));
  base::Bitmap image;
  const config::PackageResult missing = package.LoadSkinImage("config/absent.png", image);
  EXPECT_EQ(missing.failure, config::PackageFailure::ImageMissing);
  // The result names the member that was asked for, so the caller can tell which picture was
  // missing.
  EXPECT_EQ(missing.member, "config/absent.png");
  EXPECT_FALSE(ShowPackageFailure(missing));
  EXPECT_EQ(Messages(), std::vector<std::string>{res::kReadImageFailed});
  // Drops the box for the missing picture, so the empty list at the end speaks for the undecodable
  // ones alone.
  ui::headless::ClearMessageBoxCalls();
  EXPECT_FALSE(ShowPackageFailure(package.LoadSkinImage("config/bad.png", image)));  // undecodable: silent
  std::shared_ptr<const base::Bitmap> background;
  // The background has its own loading method but must treat a bad picture in the same way: a
  // failure value and no box.
  const config::PackageResult undecodable = package.LoadBackgroundImage("config/bad.png", background);
  EXPECT_EQ(undecodable.failure, config::PackageFailure::ImageUndecodable);
  EXPECT_FALSE(ShowPackageFailure(undecodable));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(SkinPackageTest, BackgroundOutlivesItsMemberBuffer) {
  // Declared outside the block because the package is destroyed at its end. The picture must then
  // still own its pixels and not point into the package's memory.
  std::shared_ptr<const base::Bitmap> background;
  {
    config::CSkinPackage package;
    ASSERT_TRUE(OpenWith(Zip([](pack::ZipWriter& z) {
                           // The colour is written as red, green, blue, alpha, so 0xFF000080 is
                           // red FF and alpha 80. The check at the end reads it with alpha on top,
                           // as 0x80FF0000.
                           z.Add("config/main1.png", fixtures::SolidRgbaPng(4, 3, 0xFF000080));
                         }),
                         package));
    // The archive holds no configuration at all, so a background can be loaded without LoadIni.
    ASSERT_TRUE(package.LoadBackgroundImage("config/main1.png", background));
  }
  ASSERT_TRUE(background);
  EXPECT_EQ(background->Width(), 4);
  // (3, 2) is the last pixel of the 4 by 3 picture, so the whole buffer must still be there.
  EXPECT_EQ(background->Bgra(3, 2), 0x80FF0000u);  // red, half transparent, not premultiplied
}

// The client's reader keeps one budget per package: members, bytes, names that clash. A package
// beyond it is refused when opened (as an archive it cannot read), saying why.
TEST_F(SkinPackageTest, RefusesAPackageBeyondItsBudgetsWhenOpened) {
  const Bytes ini = fixtures::ToBytes(kMinimalIni);
  const struct {
    const char* name;
    std::function<void(pack::ZipWriter&)> fill;
    const char* refusal;  // empty: opens
  } cases[] = {
      {"a skin", [&](pack::ZipWriter& z) { z.Add("config/cg.txt", ini); z.Add("config/a/b.png", {}); }, ""},
      {"folder entries", [&](pack::ZipWriter& z) { z.Add("config/", {}); z.Add("config/a/", {}); z.Add("config/a/b", {}); },
       ""},
      {"a name twice", [&](pack::ZipWriter& z) { z.Add("config/cg.txt", ini); z.Add("config/cg.txt", ini); },
       "it holds config/cg.txt twice"},
      {"a file that is a folder too", [&](pack::ZipWriter& z) { z.Add("config/a", {}); z.Add("config/a/b", {}); },
       "it holds config/a both as a file and as a folder (config/a/b)"},
      {"too many members",
       [&](pack::ZipWriter& z) {
         for (int i = 0; i <= 4096; ++i) z.Add("config/" + std::to_string(i), {}, pack::ZipMethod::Stored);
       },
       "it has more than 4096 members, the most a package may have"},
      {"more bytes than a package holds",
       [&](pack::ZipWriter& z) {
         // Each declares 60 MB, under the member limit; five pass the package's 256 MiB.
         for (int i = 0; i < 5; ++i) z.Add("config/big" + std::to_string(i), {}, pack::ZipMethod::Stored, 60000000);
       },
       "its members hold more than 268435456 bytes together (uncompressed), the most a package may hold"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    config::CSkinPackage package;
    const config::PackageResult opened = OpenWith(Zip(c.fill), package);
    EXPECT_EQ(package.Archive()->Refusal(), c.refusal);
    EXPECT_EQ(static_cast<bool>(opened), !*c.refusal);
    if (*c.refusal) {
      EXPECT_EQ(opened.failure, config::PackageFailure::NotAnArchive);
      EXPECT_FALSE(package.Archive()->IsOpen());
    }
  }
}

// The pictures of one package decode within one pixel budget: two pictures of the most pixels
// one may have fill it, a third is refused like an undecodable one, and decoding a picture
// again (each window set decodes its own copy) costs nothing more.
TEST_F(SkinPackageTest, PicturesDecodeWithinOnePixelBudget) {
  // 1-bit palette pictures: 32 megapixels each, 4 MB of pixels.
  const int width = 4096, height = 8192;
  ASSERT_EQ(std::uint64_t{width} * height * 2, config::kMaxPackagePixels);
  const Bytes large = fixtures::EncodePng({width, height, 3, 1, Bytes(std::size_t(width / 8) * height, 0), {0, 0, 0}, {}});
  config::CSkinPackage package;
  ASSERT_TRUE(OpenWith(Zip([&](pack::ZipWriter& z) {
                         z.Add("config/a.png", large);
                         z.Add("config/b.png", large);
                         z.Add("config/c.png", fixtures::SolidRgbaPng(2, 2, 0xFF0000FF));
                       }),
                       package));
  base::Bitmap image;
  EXPECT_TRUE(package.LoadSkinImage("config/a.png", image));
  EXPECT_TRUE(package.LoadSkinImage("config/b.png", image));
  const config::PackageResult third = package.LoadSkinImage("config/c.png", image);
  EXPECT_EQ(third.failure, config::PackageFailure::ImageUndecodable);
  EXPECT_TRUE(package.LoadSkinImage("config/a.png", image)) << "a picture decoded before is decoded again";
  EXPECT_EQ(image.Width(), width);
}

}  // namespace
