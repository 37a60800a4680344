// One full render of a 1243 x 784 per-pixel-alpha window (buffer rebuilt from the picture and
// pushed to the screen), beside the floor: premultiplying and copying the same picture once.
//
//   bench_layered_render [--skin DIR] [Google Benchmark options]
//
// Needs a display (bench/ui/run.sh starts one). Build without sanitizers for figures.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "config/SkinImage.h"
#include "skin/CTranslucentDialog.h"
#include "ui/App.h"
#include "ui/PixelOps.h"

namespace {

// BenchApp::InitInstance sets this before the benchmarks run, and both of them dereference it
// without a check.
std::shared_ptr<const base::Bitmap> g_picture;

class Picture : public skin::CTranslucentDialog {
 public:
  explicit Picture(std::shared_ptr<const base::Bitmap> picture) : CTranslucentDialog(129, std::move(picture)) {}
  // Destroying the window here, in the derived destructor, means virtual calls made meanwhile
  // still reach this class's overrides; after this body they would resolve to the base.
  ~Picture() override { DestroyWindow(); }
  std::unique_ptr<skin::CStandardDialog> MakeCompanion() override { return nullptr; }
  void SetUpChildren() override {}
};

void BM_FloorPremultiplyAndCopy(benchmark::State& state) {
  const int width = g_picture->Width();
  const int height = g_picture->Height();
  // Rows are packed at four bytes a pixel, so a 1243 x 784 picture needs 3,898,048 bytes.
  // Allocating before the loop keeps the allocation out of the timing.
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(width) * height * 4);
  for (auto _ : state) {
    ui::PremultiplyInto(*g_picture, buffer.data(), static_cast<std::size_t>(width) * 4, width, height);
    benchmark::DoNotOptimize(buffer.data());
    // Makes the compiler treat the written pixels as observed, so it cannot drop the repeated
    // copies.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * width * height * 4);
}
BENCHMARK(BM_FloorPremultiplyAndCopy)->Unit(benchmark::kMillisecond);

void BM_RenderLayeredWindow(benchmark::State& state) {
  Picture window(g_picture);
  if (!window.Create()) {
    state.SkipWithError("the window could not be made");
    return;
  }
  // Showing the window and draining its messages before the loop keeps that first work out of the
  // timed renders.
  window.ShowWindow(ui::ShowCommand::ShowNormal);
  ui::PumpPendingMessages();
  for (auto _ : state) {
    window.RenderLayered();
    window.UpdateWindow();  // the push reaches the screen before the next render
  }
  // The product is taken in 64 bits: at 1243 x 784 it passes the 32-bit signed limit at 551
  // iterations.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * g_picture->Width() * g_picture->Height() * 4);
}
BENCHMARK(BM_RenderLayeredWindow)->Unit(benchmark::kMillisecond);

class BenchApp : public ui::CWinApp {
 public:
  BenchApp(int argc, char** argv) : argc_(argc), argv_(argv) {}
  bool InitInstance() override {
    std::string folder = "skins/sample";
    // The program name stays first because benchmark::Initialize expects it there. The --skin pair
    // is held back from the library, while a trailing --skin without a value is passed on like any
    // other argument.
    std::vector<char*> rest{argv_[0]};
    for (int i = 1; i < argc_; ++i) {
      if (std::string(argv_[i]) == "--skin" && i + 1 < argc_) {
        folder = argv_[++i];
      } else {
        rest.push_back(argv_[i]);
      }
    }
    std::ifstream in(folder + "/main1.png", std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto picture = config::DecodePng(bytes.data(), bytes.size(), config::PixelFormatRule::AlwaysBgra32);
    if (!picture) {
      std::fprintf(stderr, "bench: cannot read %s/main1.png\n", folder.c_str());
      return false;
    }
    g_picture = std::make_shared<const base::Bitmap>(std::move(*picture));
    // Initialize removes the options it recognises and lowers the count, so it gets this local
    // copy and argv_ stays untouched.
    int count = static_cast<int>(rest.size());
    benchmark::Initialize(&count, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return false;
  }

 private:
  int argc_;
  char** argv_;
};

}  // namespace

int main(int argc, char** argv) {
  BenchApp app(argc, argv);
  return app.Main();
}
