#pragma once
// One owned reference to a GObject (a widget, a pixbuf, a Pango layout, a WebKit object, ...),
// dropped with g_object_unref, or to a cairo surface, which counts its references the same way
// through calls of its own. Backend files only: includes <glib-object.h> and <cairo.h>.
//
// Adopt takes over a reference the caller already holds (what a *_new function returns for a
// non-floating object); Sink keeps a newly made object whose reference may be floating (a
// widget) by sinking it; Ref adds a reference of its own to an object someone else keeps.
#include <cairo.h>
#include <glib-object.h>

#include <type_traits>
#include <utility>

namespace ui::gtk {

// How a type's references are taken and dropped.
template <typename T>
struct RefCounting {
  static void Ref(T* object) { g_object_ref(object); }
  static void Unref(T* object) { g_object_unref(object); }
};
template <>
struct RefCounting<cairo_surface_t> {
  static void Ref(cairo_surface_t* surface) { cairo_surface_reference(surface); }
  static void Unref(cairo_surface_t* surface) { cairo_surface_destroy(surface); }
};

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
    static_assert(!std::is_same_v<T, cairo_surface_t>, "only a GObject has a floating reference");
    if (object) g_object_ref_sink(object);
    return Adopt(object);
  }
  static GObjectRef Ref(T* object) {
    if (object) RefCounting<T>::Ref(object);
    return Adopt(object);
  }

  T* get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  void Reset() {
    if (object_) RefCounting<T>::Unref(std::exchange(object_, nullptr));
  }

 private:
  T* object_ = nullptr;
};

}  // namespace ui::gtk
