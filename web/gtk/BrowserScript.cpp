/*
 * Builds the script texts that go into pages and turns what comes back into the client's values. A
 * page's call is tagged with its script types by the external script, bounded and stamped with the
 * document's address by the relay script, and then read by the parsers at the end. The tags and
 * property names written in the scripts must match the ones the parsers look up, so both sides
 * have to change together. Calls in the other direction use generated function bodies that first
 * walk to the right frame. The parsers treat a message as untrusted input and return no value when
 * its shape is wrong.
 */
#include "web/gtk/BrowserScript.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "base/Json.h"
#include "sys/CodePage.h"
#include "ui/gtk/GObjectRef.h"

namespace web::gtk {
namespace {

// Takes a string JSC allocated with GLib.
std::string TakeString(char* owned) {
  // Null becomes an empty text, and g_free accepts null, so callers need no check of their own.
  // The copy has to be made before the buffer is freed.
  std::string text = owned ? owned : "";
  g_free(owned);
  return text;
}

using JsRef = ui::gtk::GObjectRef<JSCValue>;

std::string StringOf(JSCValue* value) { return TakeString(jsc_value_to_string(value)); }

std::optional<std::string> StringProperty(JSCValue* object, const char* name) {
  // The getter returns a new reference, which Adopt takes over and releases on each return path.
  const auto property = JsRef::Adopt(jsc_value_object_get_property(object, name));
  // A property of another type counts as missing; it is not converted, so a number never passes
  // for a text.
  if (!property || !jsc_value_is_string(property.get())) return std::nullopt;
  return StringOf(property.get());
}

// Leaves __tamselW at the frame's window. The path {1, 0} produces a loop over [1,0], which steps
// to window.frames[1] and then to its frames[0]. An index that no longer exists, or the -1 a
// report uses for a frame it could not find, yields undefined and throws instead of running in the
// wrong frame. An empty path stays at the window the script runs in.
std::string FramePathStatements(const std::vector<int>& path) {
  std::string text = "let __tamselW = window;\n";
  if (path.empty()) return text;
  text += "for (const __tamselI of [";
  for (size_t i = 0; i < path.size(); ++i) {
    if (i) text += ",";
    text += std::to_string(path[i]);
  }
  text += "]) {\n  __tamselW = __tamselW.frames[__tamselI];\n  if (!__tamselW) throw new Error('The frame is gone');\n}\n";
  return text;
}

// A count of 2 gives "__tamselArg0, __tamselArg1". The names come from ArgumentName, which the
// caller must also use when it binds the values.
std::string ArgumentList(size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) {
    if (i) text += ", ";
    text += ArgumentName(i);
  }
  return text;
}

}  // namespace

std::string ArgumentName(size_t index) { return "__tamselArg" + std::to_string(index); }

// The path is worked out by climbing from the frame to the top and putting each index in front, so
// it reads from the top down: the first frame inside the top document's second frame reports [1,
// 0]. It is computed anew for each report, because frames added or removed between start and load
// shift the indexes. Comparing window objects works across origins, so frames of other sites can
// be placed too.
std::string FrameReportScript() {
  // The top document's start and load come from the engine's own load signals: nothing runs
  // or is posted there, so a page without frames costs the client no script message (and so
  // no script engine of its own to read one).
  return R"JS((function () {
  if (window === window.top) return;
  const handler = window.webkit.messageHandlers.tamselFrame;
  function path() {
    const indexes = [];
    let w = window;
    while (w !== w.top) {
      const parent = w.parent;
      let index = -1;
      for (let i = 0; i < parent.frames.length; ++i) {
        if (parent.frames[i] === w) { index = i; break; }
      }
      indexes.unshift(index);
      w = parent;
    }
    return indexes;
  }
  function report(kind) {
    handler.postMessage({kind: kind, url: location.href, top: false, path: path()});
  }
  report('start');
  window.addEventListener('load', function () { report('load'); });
})();)JS";
}

// Both bounds are written into the script as decimal numbers and are inclusive: a text of exactly
// 65536 units or a call with exactly 64 arguments still passes. The address is read from location
// here and not taken from the event, since the event's content is the page's own. The listener
// runs in the capture phase on the document, where the external script dispatches the event.
std::string ExternalRelayScript() {
  return R"JS((function () {
  const external = window.webkit.messageHandlers.tamselExternal;
  // Any document can raise the event: an oversized call is dropped here, before it is parsed
  // or posted, so that it never costs the client anything.
  document.addEventListener('tamselexternalcall', function (event) {
    if (typeof event.detail !== 'string' || event.detail.length > )JS" +
         std::to_string(kMaxExternalCallText) + R"JS() return;
    let call;
    try { call = JSON.parse(event.detail); } catch (e) { return; }
    if (!call || typeof call !== 'object' || typeof call.method !== 'string') return;
    if (!Array.isArray(call.args) || call.args.length > )JS" +
         std::to_string(kMaxExternalArguments) + R"JS() return;
    external.postMessage({method: call.method, args: call.args, url: location.href});
  }, true);
})();)JS";
}

