#pragma once
// The platform's server list (query type 5): every server's texts in one block of storage,
// with a row of offsets per server. A list of 10,000 servers is two allocations, not a heap
// string or three per server.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One server of the list, as views into the table that holds it (valid while the table lives
// unchanged).
struct ServerEntry {
  std::string_view url;     // server_url, converted to code page 936 whole; empty past base::kMaxAddressBytes
  std::string_view name;    // server_name, converted to code page 936, at most 254 bytes
  std::string_view number;  // server_number, bytes as the platform sent them
};

class ServerTable {
 public:
  enum class Text { Url, Name, Number };

  std::size_t size() const { return rows_.size(); }
  bool empty() const { return rows_.empty(); }
  ServerEntry operator[](std::size_t i) const;
  ServerEntry front() const { return (*this)[0]; }
  ServerEntry back() const { return (*this)[rows_.size() - 1]; }

  // Room for this many servers and text bytes without moving (address space only until used).
  void Reserve(std::size_t servers, std::size_t textBytes);
  void Clear();

  // Appends a server with the given texts, as they are.
  void Add(std::string_view url, std::string_view name, std::string_view number);
  // Appends a server whose texts are all empty; WriteText fills them.
  void AddEmpty() { rows_.emplace_back(); }
  // Makes `text` of the last server what `write(std::string& block)` appends to the block. A
  // text written again replaces the earlier one (its bytes stay unused in the block).
  template <typename Write>
  void WriteText(Text text, Write write) {
    const std::size_t start = texts_.size();
    write(texts_);
    SetText(text, start);
  }
  // Makes `text` of the last server empty.
  void ClearText(Text text) { SetText(text, texts_.size()); }

 private:
  struct Span {
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
  };
  struct Row {
    Span url, name, number;
  };
  // The text from `start` to the block's end becomes `text` of the last row.
  void SetText(Text text, std::size_t start);
  std::string_view View(Span span) const { return std::string_view(texts_).substr(span.offset, span.size); }

  std::vector<Row> rows_;
  std::string texts_;
};

}  // namespace platform
