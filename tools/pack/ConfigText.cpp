/*
 * Examines the raw bytes of a configuration text: where sections and keys stand, whether a value
 * is a plain integer, and whether a line is in the wrong encoding. LineIndex scans the text once
 * in its constructor, and its lookups then use the stored results. FindEncodingSlip splits the
 * lines itself, and both count them from 1.
 */
#include "tools/pack/ConfigText.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <fstream>
#include <iterator>

namespace pack {
namespace {

// The carriage return is included so that lines ending in CR LF lose it.
std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// GBK: single bytes up to 0x80 (0x80 is the euro sign of code page 936), or a first byte
// 0x81-0xFE followed by a second byte 0x40-0xFE other than 0x7F.
bool IsGbk(const std::string& line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    const auto byte = static_cast<unsigned char>(line[i]);
    if (byte <= 0x80) continue;
    if (byte == 0xFF || i + 1 == line.size()) return false;
    // The increment consumes the second byte, so it is not judged again as the start of a
    // character.
    const auto second = static_cast<unsigned char>(line[++i]);
    if (second < 0x40 || second == 0x7F || second == 0xFF) return false;
  }
  return true;
}

// Valid UTF-8 holding at least one character of three bytes or more.
bool ReadsAsUtf8(const std::string& line) {
  bool wide = false;
  for (std::size_t i = 0; i < line.size();) {
    const auto byte = static_cast<unsigned char>(line[i]);
    // Length 0 marks bytes that cannot start a character: continuation bytes, 0xC0, 0xC1 and those
    // above 0xF4.
    const std::size_t length = byte < 0x80 ? 1 : byte >= 0xC2 && byte <= 0xDF ? 2 : byte >= 0xE0 && byte <= 0xEF ? 3
                               : byte >= 0xF0 && byte <= 0xF4 ? 4 : 0;
    if (length == 0 || i + length > line.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(line[i + k]) & 0xC0) != 0x80) return false;
    }
    // Two-byte characters are no evidence, since such pairs can be GBK as well: 0xC4 0xA3 is valid
    // in both.
    wide = wide || length >= 3;
    i += length;
  }
  return wide;
}

}  // namespace

// An empty file gives an empty vector; nullopt means it could not be opened.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

LineIndex::LineIndex(const std::vector<std::uint8_t>& text) {
  std::string section, sectionWritten;
  int number = 0;
  std::string line;
  // Handles one finished line. Blank and comment lines are counted too, so the numbers match the
  // file.
  auto flush = [&] {
    ++number;
    const std::string t = Trim(line);
    line.clear();
    if (t.empty() || t[0] == ';' || t[0] == '#') return;
    if (t[0] == '[') {
      const std::size_t close = t.find(']');
      sectionWritten = Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
      section = Lower(sectionWritten);
      // emplace keeps the first line of a repeated section, while the assignment to keys_ below
      // keeps the last line of a repeated key.
      sectionLines_.emplace(section, number);
      sections_.push_back({section, sectionWritten, number});
      return;
    }
    const auto equals = t.find('=');
    if (equals != std::string::npos) {
      const std::string key = Trim(t.substr(0, equals));
      // A line break cannot occur in either part, so it separates section and key without
      // ambiguity.
      keys_[section + "\n" + Lower(key)] = number;
      entries_.push_back({section, sectionWritten, key, Trim(t.substr(equals + 1)), number});
    }
  };
  for (std::uint8_t c : text) {
    if (c == '\n') flush(); else line += static_cast<char>(c);
  }
  // Takes in a last line that has no line break.
  if (!line.empty()) flush();
}

std::vector<LineIndex::Entry> LineIndex::Entries() const {
  std::vector<Entry> last;
  for (const Entry& e : entries_) {
    if (keys_.at(e.section + "\n" + Lower(e.key)) == e.line) last.push_back(e);
  }
  return last;
}

int LineIndex::Line(const std::string& section, const std::string& key) const {
  const auto k = keys_.find(Lower(section) + "\n" + Lower(key));
  if (!key.empty() && k != keys_.end()) return k->second;
  const auto s = sectionLines_.find(Lower(section));
  return s != sectionLines_.end() ? s->second : 1;
}

bool IsPlainInteger(const std::string& value) {
  const std::size_t start = !value.empty() && (value[0] == '+' || value[0] == '-') ? 1 : 0;
  if (start == value.size() || value.find_first_not_of("0123456789", start) != std::string::npos) return false;
  const std::size_t significant = value.find_first_not_of('0', start);
  if (significant == std::string::npos) return true;  // zero
  // More than ten significant digits cannot fit a 32-bit int, and stopping here keeps stoll from
  // overflowing. Leading zeros do not count. With ten digits the range test decides: "2147483648"
  // fails, "-2147483648" passes.
  if (value.size() - significant > 10) return false;
  long long number = std::stoll(value.substr(significant));
  if (value[0] == '-') number = -number;
  return number >= INT_MIN && number <= INT_MAX;
}

std::optional<EncodingSlip> FindEncodingSlip(const std::vector<std::uint8_t>& text) {
  // Tested first because the mark is itself a three-byte UTF-8 character and would otherwise be
  // reported as an ordinary UTF-8 line.
  if (text.size() >= 3 && text[0] == 0xEF && text[1] == 0xBB && text[2] == 0xBF) {
    return EncodingSlip{1, "it starts with a UTF-8 byte-order mark"};
  }
  int number = 0;
  std::string line;
  // Runs one step past the end, which acts as a final line break so that the last line is checked
  // too.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\n') {
      line += static_cast<char>(text[i]);
      continue;
    }
    ++number;
    // UTF-8 is tested before GBK because such text can pass as GBK: E6 9C 8D E5 8A A1 is two UTF-8
    // characters but also three valid GBK pairs.
    if (ReadsAsUtf8(line)) return EncodingSlip{number, "this line reads as UTF-8"};
    if (!IsGbk(line)) return EncodingSlip{number, "this line holds bytes that are no GBK text"};
    line.clear();
  }
  return std::nullopt;
}

}  // namespace pack
