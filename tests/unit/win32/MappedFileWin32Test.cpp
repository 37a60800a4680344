// The executable mapped on Windows: what each kind of path gives, and the start-up message a file
// the client can open but not map brings.
#include <gtest/gtest.h>

#include <filesystem>

#include "config/CSkinPackage.h"
#include "res/Texts.h"
#include "session/PackageFailureBox.h"
#include "sys/ExecutableFile.h"
#include "tests/support/Fixtures.h"
#include "ui/headless/HeadlessMessageBox.h"

TEST(MappedFileWin32, EachKindOfPathGivesItsResult) {
  fixtures::TempDir dir;
  fixtures::WriteFile(dir.Path("empty.exe"), {});
  fixtures::WriteFile(dir.Path("three.exe"), {1, 2, 3});
  std::filesystem::create_directory(dir.Path("folder"));
  const struct {
    const char* name;
    sys::MapResult result;
    std::size_t size;
  } cases[] = {
      {"absent.exe", sys::MapResult::OpenFailed, 0},
      // A folder does not open as a file at all.
      {"folder", sys::MapResult::OpenFailed, 0},
      // An empty file cannot be mapped (Linux reads it as no bytes; see MappedFilePosixTest).
      {"empty.exe", sys::MapResult::MappingFailed, 0},
      {"three.exe", sys::MapResult::Ok, 3},
  };
  for (const auto& c : cases) {
    sys::MappedFile file;
    EXPECT_EQ(file.Open(dir.Path(c.name).string()), c.result) << c.name;
    EXPECT_EQ(file.Size(), c.size) << c.name;
  }
  sys::MappedFile three;
  ASSERT_EQ(three.Open(dir.Path("three.exe").string()), sys::MapResult::Ok);
  EXPECT_EQ(three.Data()[2], 3);
}

TEST(MappedFileWin32, AnExecutableThatCannotBeMappedShowsCreateMapFileFail) {
  fixtures::TempDir dir;
  fixtures::WriteFile(dir.Path("Launcher.exe"), {});
  ui::headless::ClearMessageBoxCalls();
  config::CSkinPackage package;
  const config::PackageResult result = package.OpenPackageAt(dir.Path("Launcher.exe").string());
  EXPECT_EQ(result.failure, config::PackageFailure::MappingFailed);
  EXPECT_FALSE(ShowPackageFailure(result));
  const auto& calls = ui::headless::MessageBoxCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].text, res::kCreateMapFileFail);
  EXPECT_EQ(calls[0].caption, res::kStartupFailedCaption);
}
