#pragma once
// Non-copyable owners of Win32 kernel handles. Backends only: includes <windows.h>.
#include <windows.h>

#include <utility>

namespace win32 {

// Owns a HANDLE whose "no handle" value is Invalid (CreateFile uses INVALID_HANDLE_VALUE,
// most other creators use null).
template <HANDLE (*Invalid)()>
class BasicHandle {
 public:
  BasicHandle() = default;
  explicit BasicHandle(HANDLE handle) : handle_(handle) {}
  ~BasicHandle() { Reset(); }
  BasicHandle(const BasicHandle&) = delete;
  BasicHandle& operator=(const BasicHandle&) = delete;
  BasicHandle(BasicHandle&& other) noexcept : handle_(std::exchange(other.handle_, Invalid())) {}
  BasicHandle& operator=(BasicHandle&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, Invalid());
    }
    return *this;
  }

  HANDLE get() const { return handle_; }
  explicit operator bool() const { return handle_ != Invalid() && handle_ != nullptr; }
  void Reset() {
    if (*this) CloseHandle(handle_);
    handle_ = Invalid();
  }

 private:
  HANDLE handle_ = Invalid();
};

inline HANDLE NullHandle() { return nullptr; }
inline HANDLE InvalidHandle() { return INVALID_HANDLE_VALUE; }

using Handle = BasicHandle<NullHandle>;
using FileHandle = BasicHandle<InvalidHandle>;

}  // namespace win32
