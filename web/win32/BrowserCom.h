#pragma once
// Small owners for COM of the browser backend: interface pointers, OLE initialisation, BSTR
// and VARIANT, and the text conversions at the COM boundary (the client's code page 936 on
// one side, UTF-16 on the other). Backend files only: includes <windows.h> and <ole2.h>.
#include <windows.h>
#include <ole2.h>
#include <oleauto.h>

#include <string>
#include <string_view>
#include <utility>

#include "web/ScriptValue.h"

namespace web::win32 {

// A counted interface pointer: one reference held, released on reset and destruction.
template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  // Adds a reference of its own.
  explicit ComPtr(T* pointer) : pointer_(pointer) {
    if (pointer_) pointer_->AddRef();
  }
  ~ComPtr() { Reset(); }
  ComPtr(const ComPtr& other) : ComPtr(other.pointer_) {}
  ComPtr& operator=(const ComPtr& other) {
    ComPtr copy(other);
    Swap(copy);
    return *this;
  }
  ComPtr(ComPtr&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
  ComPtr& operator=(ComPtr&& other) noexcept {
    ComPtr moved(std::move(other));
    Swap(moved);
    return *this;
  }

  // Takes over a reference the caller already holds (an out-parameter's).
  static ComPtr Adopt(T* pointer) {
    ComPtr owner;
    owner.pointer_ = pointer;
    return owner;
  }

  T* get() const { return pointer_; }
  T* operator->() const { return pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }
  // For out-parameters: releases what is held and gives the slot.
  T** Receive() {
    Reset();
    return &pointer_;
  }
  void Reset() {
    if (pointer_) std::exchange(pointer_, nullptr)->Release();
  }
  void Swap(ComPtr& other) noexcept { std::swap(pointer_, other.pointer_); }

  // QueryInterface; null when the object does not answer.
  template <class U>
  ComPtr<U> As() const {
    ComPtr<U> result;
    if (pointer_) pointer_->QueryInterface(__uuidof(U), reinterpret_cast<void**>(result.Receive()));
    return result;
  }

 private:
  T* pointer_ = nullptr;
};

// OLE on the calling thread for the owner's lifetime: in-place activation of the control needs
// OLE, not only COM. Uninitialises only what it initialised.
class OleInit {
 public:
  OleInit() : result_(OleInitialize(nullptr)) {}
  ~OleInit() {
    if (SUCCEEDED(result_)) OleUninitialize();
  }
  OleInit(const OleInit&) = delete;
  OleInit& operator=(const OleInit&) = delete;
  bool Ok() const { return SUCCEEDED(result_); }

 private:
  HRESULT result_;
};

class Bstr {
 public:
  Bstr() = default;
  explicit Bstr(const std::wstring& text) : value_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  ~Bstr() { SysFreeString(value_); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  BSTR get() const { return value_; }
  BSTR* Receive() {
    SysFreeString(value_);
    value_ = nullptr;
    return &value_;
  }

 private:
  BSTR value_ = nullptr;
};

class Variant {
 public:
  Variant() { VariantInit(&value_); }
  ~Variant() { VariantClear(&value_); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
  VARIANT* get() { return &value_; }
  const VARIANT& operator*() const { return value_; }

 private:
  VARIANT value_;
};

// Code page 936 to UTF-16 and back (the client's narrow text is code page 936 whatever the
// system's code page).
std::wstring WideFromCp936(std::string_view cp936);
std::string Cp936FromWide(const wchar_t* wide, size_t length);
std::string Cp936FromBstr(BSTR text);

// A script value that arrived as a VARIANT (by reference or not) to the client's form.
web::Value ValueFromVariant(const VARIANT& variant);
// The client's value to a VARIANT for script; the VARIANT must be empty.
HRESULT ValueToVariant(const web::Value& value, VARIANT* variant);

// The system's text for a failure code (its message table, default language); the fixed text
// "FormatMessage Netive Error" when the system has none.
std::string SystemMessage(HRESULT code);

}  // namespace web::win32
