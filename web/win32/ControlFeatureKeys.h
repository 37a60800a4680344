#pragma once
// The WebBrowser control's own modes, which it reads per executable file name from the user's
// registry (Internet Explorer's feature control keys): the document mode it emulates
// (FEATURE_BROWSER_EMULATION, e.g. 11001 for IE11 edge mode; without it the control renders
// in IE7 mode) and GPU rendering (FEATURE_GPU_RENDERING, 0 or 1). The client writes them at
// start-up only when the operator configured them, and removes a value it wrote once the
// configuration no longer asks for it; a value someone else wrote (or changed since) is left
// alone. What it wrote is remembered under HKCU\Software\Tamsel\ControlFeatureKeys. The keys are
// per user and per file name: they apply to every executable of that name the user runs.
// Backend file: includes <windows.h>.
#include <windows.h>

#include <optional>
#include <string>

namespace web::win32 {

inline constexpr wchar_t kFeatureControlKey[] = L"Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl";
inline constexpr wchar_t kWrittenFeaturesKey[] = L"Software\\Tamsel\\ControlFeatureKeys";

struct ControlFeatureSettings {
  std::optional<DWORD> documentMode;  // one of the control's emulation values
  std::optional<DWORD> gpuRendering;  // 0 or 1
};

// Whether the control knows `mode` as an emulation value (7000, 8000, 8888, 9000, 9999, 10000,
// 10001, 11000, 11001).
bool IsDocumentMode(DWORD mode);

// Writes or removes the values for `executableFileName` ("Launcher.exe"). A value out of its
// range is not written (and traced).
void ApplyControlFeatures(const ControlFeatureSettings& settings, const std::wstring& executableFileName);

// This process's executable file name, without its folder.
std::wstring ExecutableFileName();

}  // namespace web::win32
