// tamsel-uidemo: a per-pixel-alpha window drawn from the sample skin's launcher picture with its
// colour-keyed companion and a row of picture buttons cut from the sprite sheet; beside it a
// borderless window moved and sized by its hit-test answers, placed under a transparent pixel of
// the picture to report the click that pixel lets through.
//
//   tamsel-uidemo [--skin DIR]
//
// Every observable event is one JSON line on stdout: "ready" (with the places the tests click),
// "command", "frame-click", "hotkey", "tick", "msgbox", "geometry".
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "res/Resources.h"
#include "config/CSkinPackage.h"
#include "config/SkinImage.h"
#include "skin/CTranslucentDialog.h"
#include "skin/CxSkinButton.h"
#include "ui/App.h"
#include "ui/HotKey.h"
#include "ui/MessageBox.h"
#include "ui/Screen.h"
#include "ui/Timer.h"

namespace {

// Runs a picture dialog, its companion and a frame window, and prints what reaches them so that a
// test can click at the reported places. main gives the folder to DemoApp, whose InitInstance
// fills the one Skin, creates the frame and then stays inside DemoPicture::DoModal. The dialogs
// hold that Skin by reference, so it must be filled before them and outlive them. At start the
// picture takes the hot key and timer and queues Ready, which slides the frame beneath it and
// prints the click points. Emit flushes per line, so a reader on a pipe need not wait for a full
// buffer.
void Emit(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// Gives left, top, width, height rather than the four edges: {40, 24, 56, 40} becomes
// [40,24,16,16].
std::string RectJson(const ui::Rect& r) {
  return "[" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.Width()) + "," +
         std::to_string(r.Height()) + "]";
}

std::string PointJson(ui::Point p) { return "[" + std::to_string(p.x) + "," + std::to_string(p.y) + "]"; }

// A file that cannot be opened gives an empty vector, the same as an empty file, so callers test
// for empty and need no separate error path. Binary mode keeps the PNG bytes unchanged.
std::vector<std::uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::optional<base::Bitmap> LoadPicture(const std::string& path, config::PixelFormatRule rule) {
  const std::vector<std::uint8_t> bytes = ReadAll(path);
  if (bytes.empty()) return std::nullopt;
  return config::DecodePng(bytes.data(), bytes.size(), rule);
}

// The command ids of the demo's buttons.
constexpr int kCloseId = 203;
// These two ids lie outside the run that starts at kFirstTitleButton, so OnCommand can tell them
// from the counted title buttons.
constexpr int kMessageBoxId = 240;
constexpr int kBadgeId = 241;
constexpr int kFirstTitleButton = 181;

// Filled by DemoApp::InitInstance before a dialog exists. The background is shared because the
// picture dialog receives the pointer as well, while Ready reads the same pixels for their alpha.
struct Skin {
  std::string folder;
  std::shared_ptr<const base::Bitmap> background;
  base::Bitmap sheet;
  config::CSkinPackage package;  // for the sprite sheet's picture table
};

// A translucent child: a small gold mark painted into the picture window's buffer.
class Badge : public skin::CTranslucentWnd {
 public:
  void PaintInto(ui::CDC& dc) override {
    const ui::Rect r = GetWindowRect();
    // The dc draws the parent's surface, so the badge's screen position must become parent client
    // coordinates. For the badge at {40, 24, 56, 40} the gold square is 16 by 16 at (40, 24) and
    // the dark one 10 by 10 at (43, 27).
    const ui::Point origin = GetParent()->ScreenToClient(r.TopLeft());
    dc.FillSolidRect(ui::Rect::FromPointSize(origin, r.GetSize()), ui::Rgb(214, 170, 74));
    dc.FillSolidRect(ui::Rect::FromPointSize({origin.x + 3, origin.y + 3}, {r.Width() - 6, r.Height() - 6}),
                     ui::Rgb(110, 14, 20));
  }
};

class DemoCompanion : public skin::CStandardDialog {
 public:
  DemoCompanion(ui::CWnd* parent, const Skin& skin) : CStandardDialog(102, ui::Rgb(0, 0, 0), parent), skin_(skin) {}

