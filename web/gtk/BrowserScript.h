#pragma once
// The script and style sheet the WebKitGTK engine puts into pages, and conversions between
// script values and the client's. Backend file: includes WebKitGTK.
//
// Two script worlds are used. The page's own world gets window.external (only while an
// external object is set) and nothing else. A private world, which page script cannot reach,
// reports each frame's document start and load: events a page could forge would otherwise
// reveal the browser or attach documents on its say-so.
#include <webkit2/webkit2.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "web/ScriptValue.h"

namespace web::gtk {

inline constexpr char kPrivateWorld[] = "tamsel";
inline constexpr char kExternalHandler[] = "tamselExternal";  // page world
inline constexpr char kFrameHandler[] = "tamselFrame";        // private world

// Private world, every frame, document start: posts {kind: "start"|"load", url, top, path}
// where path lists the frame's index in its parent's frames from the top document down.
std::string FrameReportScript();
// Page world, every frame, document start: window.external with one function per name; each
// call posts {method, args: [{t, v}]} keeping every argument's script type.
std::string ExternalScript(const std::vector<std::string>& methodNames);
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

struct ExternalCall {
  std::string method;  // UTF-8
  web::Arguments arguments;
};
std::optional<ExternalCall> ParseExternalCall(JSCValue* message);

}  // namespace web::gtk
