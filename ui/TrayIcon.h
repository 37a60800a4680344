#pragma once
// The notification-area icon. Mouse actions on it reach the owner as the message
// `callbackMessage` with wParam = the icon id and lParam = the mouse message (msg::kLButtonUp,
// kLButtonDblClk, kRButtonUp, ...), posted to the UI thread.
#include <memory>
#include <string_view>

#include "ui/DC.h"

namespace ui {

class CWnd;

class TrayIcon {
 public:
  TrayIcon();
  ~TrayIcon();  // removes the icon
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  [[nodiscard]] bool Add(CWnd& owner, int id, unsigned callbackMessage, const Icon& icon, std::string_view tipCp936);
  void Remove();
  bool IsAdded() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// False where no notification area shows the icon (no tray host on an X11 desktop): callers
// that hide a window to the tray minimise it instead, so it is never stranded.
bool IsTrayAvailable();

}  // namespace ui
