#pragma once
// The files of a skin folder that go into the package, and what keeps a file out of it.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/pack/SkinCheck.h"

namespace pack {

// What the ZIP format the client reads can hold: sizes and offsets of 32 bits, counts of 16.
inline constexpr std::uint64_t kMaxMemberBytes = 0xFFFFFFFFull;
inline constexpr std::size_t kMaxMembers = 0xFFFF;

struct SkinFile {
  std::string member;            // config/<relative path>, forward slashes
  std::filesystem::path path;
  std::uint64_t size = 0;
};

// Every regular file of the folder in member-name order, except documentation (*.md) and
// hidden files and folders (a name starting with "."; .git/ among them). A symbolic link is
// followed only when it stays inside the folder. Links that leave it, files too large for a
// member, more files than a package holds and more bytes or files than the client's package
// budgets take (config::kMaxPackageBytes, config::kMaxPackageMembers) are errors in `problems`.
std::vector<SkinFile> ListSkinFiles(const std::string& skinDir, std::vector<Problem>& problems);

}  // namespace pack
