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
#include <string>
#include <string_view>
#include <vector>

namespace web {

class OperatorHosts {
 public:
  // The host of an absolute http or https address; other texts add nothing. True when added.
  bool AddAddress(std::string_view url);
  // A domain and every name under it; a leading "." is allowed ("." + domain is how the game
  // site's domain is configured). True when added.
  bool AddDomain(std::string_view domain);

  // Whether a document at `url` is the operator's.
  bool Allows(std::string_view url) const;
  bool AllowsHost(std::string_view lowerCaseHost) const;

  const std::vector<std::string>& Hosts() const { return hosts_; }
  const std::vector<std::string>& Domains() const { return domains_; }
  // Grows with every change, so that an engine that copied the rule into its pages can tell
  // when to copy it again.
  unsigned Revision() const { return revision_; }

 private:
  std::vector<std::string> hosts_;    // lower case
  std::vector<std::string> domains_;  // lower case, without the leading "."
  unsigned revision_ = 0;
};

}  // namespace web
