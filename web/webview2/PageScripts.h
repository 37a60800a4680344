#pragma once
// What the WebView2 engine puts into pages, and how it reads what comes back.
//
// window.external: a script run at every document's creation (top level and frames) gives
// the document a window.external with one function per method of the owner's object, but only
// when the document's own address is http/https on one of the operator's hosts (the rule is
// copied into the script; it is remade when the rule or the object changes). A call posts one
// text message through the document's own channel to the client (window.chrome.webview,
// captured before any page script runs). The client reads the sender's address from the
// message itself (the browser's record of the posting document, which page script cannot set)
// and refuses a call from a document that is not the operator's before it reads an argument:
// any document can post, so the script's own check is a convenience, the client's the rule.
//
// The message is text made of pieces <kind><length>:<payload>, lengths in UTF-16 units: first
// M (the method's name), then one piece per argument in written order: s string, i integer
// that fits 32 bits, d any other number (as script writes it: 1.5, NaN, Infinity), b boolean
// (1 or 0), n null, u undefined, o an object or function (no payload).
//
// Page calls: a function is looked up and called through ExecuteScript; the script answers
// with {t, v} as JSON (t: the result's kind as above, or "error" with the exception's text).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "web/ScriptValue.h"

namespace web::webview2 {

// The largest message read (UTF-16 units) and the most arguments: far above any real call of
// the operator's pages, and a flood of them must not cost the UI thread its time.
inline constexpr size_t kMaxMessageText = 64 * 1024;
inline constexpr size_t kMaxArguments = 64;

// Run at each document's creation: window.external for the operator's documents.
std::wstring ExternalScript(const std::vector<std::string>& methodNames, const std::vector<std::string>& hosts,
                            const std::vector<std::string>& domains);
// Run at each document's creation: no scroll bars, no text selection outside editable fields.
std::wstring HostStyleScript();

// The method a message calls; no value when the message is malformed or too large.
std::optional<std::string> MessageMethod(std::wstring_view message);
// Its arguments (strings in code page 936); no value when malformed or too many.
std::optional<web::Arguments> MessageArguments(std::wstring_view message);

// The scripts of a page call. `name` is ASCII or code page 936; arguments code page 936.
std::wstring FindFunctionScript(std::string_view name);
std::wstring CallFunctionScript(std::string_view name, const std::vector<std::string>& arguments);

struct ScriptAnswer {
  bool thrown = false;
  std::string error;  // code page 936, when thrown
  web::Value value;
};
// ExecuteScript's JSON answer of the scripts above; no value when it is not one of theirs.
std::optional<ScriptAnswer> ReadScriptAnswer(std::wstring_view json);

}  // namespace web::webview2
