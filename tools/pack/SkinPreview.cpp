#include "tools/pack/SkinPreview.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>

#include "app/LauncherApp.h"
#include "config/CSkinPackage.h"
#include "game/CGameDialog.h"
#include "game/GameLayout.h"
#include "launcher/CLauncherStandardDlg.h"
#include "launcher/CLauncherTranslucentDlg.h"
#include "launcher/LauncherRules.h"
#include "res/Texts.h"
#include "sys/CodePage.h"
#include "sys/ExecutableFile.h"
#include "sys/Process.h"
#include "tools/pack/OutputFiles.h"
#include "tools/pack/PackCommands.h"
#include "tools/pack/PackageCheck.h"
#include "tools/pack/PreviewCanvas.h"
#include "ui/headless/HeadlessMessageBox.h"
#include "ui/headless/HeadlessUi.h"
#include "web/headless/HeadlessBrowser.h"

namespace pack {
namespace {

namespace fs = std::filesystem;
namespace hl = ui::headless;

struct Options {
  std::string source;
  std::string outDir;
  ui::Size screen{1920, 1080};
  std::optional<ui::Size> workArea;
  std::string serverName;  // UTF-8
  int scale = 1;           // device pixels per skin unit: 2 draws the windows as on a 200 % screen
};

std::optional<ui::Size> ParseSize(const std::string& text) {
  int width = 0, height = 0;
  char x = 0, rest = 0;
  std::istringstream in(text);
  // The last read has to fail: "1024x768" passes, while "1024x768p" leaves a character over and is
  // refused. Blanks around the numbers are skipped by the stream.
  if (!(in >> width >> x >> height) || x != 'x' || in >> rest) return std::nullopt;
  if (width < 320 || height < 240 || width > 8192 || height > 8192) return std::nullopt;
  return ui::Size{width, height};
}

int Usage(std::ostream& err) {
  err << "usage: tamsel-pack preview SKIN_DIR_OR_EXE -o DIR [--screen WxH] [--work-area WxH] [--server-name TEXT]"
         " [--scale 1|2]\n";
  return 2;
}

// The package the windows read, opened as the client's start-up opens it (from `packed` when
// the skin was packed in memory, else from the executable `exe`); false (with the message box
// the client would show) when it would not start.
bool OpenPackage(const std::string& exe, const std::vector<std::uint8_t>* packed, config::CSkinPackage& package,
                 std::shared_ptr<const base::Bitmap>& background, std::ostream& err) {
  const auto starts = [&](const config::PackageResult& result) {
    if (const char* text = config::FailureText(result.failure)) {
      err << "message box \"" << sys::Cp936ToUtf8(res::kStartupFailedCaption) << "\": " << sys::Cp936ToUtf8(text)
          << "\n";
    }
    return static_cast<bool>(result);
  };
  const config::PackageResult opened =
      packed ? package.OpenPackageBytes(packed->data(), packed->size()) : package.OpenPackageAt(exe);
  if (!starts(opened)) {
    err << exe << ": the client would not start: " << WhyNotStarting(opened, package) << "\n";
    return false;
  }
  // The packed skin's rules first, in memory and within the package's budgets: a package the
  // client cannot show is refused before any window decodes its pictures.
  const std::vector<Problem> problems = CheckPackedSkin(package);
  for (const Problem& p : problems) {
    if (!p.warning) err << FormatProblem(p) << "\n";
  }
  if (HasErrors(problems)) {
    err << exe << ": the package has errors (above); nothing drawn\n";
    return false;
  }
  if (starts(package.LoadIni("config/cg.txt")) && starts(package.ReadConfig()) &&
      starts(package.LoadBackgroundImage("config/main1.png", background))) {
    return true;
  }
  err << exe << ": the client would not start with this package\n";
  return false;
}

// Nothing leaves the machine and nothing is started: no update check, no platform query (an
// empty service address is no http address, refused before any connection), message boxes
// answered Cancel and reported, no program started.
void KeepToThisProcess(config::CSkinPackage& package, std::ostream& err) {
  config::SkinConfig& cfg = package.MutableConfig();
  cfg.server.clear();
  cfg.urlplatform.clear();
  // The handler keeps a reference to `err`, so PreviewCommand removes it before it returns.
  hl::SetMessageBoxHandler([&err](const hl::MessageBoxCall& call) {
    err << "the client would show a message box \"" << sys::Cp936ToUtf8(call.caption)
        << "\": " << sys::Cp936ToUtf8(call.text) << "\n";
    return ui::MsgBoxAnswer::Cancel;
  });
  sys::SetProgramStarterForTests([](const std::string&, const std::string&) { return false; });
}

class Shots {
 public:
  Shots(const Options& options, const ui::Rect& workArea, std::ostream& log)
      : options_(options), workArea_(workArea), log_(log) {}

