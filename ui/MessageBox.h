#pragma once
// Message boxes. Texts are code page 936. Every box is traced; when TAMSEL_MSGBOX_ANSWER is
// ok or cancel, the box is answered at once with that answer instead of being shown.
#include <string_view>

namespace ui {

class CWnd;

enum class MsgBoxButtons {
  Ok,                     // plain box: OK only
  OkCancel,               // OK and Cancel, OK default
  OkCancelDefaultCancel,  // OK and Cancel, Cancel default (questions that end something)
};

enum class MsgBoxAnswer { Ok, Cancel };

// owner may be null (no owner window).
MsgBoxAnswer MessageBox(const CWnd* owner, std::string_view text, std::string_view caption,
                        MsgBoxButtons buttons = MsgBoxButtons::Ok);

namespace backend {
// Shows a real box and waits for the answer. Provided by each window backend.
MsgBoxAnswer ShowMessageBox(const CWnd* owner, std::string_view text, std::string_view caption,
                            MsgBoxButtons buttons);
}  // namespace backend

}  // namespace ui
