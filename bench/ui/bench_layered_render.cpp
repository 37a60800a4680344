// One full render of a 1243 x 784 per-pixel-alpha window (buffer rebuilt from the picture and
// pushed to the screen), beside the floor: premultiplying and copying the same pixels once.
//
//   bench_layered_render [--skin DIR] [--scale 2] [Google Benchmark options]
//
// With --scale 2 (GTK: GDK_SCALE=2) the window is drawn at four times the pixels: from the
// skin's main1@2x.png (BM_RenderLayeredWindow) and from main1.png resampled by us
// (BM_RenderLayeredWindowResampled); the floor is the premultiply and copy of the 2x pixels.
//
// Needs a display (bench/ui/run.sh starts one). Build without sanitizers for figures.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "config/SkinImage.h"
#include "skin/CTranslucentDialog.h"
#include "ui/App.h"
#include "ui/PictureScale.h"
#include "ui/PixelOps.h"

namespace {

std::shared_ptr<const base::Bitmap> g_picture;   // with its doubled twin at scale 2
std::shared_ptr<const base::Bitmap> g_plain;     // the same picture without a twin
double g_scale = 1.0;

// What the window's buffer holds at the bench's scale: the twin, or the picture.
const base::Bitmap& DevicePicture() { return ui::PictureFor(*g_picture, g_scale).picture; }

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
  const base::Bitmap& picture = DevicePicture();
  const int width = picture.Width();
  const int height = picture.Height();
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(width) * height * 4);
  for (auto _ : state) {
    ui::PremultiplyInto(picture, buffer.data(), static_cast<std::size_t>(width) * 4, width, height);
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * width * height * 4);
}
BENCHMARK(BM_FloorPremultiplyAndCopy)->Unit(benchmark::kMillisecond);

void Render(benchmark::State& state, const std::shared_ptr<const base::Bitmap>& picture) {
  Picture window(picture);
  if (!window.Create()) {
    state.SkipWithError("the window could not be made");
    return;
  }
  window.ShowWindow(ui::ShowCommand::ShowNormal);
  ui::PumpPendingMessages();
  for (auto _ : state) {
    window.RenderLayered();
    window.UpdateWindow();  // the push reaches the screen before the next render
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * DevicePicture().Width() *
                          DevicePicture().Height() * 4);
}

void BM_RenderLayeredWindow(benchmark::State& state) { Render(state, g_picture); }
BENCHMARK(BM_RenderLayeredWindow)->Unit(benchmark::kMillisecond);

// At scale 2 only: the same window from the 1x picture, resampled by us at every render.
void BM_RenderLayeredWindowResampled(benchmark::State& state) {
  if (g_scale == 1.0) {
    state.SkipWithError("only with --scale 2");
    return;
  }
  Render(state, g_plain);
}
BENCHMARK(BM_RenderLayeredWindowResampled)->Unit(benchmark::kMillisecond);

class BenchApp : public ui::CWinApp {
 public:
  BenchApp(int argc, char** argv) : argc_(argc), argv_(argv) {}
  bool InitInstance() override {
    std::string folder = "skins/sample";
    std::vector<char*> rest{argv_[0]};
    for (int i = 1; i < argc_; ++i) {
      if (std::string(argv_[i]) == "--skin" && i + 1 < argc_) {
        folder = argv_[++i];
      } else if (std::string(argv_[i]) == "--scale" && i + 1 < argc_) {
        ++i;  // read by main(), before the toolkit starts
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
    g_plain = std::make_shared<const base::Bitmap>(*picture);
    if (g_scale != 1.0) {
      std::ifstream twinIn(folder + "/main1@2x.png", std::ios::binary);
      const std::vector<std::uint8_t> twinBytes{std::istreambuf_iterator<char>(twinIn), std::istreambuf_iterator<char>()};
      auto twin = config::DecodePng(twinBytes.data(), twinBytes.size(), config::PixelFormatRule::AlwaysBgra32);
      if (!twin || !config::IsDoubledTwin(*picture, *twin)) {
        std::fprintf(stderr, "bench: no main1@2x.png of twice the size in %s\n", folder.c_str());
        return false;
      }
      picture->SetDoubled(std::make_shared<const base::Bitmap>(std::move(*twin)));
    }
    g_picture = std::make_shared<const base::Bitmap>(std::move(*picture));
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
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--scale") {
      g_scale = std::stod(argv[i + 1]);
      // The toolkit reads its scale when it starts (GTK: GDK_SCALE, a whole number); putenv is
      // in both C runtimes the bench is built for and keeps the string it is given.
      static std::string setting;
      setting = std::string("GDK_SCALE=") + argv[i + 1];
      putenv(setting.data());
    }
  }
  BenchApp app(argc, argv);
  return app.Main();
}
