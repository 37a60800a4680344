// The GTK peer on a real display (run-gui-test.sh gives each run its own Xvfb): what the native
// widgets of a window go through that the headless backend cannot show. GLib's critical
// messages are fatal here, so that a peer calling GTK with a widget it no longer has fails.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <memory>

#include "ui/UiThread.h"
#include "ui/Wnd.h"

namespace {

class GtkPeer : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    g_log_set_always_fatal(static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_ERROR));
  }
  void SetUp() override { ASSERT_TRUE(ui::EstablishUiThread()) << "no display"; }
  static void Pump() {
    while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  }
};

// A layered top-level window follows the screen's compositor; made a child of another window,
// its GtkWindow goes, and with it every tie to the screen: a compositor coming or going and the
// window's end afterwards touch nothing of the window it no longer has.
TEST_F(GtkPeer, AReparentedLayeredWindowHearsNoMoreOfTheScreen) {
  ui::CWnd parent;
  ASSERT_TRUE(parent.Create("parent", ui::style::kPopup | ui::style::kVisible, {10, 10, 310, 210}, nullptr));
  auto layered = std::make_unique<ui::CWnd>();
  ASSERT_TRUE(layered->CreateEx(ui::exstyle::kLayered, "layered", ui::style::kPopup, {20, 20, 120, 120}, nullptr));
  layered->ModifyStyle(ui::style::kPopup, ui::style::kChild);
  layered->SetParent(&parent);
  layered->ShowWindow(ui::ShowCommand::ShowNormal);
  Pump();
  EXPECT_TRUE(layered->IsWindowVisible());
  EXPECT_EQ(layered->GetParent(), &parent);
  g_signal_emit_by_name(gdk_screen_get_default(), "composited-changed");
  layered.reset();
  g_signal_emit_by_name(gdk_screen_get_default(), "composited-changed");
  Pump();
  EXPECT_TRUE(parent.IsWindow());
}

}  // namespace
