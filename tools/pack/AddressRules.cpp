/*
 * Judges the addresses of a skin's configuration and words each finding for the operator. Faults
 * are for addresses the client cannot use; warnings are for addresses that work but go over the
 * network as plain http. Nothing here keeps state, so the functions may be called in any order,
 * and one bad value does not hide findings about the others. Full addresses go through the base
 * parser, while the update server's address, given in pieces, is checked by its characters.
 */
#include "tools/pack/AddressRules.h"

#include <optional>
#include <string_view>

#include "base/WebAddress.h"
#include "tools/pack/ConfigText.h"

namespace pack {
namespace {

bool HasBlankOrControl(const std::string& text) {
  for (const char c : text) {
    // Where char is signed, a byte from 0x80 up would be negative and count as a blank; the cast
    // lets non-ASCII text through.
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7F) return true;
  }
  return false;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// This machine's own addresses, which no network path carries.
bool IsLoopback(const std::string& host) {
  // The digits-and-dots test keeps a name like "127.example.com" from passing as loopback by its
  // prefix alone.
  const bool numeric = host.find_first_not_of("0123456789.") == std::string::npos;
  const std::string localhost = "localhost", under = ".localhost";
  // The size test comes first so that the subtraction cannot wrap on a short host; "a.localhost"
  // matches, a bare ".localhost" does not.
  return (numeric && host.rfind("127.", 0) == 0) || host == "::1" || host == localhost ||
         (host.size() > under.size() && host.compare(host.size() - under.size(), under.size(), under) == 0);
}

// An http address whose host is not this machine's own.
bool TravelsInTheClear(const std::string& url) {
  // An address that does not parse yields false, so it brings no plain-http warning.
  const std::optional<base::WebAddress> address = base::ParseWebAddress(url);
  return address && address->scheme == "http" && !IsLoopback(address->host);
}

}  // namespace

std::string AddressFault(const std::string& url) {
  // The text has no subject, so a caller can put the key and value before it.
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
  // The pairs hold references to the parameters, so no path is copied; the keys are literals and
  // outlive the returned faults.
  for (const auto& [key, path] : {std::pair<const char*, const std::string&>{"versionUrl", versionUrl},
                                  {"exeUrl", exeUrl},
                                  {"linuxExeUrl", linuxExeUrl}}) {
    if (key == std::string_view("linuxExeUrl") && path.empty()) continue;
    // The empty test must precede path[0]; an empty versionUrl or exeUrl falls through and is
    // reported.
    if (!path.empty() && path[0] == '/' && !HasBlankOrControl(path)) continue;
    faults.push_back({key, std::string(key) + " " + Quoted(path) +
                               " is not a path starting with \"/\" without blanks: the client would ask " +
                               Quoted(composed(path)) + ", which is no address of the update server"});
  }
  return faults;
}

std::vector<AddressWarning> PlainHttpWarnings(const config::SkinConfig& config,
                                              const std::vector<config::LinkItem>& links) {
  std::vector<AddressWarning> warnings;
  // Changes only the wording of the warnings, not which addresses get one.
  const bool required = config.requireHttps;
  if (TravelsInTheClear(config.urlplatform)) {
    warnings.push_back(
        {"global", "urlplatform",
         "urlplatform " + Quoted(config.urlplatform) +
             " is plain http: every query carries the session key in the clear, and anyone on the network path "
             "can change the answers (they are not signed), whose addresses (gsurl, each server_url, logout_url) "
             "become hosts whose pages get window.external" +
             (required ? std::string(" (with requireHttps=1 only their https pages)") : std::string()) +
             "; use https://"});
  }
  if (config.firstUrl.size() > 2 && TravelsInTheClear(config.firstUrl)) {
    warnings.push_back(
        {"global", "firstUrl",
         "firstUrl " + Quoted(config.firstUrl) +
             " is plain http: anyone on the network path can read the session key in it and change the game page" +
             (required ? std::string(", and with requireHttps=1 the game page there gets no window.external (its "
                                     "calls to the client do nothing)")
                       : std::string(", which gets window.external")) +
             "; use https://"});
  }
  for (std::size_t i = 0; i < links.size(); ++i) {
    if (links[i].type != 4 || !TravelsInTheClear(links[i].url)) continue;
    // Sections count from 1, so links[4] is "link5"; `links` must therefore keep its unfiltered
    // order.
    const std::string section = "link" + std::to_string(i + 1);
    warnings.push_back({section, "url",
                        section + " url " + Quoted(links[i].url) +
                            " is plain http: anyone on the network path can read what the player types into the "
                            "login page and change it, and so choose the game address (and its session key) the "
                            "launcher takes; use https://"});
  }
  return warnings;
}

}  // namespace pack
