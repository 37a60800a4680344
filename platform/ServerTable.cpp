/*
 * Each row keeps offset and size pairs into one shared string, so growing that string leaves
 * earlier rows correct, though views already handed out may dangle. A row is appended first; each
 * text is then written at the block's end and recorded in the last row.
 */
#include "platform/ServerTable.h"

#include <limits>
#include <new>

namespace platform {

ServerEntry ServerTable::operator[](std::size_t i) const {
  const Row& row = rows_[i];
  return {View(row.url), View(row.name), View(row.number)};
}

void ServerTable::Reserve(std::size_t servers, std::size_t textBytes) {
  rows_.reserve(servers);
  texts_.reserve(textBytes);
}

void ServerTable::Clear() {
  rows_.clear();
  texts_.clear();
}

void ServerTable::Add(std::string_view url, std::string_view name, std::string_view number) {
  AddEmpty();
  WriteText(Text::Url, [&](std::string& block) { block.append(url); });
  WriteText(Text::Name, [&](std::string& block) { block.append(name); });
  WriteText(Text::Number, [&](std::string& block) { block.append(number); });
}

void ServerTable::SetText(Text text, std::size_t start) {
  // Offsets are 32 bits: a block past 4 GB cannot be described, so it is as good as unallocated.
  if (texts_.size() > std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();
  // If the block held 10 bytes and the write appended 4, the span is {10, 4}.
  const Span span{static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(texts_.size() - start)};
  // Needs at least one row: back() on an empty vector is undefined.
  Row& row = rows_.back();
  switch (text) {
    case Text::Url: row.url = span; break;
    case Text::Name: row.name = span; break;
    case Text::Number: row.number = span; break;
  }
}

}  // namespace platform
