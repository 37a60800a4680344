// Windows on screens of more than 96 DPI, on the headless backend: the picture chosen for a
// scale, the smooth resample, and the per-pixel-alpha dialog whose geometry stays in skin units
// while its frame is in device pixels.
#include <gtest/gtest.h>

#include <memory>

#include "skin/CTranslucentDialog.h"
#include "skin/SkinButtonLogic.h"
#include "tests/ui/HeadlessFixture.h"
#include "ui/FrameDC.h"
#include "ui/PictureScale.h"

namespace {

using ui::headless::State;

constexpr std::uint32_t kTransparent = 0x00000000;
constexpr std::uint32_t kOpaqueRed = 0xFFFF0000;  // straight BGRA: alpha, red, green, blue from the top byte

// A w x h picture whose left half is transparent and right half `right`, with a doubled twin of
// another colour when `twin` is set (so a test can tell which one was drawn).
std::shared_ptr<base::Bitmap> HalfPicture(int width, int height, std::uint32_t right, std::uint32_t twin = 0) {
  auto make = [](int w, int h, std::uint32_t colour) {
    auto bitmap = std::make_shared<base::Bitmap>(uitest::Solid(w, h, colour));
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w / 2; ++x) bitmap->SetRawPixel(x, y, kTransparent);
    }
    return bitmap;
  };
  auto picture = make(width, height, right);
  if (twin) picture->SetDoubled(make(2 * width, 2 * height, twin));
  return picture;
}

std::uint32_t FramePixel(const ui::headless::WindowState& state, int x, int y) {
  const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(state.layeredSize.cx) +
                          static_cast<std::size_t>(x)) * 4;
  const auto& p = state.layeredPixels;
  return p[at] | (p[at + 1] << 8) | (p[at + 2] << 16) | (static_cast<std::uint32_t>(p[at + 3]) << 24);
}

class Picture : public skin::CTranslucentDialog {
 public:
  explicit Picture(std::shared_ptr<const base::Bitmap> picture) : CTranslucentDialog(129, std::move(picture)) {}
  ~Picture() override { DestroyWindow(); }
  std::unique_ptr<skin::CStandardDialog> MakeCompanion() override { return nullptr; }
  void SetUpChildren() override {}
};

class Scale : public uitest::Headless {};

TEST(PictureFor, TheTwinFromOneAndAHalfOn) {
  const auto withTwin = HalfPicture(4, 2, kOpaqueRed, 0xFF00FF00);
  const auto without = HalfPicture(4, 2, kOpaqueRed);
  const struct {
    double scale;
    bool hasTwin;
    int pictureScale;
  } cases[] = {{1.0, true, 1}, {1.25, true, 1}, {1.49, true, 1}, {1.5, true, 2}, {1.75, true, 2}, {2.0, true, 2},
               {2.0, false, 1}, {1.5, false, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.scale << (c.hasTwin ? " with" : " without") << " a twin");
    const base::Bitmap& bitmap = c.hasTwin ? *withTwin : *without;
    const ui::PictureChoice choice = ui::PictureFor(bitmap, c.scale);
    EXPECT_EQ(choice.pictureScale, c.pictureScale);
    EXPECT_EQ(choice.picture.Width(), bitmap.Width() * c.pictureScale);
  }
}

TEST(ResamplePremultiplied, SameSizeIsExactAndTransparentColourNeverBleeds) {
  // Red, opaque, beside a fully transparent pixel whose straight colour is green: a straight
  // resample would pull green into the edge.
  base::Bitmap picture(2, 1, 32, true);
  picture.SetRawPixel(0, 0, 0xFFFF0000);
  picture.SetRawPixel(1, 0, 0x0000FF00);
  const auto same = ui::ResamplePremultiplied(picture, {0, 0, 2, 1}, {2, 1});
  ASSERT_EQ(same.size(), 2u);
  EXPECT_EQ(same[0], 0xFFFF0000u);
  EXPECT_EQ(same[1], 0x00000000u);  // premultiplied: nothing of the green
  const auto doubled = ui::ResamplePremultiplied(picture, {0, 0, 2, 1}, {4, 2});
  ASSERT_EQ(doubled.size(), 8u);
  for (std::uint32_t p : doubled) EXPECT_EQ((p >> 8) & 0xFF, 0u) << std::hex << p;  // no green anywhere
  EXPECT_EQ(doubled[0], 0xFFFF0000u);  // the outer edges are clamped: exact
  EXPECT_EQ(doubled[3], 0x00000000u);
  // Between them, a smooth step: partly transparent red, colour never above alpha.
  const unsigned alpha = doubled[1] >> 24;
  EXPECT_GT(alpha, 0u);
  EXPECT_LT(alpha, 255u);
  EXPECT_LE((doubled[1] >> 16) & 0xFF, alpha);
}

