// Outside input from the network: any body the platform (or whoever answers in its place)
// sends goes through the readers of all five query types.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/WebAddress.h"
#include "platform/PlatformAnswer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  (void)platform::ReadUserName(body);
  (void)platform::ReadGmChatUrl(body);
  (void)platform::ReadLogoutUrl(body);
  (void)platform::ReadCurrentServerName(body);
  const auto servers = platform::ReadAllServers(body);
  if (servers.value) {
    for (std::size_t i = 0; i < servers.value->size(); ++i) {
      // Converted texts keep within their limits.
      const platform::ServerEntry entry = (*servers.value)[i];
      if (entry.name.size() > 254 || entry.url.size() > base::kMaxAddressBytes) __builtin_trap();
    }
  }
  return 0;
}
