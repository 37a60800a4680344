// The client's start-up work before its first window, against the least any reader of the same
// package must do.
//
//   bench_package_read --exe PACKED_CLIENT [benchmark flags]
//
// BM_ClientStartupRead: what LauncherApp does before the first window: open the executable,
//   locate and open the appended package, read config/cg.txt, read the configuration, decode
//   the background (config/main1.png) and the logo (config/logo.png).
// BM_FloorInflateAndDecode: the floor: read the package's bytes from the file, inflate the same
//   three members with zlib and decode the same two pictures with libpng into 32-bit BGRA, in
//   one loop. Where each member's data starts is found once, before timing.
// bench/run.sh packs the sample skin into the release client and runs both.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <minizip/unzip.h>
#include <png.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "config/CSkinPackage.h"
#include "config/PackageLocation.h"

namespace {

std::string g_exe;

struct Member {
  const char* name;
  bool picture;
  std::uint64_t offset = 0;  // of the member's data in the file
  std::uint64_t compressedSize = 0;
  std::uint64_t size = 0;
  int method = 0;
};

Member g_members[] = {{"config/cg.txt", false}, {"config/main1.png", true}, {"config/logo.png", true}};
std::uint64_t g_packageStart = 0;
std::uint64_t g_fileSize = 0;

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return bytes;
  std::fseek(f, 0, SEEK_END);
  bytes.resize(static_cast<std::size_t>(std::ftell(f)));
  std::fseek(f, 0, SEEK_SET);
  if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) bytes.clear();
  std::fclose(f);
  return bytes;
}

// Finds each member's data once, with minizip over the whole file (not timed).
bool LocateMembers() {
  const std::vector<std::uint8_t> file = ReadWholeFile(g_exe);
  const auto layout = config::LocateImageEnd(file.data(), file.size());
  if (!layout) return false;
  g_packageStart = layout->imageEnd;
  g_fileSize = file.size();
  // minizip's own file functions over a temporary file of the package alone.
  const std::string tmp = g_exe + ".package.zip";
  FILE* out = std::fopen(tmp.c_str(), "wb");
  if (!out) return false;
  std::fwrite(file.data() + g_packageStart, 1, file.size() - g_packageStart, out);
  std::fclose(out);
  unzFile archive = unzOpen64(tmp.c_str());
  bool ok = archive != nullptr;
  for (Member& m : g_members) {
    if (!ok) break;
    unz_file_info64 info{};
    ok = unzLocateFile(archive, m.name, 1) == UNZ_OK &&
         unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK &&
         unzOpenCurrentFile(archive) == UNZ_OK;
    if (!ok) break;
    m.offset = g_packageStart + unzGetCurrentFileZStreamPos64(archive);
    m.compressedSize = info.compressed_size;
    m.size = info.uncompressed_size;
    m.method = static_cast<int>(info.compression_method);
    unzCloseCurrentFile(archive);
  }
  if (archive) unzClose(archive);
  std::remove(tmp.c_str());
  return ok;
}

bool Inflate(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out, std::size_t outSize) {
  z_stream z{};
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return false;
  z.next_in = const_cast<Bytef*>(in);
  z.avail_in = static_cast<uInt>(inSize);
  z.next_out = out;
  z.avail_out = static_cast<uInt>(outSize);
  const int result = inflate(&z, Z_FINISH);
  inflateEnd(&z);
  return result == Z_STREAM_END;
}

struct PngInput {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t position;
};

void ReadPng(png_structp png, png_bytep out, png_size_t length) {
  auto* in = static_cast<PngInput*>(png_get_io_ptr(png));
  if (length > in->size - in->position) png_error(png, "short");
  std::memcpy(out, in->data + in->position, length);
  in->position += length;
}

// Everything libpng fills lives in the caller's job: its errors longjmp past this frame.
struct PngJob {
  PngInput in;
  std::unique_ptr<std::uint8_t[]> pixels;
  std::vector<png_bytep> rows;
};

// A PNG to 32-bit BGRA with libpng's own transforms: the least a decoder for these pictures does.
bool DecodeBgra(PngJob* job) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &job->in, ReadPng);
  png_read_info(png, info);
  const int colorType = png_get_color_type(png, info);
  png_set_expand(png);
  png_set_strip_16(png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  png_set_bgr(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  job->pixels.reset(new std::uint8_t[static_cast<std::size_t>(width) * height * 4]);
  job->rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) job->rows[y] = job->pixels.get() + static_cast<std::size_t>(y) * width * 4;
  png_read_image(png, job->rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

void BM_ClientStartupRead(benchmark::State& state) {
  for (auto _ : state) {
    config::CSkinPackage package;
    std::shared_ptr<const base::Bitmap> background;
    base::Bitmap logo;
    const bool ok = package.OpenPackageAt(g_exe) && package.LoadIni("config/cg.txt") && package.ReadConfig() &&
                    package.LoadBackgroundImage("config/main1.png", background) &&
                    package.LoadSkinImage("config/logo.png", logo);
    if (!ok) state.SkipWithError("the packed client does not start");
    benchmark::DoNotOptimize(background);
  }
}
BENCHMARK(BM_ClientStartupRead)->Unit(benchmark::kMillisecond);

void BM_FloorInflateAndDecode(benchmark::State& state) {
  for (auto _ : state) {
    // The package's bytes only: the floor knows where they are.
    const int fd = ::open(g_exe.c_str(), O_RDONLY | O_CLOEXEC);
    const std::size_t packageSize = g_fileSize - g_packageStart;
    std::unique_ptr<std::uint8_t[]> package(new std::uint8_t[packageSize]);
    const bool read = fd >= 0 && ::pread(fd, package.get(), packageSize, static_cast<off_t>(g_packageStart)) ==
                                     static_cast<ssize_t>(packageSize);
    if (fd >= 0) ::close(fd);
    bool ok = read;
    for (const Member& m : g_members) {
      const std::uint8_t* data = package.get() + (m.offset - g_packageStart);
      std::unique_ptr<std::uint8_t[]> inflated;
      if (m.method == Z_DEFLATED) {
        inflated.reset(new std::uint8_t[m.size]);
        ok = ok && Inflate(data, m.compressedSize, inflated.get(), m.size);
        data = inflated.get();
      }
      if (m.picture) {
        PngJob job{{data, m.size, 0}, nullptr, {}};
        ok = ok && DecodeBgra(&job);
        benchmark::DoNotOptimize(job.pixels);
      } else {
        benchmark::DoNotOptimize(data);
      }
    }
    if (!ok) state.SkipWithError("floor failed");
  }
}
BENCHMARK(BM_FloorInflateAndDecode)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--exe") == 0) g_exe = argv[i + 1];
  }
  if (g_exe.empty() || !LocateMembers()) {
    std::fprintf(stderr, "usage: bench_package_read --exe PACKED_CLIENT [benchmark flags]\n");
    return 2;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
