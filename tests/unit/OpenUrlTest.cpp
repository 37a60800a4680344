// Which addresses reach the user's browser, and how an address splits into scheme and host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/WebAddress.h"
#include "sys/Browser.h"

namespace {

// Addresses come from the skin, from page script (the customer-service address) and from the
// platform's answers; the table holds what each of them could carry.
TEST(OpenInUserBrowser, OnlyPlainWebAddressesReachTheOpener) {
  // A row's flag stands for three results at once: the check's answer, the return value of the
  // open call and whether the opener ran.
  struct Case {
    const char* url;
    bool opened;
  };
  const Case cases[] = {
      {"http://127.0.0.1:8765/pay?a=1&b=2", true},
      {"https://example.test/", true},
      {"HTTP://EXAMPLE.TEST", true},
      {"http://user@example.test/x#top", true},
      {"_blank", false},
      {"", false},
      {"file:///etc/passwd", false},
      {"file://server/share/x.exe", false},
      {"javascript:alert(1)", false},
      {"C:\\Windows\\system32\\calc.exe", false},
      {"\\\\host\\share\\x.exe", false},
      {"//host/share/x.exe", false},
      {"http://\\\\host\\share\\x.exe", false},
      {"http://host\\share\\x.exe", false},
      {"http://host/a\\b", false},
      {"calc.exe", false},
      {"/usr/bin/xterm", false},
      {"http://", false},
      {"http:///path", false},
      {"http://@/", false},
      {"http://host/a b", false},
      {"http://host/\n", false},
      {"http://host/\x7f", false},
      {"http://host/\"&calc", false},
      {"http://host/'x'", false},
      {"http://host/^&calc", false},
      {"ftp://host/", false},
      {"mailto:a@example.test", false},
      {" http://host/", false},
  };
  std::vector<std::string> opened;
  // The opener records and always reports success, so a false result comes from the refusal of the
  // address and not from a browser that failed to start.
  sys::SetUrlOpenerForTests([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  for (const Case& c : cases) {
    // Emptied per row, so that the count below tells about this address alone.
    opened.clear();
    EXPECT_EQ(sys::IsOpenableWebAddress(c.url), c.opened) << c.url;
    EXPECT_EQ(sys::OpenInUserBrowser(c.url), c.opened) << c.url;
    EXPECT_EQ(opened.size(), c.opened ? 1u : 0u) << c.url;
  }
  // The opener holds a reference to the local vector and must be taken out before the vector goes.
  // The loop uses EXPECT, which does not leave the test early, so this line is reached after a
  // failed row too.
  sys::SetUrlOpenerForTests(nullptr);
}

// Scheme and host come back in lower case, without user part, port, brackets or final dot. A
// backslash ends the host as a slash does, so operator.test\@evil.test gives operator.test;
// without it, what stands before the @ is the user part and the host follows. Bytes outside ASCII
// are refused in the host but allowed after it.
TEST(WebAddress, SchemeAndHostAreReadAsABrowserReadsThem) {
  struct Case {
    const char* url;
    const char* scheme;  // null: not an absolute address with a host
    const char* host;
  };
  const Case cases[] = {
      {"http://Game.Example.TEST:8080/a?b#c", "http", "game.example.test"},
      {"HTTPS://example.test", "https", "example.test"},
      {"http://example.test./", "http", "example.test"},
      {"http://evil.test@operator.test/", "http", "operator.test"},
      {"http://operator.test:80@evil.test/", "http", "evil.test"},
      {"http://operator.test\\@evil.test/", "http", "operator.test"},
      {"http://[::1]:8080/", "http", "::1"},
      {"http://127.0.0.1:1/x", "http", "127.0.0.1"},
      {"http://host?x", "http", "host"},
      {"about:blank", nullptr, nullptr},
      {"http:/host/", nullptr, nullptr},
      {"http://:80/", nullptr, nullptr},
      {"http://[::1/", nullptr, nullptr},
      {"://host/", nullptr, nullptr},
      {"1http://host/", nullptr, nullptr},
      {"http://evil\x81\x40operator.test/", nullptr, nullptr},  // 丂 in code page 936: its trail byte is "@"
      {"http://\xD3\xCE\xCF\xB7.test/", nullptr, nullptr},
      {"http://host/\xD3\xCE?\x81\x40", "http", "host"},
  };
  for (const Case& c : cases) {
    const auto address = base::ParseWebAddress(c.url);
    // Past this check a parsed address goes with a row whose scheme is set, so the comparisons
    // below do not meet a null pointer.
    ASSERT_EQ(address.has_value(), c.scheme != nullptr) << c.url;
    if (!address) continue;
    EXPECT_EQ(address->scheme, c.scheme) << c.url;
    EXPECT_EQ(address->host, c.host) << c.url;
  }
}

}  // namespace
