// The notification-area icon: Shell_NotifyIcon, with the owner window receiving the callback
// message (wParam the icon id, lParam the mouse message) in its own window procedure.
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "ui/TrayIcon.h"
#include "ui/Wnd.h"
#include "ui/win32/Win32Native.h"

namespace ui {

struct TrayIcon::Impl {
  NOTIFYICONDATAW data{};
};

TrayIcon::TrayIcon() = default;
TrayIcon::~TrayIcon() { Remove(); }

bool TrayIcon::Add(CWnd& owner, int id, unsigned callbackMessage, const Icon& icon, std::string_view tipCp936) {
  Remove();
  auto impl = std::make_unique<Impl>();
  NOTIFYICONDATAW& data = impl->data;
  data.cbSize = sizeof data;
  data.hWnd = win32::NativeHandle(owner);
  data.uID = static_cast<UINT>(id);
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = callbackMessage;
  data.hIcon = LoadIconW(win32::ModuleInstance(), MAKEINTRESOURCEW(icon.resourceId));
  const std::wstring tip = win32::Wide(tipCp936);
  lstrcpynW(data.szTip, tip.c_str(), static_cast<int>(sizeof data.szTip / sizeof data.szTip[0]));
  if (!Shell_NotifyIconW(NIM_ADD, &data)) return false;
  impl_ = std::move(impl);
  return true;
}

void TrayIcon::Remove() {
  if (!impl_) return;
  Shell_NotifyIconW(NIM_DELETE, &impl_->data);
  impl_.reset();
}

bool TrayIcon::IsAdded() const { return impl_ != nullptr; }

bool IsTrayAvailable() { return FindWindowW(L"Shell_TrayWnd", nullptr) != nullptr; }

}  // namespace ui
