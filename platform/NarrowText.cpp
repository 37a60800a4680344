#include "platform/NarrowText.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

#include "base/FixedText.h"
#include "base/WebAddress.h"
#include "sys/CodePage.h"

namespace platform {
namespace {

// The length of the well-formed UTF-8 sequence that starts `text`, or 0 when it is not one
// (stray continuation byte, overlong form, surrogate, beyond U+10FFFF, cut off).
std::size_t SequenceLength(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

// Conversions of single characters already made on this thread. A server list converts tens of
// thousands of short texts drawn from a few hundred characters; converting through the system
// costs a call (and on Linux a conversion state) per text, this a table look-up per character.
// The system conversion stays the only authority: every entry is its answer for that character,
// and UTF-8 to code page 936 depends on nothing but the character itself.
class CharacterCache {
 public:
  // The conversion of one well-formed sequence of 2 to 4 bytes.
  std::string_view Convert(std::string_view sequence) {
    std::uint32_t key = 0;
    std::memcpy(&key, sequence.data(), sequence.size());
    Slot& slot = slots_[(key * 2654435761u) >> (32 - kBits)];
    if (slot.key != key) {
      const std::string converted = sys::Utf8ToCp936(sequence);
      // Longer than a slot holds: a replacement of several marks; cut to what fits, which is
      // still far more than a character can need in the text's capacity.
      slot.key = key;
      slot.length = static_cast<std::uint8_t>(std::min(converted.size(), sizeof slot.bytes));
      std::memcpy(slot.bytes, converted.data(), slot.length);
    }
    return std::string_view(slot.bytes, slot.length);
  }

 private:
  static constexpr int kBits = 10;
  struct Slot {
    std::uint32_t key = 0;  // the sequence's bytes; 0 is no sequence of 2 or more bytes
    std::uint8_t length = 0;
    char bytes[11] = {};  // at most one mark per byte of a sequence, or two bytes of code page 936
  };
  Slot slots_[1u << kBits];
};

// Conversions of whole runs of non-ASCII characters already made on this thread. The names of a
// server list repeat the same words (a region's name, "server"), so a run costs one look-up
// instead of one per character. Every entry is what the character cache gives for the run's
// characters, one after the other.
class RunCache {
 public:
  static constexpr std::size_t kMaxRun = 15;        // UTF-8 bytes of a run that is cached
  static constexpr std::size_t kMaxConverted = 16;  // bytes of its conversion

  // The conversion of `run` when it is cached.
  std::optional<std::string_view> Find(std::string_view run) const {
    const Slot& slot = slots_[Index(run)];
    if (slot.runLength != run.size() || std::memcmp(slot.run, run.data(), run.size()) != 0) return std::nullopt;
    return std::string_view(slot.bytes, slot.length);
  }
  void Store(std::string_view run, std::string_view converted) {
    if (run.empty() || run.size() > kMaxRun || converted.size() > kMaxConverted) return;
    Slot& slot = slots_[Index(run)];
    slot.runLength = static_cast<std::uint8_t>(run.size());
    slot.length = static_cast<std::uint8_t>(converted.size());
    std::memcpy(slot.run, run.data(), run.size());
    std::memcpy(slot.bytes, converted.data(), converted.size());
  }

 private:
  static constexpr int kBits = 9;
  static std::size_t Index(std::string_view run) {
    std::uint64_t low = 0, high = 0;
    std::memcpy(&low, run.data(), std::min<std::size_t>(run.size(), 8));
    if (run.size() > 8) std::memcpy(&high, run.data() + 8, std::min<std::size_t>(run.size() - 8, 8));
    const std::uint64_t mixed = (low * 0x9E3779B97F4A7C15u) ^ (high * 0xC2B2AE3D27D4EB4Fu) ^ run.size();
    return static_cast<std::size_t>((mixed ^ (mixed >> 29)) >> (64 - kBits));
  }
  struct Slot {
    std::uint8_t runLength = 0;  // 0: empty
    std::uint8_t length = 0;
    char run[kMaxRun] = {};
    char bytes[kMaxConverted] = {};
  };
  Slot slots_[1u << kBits];
};

}  // namespace

void AppendUtf8ToNarrowAddress(std::string_view utf8, std::string& out) {
  utf8 = utf8.substr(0, utf8.find('\0'));
  // No character takes more than 4 UTF-8 bytes and less than 1 byte converted: a text that long
  // is refused before it is converted.
  if (utf8.size() / 4 > base::kMaxAddressBytes) return;
  // One branch-free pass, as for names.
  unsigned char bits = 0;
  for (const char c : utf8) bits |= static_cast<unsigned char>(c);
  if (bits < 0x80) {
    if (base::FitsAddressLimit(utf8)) out.append(utf8);
    return;
  }
  const std::string narrow = sys::Utf8ToCp936(utf8);
  if (base::FitsAddressLimit(narrow)) out.append(narrow);
}

std::string Utf8ToNarrowAddress(std::string_view utf8) {
  std::string narrow;
  AppendUtf8ToNarrowAddress(utf8, narrow);
  return narrow;
}

void AppendUtf8ToNarrow(std::string_view utf8, std::string& out) {
  const auto appendCut = [&](std::string_view narrow) {
    out.append(narrow.substr(0, base::CutLengthToCapacity(narrow, kAnswerTextCapacity)));
  };
  utf8 = utf8.substr(0, utf8.find('\0'));
  // Plain ASCII reads the same in both encodings; server lists are mostly that. (One branch-free
  // pass: this runs for every text of a 10,000-server list.)
  unsigned char bits = 0;
  for (const char c : utf8) bits |= static_cast<unsigned char>(c);
  if (bits < 0x80) return appendCut(utf8);

  // The converted text is cut to the capacity anyway: convert only as far as the cut can reach
  // (a double-byte character at the end needs one byte beyond it).
  thread_local CharacterCache cache;
  thread_local RunCache runs;
  char narrow[kAnswerTextCapacity + 16];
  std::size_t used = 0;
  const auto put = [&](std::string_view converted) {
    const std::size_t take = std::min(converted.size(), sizeof narrow - used);
    std::memcpy(narrow + used, converted.data(), take);
    used += take;
  };
  for (std::size_t i = 0; i < utf8.size() && used <= kAnswerTextCapacity;) {
    std::size_t run = i;
    while (run < utf8.size() && static_cast<unsigned char>(utf8[run]) < 0x80) ++run;
    const std::size_t ascii = std::min(run - i, kAnswerTextCapacity + 1 - used);
    std::memcpy(narrow + used, utf8.data() + i, ascii);
    used += ascii;
    i += ascii;
    if (i >= utf8.size() || used > kAnswerTextCapacity || i < run) break;
    // The run of non-ASCII bytes from here: whole from the run cache, or character by character.
    std::size_t end = i;
    while (end < utf8.size() && static_cast<unsigned char>(utf8[end]) >= 0x80) ++end;
    const std::string_view nonAscii = utf8.substr(i, end - i);
    if (const auto cached = runs.Find(nonAscii)) {
      put(*cached);
      i = end;
      continue;
    }
    const std::size_t runStart = used;
    bool whole = true;
    while (i < end && used <= kAnswerTextCapacity) {
      const std::size_t length = SequenceLength(utf8.substr(i));
      // Text that is not well-formed UTF-8 goes to the system conversion whole, as it always did.
      if (length == 0) return appendCut(sys::Utf8ToCp936(utf8));
      const std::size_t before = used;
      const std::string_view converted = cache.Convert(utf8.substr(i, length));
      put(converted);
      whole = whole && used - before == converted.size();
      i += length;
    }
    if (i == end && whole) runs.Store(nonAscii, std::string_view(narrow + runStart, used - runStart));
  }
  appendCut(std::string_view(narrow, used));
}

std::string Utf8ToNarrow(std::string_view utf8) {
  std::string narrow;
  AppendUtf8ToNarrow(utf8, narrow);
  return narrow;
}

}  // namespace platform
