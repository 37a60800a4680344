#include "config/SkinImage.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <vector>

namespace config {
namespace {

// Larger pictures fail in png_read_info; at 32 bits per pixel the limit still admits 1 GiB of
// pixels.
constexpr png_uint_32 kMaxSide = 16384;

struct MemoryReader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t position;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  // position never exceeds size, so the subtraction cannot wrap. png_error does not return.
  if (length > reader->size - reader->position) png_error(png, "read past the end");
  std::memcpy(out, reader->data + reader->position, length);
  reader->position += length;
}

void IgnoreWarning(png_structp, png_const_charp) {}

// Everything the decoder fills lives here, owned by the caller of Decode(): libpng reports
// errors by longjmp, which must not skip the destructor of anything created after setjmp.
struct Job {
  MemoryReader reader;
  PixelFormatRule rule;
  std::uint64_t maxPixels;
  base::Bitmap bitmap;
  std::vector<png_bytep> rows;
};

struct Plan {
  int bitsPerPixel;
  bool hasAlpha;
  bool keepPalette;
};

Plan Choose(png_structp png, png_infop info, PixelFormatRule rule) {
  const int colorType = png_get_color_type(png, info);
  const int depth = png_get_bit_depth(png, info);
  const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  const bool alpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || transparency;
  if (rule == PixelFormatRule::AlwaysBgra32) return {32, true, false};
  if (alpha) return {32, true, false};
  // A DIB has no standard 2-bit format, so those palettes go on to the 32-bit case; 1, 4 and 8
  // bits keep their indices.
  if (colorType == PNG_COLOR_TYPE_PALETTE && depth != 2) return {depth, false, true};
  if (colorType == PNG_COLOR_TYPE_RGB && depth == 8) return {24, false, false};
  return {32, false, false};
}

// Only plain data between setjmp and the end of this function.
bool Decode(Job* job) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, IgnoreWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_user_limits(png, kMaxSide, kMaxSide);
  png_set_read_fn(png, &job->reader, ReadFromMemory);
  png_read_info(png, info);

  const Plan plan = Choose(png, info, job->rule);
  const int colorType = png_get_color_type(png, info);
  if (plan.keepPalette) {
    // Left as they are: libpng keeps 1- and 4-bit indices packed, most significant bits first,
    // exactly as a DIB holds them.
  } else {
    png_set_expand(png);  // palette -> RGB, low-depth grey -> 8 bits, tRNS -> alpha
    png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_bgr(png);
    if (plan.bitsPerPixel == 32) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);  // only adds where no alpha
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);

  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  // Checked before anything is allocated: the header alone must not make us zero gigabytes.
  if (static_cast<std::uint64_t>(width) * height > job->maxPixels) png_error(png, "too many pixels");
  job->bitmap = base::Bitmap(static_cast<int>(width), static_cast<int>(height), plan.bitsPerPixel, plan.hasAlpha);
  if (job->bitmap.Empty() || png_get_rowbytes(png, info) > job->bitmap.Stride()) png_error(png, "unexpected row size");
  if (plan.keepPalette) {
    png_colorp palette = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &palette, &count);
    for (int i = 0; i < count; ++i) {
      job->bitmap.Palette().push_back({palette[i].blue, palette[i].green, palette[i].red, 0});
    }
  }
  job->rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) job->rows[y] = job->bitmap.Row(static_cast<int>(y));
  png_read_image(png, job->rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

std::optional<base::Bitmap> DecodePng(const std::uint8_t* data, std::size_t size, PixelFormatRule rule,
                                      std::uint64_t maxPixels) {
  if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) return std::nullopt;
  Job job{{data, size, 0}, rule, std::min(maxPixels, kMaxPicturePixels), {}, {}};
  if (!Decode(&job)) return std::nullopt;
  return std::move(job.bitmap);
}

std::optional<PictureSize> PngHeaderSize(const std::uint8_t* data, std::size_t size) {
  // The signature, then the IHDR chunk: length, "IHDR", width and height (big-endian).
  if (!data || size < 24 || png_sig_cmp(data, 0, 8) != 0 || std::memcmp(data + 12, "IHDR", 4) != 0) return std::nullopt;
  const auto be = [&](std::size_t at) {
    return std::uint32_t{data[at]} << 24 | std::uint32_t{data[at + 1]} << 16 | std::uint32_t{data[at + 2]} << 8 |
           data[at + 3];
  };
  return PictureSize{be(16), be(20)};
}

std::uint64_t PixelBudget::Allowance(const std::string& member) const {
  if (const auto known = charged_.find(member); known != charged_.end()) return known->second;
  return std::min(kMaxPicturePixels, kMaxPackagePixels - used_);
}

void PixelBudget::Charge(const std::string& member, std::uint64_t pixels) {
  if (charged_.emplace(member, pixels).second) used_ += pixels;
}

std::string DoubledPictureName(const std::string& name) {
  const std::size_t slash = name.find_last_of("/\\");
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return name + "@2x";
  return name.substr(0, dot) + "@2x" + name.substr(dot);
}

bool IsDoubledTwin(const base::Bitmap& picture, const base::Bitmap& twin) {
  return !picture.Empty() && std::int64_t{twin.Width()} == 2 * std::int64_t{picture.Width()} &&
         std::int64_t{twin.Height()} == 2 * std::int64_t{picture.Height()};
}

base::Bitmap CutBitmap(const base::Bitmap& source, int x, int y, int width, int height) {
  // Only the part of the rectangle that lies inside the source is cut: the result is never
  // larger than the source, whatever the rectangle says. 64-bit sums cannot overflow here.
  const std::int64_t left = std::max<std::int64_t>(x, 0);
  const std::int64_t top = std::max<std::int64_t>(y, 0);
  const std::int64_t right = std::min<std::int64_t>(std::int64_t{x} + std::max(width, 0), source.Width());
  const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{y} + std::max(height, 0), source.Height());
  const bool inside = right > left && bottom > top;
  const int cutWidth = inside ? static_cast<int>(right - left) : 0;
  const int cutHeight = inside ? static_cast<int>(bottom - top) : 0;
  base::Bitmap cut(cutWidth, cutHeight, source.BitsPerPixel(), source.HasAlpha());
  cut.Palette() = source.Palette();
  for (int row = 0; row < cut.Height(); ++row) {
    for (int column = 0; column < cut.Width(); ++column) {
      cut.SetRawPixel(column, row, source.RawPixel(static_cast<int>(left) + column, static_cast<int>(top) + row));
    }
  }
  if (source.MayHaveDoubled() && inside) {
    // The twin's rectangle, cut when a screen first draws it.
    const int x2 = static_cast<int>(2 * left), y2 = static_cast<int>(2 * top);
    cut.SetDoubledMaker([twinOf = source.DoubledOf(), x2, y2, cutWidth, cutHeight]() -> std::shared_ptr<const base::Bitmap> {
      const std::shared_ptr<const base::Bitmap> twin = twinOf();
      if (!twin) return nullptr;
      auto doubled = std::make_shared<const base::Bitmap>(CutBitmap(*twin, x2, y2, 2 * cutWidth, 2 * cutHeight));
      if (doubled->Width() != 2 * cutWidth || doubled->Height() != 2 * cutHeight) return nullptr;
      return doubled;
    });
  }
  return cut;
}

}  // namespace config
