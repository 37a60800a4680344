#include "sys/Browser.h"

namespace sys {

bool OpenInUserBrowserNative(const std::string& url);  // sys/<platform>/OpenUrl*.cpp

namespace {
std::function<bool(const std::string&)>& Override() {
  static std::function<bool(const std::string&)> opener;
  return opener;
}
}  // namespace

bool OpenInUserBrowser(const std::string& url) {
  if (Override()) return Override()(url);
  return OpenInUserBrowserNative(url);
}

void SetUrlOpenerForTests(std::function<bool(const std::string&)> opener) { Override() = std::move(opener); }

}  // namespace sys
