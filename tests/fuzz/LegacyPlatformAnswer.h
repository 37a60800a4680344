#pragma once
// The answer readers as they were on jsoncpp, for the differential fuzz target.
#include <string>
#include <string_view>
#include <vector>

#include "platform/PlatformAnswer.h"

namespace platform::legacy {

// A server as the old reader kept it: three strings of its own.
struct ServerEntry {
  std::string url, name, number;
};

Answer<std::string> ReadUserName(std::string_view body);
Answer<std::string> ReadGmChatUrl(std::string_view body);
Answer<std::string> ReadLogoutUrl(std::string_view body);
Answer<std::string> ReadCurrentServerName(std::string_view body);
Answer<std::vector<ServerEntry>> ReadAllServers(std::string_view body);

}  // namespace platform::legacy
