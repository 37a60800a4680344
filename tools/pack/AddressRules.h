#pragma once
// The addresses of a skin as the client will use them: what it refuses to open, navigate to or
// ask, said in words an operator can act on.
#include <string>
#include <vector>

#include "config/SkinConfig.h"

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

struct AddressWarning {
  std::string section;  // "global", "link5"
  const char* key;
  std::string message;
};
// Each address of the skin whose documents or answers would travel as plain http (urlplatform,
// firstUrl, the page areas' url), with what that exposes to anyone on the network path, and
// what `requireHttps` then refuses. Loopback hosts (127.0.0.0/8, localhost, ::1) are left out:
// no network path carries them (the dev server, ./run and the tests use http on 127.0.0.1).
std::vector<AddressWarning> PlainHttpWarnings(const config::SkinConfig& config,
                                              const std::vector<config::LinkItem>& links);

}  // namespace pack
