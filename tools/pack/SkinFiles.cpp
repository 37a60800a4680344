#include "tools/pack/SkinFiles.h"

#include <algorithm>
#include <system_error>

#include "config/MemoryZip.h"

namespace fs = std::filesystem;

namespace pack {
namespace {

// Compares whole path components: /a/skin2 is not inside /a/skin, though the text begins the same.
// Both paths must be resolved already, as ".." is not interpreted here.
bool IsInside(const fs::path& path, const fs::path& folder) {
  const auto [end, rest] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  return end == folder.end();
}

}  // namespace

std::vector<SkinFile> ListSkinFiles(const std::string& skinDir, std::vector<Problem>& problems) {
  std::vector<SkinFile> files;
  std::error_code error;
  const fs::path root = fs::canonical(skinDir, error);
  if (error) return files;
  for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error)) {
    std::error_code entryError;  // about this entry only: the walk goes on
    const fs::path& path = it->path();
    const fs::path shown = fs::path(skinDir) / path.lexically_relative(root);  // as the operator named the folder
    const std::string name = path.filename().string();
    if (!name.empty() && name[0] == '.') {
      if (it->is_directory(entryError) && !it->is_symlink(entryError)) it.disable_recursion_pending();
      continue;
    }
    if (it->is_symlink(entryError)) {
      // Followed only inside the folder: a link must not carry the operator's other files
      // (or the whole disk) into a package that every player receives.
      const fs::path target = fs::weakly_canonical(path, entryError);
      if (entryError || !fs::exists(target, entryError) || !IsInside(target, root)) {
        problems.push_back({shown.string(), 0,
                            "symbolic link to " + fs::read_symlink(path, entryError).string() +
                                " leads outside the skin folder (or nowhere); not packed",
                            false});
        continue;
      }
    }
    if (!it->is_regular_file(entryError) || path.extension() == ".md") continue;
    const std::uint64_t size = it->file_size(entryError);
    if (entryError) continue;
    if (size > kMaxMemberBytes) {
      problems.push_back({shown.string(), 0,
                          std::to_string(size) + " bytes: a package member holds at most " +
                              std::to_string(kMaxMemberBytes),
                          false});
      continue;
    }
    files.push_back({"config/" + path.lexically_relative(root).generic_string(), shown, size});
  }
  if (error) problems.push_back({skinDir, 0, "cannot list the folder: " + error.message(), false});
  std::sort(files.begin(), files.end(), [](const SkinFile& a, const SkinFile& b) { return a.member < b.member; });
  if (files.size() > kMaxMembers) {
    problems.push_back({skinDir, 0,
                        std::to_string(files.size()) + " files: a package holds at most " + std::to_string(kMaxMembers),
                        false});
  } else if (files.size() > config::kMaxPackageMembers) {
    problems.push_back({skinDir, 0,
                        std::to_string(files.size()) + " files: the client refuses a package of more than " +
                            std::to_string(config::kMaxPackageMembers) + " members",
                        false});
  }
  std::uint64_t bytes = 0;
  for (const SkinFile& file : files) bytes += file.size;
  if (bytes > config::kMaxPackageBytes) {
    problems.push_back({skinDir, 0,
                        std::to_string(bytes) + " bytes in all: the client refuses a package of more than " +
                            std::to_string(config::kMaxPackageBytes) + " bytes (uncompressed)",
                        false});
  }
  return files;
}

}  // namespace pack
