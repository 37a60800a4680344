#include <gtk/gtk.h>

#include <cstdio>
#include <string>

#include "sys/CodePage.h"
#include "ui/MessageBox.h"
#include "ui/gtk/GtkNative.h"

namespace ui::backend {

namespace {

// A tooltip shown when the box opens stays drawn above it (the box's grab keeps the pointer's
// leaving from reaching the widget that owns the tooltip), over the very question the player
// must read. GTK 3 has no call to hide tooltips: its tooltip windows are popups with the tooltip
// type hint, hidden here like any window; GTK shows them again on the next hover.
void HideToolTips() {
  GList* toplevels = gtk_window_list_toplevels();
  for (GList* item = toplevels; item; item = item->next) {
    GtkWindow* window = GTK_WINDOW(item->data);
    if (gtk_window_get_type_hint(window) == GDK_WINDOW_TYPE_HINT_TOOLTIP && gtk_widget_get_visible(GTK_WIDGET(window))) {
      gtk_widget_hide(GTK_WIDGET(window));
    }
  }
  g_list_free(toplevels);
}

}  // namespace

MsgBoxAnswer ShowMessageBox(const CWnd* owner, std::string_view text, std::string_view caption,
                            MsgBoxButtons buttons) {
  const std::string utf8Text = sys::Cp936ToUtf8(text);
  const std::string utf8Caption = sys::Cp936ToUtf8(caption);
  if (!gtk_init_check(nullptr, nullptr)) {
    // No display: the player cannot see a box, but an operator reading the terminal can.
    std::fprintf(stderr, "%s: %s\n", utf8Caption.c_str(), utf8Text.c_str());
    return buttons == MsgBoxButtons::Ok ? MsgBoxAnswer::Ok : MsgBoxAnswer::Cancel;
  }
  HideToolTips();
  GtkWidget* dialog = gtk_message_dialog_new(
      owner ? gtk::NativeToplevel(*owner) : nullptr, GTK_DIALOG_MODAL, buttons == MsgBoxButtons::Ok ? GTK_MESSAGE_INFO : GTK_MESSAGE_QUESTION,
      buttons == MsgBoxButtons::Ok ? GTK_BUTTONS_OK : GTK_BUTTONS_OK_CANCEL, "%s", utf8Text.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), utf8Caption.c_str());
  gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
  gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
  if (buttons == MsgBoxButtons::OkCancelDefaultCancel) {
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
  }
  const gint response = gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
  while (gtk_events_pending()) gtk_main_iteration();
  return response == GTK_RESPONSE_OK ? MsgBoxAnswer::Ok : MsgBoxAnswer::Cancel;
}

}  // namespace ui::backend
