/*
 * Explains a package in words: what its members are, why the client stopped, and which skin rules
 * it breaks. For the rules, the members under config/ are unpacked into a temporary folder and
 * given to CheckSkin, so a packed skin and a skin folder are judged by the same code.
 * DescribeMembers and CheckPackedSkin use the archive at once and need a package that has been
 * opened; WhyNotStarting turns to it only for failures that concern a member.
 */
#include "tools/pack/PackageCheck.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <system_error>

#include "config/MemoryZip.h"

namespace fs = std::filesystem;

namespace pack {
namespace {

std::optional<config::MemberInfo> FindMember(config::CSkinPackage& package, const std::string& name) {
  for (const config::MemberInfo& m : package.Archive()->List()) {
    if (m.name == name) return m;
  }
  return std::nullopt;
}

// " (compressed with BZip2, which the client cannot read)" for such a member, else empty.
std::string UnreadableNote(config::CSkinPackage& package, const std::string& name) {
  const std::optional<config::MemberInfo> member = FindMember(package, name);
  // A missing member or a readable method gives an empty note, so callers can append the result
  // without a test of their own.
  if (!member || config::IsReadableMethod(member->method)) return {};
  return " (it is compressed with " + config::ZipMethodName(member->method) +
         ", which the client cannot read: it reads zeros in its place)";
}

// A folder of our own under the system's temporary folder, removed with the object.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::random_device random;
    // The random suffix keeps two checks running at once out of each other's folder.
    path_ = fs::temp_directory_path() / ("tamsel-pack-check-" + std::to_string(random()));
    fs::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    // The overload with an error code is used because an exception leaving a destructor would end
    // the program; a folder that cannot be removed is left behind.
    fs::remove_all(path_, ignored);
  }
  // A copy would remove the folder in its destructor while the other object still used it.
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

}  // namespace

std::vector<std::string> DescribeMembers(config::CSkinPackage& package) {
  std::vector<std::string> lines;
  for (const config::MemberInfo& m : package.Archive()->List()) {
    std::string line = "  " + m.name + "  " + std::to_string(m.size) + " bytes (" + config::ZipMethodName(m.method) +
                       " " + std::to_string(m.compressedSize) + ")";
    if (!config::IsReadableMethod(m.method)) {
      line += ": the client cannot read this compression method and reads zeros in its place";
    }
    lines.push_back(line);
  }
  return lines;
}

std::string WhyNotStarting(const config::PackageResult& result, config::CSkinPackage& package) {
  using config::PackageFailure;
  const std::string& member = result.member;
  switch (result.failure) {
    case PackageFailure::None: return {};
    case PackageFailure::OpenFailed:
    case PackageFailure::MappingFailed: return "the executable cannot be read";
    case PackageFailure::NothingAppended: return "nothing is appended to the executable (tamsel-pack build packs a skin)";
    case PackageFailure::NotAnArchive: return "what is appended to the executable is not a ZIP archive";
    case PackageFailure::IniMissing: return member + " is not in the package";
    // The compression note is added here because a member read as zeros can be the cause of the
    // refusal, which the failure code alone does not tell.
    case PackageFailure::IniRejected: return "the INI reader refuses " + member + UnreadableNote(package, member);
    case PackageFailure::NoLinks:
      return "linkCount in config/cg.txt is below 1, so the client ends at once without a message" +
             UnreadableNote(package, "config/cg.txt");
    case PackageFailure::ImageMissing: return member + " is not in the package";
    case PackageFailure::ImageUndecodable:
      return member + " is not a PNG picture the client decodes" + UnreadableNote(package, member);
    case PackageFailure::AlreadyOpen: return "the package was opened twice";
  }
  return {};
}

std::vector<Problem> CheckPackedSkin(config::CSkinPackage& package) {
  // The members as the client reads them, written out so that the folder's rules see them.
  ScratchFolder scratch;
  const fs::path config = scratch.Path() / "config";
  for (const config::MemberInfo& m : package.Archive()->List()) {
    // Only files under config/ are unpacked. A name ending in a slash is a folder entry, and one
    // holding ".." could lead out of the scratch folder. The prefix test comes first, so back()
    // never sees an empty name.
    if (m.name.rfind("config/", 0) != 0 || m.name.back() == '/' || m.name.find("..") != std::string::npos) continue;
    const fs::path path = scratch.Path() / m.name;
    // An archive need not list its folders, so the parents of each member are made here.
    fs::create_directories(path.parent_path());
    std::vector<std::uint8_t> bytes;
    package.Archive()->Read(m.name, bytes);
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before CheckSkin reads it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
  }
  std::vector<Problem> problems = CheckSkin(config.string());
  const std::string folder = config.string();
  for (Problem& p : problems) {
    // The scratch folder is gone once this function returns, so its path is replaced by the
    // member's: a problem in <scratch>/config/cg.txt is reported for config/cg.txt. `folder` has
    // no trailing slash, so the rest starts with one.
    if (p.file.rfind(folder, 0) == 0) p.file = "config" + p.file.substr(folder.size());
  }
  return problems;
}

}  // namespace pack
