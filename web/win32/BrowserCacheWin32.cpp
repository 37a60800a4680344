#include <windows.h>
#include <wininet.h>

#include <vector>

#include "ui/UiThread.h"
#include "web/win32/BrowserWin32.h"

namespace web::win32 {

namespace {

// The enumeration handle, closed once.
class CacheEnumeration {
 public:
  CacheEnumeration() = default;
  ~CacheEnumeration() {
    if (handle_) FindCloseUrlCache(handle_);
  }
  CacheEnumeration(const CacheEnumeration&) = delete;
  CacheEnumeration& operator=(const CacheEnumeration&) = delete;
  HANDLE& Handle() { return handle_; }

 private:
  HANDLE handle_ = nullptr;
};

INTERNET_CACHE_ENTRY_INFOA* Entry(std::vector<unsigned char>& buffer) {
  return reinterpret_cast<INTERNET_CACHE_ENTRY_INFOA*>(buffer.data());
}

}  // namespace

int ClearUrlCache() {
  TAMSEL_ASSERT_UI_THREAD();
  DWORD size = 0;
  // The first call with no buffer asks for the size; any other error (an empty cache too) ends here.
  if (FindFirstUrlCacheEntryA(nullptr, nullptr, &size) || GetLastError() != ERROR_INSUFFICIENT_BUFFER) return 0;
  std::vector<unsigned char> buffer(size);
  CacheEnumeration enumeration;
  enumeration.Handle() = FindFirstUrlCacheEntryA(nullptr, Entry(buffer), &size);
  if (!enumeration.Handle()) return 0;
  int deleted = 0;
  // A failed deletion (an entry in use) does not stop the others.
  if (DeleteUrlCacheEntryA(Entry(buffer)->lpszSourceUrlName)) ++deleted;
  for (;;) {
    size = static_cast<DWORD>(buffer.size());
    if (FindNextUrlCacheEntryA(enumeration.Handle(), Entry(buffer), &size)) {
      if (DeleteUrlCacheEntryA(Entry(buffer)->lpszSourceUrlName)) ++deleted;
      continue;
    }
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) break;  // the end of the enumeration too
    buffer.assign(size, 0);
    if (!FindNextUrlCacheEntryA(enumeration.Handle(), Entry(buffer), &size)) {
      if (GetLastError() == ERROR_INSUFFICIENT_BUFFER) continue;
      break;
    }
    if (DeleteUrlCacheEntryA(Entry(buffer)->lpszSourceUrlName)) ++deleted;
  }
  return deleted;
}

}  // namespace web::win32
