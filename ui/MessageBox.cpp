/*
 * Takes the answer from the environment or else from the backend's real box, then writes one trace
 * event either way.
 */
#include "ui/MessageBox.h"

#include <cstdlib>
#include <cstring>

#include "base/Trace.h"

namespace ui {
namespace {

const char* AnswerName(MsgBoxAnswer answer) { return answer == MsgBoxAnswer::Ok ? "ok" : "cancel"; }

// TAMSEL_MSGBOX_ANSWER, read at each box so that automated runs may change it between boxes.
bool AutomatedAnswer(MsgBoxAnswer& answer) {
  const char* value = std::getenv("TAMSEL_MSGBOX_ANSWER");
  if (!value) return false;
  if (std::strcmp(value, "ok") == 0) {
    answer = MsgBoxAnswer::Ok;
    return true;
  }
  if (std::strcmp(value, "cancel") == 0) {
    answer = MsgBoxAnswer::Cancel;
    return true;
  }
  // The comparison is exact: any other value, such as "OK" in capitals, counts as no automation
  // and the real box is shown.
  return false;
}

}  // namespace

MsgBoxAnswer MessageBox(const CWnd* owner, std::string_view text, std::string_view caption,
                        MsgBoxButtons buttons) {
  MsgBoxAnswer answer = MsgBoxAnswer::Ok;
  const bool automated = AutomatedAnswer(answer);
  // A box with only an OK button cannot be cancelled, so an automated "cancel" turns into Ok here.
  if (automated && buttons == MsgBoxButtons::Ok) answer = MsgBoxAnswer::Ok;
  if (!automated) answer = backend::ShowMessageBox(owner, text, caption, buttons);
  // Written once the answer is known. Both OK/Cancel variants appear as "okcancel", so the trace
  // does not tell the default button.
  trace::Event("msgbox")
      .Text("caption", caption)
      .Text("text", text)
      .Utf8("buttons", buttons == MsgBoxButtons::Ok ? "ok" : "okcancel")
      .Utf8("answer", AnswerName(answer))
      .Bool("automated", automated)
      .Write();
  return answer;
}

}  // namespace ui
