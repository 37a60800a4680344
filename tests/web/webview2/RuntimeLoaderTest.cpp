// Finding and loading the installed runtime, as a table of installs: where it is registered
// (machine, user, which registry view), its version, and what its folder holds.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/web/webview2/RuntimeFixture.h"
#include "web/webview2/RuntimeLoader.h"

namespace {

using namespace webview2test;
using web::webview2::RuntimeLibrary;
using web::webview2::RuntimeProblem;
using web::webview2::RuntimeVersion;

TEST(RuntimeVersion, ParsesFourNumbersOnly) {
  EXPECT_EQ(RuntimeVersion::Parse(L"99.0.1150.38")->Text(), "99.0.1150.38");
  // One below the last number of the version that the install table accepts as the minimum.
  EXPECT_LT(*RuntimeVersion::Parse(L"99.0.1150.37"), web::webview2::kMinimumRuntime);
  EXPECT_FALSE(*RuntimeVersion::Parse(L"120.0.0.0") < web::webview2::kMinimumRuntime);
  // 100 after 99: numbers, not text.
  EXPECT_LT(*RuntimeVersion::Parse(L"99.9.9999.99"), *RuntimeVersion::Parse(L"100.0.0.0"));
  // Each entry breaks the format in its own way: no text, letters, three parts, five parts, an
  // empty part, a trailing space, a sign, and a number beyond 32 bits.
  for (const wchar_t* bad : {L"", L"Application", L"99.0.1150", L"99.0.1150.38.1", L"99..1150.38", L"99.0.1150.38 ",
                             L"-1.0.0.0", L"9999999999.0.0.0"}) {
    EXPECT_FALSE(RuntimeVersion::Parse(bad)) << static_cast<const void*>(bad);
  }
}

// One registry value and the folder it points to. `holds` picks the file copied in as the engine
// library, and its default lets ordinary rows name just hive, view and version.
struct Registration {
  Hive hive;
  View view;
  const wchar_t* version;
  enum class Holds { kRuntime, kNothing, kNoEntryPoint } holds = Holds::kRuntime;
};

// `chosen` and `perUser` are compared only after a successful load, so rows that expect a problem
// leave them at their defaults.
struct InstallCase {
  const char* name;
  std::vector<Registration> registrations;
  RuntimeProblem problem;
  int chosen = 0;  // which registration the loader takes when it loads
  bool perUser = false;
};

// Registrations are made in the order listed. "machine before user" lists the user's first and
// gives it the higher version, so expecting index 1 shows that neither order nor version decides.
const InstallCase kInstalls[] = {
    {"nothing registered", {}, RuntimeProblem::kNotInstalled},
    {"per machine", {{Hive::kMachine, View::k32, L"120.0.2210.91"}}, RuntimeProblem::kNone, 0, false},
    {"per user only", {{Hive::kUser, View::k32, L"120.0.2210.91"}}, RuntimeProblem::kNone, 0, true},
    {"machine before user",
     {{Hive::kUser, View::k32, L"121.0.2277.83"}, {Hive::kMachine, View::k32, L"120.0.2210.91"}},
     RuntimeProblem::kNone, 1, false},
    // The runtime registers in the machine's 32-bit view; a value in its 64-bit view is no
    // install. (The user's Software key is one for both views.)
    {"64-bit view only", {{Hive::kMachine, View::k64, L"120.0.2210.91"}}, RuntimeProblem::kNotInstalled},
    {"the minimum", {{Hive::kMachine, View::k32, L"99.0.1150.38"}}, RuntimeProblem::kNone, 0, false},
    {"too old", {{Hive::kMachine, View::k32, L"99.0.1150.37"}}, RuntimeProblem::kTooOld},
    {"too old per user", {{Hive::kUser, View::k32, L"98.0.1108.62"}}, RuntimeProblem::kTooOld},
    {"no engine library", {{Hive::kMachine, View::k32, L"120.0.2210.91", Registration::Holds::kNothing}},
     RuntimeProblem::kLibraryMissing},
    {"entry point missing", {{Hive::kMachine, View::k32, L"120.0.2210.91", Registration::Holds::kNoEntryPoint}},
     RuntimeProblem::kEntryPointMissing},
};

TEST(RuntimeLoader, FindsChecksAndLoadsTheInstalledRuntime) {
  for (const InstallCase& install : kInstalls) {
    SCOPED_TRACE(install.name);
    // Registry values survive from row to row; without this, the "per machine" value would still
    // be found in the "per user only" row.
    ClearRegistrations();
    std::vector<std::wstring> folders;
    for (const Registration& registration : install.registrations) {
      // Stays empty for kNothing, which makes MakeRuntimeFolder skip the copy.
      std::wstring library;
      if (registration.holds == Registration::Holds::kRuntime) library = WinePath(TAMSEL_FAKE_RUNTIME);
      if (registration.holds == Registration::Holds::kNoEntryPoint) library = WinePath(TAMSEL_FAKE_RUNTIME_NO_ENTRY);
      // Kept in step with the registrations, so `chosen` indexes both lists.
      folders.push_back(MakeRuntimeFolder(registration.version, library));
      ASSERT_TRUE(Register(registration.hive, registration.view, folders.back()));
    }
    {
      // The inner scope destroys the library object before the check below that the module is
      // gone.
      RuntimeLibrary runtime;
      RuntimeProblem problem = RuntimeProblem::kNone;
      std::string detail;
      const bool loaded = runtime.Load(problem, detail);
      EXPECT_EQ(loaded, install.problem == RuntimeProblem::kNone) << detail;
      // Compared as strings by content, so a failure prints the problem names instead of enum
      // numbers.
      EXPECT_EQ(web::webview2::ProblemName(problem), std::string(web::webview2::ProblemName(install.problem)))
          << detail;
      if (loaded) {
        EXPECT_EQ(runtime.Runtime().folder, folders[static_cast<size_t>(install.chosen)]);
        EXPECT_EQ(runtime.Runtime().perUser, install.perUser);
        // The library answering is the one in the registered folder, by its full path.
        HMODULE module = GetModuleHandleW(L"EmbeddedBrowserWebView.dll");
        ASSERT_NE(module, nullptr);
        wchar_t path[MAX_PATH] = {};
        GetModuleFileNameW(module, path, MAX_PATH);
        EXPECT_EQ(std::wstring(path), web::webview2::EngineLibraryPath(runtime.Runtime()));
      }
    }
    // Freed with its owner.
    EXPECT_EQ(GetModuleHandleW(L"EmbeddedBrowserWebView.dll"), nullptr);
  }
  // Leaves no registration behind for the tests that run next.
  ClearRegistrations();
}

// A library of the runtime's name beside the executable is never what the loader takes.
TEST(RuntimeLoader, NeverLoadsALibraryBesideTheExecutable) {
  // With nothing registered, a load could only come from the copies planted below.
  ClearRegistrations();
  wchar_t exe[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring beside(exe);
  // The + 1 keeps the last backslash: "Z:\build\test.exe" gives "Z:\build\", ready for a file
  // name.
  beside = beside.substr(0, beside.find_last_of(L'\\') + 1);
  const std::wstring planted = beside + L"EmbeddedBrowserWebView.dll";
  const std::wstring loaderName = beside + L"WebView2Loader.dll";
  // Both copies must succeed, or the checks below would pass with nothing there to be found.
  ASSERT_TRUE(CopyFileW(WinePath(TAMSEL_FAKE_RUNTIME).c_str(), planted.c_str(), FALSE));
  ASSERT_TRUE(CopyFileW(WinePath(TAMSEL_FAKE_RUNTIME).c_str(), loaderName.c_str(), FALSE));
  {
    RuntimeLibrary runtime;
    RuntimeProblem problem = RuntimeProblem::kNone;
    std::string detail;
    // EXPECT, not ASSERT, from here on: a failure must still reach the deletions at the end.
    EXPECT_FALSE(runtime.Load(problem, detail));
    EXPECT_EQ(problem, RuntimeProblem::kNotInstalled);
    // Checked while `runtime` is still alive, since its destruction could unload a wrongly loaded
    // library and hide the failure.
    EXPECT_EQ(GetModuleHandleW(L"EmbeddedBrowserWebView.dll"), nullptr);
    EXPECT_EQ(GetModuleHandleW(L"WebView2Loader.dll"), nullptr);
  }
  // Deleted after the scope ends, because Windows does not delete a library that is still loaded.
  // Copies left here would sit beside the executable in later runs.
  DeleteFileW(planted.c_str());
  DeleteFileW(loaderName.c_str());
}

}  // namespace
