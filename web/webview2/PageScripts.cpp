/*
 * Builds the scripts that run in pages and strictly decodes the text that pages send back. Two
 * kinds of traffic pass through: messages posted by window.external, split by ReadPiece and turned
 * into values by ReadValue, and answers of page calls, taken apart by ReadScriptAnswer, which
 * shares Number and ReadValue with the messages. Strings are code page 936 on the native side of a
 * call and UTF-16 on the page's, so they are converted on the way in and out. The functions keep
 * no state, and malformed input yields no value rather than a partial one.
 */
#include "web/webview2/PageScripts.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "base/Json.h"
#include "sys/CodePage.h"
#include "sys/win32/Text.h"

namespace web::webview2 {
namespace {

std::wstring Utf16(std::string_view utf8) { return ::win32::Wide(utf8, CP_UTF8); }
std::string Cp936(std::wstring_view text) { return ::win32::Narrow(text, 936); }

// A script string literal of code page 936 text (JSON's quoting is script's).
std::string Quoted(std::string_view cp936) {
  std::string out;
  json::AppendQuoted(out, sys::Cp936ToUtf8(cp936));
  return out;
}

// Items are quoted as they stand, without Quoted's conversion, and the finished script is read as
// UTF-8, so they must be UTF-8 already. An empty list gives [], still a valid script array.
std::string QuotedList(const std::vector<std::string>& items) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += ",";
    json::AppendQuoted(out, items[i]);
  }
  return out + "]";
}

// Reads one <kind><length>:<payload> piece at `at`.
bool ReadPiece(std::wstring_view message, size_t& at, wchar_t& kind, std::wstring_view& payload) {
  if (at >= message.size()) return false;
  kind = message[at++];
  size_t length = 0;
  size_t digits = 0;
  while (at < message.size() && message[at] >= L'0' && message[at] <= L'9') {
    length = length * 10 + static_cast<size_t>(message[at++] - L'0');
    // Six digits at most keep the length at or below 999999, so it cannot overflow.
    if (++digits > 6) return false;
  }
  if (digits == 0 || at >= message.size() || message[at] != L':') return false;
  ++at;
  // Compared with what is left instead of adding to the position: a huge length cannot slip
  // through by wrapping round, and the position is no greater than the size here.
  if (length > message.size() - at) return false;
  payload = message.substr(at, length);
  at += length;
  return true;
}

std::optional<web::Value> Number(std::wstring_view text, bool integer) {
  const std::string ascii = Cp936(text);
  if (ascii == "NaN") return web::Value::Double(std::numeric_limits<double>::quiet_NaN());
  if (ascii == "Infinity") return web::Value::Double(std::numeric_limits<double>::infinity());
  if (ascii == "-Infinity") return web::Value::Double(-std::numeric_limits<double>::infinity());
  if (ascii.empty()) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(ascii.c_str(), &end);
  if (!end || *end != '\0') return std::nullopt;
  if (integer) {
    // The range is tested before the cast, which is undefined for a value that does not fit:
    // 2147483647 passes, 2147483648 is refused.
    if (std::trunc(value) != value || value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
      return std::nullopt;
    }
    return web::Value::Int(static_cast<std::int32_t>(value));
  }
  return web::Value::Double(value);
}

std::optional<web::Value> ReadValue(wchar_t kind, std::wstring_view payload) {
  switch (kind) {
    case L's': return web::Value::String(Cp936(payload));
    case L'i': return Number(payload, true);
    case L'd': return Number(payload, false);
    case L'b':
      if (payload == L"1") return web::Value::Bool(true);
      if (payload == L"0") return web::Value::Bool(false);
      return std::nullopt;
    case L'n': return web::Value::Null();
    case L'u': return web::Value();
    case L'o': return web::Value::Object();
    default: return std::nullopt;
  }
}

