#include "web/gtk/BrowserScript.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "base/Json.h"
#include "sys/CodePage.h"

namespace web::gtk {
namespace {

// Takes a string JSC allocated with GLib.
std::string TakeString(char* owned) {
  std::string text = owned ? owned : "";
  g_free(owned);
  return text;
}

// A JSCValue reference owner.
struct JsRef {
  explicit JsRef(JSCValue* owned) : value(owned) {}
  ~JsRef() {
    if (value) g_object_unref(value);
  }
  JsRef(const JsRef&) = delete;
  JsRef& operator=(const JsRef&) = delete;
  JSCValue* value;
};

std::string StringOf(JSCValue* value) { return TakeString(jsc_value_to_string(value)); }

std::optional<std::string> StringProperty(JSCValue* object, const char* name) {
  JsRef property(jsc_value_object_get_property(object, name));
  if (!property.value || !jsc_value_is_string(property.value)) return std::nullopt;
  return StringOf(property.value);
}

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

std::string FrameReportScript() {
  return R"JS((function () {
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
    handler.postMessage({kind: kind, url: location.href, top: window === window.top, path: path()});
  }
  report('start');
  window.addEventListener('load', function () { report('load'); });
})();)JS";
}

std::string ExternalScript(const std::vector<std::string>& methodNames) {
  std::string names = "[";
  for (size_t i = 0; i < methodNames.size(); ++i) {
    if (i) names += ",";
    json::AppendQuoted(names, methodNames[i]);
  }
  names += "]";
  return R"JS((function () {
  const handler = window.webkit.messageHandlers.tamselExternal;
  function typed(a) {
    switch (typeof a) {
      case 'string': return {t: 'string', v: a};
      case 'number':
        return Number.isInteger(a) && a >= -2147483648 && a <= 2147483647 ? {t: 'int', v: a} : {t: 'double', v: a};
      case 'boolean': return {t: 'bool', v: a};
      case 'undefined': return {t: 'undefined'};
      default: return a === null ? {t: 'null'} : {t: 'object'};
    }
  }
  function method(name) {
    return function () {
      const args = [];
      for (let i = 0; i < arguments.length; ++i) args.push(typed(arguments[i]));
      handler.postMessage({method: name, args: args});
    };
  }
  const external = {};
  for (const name of )JS" +
         names + R"JS() external[name] = method(name);
  window.external = external;
})();)JS";
}

const char* HostStyleSheet() {
  return "html, body { overflow: hidden !important; }\n"
         "* { -webkit-user-select: none !important; user-select: none !important; }\n"
         "input, textarea, [contenteditable], [contenteditable] * {"
         " -webkit-user-select: text !important; user-select: text !important; }\n";
}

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

std::string FindFunctionBody(std::string_view utf8Name, const std::vector<int>& path) {
  if (path.empty() && IsPlainIdentifier(utf8Name)) {
    // Resolved as script resolves a name, so the engine words the failure itself
    // ("Can't find variable: name"). Calling a non-function throws before anything runs.
    const std::string name(utf8Name);
    return "if (typeof " + name + " === 'function') return true;\n" + name + "();\nreturn false;";
  }
  return FramePathStatements(path) +
         "if (typeof __tamselW[__tamselName] === 'function') return true;\n"
         "throw new ReferenceError(\"Can't find variable: \" + __tamselName);";
}

std::string CallFunctionBody(std::string_view utf8Name, const std::vector<int>& path, size_t argumentCount) {
  if (path.empty() && IsPlainIdentifier(utf8Name)) {
    return "return " + std::string(utf8Name) + "(" + ArgumentList(argumentCount) + ");";
  }
  return FramePathStatements(path) + "return __tamselW[__tamselName](" + ArgumentList(argumentCount) + ");";
}

