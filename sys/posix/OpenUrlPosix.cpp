#include "sys/Browser.h"
#include "sys/CodePage.h"
#include "sys/posix/StartDetached.h"

namespace sys {

bool OpenInUserBrowserNative(const std::string& url) {
  // The address is one argument of xdg-open: no shell ever sees it. xdg-open returns once the
  // browser is started; the caller does not wait for it.
  return posix::StartDetached({"xdg-open", Cp936ToUtf8(url)}, posix::Lookup::Path);
}

}  // namespace sys