// The JSON string literal at `at` (which is its opening quote), unescaped.
std::optional<std::wstring> JsonString(std::wstring_view json, size_t& at) {
  if (at >= json.size() || json[at] != L'"') return std::nullopt;
  std::wstring out;
  for (++at; at < json.size(); ++at) {
    const wchar_t c = json[at];
    if (c == L'"') {
      ++at;
      return out;
    }
    if (c != L'\\') {
      out += c;
      continue;
    }
    if (++at >= json.size()) return std::nullopt;
    switch (json[at]) {
      case L'"': out += L'"'; break;
      case L'\\': out += L'\\'; break;
      case L'/': out += L'/'; break;
      case L'b': out += L'\b'; break;
      case L'f': out += L'\f'; break;
      case L'n': out += L'\n'; break;
      case L'r': out += L'\r'; break;
      case L't': out += L'\t'; break;
      case L'u': {
        if (at + 4 >= json.size()) return std::nullopt;
        unsigned code = 0;
        for (int i = 1; i <= 4; ++i) {
          const wchar_t h = json[at + static_cast<size_t>(i)];
          code <<= 4;
          if (h >= L'0' && h <= L'9') code |= static_cast<unsigned>(h - L'0');
          else if (h >= L'a' && h <= L'f') code |= static_cast<unsigned>(h - L'a' + 10);
          else if (h >= L'A' && h <= L'F') code |= static_cast<unsigned>(h - L'A' + 10);
          else return std::nullopt;
        }
        // Four hex digits make one UTF-16 unit: for 4e2d the code grows 4, 4e, 4e2, 4e2d. A
        // character outside the basic plane comes as two escapes, and appending both units gives
        // its surrogate pair.
        out += static_cast<wchar_t>(code);
        at += 4;
        break;
      }
      default: return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace

// A page's call external.Foo(5, "ab") posts M3:Fooi1:5s2:ab. The page's host name is put in lower
// case but the lists are not, so their entries must be lower case already. A domain matches itself
// and names ending in a dot and the domain: site.test takes a.site.test but not mysite.test. Where
// the document does not qualify, window.external is left as it was.
std::wstring ExternalScript(const std::vector<std::string>& methodNames, const std::vector<std::string>& hosts,
                            const std::vector<std::string>& domains) {
  // What the methods use is taken at document creation, before any page script runs.
  const std::string script = R"JS((function () {
  const hosts = )JS" + QuotedList(hosts) + R"JS(, domains = )JS" + QuotedList(domains) + R"JS(;
  const names = )JS" + QuotedList(methodNames) + R"JS(;
  if (location.protocol !== 'http:' && location.protocol !== 'https:') return;
  const host = location.hostname.toLowerCase();
  if (hosts.indexOf(host) < 0 && !domains.some(function (d) { return host === d || host.endsWith('.' + d); })) return;
  const channel = window.chrome && window.chrome.webview;
  if (!channel) return;
  const post = channel.postMessage.bind(channel);
  const text = String;
  const isInteger = Number.isInteger;
  function piece(kind, value) { value = text(value); return kind + value.length + ':' + value; }
  function typed(a) {
    switch (typeof a) {
      case 'string': return piece('s', a);
      case 'number': return isInteger(a) && a >= -2147483648 && a <= 2147483647 ? piece('i', a) : piece('d', a);
      case 'boolean': return piece('b', a ? 1 : 0);
      case 'undefined': return piece('u', '');
      default: return a === null ? piece('n', '') : piece('o', '');
    }
  }
  function method(name) {
    return function () {
      let message = piece('M', name);
      for (let i = 0; i < arguments.length; ++i) message += typed(arguments[i]);
      post(message);
    };
  }
  const external = {};
  for (const name of names) external[name] = method(name);
  window.external = external;
})();)JS";
  return Utf16(script);
}

// The sheet is added to those already adopted instead of replacing them. Both selection rules are
// marked important, so the editable fields win by their more specific selectors.
std::wstring HostStyleScript() {
  // A constructed sheet needs no element: it applies from the document's creation on.
  return LR"JS((function () {
  const sheet = new CSSStyleSheet();
  sheet.replaceSync("html, body { overflow: hidden !important; }\n" +
    "* { user-select: none !important; }\n" +
    "input, textarea, [contenteditable], [contenteditable] * { user-select: text !important; }\n");
  document.adoptedStyleSheets = document.adoptedStyleSheets.concat([sheet]);
})();)JS";
}

// Decodes just the first piece, so a caller can learn the method before an argument is read. The
// rest may still be malformed, which MessageArguments finds out.
std::optional<std::string> MessageMethod(std::wstring_view message) {
  if (message.size() > kMaxMessageText) return std::nullopt;
  size_t at = 0;
  wchar_t kind = 0;
  std::wstring_view payload;
  if (!ReadPiece(message, at, kind, payload) || kind != L'M' || payload.empty()) return std::nullopt;
  for (wchar_t c : payload) {
    if (c < 0x20 || c > 0x7e) return std::nullopt;  // the client's method names are ASCII
  }
  return Cp936(payload);
}

// Starts again from the front and skips the method's piece. M3:Foo alone gives an empty list,
// which is a success and not the same as no value; one bad piece rejects the whole message.
std::optional<web::Arguments> MessageArguments(std::wstring_view message) {
  if (message.size() > kMaxMessageText) return std::nullopt;
  size_t at = 0;
  wchar_t kind = 0;
  std::wstring_view payload;
  if (!ReadPiece(message, at, kind, payload) || kind != L'M') return std::nullopt;
  web::Arguments arguments;
  while (at < message.size()) {
    if (arguments.size() == kMaxArguments) return std::nullopt;
    if (!ReadPiece(message, at, kind, payload)) return std::nullopt;
    std::optional<web::Value> value = ReadValue(kind, payload);
    if (!value) return std::nullopt;
    arguments.push_back(std::move(*value));
  }
  return arguments;
}

