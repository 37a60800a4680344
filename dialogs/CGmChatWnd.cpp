#include "dialogs/CGmChatWnd.h"

#include "ui/Screen.h"

CGmChatWnd::~CGmChatWnd() { DestroyWindow(); }

bool CGmChatWnd::CreateHidden() {
  // Created visible at the top-left, then centred in the work area and hidden, so that the
  // first show needs no placement.
  if (!CreateEx(0, "", ui::style::kPopup | ui::style::kVisible | ui::style::kMaximizeBox, {0, 0, kWidth, kHeight},
                nullptr)) {
    return false;
  }
  const ui::Rect workArea = ui::GetWorkArea();
  const int x = (workArea.right - kWidth) / 2;
  const int y = (workArea.bottom - kHeight) / 2;
  MoveWindow(ui::Rect::FromPointSize({x, y}, {kWidth, kHeight}));
  UpdateWindow();
  ShowWindow(ui::ShowCommand::Hide);
  return true;
}

bool CGmChatWnd::TakeEnterPressed() {
  const bool pressed = enterPressed_;
  enterPressed_ = false;
  return pressed;
}

// The window's background is the black class brush.
bool CGmChatWnd::OnEraseBkgnd(ui::CDC& dc) {
  dc.FillSolidRect(GetClientRect(), ui::Rgb(0, 0, 0));
  return true;
}

void CGmChatWnd::OnPaint(ui::CDC& dc) { dc.FillSolidRect(GetClientRect(), ui::Rgb(0, 0, 0)); }
