// The control's feature keys in the user's registry (the run's Wine prefix), as a table of
// start-ups: what is configured, what the registry held before, what it holds after.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "web/win32/ControlFeatureKeys.h"

namespace {

using web::win32::ControlFeatureSettings;

// Passed to ApplyControlFeatures as the executable and used as the registry value name, so these
// tests leave the values of the running test binary alone.
const wchar_t kExe[] = L"TamselFeatureTest.exe";
const std::wstring kEmulation = std::wstring(web::win32::kFeatureControlKey) + L"\\FEATURE_BROWSER_EMULATION";
const std::wstring kGpu = std::wstring(web::win32::kFeatureControlKey) + L"\\FEATURE_GPU_RENDERING";

// Gives nullopt on any failure: no key, no value, or a value that is not a REG_DWORD, which the
// RRF_RT_REG_DWORD filter rejects.
std::optional<DWORD> Read(const std::wstring& key, const wchar_t* name = kExe) {
  DWORD value = 0;
  DWORD size = sizeof value;
  if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return value;
}
// RegSetKeyValueW creates the key if it is missing. A failed ASSERT_EQ returns from this helper
// only, so the calling test goes on.
void Write(const std::wstring& key, DWORD value, const wchar_t* name = kExe) {
  ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), name, REG_DWORD, &value, sizeof value), ERROR_SUCCESS);
}
// Results are ignored because the values may well not exist. Only kExe's values go from the two
// feature keys, but the whole kWrittenFeaturesKey tree is deleted.
void Clear() {
  RegDeleteKeyValueW(HKEY_CURRENT_USER, kEmulation.c_str(), kExe);
  RegDeleteKeyValueW(HKEY_CURRENT_USER, kGpu.c_str(), kExe);
  RegDeleteTreeW(HKEY_CURRENT_USER, web::win32::kWrittenFeaturesKey);
}

TEST(ControlFeatureKeys, WrittenOnlyWhenConfiguredAndRemovedOnlyWhenOurs) {
  struct Step {
    const char* what;
    ControlFeatureSettings settings;
    std::optional<DWORD> othersEmulation;  // written by someone else before this start
    std::optional<DWORD> emulation;         // after it
    std::optional<DWORD> gpu;
  };
  // One run of the client's start-ups, each step on what the last left.
  const Step steps[] = {
      {"nothing configured, nothing there", {}, std::nullopt, std::nullopt, std::nullopt},
      {"both configured", {11001, 1}, std::nullopt, 11001, 1},
      {"the same again", {11001, 1}, std::nullopt, 11001, 1},
      {"another mode", {10001, 1}, std::nullopt, 10001, 1},
      {"the GPU key gone from the configuration", {10001, std::nullopt}, std::nullopt, 10001, std::nullopt},
      {"both gone", {}, std::nullopt, std::nullopt, std::nullopt},
      {"someone else's value stays", {}, 9000, 9000, std::nullopt},
      {"configured over it", {11000, std::nullopt}, std::nullopt, 11000, std::nullopt},
      {"changed by someone else, then gone from the configuration", {}, 8000, 8000, std::nullopt},
      {"a mode the control does not know is not written", {12345, 7}, std::nullopt, 8000, std::nullopt},
  };
  // The first step expects an empty start, whatever an interrupted run left behind.
  Clear();
  // Order matters, as no step cleans up. For example, 11000 is applied, someone else writes 8000,
  // and empty settings then leave 8000 alone because it is no longer the value applied; the last
  // step's 12345 is refused, so 8000 is still there.
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // Without a value here, the step starts from what the previous one left.
    if (step.othersEmulation) Write(kEmulation, *step.othersEmulation);
    web::win32::ApplyControlFeatures(step.settings, kExe);
    EXPECT_EQ(Read(kEmulation), step.emulation);
    EXPECT_EQ(Read(kGpu), step.gpu);
  }
  // Other executables' values are never touched.
  Write(kEmulation, 7000, L"Other.exe");
  // Replaces the 8000 left by the table, so the empty settings that follow remove the value and
  // the final read finds none.
  web::win32::ApplyControlFeatures({11001, 0}, kExe);
  web::win32::ApplyControlFeatures({}, kExe);
  EXPECT_EQ(Read(kEmulation, L"Other.exe"), std::optional<DWORD>(7000));
  EXPECT_EQ(Read(kEmulation), std::nullopt);
  // Clear does not cover this name.
  RegDeleteKeyValueW(HKEY_CURRENT_USER, kEmulation.c_str(), L"Other.exe");
  Clear();
}

TEST(ControlFeatureKeys, KnowsTheControlsDocumentModes) {
  for (DWORD mode : {7000u, 8000u, 8888u, 9000u, 9999u, 10000u, 10001u, 11000u, 11001u}) {
    EXPECT_TRUE(web::win32::IsDocumentMode(mode)) << mode;
  }
  // The accepted modes are exact values, not a range: 11001 passes and 11002 does not.
  for (DWORD mode : {0u, 1u, 11u, 11002u, 12001u, 0xFFFFFFFFu}) EXPECT_FALSE(web::win32::IsDocumentMode(mode)) << mode;
  // Expects the bare file name without a directory, and fails if the test binary is renamed.
  EXPECT_EQ(web::win32::ExecutableFileName(), L"tamsel_webview2_tests.exe");
}

}  // namespace