  bool OnInitDialog() override {
    CStandardDialog::OnInitDialog();
    SetWindowText("Tamsel-Online");
    // The launcher's link buttons, at their configured places.
    const auto& links = skin_.package.Links();
    for (std::size_t i = 0; i < links.size(); ++i) {
      const config::LinkItem& link = links[i];
      // Only types 1 to 3 become buttons, with ids 201 to 203; type 3 therefore gives kCloseId.
      // The file name follows the position in the list, not the type: the fifth link with type 2
      // loads 5_n.png and gets id 202.
      if (link.type < 1 || link.type > 3) continue;
      const std::string base = skin_.folder + "/" + std::to_string(i + 1);
      auto normal = LoadPicture(base + "_n.png", config::PixelFormatRule::PlatformBitmap);
      auto down = LoadPicture(base + "_d.png", config::PixelFormatRule::PlatformBitmap);
      auto over = LoadPicture(base + "_o.png", config::PixelFormatRule::PlatformBitmap);
      // A link needs all three looks; if one is lacking the button is left out and the others are
      // still made.
      if (!normal || !down || !over) continue;
      auto button = std::make_unique<skin::CxSkinButton>();
      // The size must be read here, before SetPictures below takes the bitmaps by move.
      const ui::Rect rect{link.x, link.y, link.x + normal->Width(), link.y + normal->Height()};
      if (!button->Create("", ui::style::kChild | ui::style::kVisible, rect, this, 200 + link.type)) continue;
      button->SetPictures({std::move(*normal), std::move(*down), std::move(*over)}, skin::FitMode::OwnSize);
      button->SetTag(static_cast<std::uint8_t>(link.type));
      buttons_.push_back(std::move(button));
    }
    // A row of the game window's title buttons, cut from the sprite sheet: three looks each.
    const auto& pictures = skin_.package.GamePictures();
    int x = 560;
    int id = kFirstTitleButton;
    // Picture numbers count from 1, hence the index number - 1, and the list order is the order on
    // screen. With at least 18 pictures, 1, 2, 3, 4, 6, 7, 5 get ids 181 to 187, 8 gets 240, 17
    // gets 241 and 18 gets 188. A number beyond the table is skipped without using up an id.
    for (int number : {1, 2, 3, 4, 6, 7, 5, 8, 17, 18}) {
      if (number > static_cast<int>(pictures.size())) continue;
      const config::GamePicture& p = pictures[static_cast<std::size_t>(number - 1)];
      auto button = std::make_unique<skin::CxSkinButton>();
      const int commandId = number == 8 ? kMessageBoxId : (number == 17 ? kBadgeId : id++);
      if (!button->Create("", ui::style::kChild | ui::style::kVisible, {x, 24, x + p.width, 24 + p.height}, this,
                          commandId)) {
        // x has not moved yet, so a failed button leaves no gap in the row, though a counted id is
        // already spent.
        continue;
      }
      button->SetPictures(skin::CutButtonPictures(skin_.sheet, p), skin::FitMode::OwnSize);
      button->SetCaptionColour(ui::Rgb(255, 225, 170));
      if (number == 8) button->SetWindowText("Box");
      if (number == 17) button->SetWindowText("Mark");
      if (number == 18) button->SetWindowText("\xBB\xBB \xB7\xFE");  // 换 服
      button->SetTipText("demo");
      // A button 30 wide at 560 puts the next one at 596.
      x += p.width + 6;
      buttons_.push_back(std::move(button));
    }
    return true;
  }

  bool OnCommand(int id, int code) override {
    // Reported before it is handled, so the command line comes out ahead of whatever the command
    // causes, such as the msgbox line.
    Emit("{\"event\":\"command\",\"id\":" + std::to_string(id) + "}");
    if (id == kCloseId) {
      OnOK();
      return true;
    }
    if (id == kMessageBoxId) {
      const ui::MsgBoxAnswer answer = ui::MessageBox(this, "Quit the demo?", "Tamsel", ui::MsgBoxButtons::OkCancelDefaultCancel);
      // The answer is only reported: Ok does not end the demo, and every answer other than Ok is
      // printed as cancel.
      Emit(std::string("{\"event\":\"msgbox\",\"answer\":\"") + (answer == ui::MsgBoxAnswer::Ok ? "ok" : "cancel") + "\"}");
      return true;
    }
    // The callback is tested first because calling an empty std::function throws; without one the
    // id goes to the base class.
    if (id == kBadgeId && onBadge) {
      onBadge();
      return true;
    }
    return CStandardDialog::OnCommand(id, code);
  }

  void OnMove(ui::Point topLeft) override {
    CStandardDialog::OnMove(topLeft);
    Emit("{\"event\":\"geometry\",\"window\":\"companion\",\"rect\":" + RectJson(GetWindowRect()) + "}");
  }

  // Screen coordinates, as a test needs them for its clicks. The first button with the id wins,
  // and an id with no button gives a default Point instead of an error.
  ui::Point ButtonCentre(int id) const {
    for (const auto& b : buttons_) {
      if (b->GetDlgCtrlID() == id) {
        const ui::Rect r = b->GetWindowRect();
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
      }
    }
    return {};
  }

