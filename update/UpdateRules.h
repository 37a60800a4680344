#pragma once
// The updater's rules as plain functions over text: version numbers, addresses, file names.
#include <cstdint>
#include <string>
#include <string_view>

namespace update {

struct Version {
  int major = 0;
  int minor = 0;
};

// Splits at dots (a run of dots is one separator, leading dots are skipped) and reads the first
// two fields as decimal integers the way atoi does; a missing field is 0.
Version ParseVersion(std::string_view text);
// True when `remote` is newer than `local` by its major, then its minor number.
bool IsNewer(const Version& local, const Version& remote);

// "http://" (unless `server` already starts with it, in any letter case) + server + ":" + port
// + path; empty when `server` is empty.
std::string ComposeUpdateUrl(std::string_view server, int port, std::string_view path);

// The part after the last slash or backslash; the whole text when there is none.
std::string FileNameOfUrl(std::string_view url);

// The tick count in decimal as a signed 32-bit number: a count of 2^31 or more is negative.
std::string TickText(std::uint32_t ticks);

}  // namespace update
