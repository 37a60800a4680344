#pragma once
// cg.txt as the checker reads it beside the client's INI reader: where each section and key
// stands, what counts as a plain number, and whether the text is in code page 936 at all.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pack {

[[nodiscard]] std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path);
std::string Lower(std::string text);

class LineIndex {
 public:
  LineIndex() = default;
  explicit LineIndex(const std::vector<std::uint8_t>& text);

  struct Section {
    std::string name;     // lower case
    std::string written;  // as written
    int line;
  };
  struct Entry {
    std::string section;         // lower case
    std::string sectionWritten;  // as written
    std::string key;             // as written
    std::string value;
    int line;
  };
  // Every section header in file order (a repeated one each time).
  const std::vector<Section>& Sections() const { return sections_; }
  bool HasSection(const std::string& name) const { return sectionLines_.count(Lower(name)) != 0; }
  // Every key = value line in file order, the ones a later occurrence overrides left out.
  std::vector<Entry> Entries() const;
  // The key's line, else its section's, else 1.
  int Line(const std::string& section, const std::string& key = "") const;

 private:
  std::map<std::string, int> keys_;
  std::map<std::string, int> sectionLines_;
  std::vector<Section> sections_;
  std::vector<Entry> entries_;
};

// What the client reads as written: an optional sign and decimal digits, within int.
bool IsPlainInteger(const std::string& value);

struct EncodingSlip {
  int line;
  std::string why;
};
// The first line that shows the text is not code page 936: a UTF-8 byte-order mark, bytes that
// are no GBK text, or text that reads as UTF-8 (three-byte characters, as Chinese is there).
std::optional<EncodingSlip> FindEncodingSlip(const std::vector<std::uint8_t>& text);

}  // namespace pack
