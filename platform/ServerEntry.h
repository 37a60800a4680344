#pragma once
// One server of the platform's server list (query type 5).
#include <string>

namespace platform {

struct ServerEntry {
  std::string url;     // server_url, converted to code page 936 whole; empty past base::kMaxAddressBytes
  std::string name;    // server_name, converted to code page 936, at most 254 bytes
  std::string number;  // server_number, bytes as the platform sent them
};

}  // namespace platform
