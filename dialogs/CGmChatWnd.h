#pragma once
// CGmChatWnd: the GM chat window beside the game window. For now it is the bare popup that the
// game window creates hidden at set-up, shows on the GM chat command and destroys on the close
// command; its page, border and close button are still to come.
#include "ui/Wnd.h"

class CGameDialog;

class CGmChatWnd : public ui::CWnd {
 public:
  // The page size and border of the chat window; the window adds a 26-pixel title band.
  static constexpr int kPageWidth = 434;
  static constexpr int kPageHeight = 383;
  static constexpr int kBorder = 4;
  static constexpr int kWidth = kPageWidth + kBorder;               // 438
  static constexpr int kHeight = kPageHeight + kBorder + 26;        // 413

  explicit CGmChatWnd(CGameDialog& gameDialog) : gameDialog_(gameDialog) {}
  ~CGmChatWnd() override;

  // Creates the window (hidden, centred in the work area). False when the platform refuses.
  bool CreateHidden();

  // Enter pressed inside the chat page sets this flag, so that the game window's key filter
  // lets the dialog's own keyboard handling see that one Enter.
  void NoteEnterPressed() { enterPressed_ = true; }
  // Returns the flag and clears it.
  bool TakeEnterPressed();

  void OnPaint(ui::CDC& dc) override;
  bool OnEraseBkgnd(ui::CDC& dc) override;

 private:
  CGameDialog& gameDialog_;
  bool enterPressed_ = false;
};