TEST(ResamplePremultiplied, ReadsNothingOutsideTheSourceRectangle) {
  // A sprite sheet's frame beside a frame of another colour: the resampled frame has only its own.
  base::Bitmap sheet = uitest::Solid(4, 2, 0xFF0000FF);
  for (int y = 0; y < 2; ++y) {
    for (int x = 2; x < 4; ++x) sheet.SetRawPixel(x, y, 0xFFFFFFFF);
  }
  for (std::uint32_t p : ui::ResamplePremultiplied(sheet, {0, 0, 2, 2}, {3, 3})) EXPECT_EQ(p, 0xFF0000FFu);
}

TEST_F(Scale, TheLayeredFrameIsInDevicePixelsAndTheWindowInSkinUnits) {
  ui::headless::SetScreenScale(2);
  ui::headless::SetCaptionFrame(0, 0, 0, 0);
  const struct {
    const char* name;
    std::uint32_t twin;
    std::uint32_t drawnRight;  // premultiplied pixel of the opaque half
  } cases[] = {{"with a twin: the twin, copied exactly", 0xFF00FF00, 0xFF00FF00},
               {"without: the 1x picture resampled", 0, kOpaqueRed}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Picture dialog(HalfPicture(40, 20, kOpaqueRed, c.twin));
    ASSERT_TRUE(dialog.Create());
    const auto& state = State(dialog);
    // Centred on the 1920 x 1040 work area in skin units, as at 96 DPI.
    EXPECT_EQ(dialog.GetWindowRect(), (ui::Rect{940, 510, 980, 530}));
    EXPECT_EQ(state.layeredSize, (ui::Size{80, 40}));
    EXPECT_EQ(state.layeredScale, 2.0);
    EXPECT_EQ(FramePixel(state, 79, 39), c.drawnRight);
    EXPECT_EQ(FramePixel(state, 0, 0), 0u);
    EXPECT_EQ(FramePixel(state, 60, 20), c.drawnRight);
    // Clicks pass the transparent half and land on the opaque one, in skin units.
    dialog.ShowWindow(ui::ShowCommand::ShowNormal);
    EXPECT_NE(ui::headless::WindowFromPoint({945, 520}), &dialog);
    EXPECT_EQ(ui::headless::WindowFromPoint({975, 520}), &dialog);
  }
}

TEST_F(Scale, AtOneAndAHalfTheTwinIsResampledDown) {
  ui::headless::SetScreenScale(1.5);
  Picture dialog(HalfPicture(40, 20, kOpaqueRed, 0xFF00FF00));
  ASSERT_TRUE(dialog.Create());
  const auto& state = State(dialog);
  EXPECT_EQ(state.layeredSize, (ui::Size{60, 30}));
  EXPECT_EQ(FramePixel(state, 59, 29), 0xFF00FF00u);
  EXPECT_EQ(dialog.GetWindowRect().GetSize(), (ui::Size{40, 20}));
}

TEST(FrameDC, DrawsSkinUnitsOnDevicePixels) {
  // A 4 x 2 unit buffer at scale 2: a fill of unit (1, 0)-(2, 1) covers device (2, 0)-(4, 2),
  // and a picture with a twin is drawn from the twin.
  std::vector<std::uint8_t> buffer(8 * 4 * 4, 0);
  ui::FrameDC dc(buffer.data(), 8, 4, 8 * 4, 2.0);
  dc.FillSolidRect({1, 0, 2, 1}, ui::Rgb(0, 0, 255));
  auto pixel = [&](int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(y) * 8 + static_cast<std::size_t>(x)) * 4;
    return buffer[at] | (buffer[at + 1] << 8) | (buffer[at + 2] << 16) | (static_cast<std::uint32_t>(buffer[at + 3]) << 24);
  };
  EXPECT_EQ(pixel(2, 0), 0xFF0000FFu);
  EXPECT_EQ(pixel(3, 1), 0xFF0000FFu);
  EXPECT_EQ(pixel(1, 0), 0u);
  EXPECT_EQ(pixel(4, 0), 0u);
  auto icon = std::make_shared<base::Bitmap>(uitest::Solid(1, 1, kOpaqueRed));
  icon->SetDoubled(std::make_shared<base::Bitmap>(uitest::Solid(2, 2, 0xFF00FF00)));
  dc.DrawBitmapAt(*icon, {3, 1});
  EXPECT_EQ(pixel(6, 2), 0xFF00FF00u);
  EXPECT_EQ(pixel(7, 3), 0xFF00FF00u);
  EXPECT_EQ(pixel(5, 2), 0u);
}

TEST(AsCopiedLook, KeepsTheDoubledTwin) {
  // A button's looks are made opaque copies; the twin drawn at 150 % and more goes with them.
  auto look = HalfPicture(4, 2, kOpaqueRed, 0xFF00FF00);
  const base::Bitmap copied = skin::AsCopiedLook(*look);
  ASSERT_NE(copied.Doubled(), nullptr);
  EXPECT_EQ(copied.Doubled()->Width(), 8);
  EXPECT_FALSE(copied.Doubled()->HasAlpha());
  EXPECT_EQ(copied.Doubled()->Bgra(7, 3), 0xFF00FF00u);
}

}  // namespace
