// Centring and work-area clamping of the per-pixel-alpha window.
#include <gtest/gtest.h>

#include "skin/LayeredGeometry.h"

namespace skin {
namespace {

TEST(LayeredGeometry, CentresWithTruncatedHalves) {
  struct Case {
    ui::Size size;
    ui::Rect work;
    ui::Point at;
  };
  // The position is the work area's origin plus half the space left over. In the third row that is
  // 50 + (300 - 100) / 2 = 150 and 30 + (200 - 100) / 2 = 80. A window larger than the work area
  // gets a negative offset and overhangs on both sides.
  const Case cases[] = {
      {{1243, 784}, {0, 0, 1920, 1040}, {338, 128}},  // 677 / 2 = 338
      {{1249, 810}, {0, 0, 1920, 1040}, {335, 115}},  // with a frame: the picture sits up and left
      {{100, 100}, {50, 30, 350, 230}, {150, 80}},
      {{2000, 1200}, {0, 0, 1920, 1040}, {-40, -80}},
      {{2001, 1201}, {0, 0, 1920, 1040}, {-40, -80}},  // -81 / 2 truncates toward zero
  };
  for (const Case& c : cases) EXPECT_EQ(CentreOnWorkArea(c.size, c.work), c.at) << c.size.cx << "x" << c.size.cy;
}

TEST(LayeredGeometry, ClampsEachAxisIndependently) {
  const ui::Rect work{0, 0, 1920, 1040};
  struct Case {
    const char* name;
    ui::Rect proposed;
    ui::Rect clamped;
  };
  // Clamping moves a rectangle and never resizes it: 200 pixels wide past the right edge gives
  // 1920 - 200 = 1720. When it cannot fit, the left edge wins and the right one overhangs, here at
  // 2020.
  const Case cases[] = {
      {"inside", {100, 100, 300, 200}, {100, 100, 300, 200}},
      {"past the left edge", {-50, 100, 150, 200}, {0, 100, 200, 200}},
      {"at the left edge", {0, 100, 200, 200}, {0, 100, 200, 200}},
      {"past the right edge", {1800, 100, 2000, 200}, {1720, 100, 1920, 200}},
      {"wider than the work area pins the left edge", {-10, 100, 2010, 200}, {0, 100, 2020, 200}},
      {"past the top", {100, -5, 300, 95}, {100, 0, 300, 100}},
      {"past the bottom", {100, 1000, 300, 1100}, {100, 940, 300, 1040}},
      {"both axes", {-20, 1000, 180, 1100}, {0, 940, 200, 1040}},
  };
  for (const Case& c : cases) EXPECT_EQ(ClampToWorkArea(c.proposed, work), c.clamped) << c.name;
}

}  // namespace
}  // namespace skin