// Each argument is sent as a type tag with a value, because plain JSON would lose the difference:
// 5 becomes {t: 'int', v: 5}, 2147483648 is past the 32-bit range and becomes a double, and NaN
// travels as the text "NaN" since JSON would write null. Objects and functions send only their
// tag. The generated methods return nothing, so a page always sees undefined as the result.
std::string ExternalScript(const std::vector<std::string>& methodNames) {
  std::string names = "[";
  for (size_t i = 0; i < methodNames.size(); ++i) {
    if (i) names += ",";
    // Quoted as JSON, so that a name stands in the source as a string literal whatever characters
    // it holds.
    json::AppendQuoted(names, methodNames[i]);
  }
  names += "]";
  // What the methods use is taken at document start, before any page script runs.
  return R"JS((function () {
  const target = document;
  const dispatch = EventTarget.prototype.dispatchEvent;
  const Custom = CustomEvent;
  const stringify = JSON.stringify;
  const isInteger = Number.isInteger;
  const isFinite = Number.isFinite;
  const text = String;
  function typed(a) {
    switch (typeof a) {
      case 'string': return {t: 'string', v: a};
      case 'number':
        if (!isFinite(a)) return {t: 'double', v: text(a)};
        return isInteger(a) && a >= -2147483648 && a <= 2147483647 ? {t: 'int', v: a} : {t: 'double', v: a};
      case 'boolean': return {t: 'bool', v: a};
      case 'undefined': return {t: 'undefined'};
      default: return a === null ? {t: 'null'} : {t: 'object'};
    }
  }
  function method(name) {
    return function () {
      const args = [];
      for (let i = 0; i < arguments.length; ++i) args[i] = typed(arguments[i]);
      dispatch.call(target, new Custom('tamselexternalcall', {detail: stringify({method: name, args: args})}));
    };
  }
  const external = {};
  for (const name of )JS" +
         names + R"JS() external[name] = method(name);
  window.external = external;
})();)JS";
}

std::vector<std::string> ExternalAllowList(const std::vector<std::string>& hosts,
                                           const std::vector<std::string>& domains, bool httpsOnly) {
  // A pattern's host is a plain name: one with ":" (IPv6), "*", "/" or a blank would not mean
  // the host itself.
  auto plain = [](const std::string& host) {
    return !host.empty() && host.find_first_of(":*/ \t\\@?#") == std::string::npos;
  };
  std::vector<std::string> patterns;
  for (const std::string& host : hosts) {
    if (!plain(host)) continue;
    if (!httpsOnly) patterns.push_back("http://" + host + "/*");
    patterns.push_back("https://" + host + "/*");
  }
  for (const std::string& domain : domains) {
    if (!plain(domain)) continue;
    if (!httpsOnly) patterns.push_back("http://*." + domain + "/*");
    patterns.push_back("https://*." + domain + "/*");
  }
  return patterns;
}

// The rule for editable fields wins over the "*" rule although both are marked important, because
// its selectors are more specific. Dropping the marks would let page styles override the sheet.
const char* HostStyleSheet() {
  return "html, body { overflow: hidden !important; }\n"
         "* { -webkit-user-select: none !important; user-select: none !important; }\n"
         "input, textarea, [contenteditable], [contenteditable] * {"
         " -webkit-user-select: text !important; user-select: text !important; }\n";
}

// The name is pasted into source text, so nothing but these characters may pass: "a1" and "$x" do,
// "1a", "a.b" and an empty name do not.
bool IsPlainIdentifier(std::string_view name) {
  if (name.empty()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
    const bool digit = c >= '0' && c <= '9';
    if (!letter && !(digit && i > 0)) return false;
  }
  return true;
}

