#include "tools/pack/PackageCheck.h"

#include <algorithm>
#include <optional>

#include "config/MemoryZip.h"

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

// The package's config/ members, read in memory as the client reads them: nothing is written
// anywhere, and what reading costs is bounded by the package budgets the archive was opened
// under (members, bytes) and the pictures' pixel budget the rules keep.
class PackedSource : public SkinSource {
 public:
  explicit PackedSource(config::MemoryZip& archive) : archive_(archive) {}
  std::string Shown(const std::string& name) const override { return "config/" + name; }
  std::optional<std::vector<std::uint8_t>> Read(const std::string& name) override {
    std::vector<std::uint8_t> bytes;
    if (archive_.Read("config/" + name, bytes) != config::MemberStatus::Ok) return std::nullopt;
    return bytes;
  }
  std::vector<std::string> Names(std::vector<Problem>&) override {
    std::vector<std::string> names;
    for (const config::MemberInfo& m : archive_.List()) {
      // Folders, and what build leaves out of a package (hidden names, documentation).
      if (m.name.rfind("config/", 0) != 0 || m.name.back() == '/' || m.name.find("/.") != std::string::npos ||
          (m.name.size() > 3 && m.name.compare(m.name.size() - 3, 3, ".md") == 0)) {
        continue;
      }
      names.push_back(m.name.substr(7));
    }
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  config::MemoryZip& archive_;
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
    case PackageFailure::NotAnArchive:
      if (!package.Archive()->Refusal().empty()) return "the package is refused: " + package.Archive()->Refusal();
      return "what is appended to the executable is not a ZIP archive";
    case PackageFailure::IniMissing: return member + " is not in the package";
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
  PackedSource source(*package.Archive());
  return CheckSkin(source);
}

}  // namespace pack
