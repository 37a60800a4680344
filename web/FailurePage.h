#pragma once
// The client's own page shown in place of a page that could not be loaded (refused, no route,
// an HTTP error, no answer in time): a short message, the host the address names and a retry
// link that goes to the address again. It is a document of its own at about:blank, so it never
// gets window.external, and it carries no script.
#include <string>
#include <string_view>

namespace web {

// The texts of the page, code page 936 (the owners give the client's texts from res/).
struct FailureTexts {
  std::string message;
  std::string retry;
};

// The page for a failed load of `address` (code page 936). The address comes from outside (a
// start argument, the platform, a page), so every piece of it is escaped; an address the
// browser would not navigate to gets no retry link.
std::string FailurePageHtml(const FailureTexts& texts, std::string_view address);

// `text` with the five characters HTML gives a meaning to written as references, so that it is
// read as text both between tags and inside a quoted attribute.
std::string EscapeHtml(std::string_view text);

}  // namespace web