  // The screen with every window, then once more with each button in `buttons` in its hover
  // look and once in its pressed look (each button's own look, painted in place).
  void Take(const std::string& name, const std::vector<ui::CWnd*>& buttons) {
    Write(name, [](preview::Canvas&) {});
    if (buttons.empty()) return;
    // The bottom left pixel of the screen, used as a resting place for the pointer off the
    // buttons.
    const ui::Point away{0, options_.screen.cy - 1};
    Write(name + "-over", [&](preview::Canvas& canvas) {
      for (ui::CWnd* button : buttons) {
        // The pointer can be over one button at a time, so each is hovered, painted into the
        // shared picture and left again. The picture thus shows all of them in a look they never
        // have together.
        hl::MouseMove(hl::CenterOf(*button));
        canvas.DrawWindowAlone(*button);
        hl::MouseMove(away);
      }
    });
    Write(name + "-down", [&](preview::Canvas& canvas) {
      for (ui::CWnd* button : buttons) {
        hl::MouseDown(hl::CenterOf(*button));
        canvas.DrawWindowAlone(*button);
        hl::MouseUp(away);  // released off the button: no click
        hl::MouseMove(away);
      }
    });
  }

  // Has to be called before Take, because Write hands the labels to each new canvas. A second call
  // for the same browser replaces the first label.
  void Label(const ui::CWnd& browser, preview::Canvas::PageArea area) { areas_[&browser] = std::move(area); }
  bool Failed() const { return failed_; }

 private:
  void Write(const std::string& name, const std::function<void(preview::Canvas&)>& extra) {
    hl::RunPending();
    preview::Canvas canvas(options_.screen, workArea_, options_.scale);
    for (const auto& [browser, area] : areas_) canvas.SetPageArea(*browser, area);
    canvas.DrawScreen();
    extra(canvas);
    const std::string path = (fs::path(options_.outDir) / (name + ".png")).string();
    const std::optional<std::vector<std::uint8_t>> png = canvas.Png();
    const std::string why = png ? WriteNewFile(path, {{png->data(), png->size()}}, 0644) : path + ": cannot encode";
    if (why.empty()) {
      log_ << path << "\n";
    } else {
      log_ << why << "\n";
      failed_ = true;
    }
  }

