#pragma once
// The sections and keys the client reads, taken from the configuration reader itself, so the
// checker's idea of a known key can never drift from the client's.
#include <map>
#include <optional>
#include <string>

#include "config/CSkinPackage.h"

namespace pack {

// A section name split into its kind and number: "gamebutton5" -> {"gamebutton", 5},
// "global" -> {"global", 0}. Lower case. Nothing for a number with a leading zero or too long.
struct NumberedSection {
  std::string kind;
  int number = 0;
};
std::optional<NumberedSection> SplitSection(const std::string& lowerName);

// The [global] key that counts the sections of a numbered kind ("gamepic" -> "picCount").
std::string CountKeyOf(const std::string& kind);
// A section's name as the documentation writes it ("gamepic", 3 -> "gamePic3").
std::string SectionDisplayName(const std::string& kind, int number);

class KnownKeys {
 public:
  KnownKeys();
  // Whether the client reads sections of this kind and number form ([global], [link<n>], ...).
  bool Knows(const NumberedSection& section) const;
  // The key as the reader looks it up in a section of `kind`, or null.
  const config::KeyLookup* Find(const std::string& kind, const std::string& key) const;
  // The closest known name to a mistyped one, or empty when none is close.
  std::string NearestKey(const std::string& kind, const std::string& key) const;
  std::string NearestSection(const std::string& lowerName) const;

 private:
  std::map<std::string, std::map<std::string, config::KeyLookup>> keys_;  // kind -> lower key -> lookup
};

}  // namespace pack
