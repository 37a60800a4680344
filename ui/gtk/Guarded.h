#pragma once
// The exception barrier of every GLib, GTK and WebKit callback: an exception must not unwind
// through the toolkit's frames. It is caught and traced, and the toolkit gets the failure answer.
#include <glib.h>

namespace ui::gtk {

// Says on standard error and in the trace that an exception reached a callback.
void TraceCallbackException() noexcept;

// Runs a callback body, keeping exceptions from crossing into GTK.
template <typename F>
void Guarded(F&& body) noexcept {
  try {
    body();
  } catch (...) {
    TraceCallbackException();
  }
}

// The same for a callback that answers: `failure` when the body threw.
template <typename R, typename F>
R GuardedOr(R failure, F&& body) noexcept {
  try {
    return body();
  } catch (...) {
    TraceCallbackException();
    return failure;
  }
}

}  // namespace ui::gtk
