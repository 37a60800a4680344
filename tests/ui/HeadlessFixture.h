#pragma once
// A fresh headless backend per test, and small helpers for pictures.
#include <gtest/gtest.h>

#include <memory>

#include "base/Bitmap.h"
#include "ui/headless/HeadlessUi.h"

namespace uitest {

class Headless : public ::testing::Test {
 protected:
  void SetUp() override { ui::headless::Reset(); }
  void TearDown() override {
    ui::headless::RunPending();
    ui::headless::Reset();
  }
};

// A 32-bit picture with alpha of one straight BGRA colour.
inline base::Bitmap Solid(int width, int height, std::uint32_t bgra) {
  base::Bitmap bitmap(width, height, 32, true);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) bitmap.SetRawPixel(x, y, bgra);
  }
  return bitmap;
}

}  // namespace uitest