  const Options& options_;
  ui::Rect workArea_;
  std::ostream& log_;
  std::map<const ui::CWnd*, preview::Canvas::PageArea> areas_;
  bool failed_ = false;
};

std::vector<ui::CWnd*> VisibleButtons(const std::vector<std::unique_ptr<skin::CxSkinButton>>& buttons) {
  std::vector<ui::CWnd*> visible;
  for (const auto& button : buttons) {
    // IsWindow comes first, as a button object may exist without a window whose state could be
    // asked.
    if (button->IsWindow() && hl::State(*button).visible) visible.push_back(button.get());
  }
  return visible;
}

std::string LastAddress(web::CWebBrowserEx& browser) {
  const web::headless::FakeBrowser* engine = web::headless::FakeBrowser::Of(browser);
  if (!engine) return {};
  // Goes backwards to the latest real address: after a page and then about:blank, the page is
  // returned. Empty if there was none.
  for (auto it = engine->Navigations().rbegin(); it != engine->Navigations().rend(); ++it) {
    if (*it != "about:blank") return *it;
  }
  return {};
}

void ShootLauncher(LauncherApp& app, std::shared_ptr<const base::Bitmap> background, Shots& shots) {
  // Set before the run, because RunLauncherThenGame returns only once the launcher has closed, and
  // the handler is what closes it. It may be called before the dialog exists and then does
  // nothing.
  hl::SetIdleHandler([&] {
    CLauncherTranslucentDlg* launcher = app.LauncherDialog();
    if (!launcher) return;
    CLauncherStandardDlg& companion = *launcher->LauncherCompanion();
    // Each area where its link puts it (it has no size until a document completes).
    std::vector<ui::Rect> rects;
    // Only page areas are kept, in link order, so that the first rectangle belongs to the first
    // browser of the companion window, and so on. A browser without a matching rectangle keeps an
    // empty one.
    for (const launcher::LinkPlan& plan : launcher::PlanLinks(app.Package().Links())) {
      if (plan.kind == launcher::LinkKind::PageArea) rects.push_back(plan.rect);
    }
    const auto& areas = companion.PageAreas();
    for (std::size_t i = 0; i < areas.size(); ++i) {
      const std::string address = LastAddress(*areas[i]);
      preview::Canvas::PageArea area{"page area: " + (address.empty() ? std::string("(no address)") : address), {}};
      if (i < rects.size()) area.rect = rects[i];
      shots.Label(*areas[i], std::move(area));
    }
    shots.Take("launcher", VisibleButtons(companion.LinkButtons()));
    launcher->EndDialog(ui::kIdCancel);
  });
  app.RunLauncherThenGame(std::move(background), "");
  // The handler refers to local variables of this function, so it must not stay behind.
  hl::SetIdleHandler(nullptr);
}

void ShootGame(LauncherApp& app, const Options& options, Shots& shots) {
  const config::SkinConfig& cfg = app.Package().Config();
  const bool firstUrl = cfg.firstUrl.size() > 2;
  const std::string address = firstUrl ? cfg.firstUrl : std::string("about:blank");
  const std::string label =
      firstUrl ? "game page: " + cfg.firstUrl
               : "game page: the address the login page goes to (it contains \"" + app.Package().GameHeader() + "\")";
  // Works as in ShootLauncher, but one call goes through three states of the window: maximised,
  // normal and full screen. Title and page label are set before the first picture so that all of
  // them show both.
  hl::SetIdleHandler([&] {
    CGameDialog* game = app.GameDialog();
    if (!game) return;
    if (!options.serverName.empty()) {
      // The option arrives as UTF-8, while the client's texts are in code page 936.
      game->SetTitleText(game::InsertServerName(cfg.title, sys::Utf8ToCp936(options.serverName)));
    }
    if (web::CWebBrowserEx* browser = game->Browser()) shots.Label(*browser, {label, {}});
    shots.Take("game-maximised", VisibleButtons(game->Buttons()));
    game->RestoreNormal();
    shots.Take("game-normal", VisibleButtons(game->Buttons()));
    game->EnterFullScreen();
    // No buttons are passed, so full screen gives one picture without the hover and pressed ones.
    shots.Take("game-fullscreen", {});
    game->EndGameWindow();
  });
  app.RunGameWindow(address);
  hl::SetIdleHandler(nullptr);
}

}  // namespace

int PreviewCommand(const std::vector<std::string>& args, std::ostream& log, std::ostream& err) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const bool hasValue = i + 1 < args.size();
    if (args[i] == "-o" && hasValue) {
      options.outDir = args[++i];
    } else if (args[i] == "--screen" && hasValue) {
      const auto size = ParseSize(args[++i]);
      if (!size) return Usage(err);
      options.screen = *size;
    } else if (args[i] == "--work-area" && hasValue) {
      options.workArea = ParseSize(args[++i]);
      if (!options.workArea) return Usage(err);
    } else if (args[i] == "--server-name" && hasValue) {
      options.serverName = args[++i];
    } else if (args[i] == "--scale" && hasValue) {
      const std::string scale = args[++i];
      if (scale != "1" && scale != "2") return Usage(err);
      options.scale = scale == "2" ? 2 : 1;
    } else if (options.source.empty() && !args[i].empty() && args[i][0] != '-') {
      options.source = args[i];
    } else {
      return Usage(err);
    }
  }
  if (options.source.empty() || options.outDir.empty()) return Usage(err);
  // The work area: the top of the screen, above a task bar of 40 pixels, unless given.
  const ui::Size work = options.workArea.value_or(ui::Size{options.screen.cx, options.screen.cy - 40});
  if (work.cx > options.screen.cx || work.cy > options.screen.cy) {
    err << "tamsel-pack preview: the work area is larger than the screen\n";
    return 2;
  }
  const ui::Rect workArea{0, 0, work.cx, work.cy};

  std::error_code error;
  const bool isFolder = fs::is_directory(options.source, error);
  // A skin folder is packed onto this program in memory, never through a file: the bytes stay
  // here, under the package that reads them, until the windows are gone.
  std::optional<PackedImage> packed;
  if (isFolder) {
    packed = PackSkin(options.source, sys::ExecutablePath(), true, err);
    if (!packed) return 1;
  }
  std::shared_ptr<const base::Bitmap> background;
  auto package = std::make_unique<config::CSkinPackage>();
  if (!OpenPackage(options.source, packed ? &packed->bytes : nullptr, *package, background, err)) return 1;
  fs::create_directories(options.outDir, error);
  if (error) {
    err << options.outDir << ": cannot create\n";
    return 1;
  }

  hl::Reset();
  hl::SetScreenSize(options.screen);
  hl::SetWorkArea(workArea);
  hl::SetScreenScale(options.scale);  // the layered frames in the preview's device pixels
  KeepToThisProcess(*package, err);
  LauncherApp app{web::headless::Engine()};
  app.StartRun(std::move(package));
  if (app.Package().Config().firstUrl.size() > 2) {
    log << "firstUrl is set: players see the game window at once, never the launcher drawn below\n";
  }
  Shots shots(options, workArea, log);
  ShootLauncher(app, std::move(background), shots);
  ShootGame(app, options, shots);
  app.ExitInstance();
  hl::RunPending();
  hl::SetMessageBoxHandler(nullptr);
  sys::SetProgramStarterForTests(nullptr);
  preview::ReleaseFonts();
  return shots.Failed() ? 1 : 0;
}

}  // namespace pack
