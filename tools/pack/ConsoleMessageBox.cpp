// The packaging tool runs the client's own package code; its message boxes go to stderr.
#include <cstdio>

#include "sys/CodePage.h"
#include "ui/MessageBox.h"

namespace ui::backend {

MsgBoxAnswer ShowMessageBox(const CWnd*, std::string_view text, std::string_view caption, MsgBoxButtons) {
  std::fprintf(stderr, "message box \"%s\": %s\n", sys::Cp936ToUtf8(caption).c_str(), sys::Cp936ToUtf8(text).c_str());
  return MsgBoxAnswer::Ok;
}

}  // namespace ui::backend
