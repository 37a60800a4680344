// Pictures with a doubled twin (name@2x.png) in the package: found beside the picture, kept only
// at exactly twice the size, and carried through the cut of a sprite-sheet frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "config/CSkinPackage.h"
#include "config/SkinImage.h"
#include "tests/support/Fixtures.h"
#include "tools/pack/ZipWriter.h"

using fixtures::Bytes;

namespace {

// Covers where the mark lands when dots are scarce or plentiful. A name without an extension gets
// the mark at its end, a dot in a directory ("dir.v/logo") does not count as an extension, and
// with several dots the last one decides.
TEST(DoubledPictureName, TheMarkGoesBeforeTheExtension) {
  const struct {
    const char* name;
    const char* twin;
  } cases[] = {{"config/main1.png", "config/main1@2x.png"},
               {"config/1_n.png", "config/1_n@2x.png"},
               {"config/style", "config/style@2x"},
               {"dir.v/logo", "dir.v/logo@2x"},
               {"a.b.png", "a.b@2x.png"}};
  for (const auto& c : cases) EXPECT_EQ(config::DoubledPictureName(c.name), c.twin) << c.name;
}

// Keeps the first bytes of a file. Cut to 40 bytes, a PNG still has its 8-byte signature and
// 25-byte IHDR chunk, so its width and height can be read although no pixel data follows.
Bytes Truncated(Bytes bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

class DoubledPicture : public ::testing::Test {
 protected:
  // A package of main1.png (4 x 3, blue) with the given twin (none when empty).
  bool Open(const Bytes& twin) {
    // A new package for every call, so that a picture or twin from the previous case cannot be
    // mistaken for one from this case.
    package_ = std::make_unique<config::CSkinPackage>();
    pack::ZipWriter zip;
    zip.Add("config/cg.txt", fixtures::ToBytes("[global]\nlinkCount=0\n"));
    zip.Add("config/main1.png", fixtures::SolidRgbaPng(4, 3, 0x0000FFFF));
    if (!twin.empty()) zip.Add("config/main1@2x.png", twin);
    // The package is read from the end of an executable, so the zip is appended to a copy of an
    // image and the whole is written as one file.
    Bytes image = fixtures::OwnImage();
    const Bytes appended = zip.Finish();
    image.insert(image.end(), appended.begin(), appended.end());
    // The counter gives each package its own file name within the test, Launcher1, Launcher2 and
    // so on, so no case overwrites the file of an earlier one.
    const auto path = dir_.Path("Launcher" + std::to_string(++opened_));
    fixtures::WriteFile(path, image);
    return static_cast<bool>(package_->OpenPackageAt(path.string()));
  }

  std::unique_ptr<config::CSkinPackage> package_;
  int opened_ = 0;
  fixtures::TempDir dir_;
};

TEST_F(DoubledPicture, KeptOnlyAtExactlyTwiceTheSize) {
  const struct {
    const char* name;
    Bytes twin;
    bool kept;
  } cases[] = {{"twice the size", fixtures::SolidRgbaPng(8, 6, 0x00FF00FF), true},
               {"one pixel too wide", fixtures::SolidRgbaPng(9, 6, 0x00FF00FF), false},
               {"the 1x size", fixtures::SolidRgbaPng(4, 3, 0x00FF00FF), false},
               {"not a picture", fixtures::ToBytes("not a picture"), false},
               {"a header of twice the size and no pixels", Truncated(fixtures::SolidRgbaPng(8, 6, 0x00FF00FF), 40), false},
               {"none", {}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Open(c.twin));
    base::Bitmap picture;
    ASSERT_TRUE(package_->LoadSkinImage("config/main1.png", picture));
    std::shared_ptr<const base::Bitmap> background;
    ASSERT_TRUE(package_->LoadBackgroundImage("config/main1.png", background));
    // Both loading paths must treat the twin alike. The cast gives the two pointers one type,
    // without which the braced list would not compile.
    for (const base::Bitmap* loaded : {static_cast<const base::Bitmap*>(&picture), background.get()}) {
      EXPECT_EQ(loaded->Width(), 4);  // the 1x picture is always the picture
      // The fixture's colour is written as RGBA and read back with alpha on top: 0x0000FFFF,
      // opaque blue, becomes 0xFF0000FF.
      EXPECT_EQ(loaded->Bgra(0, 0), 0xFF0000FFu);
      ASSERT_EQ(loaded->Doubled() != nullptr, c.kept);
      if (c.kept) {
        // (7, 5) is the last pixel of an 8 x 6 twin, so this also shows that it was decoded to its
        // end.
        EXPECT_EQ(loaded->Doubled()->Bgra(7, 5), 0xFF00FF00u);
      }
    }
  }
}

TEST(DoubledTwin, MadeOnceAtFirstUseAndSharedByCopies) {
  base::Bitmap picture(1, 1, 32, true);
  int made = 0;
  picture.SetDoubledMaker([&made] {
    ++made;
    return std::make_shared<const base::Bitmap>(2, 2, 32, true);
  });
  // Copied before the twin exists. The copy asks first and the original then gets the same
  // pointer, so the pending maker and its result are shared, not copied.
  const base::Bitmap copy = picture;
  EXPECT_EQ(made, 0) << "nothing is made before a screen asks";
  ASSERT_NE(copy.Doubled(), nullptr);
  EXPECT_EQ(picture.Doubled(), copy.Doubled());
  EXPECT_EQ(made, 1);
}

TEST(CutBitmap, CutsTheTwinAtTwiceThePlace) {
  // A 4 x 2 sheet whose twin has a distinct value in each pixel.
  base::Bitmap sheet(4, 2, 32, true);
  auto twin = std::make_shared<base::Bitmap>(8, 4, 32, true);
  for (int y = 0; y < 4; ++y) {
    // The value is the pixel's index, y * 8 + x, under an opaque alpha, so a wrong offset or row
    // shows up as a wrong number.
    for (int x = 0; x < 8; ++x) twin->SetRawPixel(x, y, 0xFF000000u | static_cast<std::uint32_t>(y * 8 + x));
  }
  sheet.SetDoubled(twin);
  // The cut at (1, 1) of 2 x 1 takes the twin at (2, 2) of 4 x 2. Its first pixel is therefore
  // index 2 * 8 + 2 = 18 and its last, at (5, 3), is 3 * 8 + 5 = 29.
  const base::Bitmap frame = config::CutBitmap(sheet, 1, 1, 2, 1);
  ASSERT_EQ(frame.Width(), 2);
  ASSERT_NE(frame.Doubled(), nullptr);
  EXPECT_EQ(frame.Doubled()->Width(), 4);
  EXPECT_EQ(frame.Doubled()->Height(), 2);
  EXPECT_EQ(frame.Doubled()->RawPixel(0, 0), 0xFF000000u | (2 * 8 + 2));
  EXPECT_EQ(frame.Doubled()->RawPixel(3, 1), 0xFF000000u | (3 * 8 + 5));
  // A rectangle reaching outside the sheet is cut to it, and so is its twin.
  const base::Bitmap edge = config::CutBitmap(sheet, 3, 0, 5, 5);
  ASSERT_NE(edge.Doubled(), nullptr);
  EXPECT_EQ(edge.Doubled()->Width(), 2 * edge.Width());
  EXPECT_EQ(edge.Doubled()->Height(), 2 * edge.Height());
  // A rectangle wholly outside the sheet leaves nothing to cut, and the result then carries no
  // twin.
  EXPECT_EQ(config::CutBitmap(sheet, 9, 9, 1, 1).Doubled(), nullptr);
}

}  // namespace
