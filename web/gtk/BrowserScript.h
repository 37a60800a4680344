#pragma once
// The script and style sheet the WebKitGTK engine puts into pages, and conversions between
// script values and the client's. Backend file: includes WebKitGTK.
//
// Two script worlds are used. The page's own world gets window.external (only while an
// external object is set, and only in documents of the operator's hosts) and nothing else. A
// private world, which page script cannot reach, reports each frame's document start and load,
// and carries the page's window.external calls to the client together with the address of the
// document they come from: events a page could forge would otherwise reveal the browser or
// attach documents on its say-so, and a frame of another site could drive the client. The top
// document's start and load are the engine's own load signals (load-changed), which no page
// can raise: in the top document the private world does nothing unless window.external is
// given, so a page without frames sends the client no script message at all.
//
// How a call travels: the page world's method dispatches a DOM event (kExternalEvent) on its
// own document, the call as JSON text in the event's detail (a string crosses worlds; objects
// do not). The private world's listener on that document posts it to kExternalHandler with
// its own reading of location.href. A page can dispatch that event itself, but only on
// documents it can reach, which are of its own origin, and it cannot change what the private
// world reads as the location: so the address the client checks is the address of the
// document that made the call.
#include <webkit2/webkit2.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "web/ScriptValue.h"

namespace web::gtk {

inline constexpr char kPrivateWorld[] = "tamsel";
inline constexpr char kExternalHandler[] = "tamselExternal";  // private world
inline constexpr char kFrameHandler[] = "tamselFrame";        // private world
inline constexpr char kExternalEvent[] = "tamselexternalcall";

// The largest window.external call the private world relays: its JSON text in UTF-16 units,
// and its arguments. The client's methods take at most two short texts (a title, an address of
// at most 255 bytes); anything near these bounds is no call of the operator's page, and a
// flood of arguments from any frame must not cost the UI thread its time.
inline constexpr int kMaxExternalCallText = 64 * 1024;
inline constexpr int kMaxExternalArguments = 64;

// Private world, every frame, document start: in a frame (never the top document) posts
// {kind: "start"|"load", url, top: false, path} where path lists the frame's index in its
// parent's frames from the top document down.
std::string FrameReportScript();
// Private world, every frame, document start, while an external object is set: relays
// window.external calls as {method, args, url}, dropping larger calls than the bounds above.
std::string ExternalRelayScript();
// Page world, document start, in the frames whose address the user script's allow list
// matches: window.external with one function per name; each call carries {method, args:
// [{t, v}]}, keeping every argument's script type, to the private world.
std::string ExternalScript(const std::vector<std::string>& methodNames);
// The allow list of the external script: http and https (only https when `httpsOnly`) of each
// host (exactly) and of each domain with the names under it. Hosts that cannot stand in a
// pattern are left out (their documents get no window.external).
std::vector<std::string> ExternalAllowList(const std::vector<std::string>& hosts,
                                           const std::vector<std::string>& domains, bool httpsOnly = false);
// User level, every frame: no scroll bars, no text selection outside editable fields.
const char* HostStyleSheet();

// A page world function to run with webkit_web_view_call_async_javascript_function: looks up
// the global function `name` in the frame at `path`. It returns true when there is one and
// throws otherwise, with the engine's message where the engine gives one. In a frame, or for a
// name that is not a plain identifier, the name is passed as the argument kNameArgument.
std::string FindFunctionBody(std::string_view utf8Name, const std::vector<int>& path);
// Calls it with `argumentCount` string arguments named ArgumentName(0), ArgumentName(1), ...
// and returns its value.
std::string CallFunctionBody(std::string_view utf8Name, const std::vector<int>& path, size_t argumentCount);

inline constexpr char kNameArgument[] = "__tamselName";
std::string ArgumentName(size_t index);
// Whether the name must be passed as kNameArgument (see FindFunctionBody).
inline bool NeedsNameArgument(std::string_view utf8Name, const std::vector<int>& path);

// A script identifier made of ASCII letters, digits, "_" and "$" (so it can stand in source).
bool IsPlainIdentifier(std::string_view name);

inline bool NeedsNameArgument(std::string_view utf8Name, const std::vector<int>& path) {
  return !path.empty() || !IsPlainIdentifier(utf8Name);
}

// Script value to the client's (texts to code page 936). Objects and functions become Object.
web::Value FromScript(JSCValue* value);
// One argument of a window.external message ({t, v}); no value when it is malformed.
std::optional<web::Value> FromTypedArgument(JSCValue* argument);

struct FrameReport {
  enum class Kind { Start, Load } kind = Kind::Start;
  std::string url;  // UTF-8
  bool top = false;
  std::vector<int> path;
};
std::optional<FrameReport> ParseFrameReport(JSCValue* message);

// Who calls what: read first, so that a call from a document that may not call is refused
// before its arguments are looked at.
struct ExternalCallSender {
  std::string method;  // UTF-8
  std::string url;     // UTF-8: the calling document's address, as the private world read it
};
std::optional<ExternalCallSender> ParseExternalCallSender(JSCValue* message);
// The call's arguments; no value when malformed or more than kMaxExternalArguments.
std::optional<web::Arguments> ParseExternalArguments(JSCValue* message);

struct ExternalCall {
  std::string method;  // UTF-8
  web::Arguments arguments;
  std::string url;  // UTF-8
};
// Both of the above.
std::optional<ExternalCall> ParseExternalCall(JSCValue* message);

}  // namespace web::gtk
