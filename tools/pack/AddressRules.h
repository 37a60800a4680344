#pragma once
// The addresses of a skin as the client will use them: what it refuses to open, navigate to or
// ask, said in words an operator can act on.
#include <string>
#include <vector>

namespace pack {

// Why the client cannot use `url` as a web address ("is not an http:// or https:// address
// without blanks"), or empty when it can.
std::string AddressFault(const std::string& url);

struct UpdateAddressFault {
  const char* key;  // the [global] key at fault
  std::string message;
};
// The update server's address as the client composes it: "http://" (unless `server` starts with
// it) + server + ":" + port + path. Nothing when `server` is empty (no update check).
// `linuxExeUrl` is optional: empty means the Linux client takes `exeUrl` too.
std::vector<UpdateAddressFault> UpdateAddressFaults(const std::string& server, int port,
                                                    const std::string& versionUrl, const std::string& exeUrl,
                                                    const std::string& linuxExeUrl = {});

}  // namespace pack
