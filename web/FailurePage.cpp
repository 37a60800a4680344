/*
 * Builds the client's page for a load that failed: the message, the host of the address and, for
 * http and https, a retry link. Texts, host and address all pass through EscapeHtml, so their
 * characters show as text and cannot end a tag or attribute. An address that does not parse leaves
 * the host line empty.
 */
#include "web/FailurePage.h"

#include "base/WebAddress.h"
#include "web/CWebBrowser.h"

namespace web {

// Going byte by byte works in code page 936: the second byte of a character is 0x40 or above, past
// all five escaped characters. There is one pass over the input, so an ampersand added by an
// escape is not escaped again.
std::string EscapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c; break;
    }
  }
  return out;
}

std::string FailurePageHtml(const FailureTexts& texts, std::string_view address) {
  const std::optional<base::WebAddress> parsed = base::ParseWebAddress(address);
  const std::string host = parsed ? parsed->host : std::string();
  // Near-black, as the frame around it, but not black itself: the launcher's companion window
  // takes black as its transparent colour. No scroll bars, nothing to select, no script at all.
  std::string html =
      "<!DOCTYPE html><html><head><title></title><style>"
      "html,body{margin:0;height:100%;overflow:hidden;background:#141414;color:#c8a742;"
      "font:14px sans-serif;user-select:none;-webkit-user-select:none}"
      "body{display:flex;align-items:center;justify-content:center;text-align:center}"
      "p{margin:0 0 12px}#host{color:#8b6f2f;font-size:12px}"
      "a{display:inline-block;padding:4px 18px;border:1px solid #8b6f2f;color:#c8a742;text-decoration:none}"
      "</style></head><body><div><p id=\"message\">";
  html += EscapeHtml(texts.message);
  html += "</p><p id=\"host\">";
  html += EscapeHtml(host);
  html += "</p>";
  // IsNavigableAddress also lets about:blank through; the second test leaves that without a link.
  if (IsNavigableAddress(address) && base::IsHttpAddress(address)) {
    html += "<a id=\"retry\" href=\"";
    html += EscapeHtml(address);
    html += "\">";
    html += EscapeHtml(texts.retry);
    html += "</a>";
  }
  html += "</div></body></html>";
  return html;
}

}  // namespace web
