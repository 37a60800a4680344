/*
 * Puts into words why a configured address cannot be used. One function judges a complete web
 * address and returns a reason or an empty text. The other puts the update address together from
 * server, port and path, and quotes the result in a separate message for each faulty part.
 */
#include "tools/pack/AddressRules.h"

#include <string_view>

#include "base/WebAddress.h"
#include "tools/pack/ConfigText.h"

namespace pack {
namespace {

// The unsigned cast matters: where char is signed, bytes from 0x80 up would be negative and count
// as control characters.
bool HasBlankOrControl(const std::string& text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7F) return true;
  }
  return false;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

std::string AddressFault(const std::string& url) {
  if (!base::IsHttpAddress(url) || HasBlankOrControl(url)) return "is not an http:// or https:// address without blanks";
  return {};
}

std::vector<UpdateAddressFault> UpdateAddressFaults(const std::string& server, int port, const std::string& versionUrl,
                                                    const std::string& exeUrl,
                                                    const std::string& linuxExeUrl) {
  std::vector<UpdateAddressFault> faults;
  if (server.empty()) return faults;
  const bool hasScheme = Lower(server.substr(0, 7)) == "http://";
  const std::string host = hasScheme ? server.substr(7) : server;
  auto composed = [&](const std::string& path) {
    return (hasScheme ? "" : "http://") + server + ":" + std::to_string(port) + path;
  };
  if (host.empty() || HasBlankOrControl(host) || host.find_first_of("/:?#@\\") != std::string::npos) {
    faults.push_back({"server", "server " + Quoted(server) +
                                    " is not a host name (with or without \"http://\"; https is not spoken to the "
                                    "update server): the client would ask " + Quoted(composed(versionUrl)) +
                                    " and never find an update"});
  }
  if (port < 1 || port > 65535) {
    faults.push_back({"port", "port " + std::to_string(port) + " is no TCP port (1..65535): the client would ask " +
                                  Quoted(composed(versionUrl)) + " and never find an update"});
  }
  for (const auto& [key, path] : {std::pair<const char*, const std::string&>{"versionUrl", versionUrl},
                                  {"exeUrl", exeUrl},
                                  {"linuxExeUrl", linuxExeUrl}}) {
    // `key` is a const char*, so comparing it with a plain literal would compare pointers;
    // string_view compares the characters.
    if (key == std::string_view("linuxExeUrl") && path.empty()) continue;
    if (!path.empty() && path[0] == '/' && !HasBlankOrControl(path)) continue;
    faults.push_back({key, std::string(key) + " " + Quoted(path) +
                               " is not a path starting with \"/\" without blanks: the client would ask " +
                               Quoted(composed(path)) + ", which is no address of the update server"});
  }
  return faults;
}

}  // namespace pack
