#include "web/win32/ControlFeatureKeys.h"

#include "base/Trace.h"
#include "sys/win32/Text.h"

namespace web::win32 {
namespace {

std::optional<DWORD> ReadDword(const std::wstring& key, const std::wstring& name) {
  DWORD value = 0;
  DWORD size = sizeof value;
  if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name.c_str(), RRF_RT_REG_DWORD, nullptr, &value, &size) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  return value;
}

bool WriteDword(const std::wstring& key, const std::wstring& name, DWORD value) {
  return RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), name.c_str(), REG_DWORD, &value, sizeof value) ==
         ERROR_SUCCESS;
}

void DeleteValue(const std::wstring& key, const std::wstring& name) {
  RegDeleteKeyValueW(HKEY_CURRENT_USER, key.c_str(), name.c_str());
}

void ApplyOne(const wchar_t* feature, std::optional<DWORD> wanted, const std::wstring& exe) {
  const std::wstring key = std::wstring(kFeatureControlKey) + L"\\" + feature;
  const std::wstring record = std::wstring(feature) + L":" + exe;  // what we wrote, by feature and name
  const std::string traceName = ::win32::Narrow(feature, CP_UTF8);
  if (wanted) {
    if (!WriteDword(key, exe, *wanted) || !WriteDword(kWrittenFeaturesKey, record, *wanted)) {
      trace::Event("control-feature").Utf8("feature", traceName).Utf8("action", "write failed").Write();
      return;
    }
    trace::Event("control-feature").Utf8("feature", traceName).Utf8("action", "written").Int("value", *wanted).Write();
    return;
  }
  const std::optional<DWORD> written = ReadDword(kWrittenFeaturesKey, record);
  if (!written) return;  // nothing of ours: as before, nothing is touched
  const std::optional<DWORD> current = ReadDword(key, exe);
  if (current && *current == *written) {
    DeleteValue(key, exe);
    trace::Event("control-feature").Utf8("feature", traceName).Utf8("action", "removed").Write();
  } else {
    // Changed or removed by someone else since: theirs now.
    trace::Event("control-feature").Utf8("feature", traceName).Utf8("action", "left").Write();
  }
  DeleteValue(kWrittenFeaturesKey, record);
}

}  // namespace

bool IsDocumentMode(DWORD mode) {
  for (DWORD known : {7000u, 8000u, 8888u, 9000u, 9999u, 10000u, 10001u, 11000u, 11001u}) {
    if (mode == known) return true;
  }
  return false;
}

void ApplyControlFeatures(const ControlFeatureSettings& settings, const std::wstring& executableFileName) {
  if (executableFileName.empty() || executableFileName.find_first_of(L"\\/") != std::wstring::npos) return;
  std::optional<DWORD> mode = settings.documentMode;
  if (mode && !IsDocumentMode(*mode)) {
    trace::Event("control-feature").Utf8("feature", "FEATURE_BROWSER_EMULATION").Utf8("action", "refused")
        .Int("value", *mode).Write();
    mode.reset();  // as if not configured: a value we wrote before goes
  }
  std::optional<DWORD> gpu = settings.gpuRendering;
  if (gpu && *gpu > 1) {
    trace::Event("control-feature").Utf8("feature", "FEATURE_GPU_RENDERING").Utf8("action", "refused")
        .Int("value", *gpu).Write();
    gpu.reset();
  }
  ApplyOne(L"FEATURE_BROWSER_EMULATION", mode, executableFileName);
  ApplyOne(L"FEATURE_GPU_RENDERING", gpu, executableFileName);
}

std::wstring ExecutableFileName() {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return {};
  const std::wstring full(path, length);
  const size_t slash = full.find_last_of(L"\\/");
  return slash == std::wstring::npos ? full : full.substr(slash + 1);
}

}  // namespace web::win32
