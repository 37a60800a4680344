// Outside input from pages on Linux: what page script posts to the client (window.external
// calls and frame reports) and the values page functions return, through the conversions of
// the WebKitGTK engine. The input is a JSON text, made a script value in a real JavaScriptCore
// context.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "web/gtk/BrowserScript.h"

namespace {

JSCContext* Context() {
  static JSCContext* context = jsc_context_new();
  return context;
}

// Every converted value can be described (traces do).
void Check(const web::Value& value) { (void)value.Describe(); }

// A script number that is an integer fitting 32 bits becomes Int, never Double. (A typed
// argument carries the type its sender names: a message posted by hand may say "double" for 1.)
void CheckScriptValue(const web::Value& value) {
  Check(value);
  if (value.Type() == web::ValueType::Double) {
    const double d = value.AsDouble();
    if (std::trunc(d) == d && d >= -2147483648.0 && d <= 2147483647.0) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string json(reinterpret_cast<const char*>(data), size);
  JSCValue* value = jsc_value_new_from_json(Context(), json.c_str());
  jsc_context_clear_exception(Context());
  if (!value) return 0;

  CheckScriptValue(web::gtk::FromScript(value));
  if (auto argument = web::gtk::FromTypedArgument(value)) Check(*argument);
  if (auto report = web::gtk::ParseFrameReport(value)) {
    if (report->path.size() > 64) __builtin_trap();
  }
  if (auto call = web::gtk::ParseExternalCall(value)) {
    if (call->arguments.size() > static_cast<size_t>(web::gtk::kMaxExternalArguments)) __builtin_trap();
    for (const web::Value& argument : call->arguments) Check(argument);
  }
  // The elements of an array, as the parsers meet them inside a message.
  if (jsc_value_is_array(value)) {
    for (guint i = 0; i < 16; ++i) {
      JSCValue* item = jsc_value_object_get_property_at_index(value, i);
      if (!item) break;
      CheckScriptValue(web::gtk::FromScript(item));
      if (auto argument = web::gtk::FromTypedArgument(item)) Check(*argument);
      (void)web::gtk::ParseFrameReport(item);
      (void)web::gtk::ParseExternalCall(item);
      g_object_unref(item);
    }
  }
  g_object_unref(value);
  return 0;
}
