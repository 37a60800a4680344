#pragma once
// Which documents are the operator's: the only documents, top-level or in a frame, that get
// window.external. A document is the operator's when its address is http or https and its host
// is one of the hosts noted here (exactly) or lies in one of the domains noted here (the
// domain itself or any name under it). Ports do not count: a host is the operator's on every
// port.
//
// The client keeps one per run (hosts of the configured addresses and of the addresses
// handed over at run time); an owner gives it to its browser through
// CWebBrowserEx::SetOperatorHosts. Without one, no document is the operator's.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace web {

// A host written as an IPv4 address: four decimal parts of 0 to 255, without leading zeros
// (which some parsers read as octal, so such a text names no address we can vouch for).
std::optional<std::uint32_t> ParseIPv4(std::string_view host);

// Whether `host` (lower case, as base::ParseWebAddress gives it) is `domain` or a name under it
// (it ends with "." + domain). `domain` may start with "." and be in any letter case; an IP
// address (IPv4, or IPv6 with or without brackets) has no names under it and matches only
// itself. An empty domain matches nothing.
bool HostInDomain(std::string_view host, std::string_view domain);

class OperatorHosts {
 public:
  // The host of an absolute http or https address; other texts add nothing. True when added.
  bool AddAddress(std::string_view url);
  // A domain and every name under it; a leading "." is allowed ("." + domain is how the game
  // site's domain is configured). True when added.
  bool AddDomain(std::string_view domain);

  // Whether a document at `url` is the operator's.
  bool Allows(std::string_view url) const;
  // The host rule alone, whatever the scheme.
  bool AllowsHost(std::string_view lowerCaseHost) const;

  // With it on, only https documents are the operator's: a page that travelled in the clear
  // may have been changed on the way, and it would get window.external. Off, as at
  // construction: http counts as well.
  void RequireHttps(bool required);
  bool HttpsRequired() const { return httpsRequired_; }

  const std::vector<std::string>& Hosts() const { return hosts_; }
  const std::vector<std::string>& Domains() const { return domains_; }
  // Grows with every change, so that an engine that copied the rule into its pages can tell
  // when to copy it again.
  unsigned Revision() const { return revision_; }

 private:
  std::vector<std::string> hosts_;    // lower case
  std::vector<std::string> domains_;  // lower case, without the leading "."
  unsigned revision_ = 0;
  bool httpsRequired_ = false;
};

}  // namespace web
