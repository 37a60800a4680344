#include <iconv.h>

#include <cerrno>

#include "sys/CodePage.h"

namespace sys {
namespace {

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

  std::string Convert(std::string_view in, std::string_view replacement) {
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
        // An invalid or cut-off sequence: replace one byte and go on.
        out.append(replacement);
        ++src;
        --left;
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
  return converter.Convert(cp936, "\xEF\xBF\xBD");
}

std::string Utf8ToCp936(std::string_view utf8) {
  // A server list converts thousands of short texts in a row, and opening a descriptor costs
  // several times more than converting one: one per thread, kept. UTF-8 to CP936 carries no
  // shift state from one text to the next.
  thread_local Converter converter("CP936", "UTF-8");
  return converter.Convert(utf8, "?");
}

}  // namespace sys
