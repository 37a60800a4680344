// The per-pixel-alpha dialog pair on the headless backend: creation and centring, the
// companion following moves, clamping, batches, translucent children, closing the pair.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/WebAddress.h"
#include "skin/CTranslucentDialog.h"
#include "tests/ui/HeadlessFixture.h"
#include "ui/App.h"
#include "ui/Button.h"

namespace {

using ui::headless::State;

constexpr ui::Colour kKey = ui::Rgb(0, 0, 0);

// A picture whose left third is fully transparent.
std::shared_ptr<const base::Bitmap> Picture(int width, int height) {
  auto bitmap = std::make_shared<base::Bitmap>(uitest::Solid(width, height, 0xC0406080));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width / 3; ++x) bitmap->SetRawPixel(x, y, 0x00000000);
  }
  return bitmap;
}

class PanelCompanion : public skin::CStandardDialog {
 public:
  explicit PanelCompanion(ui::CWnd* parent) : CStandardDialog(102, kKey, parent) {}
  bool OnInitDialog() override {
    CStandardDialog::OnInitDialog();
    return button.Create("OK", ui::style::kChild | ui::style::kVisible, {10, 10, 60, 30}, this, ui::kIdOk);
  }
  ui::CButton button;
};

class Badge : public skin::CTranslucentWnd {
 public:
  void PaintInto(ui::CDC& dc) override {
    ++paints;
    dc.FillSolidRect({0, 0, 4, 4}, ui::Rgb(255, 0, 0));
  }
  int paints = 0;
};

class Picture1 : public skin::CTranslucentDialog {
 public:
  explicit Picture1(std::shared_ptr<const base::Bitmap> picture, bool withCompanion = true)
      : CTranslucentDialog(129, std::move(picture)), withCompanion_(withCompanion) {}
  ~Picture1() override { DestroyWindow(); }
  std::unique_ptr<skin::CStandardDialog> MakeCompanion() override {
    ++companionsMade;
    if (!withCompanion_) return nullptr;
    auto companion = std::make_unique<PanelCompanion>(this);
    companion->SetPartner(this);
    return companion;
  }
  void SetUpChildren() override {
    ++setUps;
    if (!withBadges) return;
    ASSERT_TRUE(shown.Create("", ui::style::kChild | ui::style::kVisible, {0, 0, 4, 4}, this));
    ASSERT_TRUE(hidden.Create("", ui::style::kChild, {4, 0, 8, 4}, this));
    AttachChild(&shown);
    AttachChild(&hidden);
  }
  PanelCompanion* TheCompanion() const { return static_cast<PanelCompanion*>(Companion()); }
  int Pushes() const { return State(*this).layeredPushes; }

  bool withBadges = false;
  Badge shown, hidden;
  int companionsMade = 0;
  int setUps = 0;

 private:
  bool withCompanion_;
};

class TranslucentDialog : public uitest::Headless {};

TEST_F(TranslucentDialog, CreatedCentredOnTheWorkAreaWithTheCompanionOverIt) {
  ui::headless::SetCaptionFrame(0, 0, 0, 0);
  Picture1 dialog(Picture(1243, 784));
  ASSERT_TRUE(dialog.Create());
  EXPECT_EQ(dialog.GetWindowRect(), (ui::Rect{338, 128, 338 + 1243, 128 + 784}));
  ASSERT_NE(dialog.TheCompanion(), nullptr);
  EXPECT_EQ(dialog.TheCompanion()->GetWindowRect(), dialog.GetWindowRect());
  EXPECT_FALSE(dialog.GetStyle() & ui::style::kCaption);
  EXPECT_TRUE(dialog.GetStyle() & ui::style::kPopup);
  EXPECT_EQ(dialog.Pushes(), 1);  // the first render, after the children are set up
  EXPECT_EQ(dialog.setUps, 1);
  EXPECT_TRUE(State(*dialog.TheCompanion()).colourKeyed);
  EXPECT_EQ(State(*dialog.TheCompanion()).colourKey, kKey);
}

TEST_F(TranslucentDialog, CentringCountsTheCaptionFrameButTheSizeIsThePicture) {
  ui::headless::SetCaptionFrame(3, 26, 3, 3);
  Picture1 dialog(Picture(1243, 784));
  ASSERT_TRUE(dialog.Create());
  // Centred with 1249 x 813: the picture sits 3 left and 14 up of the true centre.
  EXPECT_EQ(dialog.GetWindowRect(), (ui::Rect{335, 113, 335 + 1243, 113 + 784}));
}

TEST_F(TranslucentDialog, RenderPushesThePremultipliedPicture) {
  Picture1 dialog(Picture(30, 10));
  ASSERT_TRUE(dialog.Create());
  const auto& pixels = State(dialog).layeredPixels;
  ASSERT_EQ(pixels.size(), 30u * 10 * 4);
  // 0xC0406080 straight: alpha 0xC0 times each colour, rounded.
  const std::size_t at = (5 * 30 + 20) * 4;
  EXPECT_EQ(pixels[at + 3], 0xC0);
  EXPECT_EQ(pixels[at + 2], 0x30);  // 0x40 * 0xC0 / 255
  EXPECT_EQ(pixels[at + 1], 0x48);
  EXPECT_EQ(pixels[at + 0], 0x60);
  EXPECT_EQ(pixels[(5 * 30 + 2) * 4 + 3], 0);  // the transparent third
}