  std::function<void()> onBadge;

 private:
  const Skin& skin_;
  std::vector<std::unique_ptr<skin::CxSkinButton>> buttons_;
};

class DemoPicture : public skin::CTranslucentDialog {
 public:
  // DoModal's result when a part of the demo could not be made (reported as an "error" event).
  static constexpr int kFailed = -2;

  explicit DemoPicture(Skin& skin) : CTranslucentDialog(129, skin.background), skin_(skin) {}
  // The window must go while this class is still whole: OnDestroy below then runs and can use
  // timer_. Left to a base destructor, the virtual call would no longer reach it.
  ~DemoPicture() override { DestroyWindow(); }

  // Ready casts Companion() to DemoCompanion without a check, which holds only while this method
  // makes that type. The callback keeps a bare this, so the picture must outlive its companion.
  std::unique_ptr<skin::CStandardDialog> MakeCompanion() override {
    auto companion = std::make_unique<DemoCompanion>(this, skin_);
    companion->SetPartner(this);
    companion->onBadge = [this] {
      badge_.ShowWindow(badge_.IsVisibleState() ? ui::ShowCommand::Hide : ui::ShowCommand::Show);
    };
    return companion;
  }

  void SetUpChildren() override {
    // Created without kVisible, so the badge starts hidden and the badge command shows it first.
    // It is attached only once its window exists.
    if (!badge_.Create("", ui::style::kChild, {40, 24, 56, 40}, this)) {
      failure_ = "the badge window cannot be created";
      return;
    }
    AttachChild(&badge_);
  }

  bool OnInitDialog() override {
    CTranslucentDialog::OnInitDialog();
    // Every part the tests drive must be there: a demo without one would fail them for another reason.
    if (failure_.empty() && !ui::RegisterHotKey(*this, 0, ui::modifier::kAlt, 'D')) {
      failure_ = "the hot key Alt+D is held by another program";
    }
    // Set before the timer starts, because the tick callback subtracts it. The steady clock keeps
    // ms from jumping when the system time is changed.
    started_ = std::chrono::steady_clock::now();
    if (failure_.empty() && !timer_.Start(500, [this] {
          const auto ms =
              std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_);
          Emit("{\"event\":\"tick\",\"uiThread\":" + std::string(ui::IsUiThread() ? "true" : "false") +
               ",\"ms\":" + std::to_string(ms.count()) + "}");
        })) {
      failure_ = "no timer";
    }
    // Each step above runs only while failure_ is empty, so the first cause is the one reported.
    // The text enters the JSON unescaped and must hold no quote or backslash. kFailed is -2
    // because DoModal already uses -1 for a window that could not be created.
    if (!failure_.empty()) {
      Emit("{\"event\":\"error\",\"what\":\"" + failure_ + "\"}");
      EndDialog(kFailed);
      return true;
    }
    // Ready once the windows are on screen: after the loop has run the queued work.
    ui::PostToUiThread([this] { ui::PostToUiThread([this] { Ready(); }); });
    return true;
  }

  void OnHotKey(int id) override { Emit("{\"event\":\"hotkey\",\"id\":" + std::to_string(id) + "}"); }

  void OnMove(ui::Point topLeft) override {
    CTranslucentDialog::OnMove(topLeft);
    Emit("{\"event\":\"geometry\",\"window\":\"picture\",\"rect\":" + RectJson(GetWindowRect()) + "}");
  }

  void OnDestroy() override {
    // Stopped first, since the tick callback holds this.
    timer_.Stop();
    ui::UnregisterHotKey(*this, 0);
    CTranslucentDialog::OnDestroy();
  }

  // The window placed under a transparent pixel of the picture, to receive the click it lets
  // through.
  ui::CWnd* beneath = nullptr;

