/*
 * Collects exact hosts and whole domains in two lists and answers whether an address falls under
 * either. Addresses being added and addresses being checked go through the same parser, so both
 * sides compare the host in the form that parser gives. The revision moves only when a list really
 * grows, so noting a name twice does not make earlier copies of the lists stale.
 */
#include "web/OperatorHosts.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "base/WebAddress.h"

namespace web {
namespace {

bool Contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// The host of an absolute http or https address; nothing for any other text.
std::optional<std::string> HttpHostOf(std::string_view url) {
  std::optional<base::WebAddress> address = base::ParseWebAddress(url);
  if (!address || (address->scheme != "http" && address->scheme != "https")) return std::nullopt;
  return std::move(address->host);
}

}  // namespace

bool OperatorHosts::AddAddress(std::string_view url) {
  std::optional<std::string> host = HttpHostOf(url);
  if (!host) return false;
  if (!Contains(hosts_, *host)) {
    hosts_.push_back(std::move(*host));
    ++revision_;
  }
  return true;
}

// ".Example.COM" is stored as "example.com"; a name already in the list still returns true but
// leaves the revision alone.
bool OperatorHosts::AddDomain(std::string_view domain) {
  while (!domain.empty() && domain.front() == '.') domain.remove_prefix(1);
  while (!domain.empty() && domain.back() == '.') domain.remove_suffix(1);
  // A name of letters, digits, "-" and inner dots: anything else ("*", "/", ":", a blank) is
  // not a domain and would widen or confuse the rule.
  if (domain.empty()) return false;
  std::string lower;
  for (const char c : domain) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
    if (!ok) return false;
    lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  if (lower.find("..") != std::string::npos) return false;
  if (!Contains(domains_, lower)) {
    domains_.push_back(lower);
    ++revision_;
  }
  return true;
}

// Compares byte for byte, so a host with capital letters matches nothing.
bool OperatorHosts::AllowsHost(std::string_view host) const {
  for (const std::string& exact : hosts_) {
    if (host == exact) return true;
  }
  for (const std::string& domain : domains_) {
    if (host == domain) return true;
    if (host.size() > domain.size() && host.substr(host.size() - domain.size()) == domain &&
        host[host.size() - domain.size() - 1] == '.') {
      return true;
    }
  }
  return false;
}

bool OperatorHosts::Allows(std::string_view url) const {
  const std::optional<std::string> host = HttpHostOf(url);
  return host && AllowsHost(*host);
}

}  // namespace web