TEST_F(TranslucentDialog, WithoutACompanionItWorksAlone) {
  Picture1 dialog(Picture(100, 50), false);
  ASSERT_TRUE(dialog.Create());
  EXPECT_EQ(dialog.companionsMade, 1);
  EXPECT_EQ(dialog.Companion(), nullptr);
  dialog.MoveWindow({10, 10, 110, 60});
  EXPECT_EQ(dialog.GetWindowRect().TopLeft(), (ui::Point{10, 10}));
}

TEST_F(TranslucentDialog, DragAnywhereMovesThePairAndStaysInTheWorkArea) {
  ui::headless::SetWorkArea({0, 0, 1920, 1040});
  Picture1 dialog(Picture(300, 200));
  ASSERT_TRUE(dialog.Create());
  dialog.ShowWindow(ui::ShowCommand::ShowNormal);
  const ui::Rect start = dialog.GetWindowRect();
  // An opaque pixel of the picture that the companion does not cover with a control: the
  // companion's key-coloured background lets the press through to the picture window.
  const ui::Point grab{start.left + 200, start.top + 150};
  ASSERT_EQ(ui::headless::WindowFromPoint(grab), &dialog);
  ui::headless::MouseDown(grab);
  ui::headless::MouseMove({grab.x + 40, grab.y + 25});
  EXPECT_EQ(dialog.GetWindowRect().TopLeft(), (ui::Point{start.left + 40, start.top + 25}));
  EXPECT_EQ(dialog.TheCompanion()->GetWindowRect().TopLeft(), dialog.GetWindowRect().TopLeft());
  ui::headless::MouseMove({grab.x - 5000, grab.y + 5000});  // far past the left and bottom edges
  EXPECT_EQ(dialog.GetWindowRect(), (ui::Rect{0, 840, 300, 1040}));
  EXPECT_EQ(dialog.TheCompanion()->GetWindowRect().TopLeft(), (ui::Point{0, 840}));
  ui::headless::MouseUp({grab.x - 5000, grab.y + 5000});
  EXPECT_EQ(dialog.Pushes(), 1);  // moving never renders
}

TEST_F(TranslucentDialog, TransparentPixelsAndControlsTakeNoDrag) {
  Picture1 dialog(Picture(300, 200));
  ASSERT_TRUE(dialog.Create());
  dialog.ShowWindow(ui::ShowCommand::ShowNormal);
  const ui::Rect start = dialog.GetWindowRect();
  // The transparent left third lets the click through to whatever lies below.
  EXPECT_EQ(ui::headless::WindowFromPoint({start.left + 50, start.top + 150}), nullptr);
  // The companion's control takes its own clicks.
  EXPECT_EQ(ui::headless::WindowFromPoint({start.left + 20, start.top + 20}), &dialog.TheCompanion()->button);
  dialog.SetDragAnywhere(false);
  ui::headless::MouseDown({start.left + 200, start.top + 150});
  ui::headless::MouseMove({start.left + 260, start.top + 150});
  ui::headless::MouseUp({start.left + 260, start.top + 150});
  EXPECT_EQ(dialog.GetWindowRect(), start);
}

TEST_F(TranslucentDialog, BatchesFoldRenders) {
  Picture1 dialog(Picture(40, 20));
  ASSERT_TRUE(dialog.Create());
  ASSERT_EQ(dialog.Pushes(), 1);
  dialog.BeginBatch();
  EXPECT_EQ(dialog.Pushes(), 1);
  dialog.RenderRequested(nullptr);
  EXPECT_EQ(dialog.Pushes(), 1);  // held by the batch
  dialog.BeginBatch();            // a second begin renders once and keeps the batch open
  EXPECT_EQ(dialog.Pushes(), 2);
  EXPECT_TRUE(dialog.IsBatching());
  dialog.EndBatch();
  EXPECT_EQ(dialog.Pushes(), 3);
  dialog.EndBatch();  // no batch open: nothing
  EXPECT_EQ(dialog.Pushes(), 3);
  dialog.RenderRequested(nullptr);
  EXPECT_EQ(dialog.Pushes(), 4);
}