web::Value FromScript(JSCValue* value) {
  if (!value || jsc_value_is_undefined(value)) return web::Value();
  if (jsc_value_is_null(value)) return web::Value::Null();
  if (jsc_value_is_boolean(value)) return web::Value::Bool(jsc_value_to_boolean(value));
  if (jsc_value_is_number(value)) {
    const double number = jsc_value_to_double(value);
    if (std::trunc(number) == number && number >= std::numeric_limits<std::int32_t>::min() &&
        number <= std::numeric_limits<std::int32_t>::max()) {
      return web::Value::Int(static_cast<std::int32_t>(number));
    }
    return web::Value::Double(number);
  }
  if (jsc_value_is_string(value)) return web::Value::String(sys::Utf8ToCp936(StringOf(value)));
  return web::Value::Object();
}

std::optional<web::Value> FromTypedArgument(JSCValue* argument) {
  if (!argument || !jsc_value_is_object(argument)) return std::nullopt;
  const std::optional<std::string> type = StringProperty(argument, "t");
  if (!type) return std::nullopt;
  if (*type == "undefined") return web::Value();
  if (*type == "null") return web::Value::Null();
  if (*type == "object") return web::Value::Object();
  JsRef v(jsc_value_object_get_property(argument, "v"));
  if (!v.value) return std::nullopt;
  if (*type == "string" && jsc_value_is_string(v.value)) return web::Value::String(sys::Utf8ToCp936(StringOf(v.value)));
  if (*type == "bool" && jsc_value_is_boolean(v.value)) return web::Value::Bool(jsc_value_to_boolean(v.value));
  if (*type == "double" && jsc_value_is_number(v.value)) return web::Value::Double(jsc_value_to_double(v.value));
  if (*type == "int" && jsc_value_is_number(v.value)) {
    const web::Value number = FromScript(v.value);
    if (number.Type() == web::ValueType::Int) return number;
  }
  return std::nullopt;
}

namespace {

std::optional<std::vector<int>> IntArray(JSCValue* array) {
  if (!array || !jsc_value_is_array(array)) return std::nullopt;
  JsRef length(jsc_value_object_get_property(array, "length"));
  if (!length.value || !jsc_value_is_number(length.value)) return std::nullopt;
  const int count = jsc_value_to_int32(length.value);
  if (count < 0 || count > 64) return std::nullopt;
  std::vector<int> items;
  for (int i = 0; i < count; ++i) {
    JsRef item(jsc_value_object_get_property_at_index(array, static_cast<guint>(i)));
    if (!item.value || !jsc_value_is_number(item.value)) return std::nullopt;
    items.push_back(jsc_value_to_int32(item.value));
  }
  return items;
}

}  // namespace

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
  JsRef top(jsc_value_object_get_property(message, "top"));
  if (!top.value || !jsc_value_is_boolean(top.value)) return std::nullopt;
  report.top = jsc_value_to_boolean(top.value);
  JsRef path(jsc_value_object_get_property(message, "path"));
  std::optional<std::vector<int>> indexes = IntArray(path.value);
  if (!indexes) return std::nullopt;
  report.path = std::move(*indexes);
  return report;
}

std::optional<ExternalCall> ParseExternalCall(JSCValue* message) {
  if (!message || !jsc_value_is_object(message)) return std::nullopt;
  ExternalCall call;
  const std::optional<std::string> method = StringProperty(message, "method");
  if (!method) return std::nullopt;
  call.method = *method;
  JsRef args(jsc_value_object_get_property(message, "args"));
  if (!args.value || !jsc_value_is_array(args.value)) return std::nullopt;
  JsRef length(jsc_value_object_get_property(args.value, "length"));
  if (!length.value || !jsc_value_is_number(length.value)) return std::nullopt;
  const int count = jsc_value_to_int32(length.value);
  if (count < 0) return std::nullopt;
  for (int i = 0; i < count; ++i) {
    JsRef item(jsc_value_object_get_property_at_index(args.value, static_cast<guint>(i)));
    std::optional<web::Value> argument = FromTypedArgument(item.value);
    if (!argument) return std::nullopt;
    call.arguments.push_back(std::move(*argument));
  }
  return call;
}

}  // namespace web::gtk
