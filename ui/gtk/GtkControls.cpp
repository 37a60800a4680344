// The GTK peer's platform-control operations: check state, static pictures, combo boxes.
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#include "sys/CodePage.h"
#include "ui/App.h"
#include "ui/Messages.h"
#include "ui/PictureScale.h"
#include "ui/gtk/GtkPeer.h"
#include "ui/gtk/GtkPixbuf.h"

namespace ui::gtk {

// ---- signal handlers of the controls (no exception leaves them)

void OnButtonClicked(GtkButton* /*button*/, gpointer data) {
  // `data` is the peer, the same pointer SetCheck passes to block this handler; the block matches
  // function and data together, so both must stay in step with the connection.
  auto* peer = static_cast<GtkPeer*>(data);
  Guarded([&] { backend::DispatchControlNotify(peer->Owner(), notify::kButtonClicked); });
}

void OnComboChanged(GtkComboBox* /*combo*/, gpointer data) {
  auto* peer = static_cast<GtkPeer*>(data);
  Guarded([&] { backend::DispatchControlNotify(peer->Owner(), notify::kComboSelChange); });
}

gboolean OnStaticRelease(GtkWidget* /*widget*/, GdkEventButton* event, gpointer data) {
  auto* peer = static_cast<GtkPeer*>(data);
  // Button 1 is the left one. Both returns are FALSE, so GTK goes on handling the release whether
  // or not it was reported.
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
  // GTK emits "clicked" when the active state is changed by code too; without the block the parent
  // would get a command for a check nobody clicked.
  g_signal_handlers_block_by_func(control_, reinterpret_cast<gpointer>(OnButtonClicked), this);
  // Two states only: on a check box SetCheck(2) sets it, and GetCheck then gives 1.
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(control_), state != 0);
  g_signal_handlers_unblock_by_func(control_, reinterpret_cast<gpointer>(OnButtonClicked), this);
}

int GtkPeer::GetCheck() const {
  if (kind_ != WindowKind::CheckBox && kind_ != WindowKind::RadioButton) return 0;
  return gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(control_)) ? 1 : 0;
}

void GtkPeer::SetStaticBitmap(const Bitmap& bitmap) {
  if (kind_ != WindowKind::StaticBitmap) return;
  const int scale = ScaleFactor();
  if (scale == 1 || bitmap.Empty()) {
    gtk_image_set_from_pixbuf(GTK_IMAGE(control_), PixbufFrom(bitmap).get());
    return;
  }
  // In device pixels with the window's device scale: GTK shows it at its size in skin units,
  // drawn from the picture's doubled twin or resampled smoothly, never stretched by GTK.
  const PictureChoice choice = PictureFor(bitmap, scale);
  // A 20 x 10 picture at scale 2 gets a 40 x 20 surface, which the device scale below brings back
  // to 20 x 10 in layout.
  const Size device{bitmap.Width() * scale, bitmap.Height() * scale};
  const std::vector<std::uint32_t> pixels =
      ResamplePremultiplied(choice.picture, {0, 0, choice.picture.Width(), choice.picture.Height()}, device);
  auto surface = GObjectRef<cairo_surface_t>::Adopt(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, device.cx, device.cy));
  // On failure the control keeps the picture it had. Cairo reports a failed creation through the
  // status, not through a null pointer.
  if (pixels.empty() || cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return;
  // Cairo needs the flush before its memory is written directly and the mark_dirty after it. Rows
  // go one at a time because the stride may be wider than width * 4.
  cairo_surface_flush(surface.get());
  unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < device.cy; ++y) {
    // Cairo's ARGB32 is the same native-endian premultiplied word.
    std::memcpy(data + static_cast<std::ptrdiff_t>(y) * stride, pixels.data() + static_cast<std::size_t>(y) * device.cx,
                static_cast<std::size_t>(device.cx) * 4);
  }
  cairo_surface_mark_dirty(surface.get());
  cairo_surface_set_device_scale(surface.get(), scale, scale);
  // The image takes its own reference, so ours may drop at the end of the scope.
  gtk_image_set_from_surface(GTK_IMAGE(control_), surface.get());
}

GtkTreeModel* GtkPeer::ComboModel() const {
  if (kind_ != WindowKind::ComboBox) return nullptr;
  // The pointer is borrowed. While the model is detached the widget has none, so readers must come
  // through here.
  return detachedComboModel_ ? detachedComboModel_.get() : gtk_combo_box_get_model(GTK_COMBO_BOX(control_));
}

