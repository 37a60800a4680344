/*
 * Joins a skin to the client executable and reads such a file back. BuildCommand checks the skin
 * folder, cuts the executable at the end of its own image, zips the skin in memory and writes both
 * parts one after the other. CheckCommand opens the result with the client's package class and
 * repeats its loading steps in order, stopping at the first that fails. Both return 0 on success
 * and 1 on failure, with the reason on err.
 */
#include "tools/pack/PackCommands.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "config/CSkinPackage.h"
#include "config/MemoryZip.h"
#include "config/PackageLocation.h"
#include "res/Texts.h"
#include "sys/CodePage.h"
#include "tools/pack/PackageCheck.h"
#include "tools/pack/SkinCheck.h"
#include "tools/pack/SkinFiles.h"
#include "tools/pack/ZipWriter.h"

namespace fs = std::filesystem;

namespace pack {
namespace {

// An empty file is a success with no bytes; false means that the file could not be opened.
bool ReadWhole(const std::string& path, std::vector<std::uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

}  // namespace

int BuildCommand(const std::string& skinDir, const std::string& exe, const std::string& out, bool replace,
                 std::ostream& log, std::ostream& err) {
  const std::vector<Problem> problems = CheckSkin(skinDir);
  for (const Problem& p : problems) err << FormatProblem(p) << "\n";
  // Every problem has been printed by now, but only those HasErrors counts stop the build.
  if (HasErrors(problems)) {
    err << "tamsel-pack: the skin has errors; nothing written\n";
    return 1;
  }
  std::vector<std::uint8_t> image;
  if (!ReadWhole(exe, image)) {
    err << exe << ": cannot read\n";
    return 1;
  }
  const std::optional<config::ImageLayout> layout = config::LocateImageEnd(image.data(), image.size());
  // An image end past the last byte is refused as well, so the resize further down can only
  // shorten the file.
  if (!layout || layout->imageEnd > image.size()) {
    err << exe << ": not an ELF, PE32 or PE32+ executable\n";
    return 1;
  }
  // With an image end of 1000 in a file of 1500 bytes, 500 bytes are appended: without --replace
  // the build stops, with it the image is cut back to 1000 before the new package follows.
  if (layout->imageEnd < image.size()) {
    if (!replace) {
      err << exe << ": already carries " << image.size() - layout->imageEnd
          << " appended bytes (a package?); use --replace to replace them\n";
      return 1;
    }
    image.resize(static_cast<std::size_t>(layout->imageEnd));
  }
  // The files CheckSkin listed and accepted (it reports what the listing refuses).
  std::vector<Problem> ignored;
  ZipWriter zip;
  for (const SkinFile& file : ListSkinFiles(skinDir, ignored)) {
    std::vector<std::uint8_t> bytes;
    if (!ReadWhole(file.path.string(), bytes)) {
      err << file.path.string() << ": cannot read\n";
      return 1;
    }
    if (!zip.Add(file.member, bytes)) {
      err << file.path.string() << ": the package would pass 4 GiB, the most a package can hold; nothing written\n";
      return 1;
    }
  }
  const std::vector<std::uint8_t> package = zip.Finish();
  // The output is written under a neighbouring name and renamed at the end, so a failed write
  // leaves an existing file at `out` as it was. As the image is already in memory, `out` may also
  // be the executable that was read.
  const std::string partial = out + ".partial";
  {
    std::ofstream file(partial, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    file.write(reinterpret_cast<const char*>(package.data()), static_cast<std::streamsize>(package.size()));
    if (!file) {
      err << partial << ": cannot write\n";
      std::remove(partial.c_str());
      return 1;
    }
  }
  struct stat info {};
  // A newly created file has no execute permission, so the mode of the source executable is
  // carried over; the mask drops the file-type bits. If stat fails, the default mode stays.
  if (stat(exe.c_str(), &info) == 0) chmod(partial.c_str(), info.st_mode & 07777);
  // The block above has closed the stream by now, so its buffered bytes have been handed over
  // before the file takes its final name.
  if (std::rename(partial.c_str(), out.c_str()) != 0) {
    err << out << ": cannot write\n";
    std::remove(partial.c_str());
    return 1;
  }
  log << out << ": " << config::ImageFormatName(layout->format) << " image of " << image.size()
      << " bytes + package of " << package.size() << " bytes\n";
  return 0;
}

int CheckCommand(const std::string& exe, std::ostream& log, std::ostream& err) {
  config::CSkinPackage package;
  config::PackageResult failure;
  // The same steps as the client's start-up; the message box a failure would show is printed.
  const auto starts = [&](const config::PackageResult& result) {
    if (const char* text = config::FailureText(result.failure)) {
      err << "message box \"" << sys::Cp936ToUtf8(res::kStartupFailedCaption) << "\": " << sys::Cp936ToUtf8(text)
          << "\n";
    }
    // The failed result is kept for WhyNotStarting, which needs both the failure and the member it
    // concerns. Each step runs only after the one before succeeded, so this is the first failure.
    if (!result) failure = result;
    return static_cast<bool>(result);
  };
  if (!starts(package.OpenPackageAt(exe))) {
    err << exe << ": the client would not start: " << WhyNotStarting(failure, package) << "\n";
    return 1;
  }
  log << exe << ": " << config::ImageFormatName(package.Layout().format) << " image, package at offset "
      << package.Layout().imageEnd << ", " << package.PackageSize() << " bytes\n";
  for (const std::string& line : DescribeMembers(package)) log << line << "\n";
  // The skin's problems are reported only; the exit code depends on the client's steps alone.
  for (const Problem& p : CheckPackedSkin(package)) err << FormatProblem(p) << "\n";
  // ReadConfig works on what LoadIni loaded, so the order matters, and && skips it when loading
  // fails.
  bool started = starts(package.LoadIni("config/cg.txt")) && starts(package.ReadConfig());
  std::shared_ptr<const base::Bitmap> background;
  if (started) {
    const config::SkinConfig& c = package.Config();
    log << "configuration: title \"" << sys::Cp936ToUtf8(c.title) << "\", " << package.Links().size()
        << " links, " << package.Menus().size() << " menus, " << package.GamePictures().size()
        << " game pictures, " << package.GameButtons().size() << " game buttons, first window: "
        << (c.firstUrl.size() > 2 ? "game" : "launcher") << "\n";
    log << "platform: " << c.urlplatform << ", update server: " << c.server << ":" << c.port << ", version "
        << c.version << "\n";
    // The picture is tried only once the configuration has been read, and its result decides the
    // exit code too. The size is printed only if a bitmap came back.
    started = starts(package.LoadBackgroundImage("config/main1.png", background));
    if (background) log << "background: " << background->Width() << "x" << background->Height() << "\n";
  }
  if (!started) {
    err << exe << ": the client would not start: " << WhyNotStarting(failure, package) << "\n";
    return 1;
  }
  log << exe << ": the client starts with this package\n";
  return 0;
}

}  // namespace pack