// The branch condition is the opposite of NeedsNameArgument and must stay so: the second form
// reads __tamselName, which exists only when the caller passes it.
std::string FindFunctionBody(std::string_view utf8Name, const std::vector<int>& path) {
  if (path.empty() && IsPlainIdentifier(utf8Name)) {
    // Resolved as script resolves a name, so the engine words the failure itself
    // ("Can't find variable: name"). Calling a non-function throws before anything runs.
    const std::string name(utf8Name);
    return "if (typeof " + name + " === 'function') return true;\n" + name + "();\nreturn false;";
  }
  // Looking up a missing property gives undefined without an error, so the message is thrown by
  // hand in the engine's wording.
  return FramePathStatements(path) +
         "if (typeof __tamselW[__tamselName] === 'function') return true;\n"
         "throw new ReferenceError(\"Can't find variable: \" + __tamselName);";
}

// Takes the same branch as FindFunctionBody for the same name and path, so the function found is
// the one called. The name "show" with two arguments in the top document gives "return
// show(__tamselArg0, __tamselArg1);". In a frame the function is called as a member of that
// frame's window, which makes that window its "this".
std::string CallFunctionBody(std::string_view utf8Name, const std::vector<int>& path, size_t argumentCount) {
  if (path.empty() && IsPlainIdentifier(utf8Name)) {
    return "return " + std::string(utf8Name) + "(" + ArgumentList(argumentCount) + ");";
  }
  return FramePathStatements(path) + "return __tamselW[__tamselName](" + ArgumentList(argumentCount) + ");";
}

// A null pointer is treated like script's undefined. Arrays and functions match none of the tests
// and end as Object.
web::Value FromScript(JSCValue* value) {
  if (!value || jsc_value_is_undefined(value)) return web::Value();
  if (jsc_value_is_null(value)) return web::Value::Null();
  if (jsc_value_is_boolean(value)) return web::Value::Bool(jsc_value_to_boolean(value));
  if (jsc_value_is_number(value)) {
    const double number = jsc_value_to_double(value);
    // The range is tested before the cast, because converting a double outside the 32-bit range is
    // undefined behaviour. NaN fails the first comparison and the infinities fail the range, so
    // they stay Double; 5.0 becomes Int 5 and 1.5 stays Double.
    if (std::trunc(number) == number && number >= std::numeric_limits<std::int32_t>::min() &&
        number <= std::numeric_limits<std::int32_t>::max()) {
      return web::Value::Int(static_cast<std::int32_t>(number));
    }
    return web::Value::Double(number);
  }
  if (jsc_value_is_string(value)) return web::Value::String(sys::Utf8ToCp936(StringOf(value)));
  return web::Value::Object();
}

// The tag decides the type and the value must agree with it: a "string" tag with a number is
// malformed. A "double" tag with 5 stays Double, where FromScript would make it Int.
std::optional<web::Value> FromTypedArgument(JSCValue* argument) {
  if (!argument || !jsc_value_is_object(argument)) return std::nullopt;
  const std::optional<std::string> type = StringProperty(argument, "t");
  if (!type) return std::nullopt;
  // These three types carry no value, so they are settled before "v" is read.
  if (*type == "undefined") return web::Value();
  if (*type == "null") return web::Value::Null();
  if (*type == "object") return web::Value::Object();
  const auto v = JsRef::Adopt(jsc_value_object_get_property(argument, "v"));
  if (!v) return std::nullopt;
  if (*type == "string" && jsc_value_is_string(v.get())) return web::Value::String(sys::Utf8ToCp936(StringOf(v.get())));
  if (*type == "bool" && jsc_value_is_boolean(v.get())) return web::Value::Bool(jsc_value_to_boolean(v.get()));
  if (*type == "double" && jsc_value_is_number(v.get())) return web::Value::Double(jsc_value_to_double(v.get()));
  if (*type == "double" && jsc_value_is_string(v.get())) {
    // NaN and the infinities, which JSON has no numbers for.
    const std::string special = StringOf(v.get());
    if (special == "NaN") return web::Value::Double(std::numeric_limits<double>::quiet_NaN());
    if (special == "Infinity") return web::Value::Double(std::numeric_limits<double>::infinity());
    if (special == "-Infinity") return web::Value::Double(-std::numeric_limits<double>::infinity());
    return std::nullopt;
  }
  if (*type == "int" && jsc_value_is_number(v.get())) {
    // FromScript repeats the whole-number and range test, so an "int" tag on 1.5 or on 3000000000
    // is refused instead of being cut to fit.
    const web::Value number = FromScript(v.get());
    if (number.Type() == web::ValueType::Int) return number;
  }
  return std::nullopt;
}

