#include "tools/pack/KnownKeys.h"

#include <algorithm>
#include <vector>

#include "tools/pack/ConfigText.h"

namespace pack {
namespace {

// Edits (insert, delete, replace) between two names.
std::size_t Distance(const std::string& a, const std::string& b) {
  // One row of the edit table is enough: after pass i, row[j] is the cost of turning the first i
  // characters of a into the first j of b. The old row[j] is saved before it is overwritten,
  // because the next column needs it as its diagonal.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// Close enough to be a typo: two edits at most, and fewer than a third of the name.
bool IsClose(const std::string& typed, const std::string& known) {
  const std::size_t d = Distance(Lower(typed), Lower(known));
  // Distance 0 is no typo, so names differing only in case are refused. "linkCont" against
  // "linkCount" gives 1, and 3 < 9 passes; "prot" against "port" gives 2, and 6 < 4 fails.
  return d > 0 && d <= 2 && d * 3 < std::max(typed.size(), known.size());
}

const config::KeyLookup kWindowsOnlyKeys[] = {
    {"global", "pageEngine", 16},
    {"global", "controlDocumentMode", 0},
    {"global", "controlGpuRendering", 0},
};

}  // namespace

std::optional<NumberedSection> SplitSection(const std::string& lowerName) {
  const std::size_t digits = lowerName.find_first_of("0123456789");
  if (digits == std::string::npos) return NumberedSection{lowerName, 0};
  const std::string number = lowerName.substr(digits);
  // Nine digits at most keep std::stoi below within int. Refusing a leading zero also refuses
  // "link0", so number 0 in a result means that the name had no digits.
  if (digits == 0 || number[0] == '0' || number.size() > 9 ||
      number.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  return NumberedSection{lowerName.substr(0, digits), std::stoi(number)};
}

std::string CountKeyOf(const std::string& kind) {
  if (kind == "link") return "linkCount";
  if (kind == "menu") return "menuCount";
  if (kind == "gamepic") return "picCount";
  if (kind == "gamebutton") return "gameButtonCount";
  return {};
}

std::string SectionDisplayName(const std::string& kind, int number) {
  return (kind == "gamepic" ? std::string("gamePic") : kind) + std::to_string(number);
}

KnownKeys::KnownKeys() {
  for (const config::KeyLookup& lookup : config::CSkinPackage::KeysRead()) {
    const std::optional<NumberedSection> section = SplitSection(Lower(lookup.section));
    if (section) keys_[section->kind].emplace(Lower(lookup.key), lookup);
  }
  // Keys only the Windows client reads (the page engine and the WebBrowser control's modes): the
  // reader above may not look them up on this build.
  for (const config::KeyLookup& lookup : kWindowsOnlyKeys) keys_["global"].emplace(Lower(lookup.key), lookup);
}

bool KnownKeys::Knows(const NumberedSection& section) const {
  if (!keys_.count(section.kind)) return false;
  return section.kind == "global" ? section.number == 0 : section.number >= 1;
}

const config::KeyLookup* KnownKeys::Find(const std::string& kind, const std::string& key) const {
  const auto k = keys_.find(kind);
  if (k == keys_.end()) return nullptr;
  const auto found = k->second.find(Lower(key));
  // The pointer leads into keys_, so it is good only while this object lives.
  return found == k->second.end() ? nullptr : &found->second;
}

std::string KnownKeys::NearestKey(const std::string& kind, const std::string& key) const {
  const auto k = keys_.find(kind);
  if (k == keys_.end()) return {};
  for (const auto& [lower, lookup] : k->second) {
    if (IsClose(key, lookup.key)) return lookup.key;
  }
  return {};
}

std::string KnownKeys::NearestSection(const std::string& lowerName) const {
  if (IsClose(lowerName, "global")) return "global";
  // The kind mistyped, the number kept: "gamebuton5" -> "gamebutton5".
  const std::size_t digits = lowerName.find_first_of("0123456789");
  if (digits == std::string::npos || digits == 0) return {};
  const std::string typedKind = lowerName.substr(0, digits), number = lowerName.substr(digits);
  if (number.size() > 9 || number.find_first_not_of("0123456789") != std::string::npos) return {};
  for (const auto& [kind, keys] : keys_) {
    if (kind == "global") continue;
    const std::string shown = SectionDisplayName(kind, 0);
    // An equal kind must be tested apart, since IsClose refuses distance 0. It gets here when only
    // the number is malformed: "gamepic05" takes "gamePic0" without its last digit and adds 5,
    // giving "gamePic5".
    if (typedKind == kind || IsClose(typedKind, kind)) return shown.substr(0, shown.size() - 1) + std::to_string(std::stoll(number));
  }
  return {};
}

}  // namespace pack
