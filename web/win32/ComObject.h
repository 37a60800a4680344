#pragma once
// The one lifetime rule of every COM object the browser host makes: the OLE site, the UI
// controller, each document's UI handler and window.external's automation object. Backend file.
//
//  - Its maker holds it through a HostRef, a single owner outside the count.
//  - Peers (the control, its documents, page script) hold counted references: AddRef and
//    Release count them from 0, atomically, and a Release at 0 does nothing, so a peer that
//    releases once too often can neither wrap the count nor free the object under its owner.
//  - When the owner lets go, the object is detached first (Detach: from then on a call reaches
//    nobody of the client), and it is freed once no peer holds it either, whichever comes last.
//    A document that outlives its browser therefore never calls into freed memory.
#include <windows.h>

#include <utility>

namespace web::win32 {

class ComObject {
 public:
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  // What the object's IUnknown::AddRef and Release answer.
  ULONG AddRefCount() noexcept { return static_cast<ULONG>(InterlockedIncrement(&count_)); }
  ULONG ReleaseCount() noexcept {
    LONG count = count_;
    while (count > 0) {
      const LONG seen = InterlockedCompareExchange(&count_, count - 1, count);
      if (seen == count) {
        --count;
        break;
      }
      count = seen;
    }
    if (count == 0 && !owned_) delete this;
    return static_cast<ULONG>(count);
  }

 protected:
  ComObject() = default;
  virtual ~ComObject() = default;
  // The owner lets go: stop calling into the client. Runs once, while the object is still held.
  virtual void Detach() noexcept {}

 private:
  template <class T>
  friend class HostRef;

  void LetGo() noexcept {
    AddRefCount();  // detaching may drop the last peer's reference
    Detach();
    owned_ = false;
    ReleaseCount();
  }

  volatile LONG count_ = 0;
  bool owned_ = true;
};

// The maker's hold on a host COM object (T derives from ComObject). Moves, never copies.
template <class T>
class HostRef {
 public:
  HostRef() = default;
  template <class... Args>
  static HostRef Make(Args&&... args) {
    HostRef made;
    made.object_ = new T(std::forward<Args>(args)...);
    return made;
  }
  ~HostRef() { Reset(); }
  HostRef(HostRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  HostRef& operator=(HostRef&& other) noexcept {
    if (this != &other) {
      Reset();
      object_ = std::exchange(other.object_, nullptr);
    }
    return *this;
  }
  HostRef(const HostRef&) = delete;
  HostRef& operator=(const HostRef&) = delete;

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

  // Detaches the object and lets go of it.
  void Reset() noexcept {
    if (T* object = std::exchange(object_, nullptr)) static_cast<ComObject*>(object)->LetGo();
  }

 private:
  T* object_ = nullptr;
};

}  // namespace web::win32
