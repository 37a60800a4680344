#pragma once
// Reading the platform's JSON answers, one function per query type. They work on the body
// bytes alone (no HTTP), so the fuzz target and the tests call them directly.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ServerTable.h"

namespace platform {

enum class QueryType { UserName = 1, GmChatUrl = 2, LogoutUrl = 3, CurrentServerName = 4, AllServers = 5 };

// Nesting deeper than this is no platform answer (a value inside the 64th container is too deep).
inline constexpr int kAnswerNestingLimit = 64;

// A server list holds at most this many entries; later elements are not read. Real lists have a
// few hundred servers and the largest we test has 10,000; without a cap a 4 MB answer of
// `[0,0,...]` would become two million entries.
inline constexpr std::size_t kMaxServerEntries = 20000;

// A result, or none with the reason (for the trace).
template <typename T>
struct Answer {
  std::optional<T> value;
  const char* problem = nullptr;
};

// Types 1, 3, 4, 5 need `errno` to be a JSON string whose leading integer (read like atoi) is
// 0; type 2 does not consult it. Texts are converted to code page 936; names are cut to 254
// bytes, addresses (gsurl, logout_url, server_url) are kept whole up to base::kMaxAddressBytes
// and are empty past it (Utf8ToNarrowAddress). A reader that runs out
// of memory gives no result ("out of memory"); none throws.
Answer<std::string> ReadUserName(std::string_view body);            // empty when data.user_name is missing
Answer<std::string> ReadGmChatUrl(std::string_view body);           // data.gsurl
Answer<std::string> ReadLogoutUrl(std::string_view body);           // data.logout_url
Answer<std::string> ReadCurrentServerName(std::string_view body);   // data.server_name
Answer<ServerTable> ReadAllServers(std::string_view body);          // data.allserver[], in order, at most kMaxServerEntries

// The same readers over a body after which kAnswerPadding more bytes may be read, whatever
// they hold (a receive buffer with that much spare capacity): the parser then reads the body
// where it is instead of copying it first. CPlatformQuery keeps its buffer so.
inline constexpr std::size_t kAnswerPadding = 64;
struct PaddedBody {
  std::string_view bytes;
};
Answer<std::string> ReadUserName(PaddedBody body);
Answer<std::string> ReadGmChatUrl(PaddedBody body);
Answer<std::string> ReadLogoutUrl(PaddedBody body);
Answer<std::string> ReadCurrentServerName(PaddedBody body);
Answer<ServerTable> ReadAllServers(PaddedBody body);

}  // namespace platform
