#pragma once
// One owned reference to a GObject (a widget, a pixbuf, a Pango layout, a WebKit object, ...),
// dropped with g_object_unref. Backend files only: includes <glib-object.h>.
//
// Adopt takes over a reference the caller already holds (what a *_new function returns for a
// non-floating object); Sink keeps a newly made object whose reference may be floating (a
// widget) by sinking it; Ref adds a reference of its own to an object someone else keeps.
#include <glib-object.h>

#include <utility>

namespace ui::gtk {

template <typename T>
class GObjectRef {
 public:
  GObjectRef() = default;
  ~GObjectRef() { Reset(); }
  GObjectRef(const GObjectRef&) = delete;
  GObjectRef& operator=(const GObjectRef&) = delete;
  GObjectRef(GObjectRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  GObjectRef& operator=(GObjectRef&& other) noexcept {
    if (this != &other) {
      Reset();
      object_ = std::exchange(other.object_, nullptr);
    }
    return *this;
  }

  static GObjectRef Adopt(T* object) {
    GObjectRef owner;
    owner.object_ = object;
    return owner;
  }
  static GObjectRef Sink(T* object) {
    if (object) g_object_ref_sink(object);
    return Adopt(object);
  }
  static GObjectRef Ref(T* object) {
    if (object) g_object_ref(object);
    return Adopt(object);
  }

  T* get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  void Reset() {
    if (object_) g_object_unref(std::exchange(object_, nullptr));
  }

 private:
  T* object_ = nullptr;
};

}  // namespace ui::gtk