 private:
  // Runs two queue turns after OnInitDialog. Picture coordinates become screen coordinates by
  // adding the window's corner, one picture pixel to one screen unit; a point left at (-1, -1) was
  // not found.
  void Ready() {
    const ui::Rect r = GetWindowRect();
    auto* companion = static_cast<DemoCompanion*>(Companion());
    // A transparent pixel of the picture (alpha 0) and an opaque one that no control covers.
    ui::Point transparent{-1, -1}, opaque{-1, -1}, covered{-1, -1};
    const base::Bitmap& picture = *skin_.background;
    // A coarse scan from the middle row down, every 7th row and 5th column, that keeps the first
    // hit of each kind. The opaque point is taken only from columns 505 to 695.
    for (int y = picture.Height() / 2; y < picture.Height() && (transparent.x < 0 || opaque.x < 0); y += 7) {
      for (int x = 0; x < picture.Width(); x += 5) {
        // Alpha is the top byte: 0xFF102030 >> 24 is 255.
        const std::uint32_t alpha = picture.Bgra(x, y) >> 24;
        if (alpha == 0 && transparent.x < 0) transparent = {r.left + x, r.top + y};
        if (alpha == 255 && opaque.x < 0 && x > 500 && x < 700) opaque = {r.left + x, r.top + y};
      }
    }
    if (beneath && transparent.x >= 0) {
      const ui::Rect b = beneath->GetWindowRect();
      // Puts the frame's right edge 20 past the point and centres it vertically. With a 320 by 240
      // frame and the point at (400, 500), the frame spans x 100 to 420 and y 380 to 620. The
      // point then lies clear of the band and the sizing edges, so the hit test answers Client and
      // the click is reported.
      beneath->MoveWindow(ui::Rect::FromPointSize({transparent.x - b.Width() + 20, transparent.y - b.Height() / 2},
                                                  b.GetSize()));
      // An opaque pixel over that window: its clicks must stay with the picture.
      const ui::Rect below = beneath->GetWindowRect();
      // Searches the same row rightwards, staying inside the frame: in that example x 401 to 419.
      for (int x = transparent.x + 1; x < below.right && covered.x < 0; ++x) {
        if ((picture.Bgra(x - r.left, transparent.y - r.top) >> 24) == 255) covered = {x, transparent.y};
      }
    }
    Emit("{\"event\":\"ready\",\"picture\":" + RectJson(r) + ",\"companion\":" + RectJson(companion->GetWindowRect()) +
         ",\"transparent\":" + PointJson(transparent) + ",\"opaque\":" + PointJson(opaque) +
         ",\"covered\":" + PointJson(covered) +
         ",\"messageBoxButton\":" + PointJson(companion->ButtonCentre(kMessageBoxId)) +
         ",\"closeButton\":" + PointJson(companion->ButtonCentre(kCloseId)) +
         ",\"badgeButton\":" + PointJson(companion->ButtonCentre(kBadgeId)) +
         ",\"firstButton\":" + PointJson(companion->ButtonCentre(kFirstTitleButton)) +
         ",\"frame\":" + RectJson(beneath ? beneath->GetWindowRect() : ui::Rect{}) + "}");
  }

  Skin& skin_;
  Badge badge_;
  std::string failure_;  // why the demo cannot run, when it cannot
  ui::PeriodicTimer timer_;
  std::chrono::steady_clock::time_point started_;
};

// A borderless window moved by its top band and sized by its edges, with a minimum size.
class FrameWindow : public ui::CWnd {
 public:
  static constexpr int kBand = 28;
  static constexpr int kEdge = 6;
  // Serves both the tracking limit and the clamp in OnSizing, so the two agree.
  static constexpr ui::Size kMinimum{240, 160};

  // The order decides overlaps: corners before edges, edges before the band. Right and bottom are
  // exclusive, so for a frame at (10, 10) to (330, 250) the right edge is x 324 to 329; (326, 246)
  // is BottomRight, (12, 12) is Left and (100, 12) is Caption. There is no top sizing edge,
  // because the band takes that strip.
  ui::HitCode OnNcHitTest(ui::Point s) override {
    const ui::Rect r = GetWindowRect();
    const bool left = s.x < r.left + kEdge, right = s.x >= r.right - kEdge, bottom = s.y >= r.bottom - kEdge;
    if (right && bottom) return ui::HitCode::BottomRight;
    if (left && bottom) return ui::HitCode::BottomLeft;
    if (left) return ui::HitCode::Left;
    if (right) return ui::HitCode::Right;
    if (bottom) return ui::HitCode::Bottom;
    if (s.y < r.top + kBand) return ui::HitCode::Caption;
    return ui::HitCode::Client;
  }
  void OnGetMinMaxInfo(ui::MinMaxInfo& info) override { info.minTrackSize = kMinimum; }
  void OnSizing(ui::HitCode /*edge*/, ui::Rect& r) override {
    if (r.Width() < kMinimum.cx) r.right = r.left + kMinimum.cx;
    if (r.Height() < kMinimum.cy) r.bottom = r.top + kMinimum.cy;
  }
  void OnPaint(ui::CDC& dc) override {
    const ui::Rect c = GetClientRect();
    dc.FillSolidRect(c, ui::Rgb(30, 24, 20));
    dc.FillSolidRect({0, 0, c.right, kBand}, ui::Rgb(82, 7, 11));
    dc.DrawText("Drag the band, size the edges", {8, 0, c.right - 8, kBand},
                ui::text::kVCenter | ui::text::kSingleLine, ui::DefaultGuiFont(), ui::Rgb(250, 226, 170));
    // Drawn after the fills, which would otherwise cover the border.
    dc.Line({0, 0}, {c.right - 1, 0}, ui::Rgb(139, 111, 47), 4);
    dc.Line({c.right - 1, 0}, {c.right - 1, c.bottom - 1}, ui::Rgb(139, 111, 47), 4);
    dc.Line({0, 0}, {0, c.bottom - 1}, ui::Rgb(139, 111, 47), 4);
    dc.Line({0, c.bottom - 1}, {c.right - 1, c.bottom - 1}, ui::Rgb(139, 111, 47), 4);
    // The offset of 16 centres a 32 by 32 icon; a 320 by 240 client area puts it at (144, 104).
    dc.DrawIcon(res::AppIcon(), {c.right / 2 - 16, c.bottom / 2 - 16});
  }
  void OnLButtonDown(unsigned /*modifiers*/, ui::Point client) override {
    // Converted to screen coordinates so that it can be compared with the points in the ready
    // line.
    Emit("{\"event\":\"frame-click\",\"at\":" + PointJson(ClientToScreen(client)) + "}");
  }
  void OnMove(ui::Point /*topLeft*/) override { Report(); }
  void OnSize(ui::Size /*size*/) override {
    // The border, band and icon all depend on the client size, so the whole window must be
    // redrawn.
    Invalidate(true);
    Report();
  }

