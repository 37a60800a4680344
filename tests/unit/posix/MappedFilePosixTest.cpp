// The executable's bytes on Linux, read whole instead of mapped: what each kind of path gives,
// and the start-up message a path the client can open but not read as a file brings.
#include <gtest/gtest.h>

#include <filesystem>

#include "config/CSkinPackage.h"
#include "res/Texts.h"
#include "session/PackageFailureBox.h"
#include "sys/ExecutableFile.h"
#include "tests/support/Fixtures.h"
#include "ui/headless/HeadlessMessageBox.h"

TEST(MappedFilePosix, EachKindOfPathGivesItsResult) {
  fixtures::TempDir dir;
  fixtures::WriteFile(dir.Path("empty"), {});
  fixtures::WriteFile(dir.Path("three"), {1, 2, 3});
  std::filesystem::create_directory(dir.Path("folder"));
  const struct {
    const char* name;
    sys::MapResult result;
    std::size_t size;
  } cases[] = {
      {"absent", sys::MapResult::OpenFailed, 0},
      // Opens, but is no regular file: the failure the Windows client reports for a mapping.
      {"folder", sys::MapResult::MappingFailed, 0},
      // An empty file reads as no bytes (Windows cannot map one; see MappedFileWin32Test).
      {"empty", sys::MapResult::Ok, 0},
      {"three", sys::MapResult::Ok, 3},
  };
  for (const auto& c : cases) {
    sys::MappedFile file;
    EXPECT_EQ(file.Open(dir.Path(c.name).string()), c.result) << c.name;
    EXPECT_EQ(file.Size(), c.size) << c.name;
  }
  sys::MappedFile three;
  ASSERT_EQ(three.Open(dir.Path("three").string()), sys::MapResult::Ok);
  EXPECT_EQ(three.Data()[2], 3);
}

TEST(MappedFilePosix, AnExecutableThatCannotBeMappedShowsCreateMapFileFail) {
  fixtures::TempDir dir;
  std::filesystem::create_directory(dir.Path("Launcher"));
  ui::headless::ClearMessageBoxCalls();
  config::CSkinPackage package;
  const config::PackageResult result = package.OpenPackageAt(dir.Path("Launcher").string());
  EXPECT_EQ(result.failure, config::PackageFailure::MappingFailed);
  EXPECT_FALSE(ShowPackageFailure(result));
  const auto& calls = ui::headless::MessageBoxCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].text, res::kCreateMapFileFail);
  EXPECT_EQ(calls[0].caption, res::kStartupFailedCaption);
}
