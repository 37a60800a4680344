#include "tools/pack/PackCommands.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "config/CSkinPackage.h"
#include "config/MemoryZip.h"
#include "config/PackageLocation.h"
#include "res/Texts.h"
#include "sys/CodePage.h"
#include "tools/pack/OutputFiles.h"
#include "tools/pack/PackageCheck.h"
#include "tools/pack/SkinCheck.h"
#include "tools/pack/SkinFiles.h"
#include "tools/pack/ZipWriter.h"

namespace pack {
namespace {

[[nodiscard]] bool ReadWhole(const std::string& path, std::vector<std::uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

}  // namespace

bool ClearDroppedCertificate(std::vector<std::uint8_t>& image) {
  const auto le = [&](std::size_t at, int bytes) {
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | image[at + static_cast<std::size_t>(i)];
    return value;
  };
  if (image.size() < 0x40 || image[0] != 'M' || image[1] != 'Z') return false;
  const std::uint64_t headers = le(0x3C, 4);
  if (headers > image.size() || image.size() - headers < 26) return false;
  const std::uint64_t optional = headers + 24, optionalSize = le(headers + 20, 2);
  const bool plus = le(optional, 2) == 0x20B;
  // The data directory follows the optional header's fixed part; the certificate table is its
  // entry 4 (a file offset and a size, unlike the other entries' addresses).
  const std::uint64_t countAt = optional + (plus ? 108 : 92), entry = optional + (plus ? 112 : 96) + 4 * 8;
  if (entry + 8 > optional + optionalSize || entry + 8 > image.size() || le(countAt, 4) < 5) return false;
  const std::uint64_t offset = le(entry, 4), size = le(entry + 4, 4);
  if (size == 0 || offset < image.size()) return false;  // none, or one this image still holds
  std::fill(image.begin() + static_cast<std::ptrdiff_t>(entry), image.begin() + static_cast<std::ptrdiff_t>(entry + 8), 0);
  return true;
}

std::optional<PackedImage> PackSkin(const std::string& skinDir, const std::string& exe, bool replace, std::ostream& err) {
  const std::vector<Problem> problems = CheckSkin(skinDir);
  for (const Problem& p : problems) err << FormatProblem(p) << "\n";
  if (HasErrors(problems)) {
    err << "tamsel-pack: the skin has errors; nothing written\n";
    return std::nullopt;
  }
  PackedImage packed;
  std::vector<std::uint8_t>& image = packed.bytes;
  if (!ReadWhole(exe, image)) {
    err << exe << ": cannot read\n";
    return std::nullopt;
  }
  const std::optional<config::ImageLayout> layout = config::LocateImageEnd(image.data(), image.size());
  if (!layout || layout->imageEnd > image.size()) {
    err << exe << ": not an ELF, PE32 or PE32+ executable\n";
    return std::nullopt;
  }
  if (layout->imageEnd < image.size()) {
    if (!replace) {
      err << exe << ": already carries " << image.size() - layout->imageEnd
          << " appended bytes (a package?); use --replace to replace them\n";
      return std::nullopt;
    }
    image.resize(static_cast<std::size_t>(layout->imageEnd));
    // A code signature lay in the bytes just dropped: its directory entry would point past the
    // end of the file, which signature tools and Windows take for a damaged file.
    if (ClearDroppedCertificate(image)) {
      err << exe << ": it was signed (Authenticode); the signature is removed with the appended bytes, so the "
                    "output is unsigned: sign it again\n";
    }
  }
  packed.format = layout->format;
  packed.imageSize = image.size();
  // The files CheckSkin listed and accepted (it reports what the listing refuses).
  std::vector<Problem> ignored;
  ZipWriter zip;
  for (const SkinFile& file : ListSkinFiles(skinDir, ignored)) {
    std::vector<std::uint8_t> bytes;
    if (!ReadWhole(file.path.string(), bytes)) {
      err << file.path.string() << ": cannot read\n";
      return std::nullopt;
    }
    if (!zip.Add(file.member, bytes)) {
      err << file.path.string() << ": the package would pass 4 GiB, the most a package can hold; nothing written\n";
      return std::nullopt;
    }
  }
  const std::vector<std::uint8_t> package = zip.Finish();
  image.insert(image.end(), package.begin(), package.end());
  return packed;
}

int BuildCommand(const std::string& skinDir, const std::string& exe, const std::string& out, bool replace,
                 std::ostream& log, std::ostream& err) {
  const std::optional<PackedImage> packed = PackSkin(skinDir, exe, replace, err);
  if (!packed) return 1;
  const std::string why =
      WriteNewFile(out, {{packed->bytes.data(), packed->bytes.size()}}, FileMode(exe, 0755));
  if (!why.empty()) {
    err << why << "\n";
    return 1;
  }
  log << out << ": " << config::ImageFormatName(packed->format) << " image of " << packed->imageSize
      << " bytes + package of " << packed->bytes.size() - packed->imageSize << " bytes\n";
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
  const std::vector<Problem> problems = CheckPackedSkin(package);
  for (const Problem& p : problems) err << FormatProblem(p) << "\n";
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
    started = starts(package.LoadBackgroundImage("config/main1.png", background));
    if (background) log << "background: " << background->Width() << "x" << background->Height() << "\n";
  }
  if (!started) {
    err << exe << ": the client would not start: " << WhyNotStarting(failure, package) << "\n";
    return 1;
  }
  if (HasErrors(problems)) {
    err << exe << ": the package has errors that tamsel-pack build refuses (above)\n";
    return 1;
  }
  log << exe << ": the client starts with this package\n";
  return 0;
}

}  // namespace pack
