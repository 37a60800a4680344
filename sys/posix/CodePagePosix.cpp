#include <iconv.h>

#include <cerrno>
#include <cstddef>

#include "sys/CodePage.h"

namespace sys {
namespace {

// Bytes of the well-formed UTF-8 character at `p`, or 1 when there is none there.
std::size_t Utf8SequenceLength(const char* p, std::size_t left) {
  const auto lead = static_cast<unsigned char>(p[0]);
  std::size_t length = 1;
  unsigned char low = 0x80, high = 0xBF;  // range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 1;
  }
  if (left < length) return 1;
  for (std::size_t i = 1; i < length; ++i) {
    const auto c = static_cast<unsigned char>(p[i]);
    if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF)) return 1;
  }
  return length;
}

// iconv descriptor owner. A descriptor is not thread-safe, so each thread keeps its own.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (Valid()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool Valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // `wholeUtf8` replaces a whole UTF-8 character the target cannot hold with one replacement,
  // as Windows does; otherwise each byte that cannot be converted is replaced on its own.
  std::string Convert(std::string_view in, std::string_view replacement, bool wholeUtf8) {
    std::string out;
    if (!Valid()) return std::string(in);
    out.reserve(in.size() * 3 / 2 + 8);
    char* src = const_cast<char*>(in.data());
    size_t left = in.size();
    char buffer[1024];
    while (left > 0) {
      char* dst = buffer;
      size_t room = sizeof buffer;
      const size_t result = iconv(cd_, &src, &left, &dst, &room);
      out.append(buffer, static_cast<size_t>(dst - buffer));
      if (result == static_cast<size_t>(-1)) {
        if (errno == E2BIG) continue;
        // A character the target lacks, or an invalid or cut-off sequence: replace it and go on.
        out.append(replacement);
        const std::size_t skip = wholeUtf8 ? Utf8SequenceLength(src, left) : 1;
        src += skip;
        left -= skip;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      }
    }
    return out;
  }

 private:
  iconv_t cd_;
};

}  // namespace

std::string Cp936ToUtf8(std::string_view cp936) {
  Converter converter("UTF-8", "CP936");
  return converter.Convert(cp936, "\xEF\xBF\xBD", false);
}

std::string Utf8ToCp936(std::string_view utf8) {
  // A server list converts thousands of short texts in a row, and opening a descriptor costs
  // several times more than converting one: one per thread, kept. UTF-8 to CP936 carries no
  // shift state from one text to the next.
  thread_local Converter converter("CP936", "UTF-8");
  return converter.Convert(utf8, "?", true);
}

}  // namespace sys
