// The GTK peer on a real display (run-gui-test.sh gives each run its own Xvfb): what the native
// widgets of a window go through that the headless backend cannot show. GLib's critical
// messages are fatal here, so that a peer calling GTK with a widget it no longer has fails.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <memory>

#include "ui/MessageBox.h"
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

bool ToolTipShown() {
  bool shown = false;
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* item = toplevels; item; item = item->next) {
    GtkWindow* window = GTK_WINDOW(item->data);
    if (gtk_window_get_type_hint(window) == GDK_WINDOW_TYPE_HINT_TOOLTIP && gtk_widget_get_mapped(GTK_WIDGET(window))) {
      shown = true;
    }
  }
  g_list_free(toplevels);
  return shown;
}

// What a box sees while it is open: whether a tooltip was drawn, then the box answered.
struct OpenBox {
  bool sampled = false;
  bool toolTipShown = true;
};

gboolean SampleAndAnswer(gpointer data) {
  auto* box = static_cast<OpenBox*>(data);
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* item = toplevels; item; item = item->next) {
    if (!GTK_IS_MESSAGE_DIALOG(item->data) || !gtk_widget_get_mapped(GTK_WIDGET(item->data))) continue;
    box->sampled = true;
    box->toolTipShown = ToolTipShown();
    gtk_dialog_response(GTK_DIALOG(item->data), GTK_RESPONSE_OK);
  }
  g_list_free(toplevels);
  return box->sampled ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
}

// A title-bar button's tooltip, shown when the close question opens, would stay drawn over it.
TEST_F(GtkPeer, AMessageBoxOpensWithNoToolTipOverIt) {
  unsetenv("TAMSEL_MSGBOX_ANSWER");
  ui::CWnd window;
  ASSERT_TRUE(window.Create("tooltip", ui::style::kPopup | ui::style::kVisible, {100, 100, 300, 200}, nullptr));
  window.SetToolTip("close");
  Pump();
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default()));
  gdk_device_warp(pointer, gdk_screen_get_default(), 200, 150);
  for (int i = 0; i < 300 && !ToolTipShown(); ++i) {
    Pump();
    g_usleep(10 * 1000);
  }
  ASSERT_TRUE(ToolTipShown()) << "the hovered window's tooltip never showed";

  OpenBox box;
  g_timeout_add(300, SampleAndAnswer, &box);
  EXPECT_EQ(ui::MessageBox(&window, "quit?", "close", ui::MsgBoxButtons::OkCancel), ui::MsgBoxAnswer::Ok);
  ASSERT_TRUE(box.sampled);
  EXPECT_FALSE(box.toolTipShown);
}

}  // namespace