namespace {

// The name is a single property key of window: a dotted name is not followed as a path, and a
// function bound by a top-level let or const is not found.
std::string Lookup(std::string_view name) { return "window[" + Quoted(name) + "]"; }

// A number that is not a 32-bit integer travels as String(r), because JSON has no NaN or Infinity
// and would turn them into null. An integer travels bare, so ReadScriptAnswer has to take both
// forms.
const char kAnswer[] =
    "function (r) {"
    " switch (typeof r) {"
    "  case 'undefined': return {t: 'u'};"
    "  case 'string': return {t: 's', v: r};"
    "  case 'number': return Number.isInteger(r) && r >= -2147483648 && r <= 2147483647 ? {t: 'i', v: r} :"
    " {t: 'd', v: String(r)};"
    "  case 'boolean': return {t: 'b', v: r};"
    "  default: return r === null ? {t: 'n'} : {t: 'o'};"
    " } }";

}  // namespace

std::wstring FindFunctionScript(std::string_view name) {
  // The engine's own wording for a name that is not there, as the other engines give it.
  const std::string script = "(function () { try { if (typeof " + Lookup(name) +
                             " === 'function') return {t: 'b', v: true};"
                             " return {t: 'error', v: \"ReferenceError: Can't find variable: \" + " + Quoted(name) +
                             "}; } catch (e) { return {t: 'error', v: String(e)}; } })()";
  return Utf16(script);
}

// Whether the function still exists is not tested again: if the page has removed it since
// FindFunction, calling undefined throws and the catch makes an error answer of it. Name f with
// arguments 1 and a becomes window["f"]("1", "a"), so the page receives strings even for numbers.
std::wstring CallFunctionScript(std::string_view name, const std::vector<std::string>& arguments) {
  std::string list;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (i) list += ", ";
    list += Quoted(arguments[i]);
  }
  const std::string script = "(function () { const answer = " + std::string(kAnswer) + "; try { return answer(" +
                             Lookup(name) + "(" + list + ")); } catch (e) { return {t: 'error', v: String(e)}; } })()";
  return Utf16(script);
}

// Matches the exact compact form, with the keys in this order and no spaces. In {"t":"i","v":5}
// the kind is read from position 5 to 8, the value starts at 13, and the closing brace at 14 is
// the last of 15 characters.
std::optional<ScriptAnswer> ReadScriptAnswer(std::wstring_view json) {
  // {"t":"<kind>"} or {"t":"<kind>","v":<value>}, as the scripts above make it.
  const std::wstring_view kindStart = L"{\"t\":";
  if (json.substr(0, kindStart.size()) != kindStart) return std::nullopt;
  size_t at = kindStart.size();
  std::optional<std::wstring> kind = JsonString(json, at);
  if (!kind) return std::nullopt;
  std::optional<std::wstring> text;
  std::wstring_view raw;
  if (at < json.size() && json[at] == L',') {
    const std::wstring_view valueStart = L",\"v\":";
    if (json.substr(at, valueStart.size()) != valueStart) return std::nullopt;
    at += valueStart.size();
    if (at < json.size() && json[at] == L'"') {
      text = JsonString(json, at);
      if (!text) return std::nullopt;
    } else {
      const size_t end = json.find(L'}', at);
      if (end == std::wstring_view::npos) return std::nullopt;
      raw = json.substr(at, end - at);
      at = end;
    }
  }
  if (at + 1 != json.size() || json[at] != L'}') return std::nullopt;

  ScriptAnswer answer;
  if (*kind == L"error") {
    answer.thrown = true;
    answer.error = text ? Cp936(*text) : std::string();
    return answer;
  }
  // JSON spells a boolean true or false where the messages use 1 and 0, so ReadValue cannot take
  // this kind.
  if (*kind == L"b") {
    if (raw != L"true" && raw != L"false") return std::nullopt;
    answer.value = web::Value::Bool(raw == L"true");
    return answer;
  }
  if (*kind == L"i" || *kind == L"d") {
    std::optional<web::Value> number = Number(text ? std::wstring_view(*text) : raw, *kind == L"i");
    if (!number) return std::nullopt;
    answer.value = *number;
    return answer;
  }
  // Left are the kinds s, n, u and o. The size test also keeps the [0] below from reading an empty
  // kind.
  if (kind->size() != 1) return std::nullopt;
  std::optional<web::Value> value = ReadValue((*kind)[0], text ? std::wstring_view(*text) : std::wstring_view());
  if (!value) return std::nullopt;
  answer.value = *value;
  return answer;
}

}  // namespace web::webview2