// Takes the list store off the widget so that a run of insertions does not update the box for each
// row. The first insertion detaches and queues one AttachComboModel; later ones return at once.
// Until then detachedComboActive_ holds the selection.
void GtkPeer::DetachComboModel() {
  if (detachedComboModel_) return;
  GtkComboBox* combo = GTK_COMBO_BOX(control_);
  // Our reference must come first: the combo box drops its own when the model is unset.
  detachedComboModel_ = GObjectRef<GtkTreeModel>::Ref(gtk_combo_box_get_model(combo));
  if (!detachedComboModel_) return;
  // Read before the model goes, since unsetting it loses the active row.
  detachedComboActive_ = gtk_combo_box_get_active(combo);
  g_signal_handlers_block_by_func(control_, reinterpret_cast<gpointer>(OnComboChanged), this);
  gtk_combo_box_set_model(combo, nullptr);
  g_signal_handlers_unblock_by_func(control_, reinterpret_cast<gpointer>(OnComboChanged), this);
  // Queued work runs after the caller's whole sequence of insertions; the window may be gone.
  std::weak_ptr<CWnd*> alive = owner_.AliveToken();
  PostToUiThread([alive] {
    const auto window = alive.lock();
    if (!window || !*window || !(*window)->Peer()) return;
    static_cast<GtkPeer*>((*window)->Peer())->AttachComboModel();
  });
}

void GtkPeer::AttachComboModel() {
  if (!detachedComboModel_) return;
  GtkComboBox* combo = GTK_COMBO_BOX(control_);
  // Moving the model out ends the detached state, so the other operations use the widget again;
  // the local keeps the store alive until the combo box holds it.
  const GObjectRef<GtkTreeModel> model = std::move(detachedComboModel_);
  g_signal_handlers_block_by_func(control_, reinterpret_cast<gpointer>(OnComboChanged), this);
  gtk_combo_box_set_model(combo, model.get());
  // Only after the model is set, because the index refers to its rows.
  gtk_combo_box_set_active(combo, detachedComboActive_);
  g_signal_handlers_unblock_by_func(control_, reinterpret_cast<gpointer>(OnComboChanged), this);
}

int GtkPeer::ComboInsert(int index, std::string_view cp936) {
  if (kind_ != WindowKind::ComboBox) return -1;
  const int count = ComboCount();
  // With 3 items, -1 or 7 becomes 3, which appends.
  if (index < 0 || index > count) index = count;
  DetachComboModel();
  if (!detachedComboModel_) return -1;
  const int column = gtk_combo_box_get_entry_text_column(GTK_COMBO_BOX(control_));
  gtk_list_store_insert_with_values(GTK_LIST_STORE(detachedComboModel_.get()), nullptr, index, column,
                                    Utf8(cp936).c_str(), -1);
  // The selected item stays selected, as it does in the attached box and the platform's.
  if (detachedComboActive_ >= index) ++detachedComboActive_;
  return index;
}

int GtkPeer::ComboCount() const {
  GtkTreeModel* model = ComboModel();
  return model ? gtk_tree_model_iter_n_children(model, nullptr) : 0;
}

int GtkPeer::ComboSelection() const {
  if (kind_ != WindowKind::ComboBox) return -1;
  return detachedComboModel_ ? detachedComboActive_ : gtk_combo_box_get_active(GTK_COMBO_BOX(control_));
}

void GtkPeer::ComboSelect(int index) {
  if (kind_ != WindowKind::ComboBox) return;
  const int active = index >= 0 && index < ComboCount() ? index : -1;
  if (detachedComboModel_) {
    // Only remembered here; AttachComboModel applies it.
    detachedComboActive_ = active;
    return;
  }
  // A selection by the program is no notification, as with the platform's combo box.
  g_signal_handlers_block_by_func(control_, reinterpret_cast<gpointer>(OnComboChanged), this);
  gtk_combo_box_set_active(GTK_COMBO_BOX(control_), active);
  g_signal_handlers_unblock_by_func(control_, reinterpret_cast<gpointer>(OnComboChanged), this);
}

std::string GtkPeer::ComboText(int index) const {
  if (kind_ != WindowKind::ComboBox || index < 0 || index >= ComboCount()) return {};
  GtkTreeModel* model = ComboModel();
  GtkTreeIter iter;
  if (!gtk_tree_model_iter_nth_child(model, &iter, nullptr, index)) return {};
  gchar* text = nullptr;
  // The text returned is a copy that belongs to the caller, hence the g_free after conversion.
  gtk_tree_model_get(model, &iter, gtk_combo_box_get_entry_text_column(GTK_COMBO_BOX(control_)), &text, -1);
  std::string result = text ? sys::Utf8ToCp936(text) : std::string();
  g_free(text);
  return result;
}

void GtkPeer::ComboClear() {
  if (kind_ != WindowKind::ComboBox) return;
  if (detachedComboModel_) {
    gtk_list_store_clear(GTK_LIST_STORE(detachedComboModel_.get()));
    // The queued attach still comes and must not select a row that is gone.
    detachedComboActive_ = -1;
    return;
  }
  gtk_combo_box_text_remove_all(GTK_COMBO_BOX_TEXT(control_));
}

}  // namespace ui::gtk
