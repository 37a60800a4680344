// The GTK peer's platform-control operations: check state, static pictures, combo boxes.
#include "sys/CodePage.h"
#include "ui/Messages.h"
#include "ui/gtk/GtkPeer.h"
#include "ui/gtk/GtkPixbuf.h"

namespace ui::gtk {

// ---- signal handlers of the controls (no exception leaves them)

void OnButtonClicked(GtkButton* /*button*/, gpointer data) {
  auto* peer = static_cast<GtkPeer*>(data);
  Guarded([&] { backend::DispatchControlNotify(peer->Owner(), notify::kButtonClicked); });
}

void OnComboChanged(GtkComboBox* /*combo*/, gpointer data) {
  auto* peer = static_cast<GtkPeer*>(data);
  Guarded([&] { backend::DispatchControlNotify(peer->Owner(), notify::kComboSelChange); });
}

gboolean OnStaticRelease(GtkWidget* /*widget*/, GdkEventButton* event, gpointer data) {
  auto* peer = static_cast<GtkPeer*>(data);
  if (event->button != 1) return FALSE;
  Guarded([&] {
    if (peer->Owner().GetStyle() & style::kStaticNotify) {
      backend::DispatchControlNotify(peer->Owner(), notify::kStaticClicked);
    }
  });
  return FALSE;
}

// ---- operations

void GtkPeer::SetCheck(int state) {
  if (kind_ != WindowKind::CheckBox && kind_ != WindowKind::RadioButton) return;
  g_signal_handlers_block_by_func(control_, reinterpret_cast<gpointer>(OnButtonClicked), this);
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(control_), state != 0);
  g_signal_handlers_unblock_by_func(control_, reinterpret_cast<gpointer>(OnButtonClicked), this);
}

int GtkPeer::GetCheck() const {
  if (kind_ != WindowKind::CheckBox && kind_ != WindowKind::RadioButton) return 0;
  return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(control_)) ? 1 : 0;
}

void GtkPeer::SetStaticBitmap(const Bitmap& bitmap) {
  if (kind_ != WindowKind::StaticBitmap) return;
  gtk_image_set_from_pixbuf(GTK_IMAGE(control_), PixbufFrom(bitmap).get());
}

int GtkPeer::ComboInsert(int index, std::string_view cp936) {
  if (kind_ != WindowKind::ComboBox) return -1;
  const int count = ComboCount();
  if (index < 0 || index > count) index = count;
  gtk_combo_box_text_insert_text(GTK_COMBO_BOX_TEXT(control_), index, Utf8(cp936).c_str());
  return index;
}

int GtkPeer::ComboCount() const {
  if (kind_ != WindowKind::ComboBox) return 0;
  GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(control_));
  return model ? gtk_tree_model_iter_n_children(model, nullptr) : 0;
}

int GtkPeer::ComboSelection() const {
  return kind_ == WindowKind::ComboBox ? gtk_combo_box_get_active(GTK_COMBO_BOX(control_)) : -1;
}

void GtkPeer::ComboSelect(int index) {
  if (kind_ != WindowKind::ComboBox) return;
  // A selection by the program is no notification, as with the platform's combo box.
  g_signal_handlers_block_by_func(control_, reinterpret_cast<gpointer>(OnComboChanged), this);
  gtk_combo_box_set_active(GTK_COMBO_BOX(control_), index >= 0 && index < ComboCount() ? index : -1);
  g_signal_handlers_unblock_by_func(control_, reinterpret_cast<gpointer>(OnComboChanged), this);
}

std::string GtkPeer::ComboText(int index) const {
  if (kind_ != WindowKind::ComboBox || index < 0 || index >= ComboCount()) return {};
  GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(control_));
  GtkTreeIter iter;
  if (!gtk_tree_model_iter_nth_child(model, &iter, nullptr, index)) return {};
  gchar* text = nullptr;
  gtk_tree_model_get(model, &iter, 0, &text, -1);
  std::string result = text ? sys::Utf8ToCp936(text) : std::string();
  g_free(text);
  return result;
}

void GtkPeer::ComboClear() {
  if (kind_ == WindowKind::ComboBox) gtk_combo_box_text_remove_all(GTK_COMBO_BOX_TEXT(control_));
}

}  // namespace ui::gtk