namespace {

std::optional<std::vector<int>> IntArray(JSCValue* array) {
  if (!array || !jsc_value_is_array(array)) return std::nullopt;
  const auto length = JsRef::Adopt(jsc_value_object_get_property(array, "length"));
  if (!length.get() || !jsc_value_is_number(length.get())) return std::nullopt;
  const int count = jsc_value_to_int32(length.get());
  // Bounded before the loop, so that a forged length cannot keep it running. A path deeper than 64
  // frames is refused.
  if (count < 0 || count > 64) return std::nullopt;
  std::vector<int> items;
  for (int i = 0; i < count; ++i) {
    const auto item = JsRef::Adopt(jsc_value_object_get_property_at_index(array, static_cast<guint>(i)));
    if (!item.get() || !jsc_value_is_number(item.get())) return std::nullopt;
    items.push_back(jsc_value_to_int32(item.get()));
  }
  return items;
}

}  // namespace

// A report is taken whole or not at all: an unknown kind, or a missing or wrongly typed property,
// gives no value. The indexes themselves are not checked, so -1 can appear in the path.
std::optional<FrameReport> ParseFrameReport(JSCValue* message) {
  if (!message || !jsc_value_is_object(message)) return std::nullopt;
  FrameReport report;
  const std::optional<std::string> kind = StringProperty(message, "kind");
  if (kind == std::optional<std::string>("start")) {
    report.kind = FrameReport::Kind::Start;
  } else if (kind == std::optional<std::string>("load")) {
    report.kind = FrameReport::Kind::Load;
  } else {
    return std::nullopt;
  }
  const std::optional<std::string> url = StringProperty(message, "url");
  if (!url) return std::nullopt;
  report.url = *url;
  const auto top = JsRef::Adopt(jsc_value_object_get_property(message, "top"));
  if (!top.get() || !jsc_value_is_boolean(top.get())) return std::nullopt;
  report.top = jsc_value_to_boolean(top.get());
  const auto path = JsRef::Adopt(jsc_value_object_get_property(message, "path"));
  std::optional<std::vector<int>> indexes = IntArray(path.get());
  if (!indexes) return std::nullopt;
  report.path = std::move(*indexes);
  return report;
}

// Leaves "args" untouched, so the caller can check the address before spending time on the
// arguments.
std::optional<ExternalCallSender> ParseExternalCallSender(JSCValue* message) {
  if (!message || !jsc_value_is_object(message)) return std::nullopt;
  ExternalCallSender sender;
  std::optional<std::string> method = StringProperty(message, "method");
  if (!method) return std::nullopt;
  sender.method = std::move(*method);
  std::optional<std::string> url = StringProperty(message, "url");
  if (!url) return std::nullopt;
  sender.url = std::move(*url);
  return sender;
}

std::optional<web::Arguments> ParseExternalArguments(JSCValue* message) {
  if (!message || !jsc_value_is_object(message)) return std::nullopt;
  const auto args = JsRef::Adopt(jsc_value_object_get_property(message, "args"));
  if (!args.get() || !jsc_value_is_array(args.get())) return std::nullopt;
  const auto length = JsRef::Adopt(jsc_value_object_get_property(args.get(), "length"));
  if (!length.get() || !jsc_value_is_number(length.get())) return std::nullopt;
  const double count = jsc_value_to_double(length.get());
  // Read as a double and tested in this negated form so that NaN is refused too, and a huge length
  // cannot wrap into the allowed range.
  if (!(count >= 0 && count <= kMaxExternalArguments)) return std::nullopt;
  web::Arguments arguments;
  for (int i = 0; i < static_cast<int>(count); ++i) {
    const auto item = JsRef::Adopt(jsc_value_object_get_property_at_index(args.get(), static_cast<guint>(i)));
    std::optional<web::Value> argument = FromTypedArgument(item.get());
    // One malformed argument refuses the whole call; skipping it would move the later arguments to
    // the wrong positions.
    if (!argument) return std::nullopt;
    arguments.push_back(std::move(*argument));
  }
  return arguments;
}

// The sender is parsed first, so a message without a method or an address is dropped before its
// arguments are converted. No check of the address against the allowed hosts happens here; that is
// left to the caller.
std::optional<ExternalCall> ParseExternalCall(JSCValue* message) {
  std::optional<ExternalCallSender> sender = ParseExternalCallSender(message);
  if (!sender) return std::nullopt;
  std::optional<web::Arguments> arguments = ParseExternalArguments(message);
  if (!arguments) return std::nullopt;
  return ExternalCall{std::move(sender->method), std::move(*arguments), std::move(sender->url)};
}

}  // namespace web::gtk
