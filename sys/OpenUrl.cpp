#include "base/Trace.h"
#include "base/WebAddress.h"
#include "sys/Browser.h"

namespace sys {

bool OpenInUserBrowserNative(const std::string& url);  // sys/<platform>/OpenUrl*.cpp

namespace {
std::function<bool(const std::string&)>& Override() {
  static std::function<bool(const std::string&)> opener;
  return opener;
}
}  // namespace

bool IsOpenableWebAddress(std::string_view url) {
  if (!base::IsHttpAddress(url)) return false;
  for (const char c : url) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x21 || byte == 0x7F) return false;  // blanks and control characters
    // Quotes and carets are what the Windows command interpreter and the shell's argument
    // splitting read; a backslash turns an address into a path or a share.
    if (c == '"' || c == '\'' || c == '\\' || c == '^') return false;
  }
  return true;
}

bool OpenInUserBrowser(const std::string& url) {
  if (!IsOpenableWebAddress(url)) {
    trace::Event("open-refused").Text("url", url).Write();
    return false;
  }
  if (Override()) return Override()(url);
  return OpenInUserBrowserNative(url);
}

void SetUrlOpenerForTests(std::function<bool(const std::string&)> opener) { Override() = std::move(opener); }

}  // namespace sys
