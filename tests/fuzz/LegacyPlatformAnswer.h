#pragma once
// The answer readers as they were on jsoncpp, for the differential fuzz target.
#include <string_view>

#include "platform/PlatformAnswer.h"

namespace platform::legacy {

Answer<std::string> ReadUserName(std::string_view body);
Answer<std::string> ReadGmChatUrl(std::string_view body);
Answer<std::string> ReadLogoutUrl(std::string_view body);
Answer<std::string> ReadCurrentServerName(std::string_view body);
Answer<std::vector<ServerEntry>> ReadAllServers(std::string_view body);

}  // namespace platform::legacy
