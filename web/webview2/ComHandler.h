#pragma once
// The engine's COM objects the runtime calls back: one counted handler per event or completion,
// running a function of ours. The runtime may keep a handler (and call it) after the engine has
// gone, so the engine detaches each handler it made when it goes: a detached handler answers
// S_OK and runs nothing. No exception leaves Invoke (ComBarrier). Backend file.
#include <windows.h>

#include <functional>
#include <utility>

#include "web/win32/BrowserCom.h"

namespace web::webview2 {

using web::win32::ComPtr;

// QueryInterface by the interface's own IID (our declarations carry it as kIid).
template <class T>
ComPtr<T> Query(IUnknown* object) {
  ComPtr<T> result;
  if (object) object->QueryInterface(T::kIid, reinterpret_cast<void**>(result.Receive()));
  return result;
}

class Detachable {
 public:
  virtual void Detach() = 0;

 protected:
  ~Detachable() = default;
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
template <class Interface, class... Args>
class Handler final : public Interface, public Detachable {
 public:
  using InterfaceType = Interface;
  using Body = std::function<HRESULT(Args...)>;
  static ComPtr<Handler> Make(Body body) { return ComPtr<Handler>::Adopt(new Handler(std::move(body))); }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, Interface::kIid)) {
      *out = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++count_); }
  ULONG STDMETHODCALLTYPE Release() override {
    const long left = --count_;
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override {
    if (!body_) return S_OK;
    Body body = body_;  // the body may detach this handler (its engine going) while it runs
    return web::win32::ComBarrier(E_FAIL, [&] { return body(args...); });
  }
  void Detach() override { body_ = nullptr; }

 private:
  explicit Handler(Body body) : body_(std::move(body)) {}
  ~Handler() = default;
  long count_ = 1;
  Body body_;
};
#pragma GCC diagnostic pop

// A text the runtime handed out (CoTaskMemAlloc'd), freed with its owner.
class TaskText {
 public:
  TaskText() = default;
  ~TaskText() { CoTaskMemFree(text_); }
  TaskText(const TaskText&) = delete;
  TaskText& operator=(const TaskText&) = delete;
  LPWSTR* Receive() {
    CoTaskMemFree(text_);
    text_ = nullptr;
    return &text_;
  }
  std::wstring Text() const { return text_ ? std::wstring(text_) : std::wstring(); }

 private:
  LPWSTR text_ = nullptr;
};

}  // namespace web::webview2
