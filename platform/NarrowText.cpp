#include "platform/NarrowText.h"

#include "base/FixedText.h"
#include "sys/CodePage.h"

namespace platform {

std::string Utf8ToNarrow(std::string_view utf8) {
  utf8 = utf8.substr(0, utf8.find('\0'));
  // Plain ASCII reads the same in both encodings; server lists are mostly that.
  bool ascii = true;
  for (const char c : utf8) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) return base::CutToCapacity(utf8, kAnswerTextCapacity);
  return base::CutToCapacity(sys::Utf8ToCp936(utf8), kAnswerTextCapacity);
}

}  // namespace platform
