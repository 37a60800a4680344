/*
 * Supplies tests with files, temporary folders, environment settings, PNG pictures and a small
 * executable to build on. Contents pass through memory as Bytes, and failures of files, folders or
 * PNG encoding throw, so a test stops at a broken set-up. TempDir and ScopedEnv undo their work in
 * their destructors and must outlive the code that relies on them.
 */
#include "tests/support/Fixtures.h"

#include <png.h>

#include <atomic>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "sys/ExecutableFile.h"

namespace fixtures {

Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  // The position at the end gives the size for the buffer, so the stream must go back to the start
  // before reading.
  in.seekg(0, std::ios::end);
  Bytes bytes(static_cast<size_t>(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

Bytes ToBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

TempDir::TempDir() {
  // Shared by all TempDir objects, so names differ within one process even if rand repeats a
  // number.
  static std::atomic<int> counter{0};
  const auto base = std::filesystem::temp_directory_path();
  for (int attempt = 0;; ++attempt) {
    path_ = base / ("tamsel-test-" + std::to_string(std::rand()) + "-" + std::to_string(counter++));
    // Returns false when the folder already exists, so another run's folder is never taken over
    // and the next name is tried. The loop gives up after 102 names, attempts 0 to 101.
    if (std::filesystem::create_directory(path_)) break;
    if (attempt > 100) throw std::runtime_error("cannot make a temporary folder");
  }
}

TempDir::~TempDir() {
  // With an error code, remove_all reports failure without throwing, which in a destructor would
  // end the process.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  // A variable that was not set leaves old_ empty, so the destructor gives it the empty setting.
  if (const char* old = std::getenv(name)) old_ = old;
  Set(value ? value : "");
}

ScopedEnv::~ScopedEnv() { Set(old_); }

void ScopedEnv::Set(const std::string& value) {
  // putenv keeps the pointer: every setting lives until the process ends.
  static std::deque<std::string> settings;
  // A deque does not move its elements on push_back, so pointers given to putenv earlier stay
  // valid; a vector could move them.
  settings.push_back(name_ + "=" + value);
  putenv(settings.back().data());
}

std::filesystem::path OwnImagePath() {
  const std::filesystem::path self = sys::ExecutablePath();
  // The extension is taken from the running test program: ".exe" on Windows, usually none on
  // Linux.
  return self.parent_path() / ("tamsel_fixture_image" + self.extension().string());
}

Bytes OwnImage() { return ReadFile(OwnImagePath()); }

namespace {
void Append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
// Nothing is buffered, but passing null instead would make libpng flush its io pointer as a FILE.
void Flush(png_structp) {}
}  // namespace

Bytes EncodePng(const Png& p) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here, where both structures are freed before the throw.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("png encoding failed");
  }
  png_set_write_fn(png, &out, Append, Flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(p.width), static_cast<png_uint_32>(p.height), p.bitDepth,
               p.colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!p.palette.empty()) {
    std::vector<png_color> colors;
    // Takes whole triples only: 7 palette bytes give 2 colours.
    for (size_t i = 0; i + 2 < p.palette.size(); i += 3) colors.push_back({p.palette[i], p.palette[i + 1], p.palette[i + 2]});
    png_set_PLTE(png, info, colors.data(), static_cast<int>(colors.size()));
  }
  if (!p.transparency.empty()) {
    png_set_tRNS(png, info, p.transparency.data(), static_cast<int>(p.transparency.size()), nullptr);
  }
  png_write_info(png, info);
  // Derived from the data, so pixels must hold exactly height equal rows and height must not be 0:
  // 16 bytes in 2 rows give 8 each.
  const size_t rowBytes = p.pixels.size() / static_cast<size_t>(p.height);
  for (int y = 0; y < p.height; ++y) {
    png_write_row(png, const_cast<png_bytep>(p.pixels.data() + static_cast<size_t>(y) * rowBytes));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

Bytes SolidRgbaPng(int width, int height, std::uint32_t rgba) {
  Png p{width, height, PNG_COLOR_TYPE_RGB_ALPHA, 8, {}, {}, {}};
  for (int i = 0; i < width * height; ++i) {
    // Red is the highest byte: 0x11223344 is stored as 11, 22, 33, 44, with alpha last.
    p.pixels.push_back(rgba >> 24);
    p.pixels.push_back((rgba >> 16) & 0xFF);
    p.pixels.push_back((rgba >> 8) & 0xFF);
    p.pixels.push_back(rgba & 0xFF);
  }
  return EncodePng(p);
}

}  // namespace fixtures
