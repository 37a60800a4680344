/*
 * Keeps the noted hosts and domains and answers whether an address belongs to them. The address is
 * parsed first; its host is then compared with the exact hosts and after them with the domains.
 * Both lists hold lower case text and the comparison expects a lower case host, so host text has
 * to come from the address parser. The add methods and the https switch raise the revision only on
 * a real change, so repeating a call gives a reader no cause to copy the rule again.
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

// The host of an absolute http or https address (https only when `httpsOnly`); nothing for
// any other text.
std::optional<std::string> HttpHostOf(std::string_view url, bool httpsOnly = false) {
  std::optional<base::WebAddress> address = base::ParseWebAddress(url);
  if (!address || (address->scheme != "https" && (httpsOnly || address->scheme != "http"))) return std::nullopt;
  return std::move(address->host);
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::optional<std::uint32_t> ParseIPv4(std::string_view host) {
  std::uint32_t address = 0;
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (host.empty() || host.front() != '.') return std::nullopt;
      host.remove_prefix(1);
    }
    std::size_t digits = 0;
    unsigned value = 0;
    // Reads up to four digits, one more than is legal, so that a longer run is noticed and refused
    // below while the value stays far from overflowing.
    while (digits < host.size() && digits < 4 && host[digits] >= '0' && host[digits] <= '9') {
      value = value * 10 + static_cast<unsigned>(host[digits] - '0');
      ++digits;
    }
    if (digits == 0 || digits > 3 || value > 255 || (digits > 1 && host.front() == '0')) return std::nullopt;
    host.remove_prefix(digits);
    address = (address << 8) | value;
  }
  // Text left after the fourth part, such as ".5" in "1.2.3.4.5", makes the whole host invalid.
  if (!host.empty()) return std::nullopt;
  return address;
}

bool HostInDomain(std::string_view host, std::string_view domain) {
  while (!domain.empty() && domain.front() == '.') domain.remove_prefix(1);
  if (domain.size() >= 2 && domain.front() == '[' && domain.back() == ']') domain = domain.substr(1, domain.size() - 2);
  if (domain.empty() || host.empty()) return false;
  if (host.size() < domain.size()) return false;
  const std::string_view tail = host.substr(host.size() - domain.size());
  for (std::size_t i = 0; i < domain.size(); ++i) {
    // Only the domain is lowered here; a capital letter in the host matches nothing.
    if (tail[i] != Lower(domain[i])) return false;
  }
  if (host.size() == domain.size()) return true;
  // An address names one machine: "10.127.0.0.1" is no name under "127.0.0.1".
  if (ParseIPv4(domain) || domain.find(':') != std::string_view::npos) return false;
  return host[host.size() - domain.size() - 1] == '.';
}

// A host already listed also returns true, with the revision left alone. The https switch plays no
// part here: an http address still adds its host, and Allows applies the switch when it is asked.
bool OperatorHosts::AddAddress(std::string_view url) {
  std::optional<std::string> host = HttpHostOf(url);
  if (!host) return false;
  if (!Contains(hosts_, *host)) {
    hosts_.push_back(std::move(*host));
    ++revision_;
  }
  return true;
}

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

bool OperatorHosts::AllowsHost(std::string_view host) const {
  for (const std::string& exact : hosts_) {
    if (host == exact) return true;
  }
  for (const std::string& domain : domains_) {
    if (HostInDomain(host, domain)) return true;
  }
  return false;
}

bool OperatorHosts::Allows(std::string_view url) const {
  const std::optional<std::string> host = HttpHostOf(url, httpsRequired_);
  return host && AllowsHost(*host);
}

void OperatorHosts::RequireHttps(bool required) {
  if (required == httpsRequired_) return;
  httpsRequired_ = required;
  ++revision_;
}

}  // namespace web
