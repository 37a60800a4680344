// The desktop shortcut as a shell link, read and written through IShellLinkA and IPersistFile.
// Targets are the narrow (ANSI code page) paths the link object hands out; link file names are
// converted to UTF-16 with the same code page. Nothing here throws: every COM result is a value.
#include <windows.h>
#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>

#include <string>
#include <utility>

#include "sys/Shortcut.h"
#include "sys/win32/Text.h"

namespace sys {
namespace {

// The first shortcut file listed and at most this many more are read.
constexpr int kFurtherShortcutsExamined = 1001;

// The component system on this thread for one scope; uninitialised only when this scope
// initialised it (a thread in another apartment mode keeps its own).
class ComScope {
 public:
  ComScope() : result_(CoInitialize(nullptr)) {}
  ~ComScope() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;
  bool Ok() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

 private:
  HRESULT result_;
};

// Owns one interface pointer.
template <typename T>
class ComRef {
 public:
  ComRef() = default;
  ~ComRef() {
    if (p_) p_->Release();
  }
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  void** Out() { return reinterpret_cast<void**>(&p_); }

 private:
  T* p_ = nullptr;
};

bool CreateLinkObject(ComRef<IShellLinkA>& link) {
  return SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, link.Out())) &&
         link.get();
}

// The link path in UTF-16 through the ANSI code page, at most MAX_PATH characters; empty when
// it does not convert or is longer.
std::wstring WidePath(const std::string& path) {
  wchar_t buffer[MAX_PATH + 1] = {};
  const int length = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, buffer, MAX_PATH + 1);
  if (length <= 1 || length > MAX_PATH) return {};
  return std::wstring(buffer, static_cast<std::size_t>(length - 1));
}

// ReadShortcutTarget with the component system already initialised by the caller.
bool ReadTarget(const std::string& linkPath, std::string& target) {
  const std::wstring widePath = WidePath(linkPath);
  if (widePath.empty()) return false;
  ComRef<IShellLinkA> link;
  if (!CreateLinkObject(link)) return false;
  ComRef<IPersistFile> file;
  if (FAILED(link->QueryInterface(IID_IPersistFile, file.Out())) || !file.get()) return false;
  if (FAILED(file->Load(widePath.c_str(), STGM_READ))) return false;
  char buffer[MAX_PATH + 1] = {};
  if (link->GetPath(buffer, MAX_PATH, nullptr, 0) != S_OK || buffer[0] == '\0') return false;
  target = buffer;
  return true;
}

// Owns a FindFirstFile search.
class FileSearch {
 public:
  FileSearch(const std::string& pattern, WIN32_FIND_DATAA& data)
      : handle_(FindFirstFileA(pattern.c_str(), &data)) {}
  ~FileSearch() {
    if (handle_ != INVALID_HANDLE_VALUE) FindClose(handle_);
  }
  FileSearch(const FileSearch&) = delete;
  FileSearch& operator=(const FileSearch&) = delete;
  bool Found() const { return handle_ != INVALID_HANDLE_VALUE; }
  bool Next(WIN32_FIND_DATAA& data) { return FindNextFileA(handle_, &data) != FALSE; }

 private:
  HANDLE handle_;
};

std::string InFolder(const std::string& folder, const char* name) {
  if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) return folder + name;
  return folder + "\\" + name;
}

}  // namespace

std::string DesktopFolder() {
  char buffer[MAX_PATH + 1] = {};
  if (!SHGetSpecialFolderPathA(nullptr, buffer, CSIDL_DESKTOPDIRECTORY, FALSE)) return {};
  std::string folder = buffer;
  // "C:\" keeps its separator; any other folder is named without one.
  while (folder.size() > 3 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  const DWORD attributes = GetFileAttributesA(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return {};
  return folder;
}

const char* ShortcutExtension() { return ".lnk"; }

std::string ShortcutFileName(std::string_view name) {
  const std::wstring wide = win32::Wide(name);
  if (wide.empty()) return {};
  // A character the ANSI code page lacks would become '?', which no file name may hold.
  const UINT codePage = GetACP();
  const bool utf8 = codePage == CP_UTF8;
  const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
  BOOL lossy = FALSE;
  const int size = static_cast<int>(wide.size());
  const int length = WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0, nullptr, utf8 ? nullptr : &lossy);
  if (length <= 0 || lossy) return {};
  std::string text(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(codePage, flags, wide.data(), size, text.data(), length, nullptr, nullptr);
  return text + ShortcutExtension();
}

bool ReadShortcutTarget(const std::string& linkPath, std::string& target) {
  const ComScope com;
  return com.Ok() && ReadTarget(linkPath, target);
}

bool ShortcutExists(const std::string& executablePath, const std::string& desktopFolder) {
  if (executablePath.empty() || desktopFolder.empty()) return false;
  const ComScope com;
  if (!com.Ok()) return false;
  WIN32_FIND_DATAA data{};
  FileSearch search(InFolder(desktopFolder, "*.lnk"), data);
  if (!search.Found()) return false;
  int further = 0;
  do {
    std::string target;
    if (ReadTarget(InFolder(desktopFolder, data.cFileName), target) && target == executablePath) return true;
  } while (further++ < kFurtherShortcutsExamined && search.Next(data));
  return false;
}

void CreateShortcut(const std::string& target, const std::string& linkPath, const std::string& iconPath) {
  const ComScope com;
  if (!com.Ok()) return;
  const std::wstring widePath = WidePath(linkPath);
  if (widePath.empty()) return;
  ComRef<IShellLinkA> link;
  if (!CreateLinkObject(link)) return;
  if (FAILED(link->SetPath(target.c_str()))) return;
  if (!iconPath.empty()) link->SetIconLocation(iconPath.c_str(), 0);
  ComRef<IPersistFile> file;
  if (FAILED(link->QueryInterface(IID_IPersistFile, file.Out())) || !file.get()) return;
  file->Save(widePath.c_str(), FALSE);
}

}  // namespace sys