TEST_F(TranslucentDialog, APictureReleasedWhenPushedGoesOnlyWithoutTranslucentChildren) {
  const struct {
    const char* name;
    bool release;
    bool badges;
    bool kept;
  } cases[] = {
      {"asked for, no translucent child", true, false, false},
      {"asked for, translucent children", true, true, true},
      {"not asked for", false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto picture = Picture(30, 10);
    const std::weak_ptr<const base::Bitmap> watch = picture;
    Picture1 dialog(std::move(picture));
    dialog.withBadges = c.badges;
    dialog.SetReleasePictureWhenPushed(c.release);
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.Pushes(), 1);
    EXPECT_EQ(!watch.expired(), c.kept) << "no pointer to the picture is left once released";
    EXPECT_EQ(dialog.HasPicture(), c.kept);
    EXPECT_EQ(State(dialog).layeredBufferReleases, c.kept ? 0 : 1);
    // The window keeps showing the pushed frame either way.
    ASSERT_EQ(State(dialog).layeredPixels.size(), 30u * 10 * 4);
    EXPECT_EQ(State(dialog).layeredPixels[(5 * 30 + 20) * 4 + 3], 0xC0);
    dialog.RenderRequested(nullptr);  // without the picture a render has nothing to draw
    EXPECT_EQ(dialog.Pushes(), c.kept ? 2 : 1);
  }
}

TEST_F(TranslucentDialog, ChildrenPaintWhenVisibleAndNotifyOnChangesOnly) {
  Picture1 dialog(Picture(40, 20));
  dialog.withBadges = true;
  ASSERT_TRUE(dialog.Create());
  Badge& shown = dialog.shown;
  Badge& hidden = dialog.hidden;
  EXPECT_EQ(shown.RenderListener(), &dialog);
  EXPECT_FALSE(hidden.IsVisibleState());  // read from the style when the window was made
  EXPECT_EQ(shown.paints, 1);             // the first render
  EXPECT_EQ(hidden.paints, 0);

  const int pushes = dialog.Pushes();
  hidden.ShowWindow(ui::ShowCommand::Show);  // showing renders once
  EXPECT_EQ(dialog.Pushes(), pushes + 1);
  EXPECT_EQ(hidden.paints, 1);
  hidden.ShowWindow(ui::ShowCommand::Show);  // no change: nothing
  EXPECT_EQ(dialog.Pushes(), pushes + 1);
  shown.EnableWindow(false);  // disabling renders once
  EXPECT_EQ(dialog.Pushes(), pushes + 2);
  EXPECT_TRUE(shown.IsDisabledState());
  shown.EnableWindow(false);
  EXPECT_EQ(dialog.Pushes(), pushes + 2);
  const int hiddenPaints = hidden.paints;
  hidden.ShowWindow(ui::ShowCommand::Hide);
  EXPECT_EQ(dialog.Pushes(), pushes + 3);
  EXPECT_EQ(hidden.paints, hiddenPaints);  // hidden children are skipped

  // The children's paint lands in the pushed buffer, opaque red at (0, 0).
  const auto& pixels = State(dialog).layeredPixels;
  EXPECT_EQ(pixels[2], 0xFF);
  EXPECT_EQ(pixels[3], 0xFF);
}

TEST_F(TranslucentDialog, DetachingAChildThatIsNotAttachedOnlyClearsItsListener) {
  Picture1 dialog(Picture(40, 20));
  dialog.withBadges = true;
  ASSERT_TRUE(dialog.Create());
  Badge stranger;
  stranger.SetRenderListener(&dialog);
  dialog.DetachChild(&stranger);
  EXPECT_EQ(stranger.RenderListener(), nullptr);
  EXPECT_EQ(dialog.TranslucentChildren().size(), 2u);
  dialog.DetachChild(&dialog.shown);
  EXPECT_EQ(dialog.TranslucentChildren(), (std::vector<skin::CTranslucentWnd*>{&dialog.hidden}));
  EXPECT_EQ(dialog.shown.RenderListener(), nullptr);
}

TEST_F(TranslucentDialog, CancelOrOkOnTheCompanionEndsThePair) {
  for (const int key : {ui::key::kEscape, ui::key::kReturn}) {
    Picture1 dialog(Picture(200, 100));
    ui::headless::SetIdleHandler([&] {
      // The dialog runs; a key in its companion (Esc, Enter) ends the pair.
      dialog.TheCompanion()->SetFocus();
      ui::headless::PressKey(key);
    });
    const int result = dialog.DoModal();
    EXPECT_EQ(result, ui::kIdCancel) << key;  // the picture window ends through its close request
    EXPECT_FALSE(dialog.IsWindow());
    EXPECT_EQ(dialog.TheCompanion() ? dialog.TheCompanion()->IsWindow() : false, false);
    ui::headless::SetIdleHandler(nullptr);
  }
}

TEST_F(TranslucentDialog, StartUrlIsKeptWholeOrRefused) {
  PanelCompanion companion(nullptr);
  const std::string atLimit(base::kMaxAddressBytes, 'a');
  companion.SetStartUrl(std::string(300, 'a'));
  EXPECT_EQ(std::string(companion.StartUrl()), std::string(300, 'a'));
  companion.SetStartUrl(atLimit);
  EXPECT_EQ(std::string(companion.StartUrl()), atLimit);
  companion.SetStartUrl(atLimit + "b");
  EXPECT_STREQ(companion.StartUrl(), "") << "refused, never cut into another address";
  companion.SetStartUrl("http://127.0.0.1/login");
  EXPECT_STREQ(companion.StartUrl(), "http://127.0.0.1/login");
}

}  // namespace