 private:
  void Report() {
    // A notification that comes when there is no window has no rectangle to report.
    if (IsWindow()) Emit("{\"event\":\"geometry\",\"window\":\"frame\",\"rect\":" + RectJson(GetWindowRect()) + "}");
  }
};

class DemoApp : public ui::CWinApp {
 public:
  explicit DemoApp(std::string skinFolder) { skin_.folder = std::move(skinFolder); }

  // Returns false on every path, so Main never enters Run; the messages are pumped by the modal
  // loop inside DoModal, and the demo is over when this returns.
  bool InitInstance() override {
    const std::vector<std::uint8_t> ini = ReadAll(skin_.folder + "/cg.txt");
    auto background = LoadPicture(skin_.folder + "/main1.png", config::PixelFormatRule::AlwaysBgra32);
    auto sheet = LoadPicture(skin_.folder + "/style.png", config::PixelFormatRule::PlatformBitmap);
    // The order matters: the ini data must be loaded before ReadConfig, and the short circuit
    // stops at the first failure.
    if (ini.empty() || !background || !sheet ||
        !skin_.package.LoadIniData(reinterpret_cast<const char*>(ini.data()), ini.size()) ||
        !skin_.package.ReadConfig()) {
      Emit("{\"event\":\"error\",\"what\":\"the skin folder cannot be read\"}");
      return false;
    }
    skin_.background = std::make_shared<const base::Bitmap>(std::move(*background));
    skin_.sheet = std::move(*sheet);

    const ui::Rect work = ui::GetWorkArea();
    if (!frame_.Create("Tamsel frame", ui::style::kPopup | ui::style::kVisible,
                       {work.left + 10, work.top + 10, work.left + 330, work.top + 250}, nullptr)) {
      Emit("{\"event\":\"error\",\"what\":\"the frame window cannot be created\"}");
      exitCode_ = 1;
      return false;
    }
    SetMainWindow(&frame_);
    DemoPicture picture(skin_);
    // Must be set before DoModal, because Ready reads it from inside that loop.
    picture.beneath = &frame_;
    const int result = picture.DoModal();
    // Cleared before the frame is destroyed, so that PreTranslate no longer finds it as the main
    // window.
    SetMainWindow(nullptr);
    frame_.DestroyWindow();
    if (result == DemoPicture::kFailed) {
      exitCode_ = 1;
      return false;
    }
    Emit("{\"event\":\"ended\"}");
    return false;
  }

  // A failure code set here wins; otherwise the result is the code given to PostQuitMessage, 0 if
  // there was none.
  int ExitInstance() override { return exitCode_ ? exitCode_ : CWinApp::ExitInstance(); }

 private:
  Skin skin_;
  FrameWindow frame_;
  int exitCode_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  std::string folder = "skins/sample";
  // Stopping one short of the end keeps argv[i + 1] valid, so a trailing --skin without a value is
  // ignored. When the option is repeated, the last one counts.
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--skin") folder = argv[i + 1];
  }
  DemoApp app(folder);
  return app.Main();
}
