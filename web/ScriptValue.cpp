/*
 * Builds, compares and prints a tagged value. Each factory sets the tag and only the fields that
 * go with it, so reading a field of another kind yields its default: false, 0 or an empty text.
 * Comparison and printing go by the tag first.
 */
#include "web/ScriptValue.h"

#include <cstdio>

namespace web {

Value Value::Null() {
  Value v;
  v.type_ = ValueType::Null;
  return v;
}

Value Value::Bool(bool value) {
  Value v;
  v.type_ = ValueType::Bool;
  v.bool_ = value;
  return v;
}

Value Value::Int(std::int32_t value) {
  Value v;
  v.type_ = ValueType::Int;
  v.int_ = value;
  return v;
}

// Keeps the Int tag, so code that switches on the type treats both integer kinds alike.
Value Value::HostInt(std::int32_t value) {
  Value v = Int(value);
  v.hostInt_ = true;
  return v;
}

Value Value::Double(double value) {
  Value v;
  v.type_ = ValueType::Double;
  v.double_ = value;
  return v;
}

Value Value::String(std::string_view cp936) {
  Value v;
  v.type_ = ValueType::String;
  v.text_ = std::string(cp936);
  return v;
}

Value Value::Object() {
  Value v;
  v.type_ = ValueType::Object;
  return v;
}

std::string Value::Describe() const {
  switch (type_) {
    case ValueType::Undefined:
      return "undefined";
    case ValueType::Null:
      return "null";
    case ValueType::Bool:
      return bool_ ? "true" : "false";
    case ValueType::Int:
      return std::to_string(int_);
    case ValueType::Double: {
      char text[32];
      // Seventeen significant digits identify a double exactly, so 0.1 prints as
      // 0.10000000000000001; sign and exponent still fit in 32 bytes.
      std::snprintf(text, sizeof text, "%.17g", double_);
      return text;
    }
    case ValueType::String:
      return "\"" + text_ + "\"";
    case ValueType::Object:
      return "[object]";
  }
  return "undefined";
}

bool operator==(const Value& a, const Value& b) {
  if (a.type_ != b.type_) return false;
  switch (a.type_) {
    case ValueType::Bool:
      return a.bool_ == b.bool_;
    case ValueType::Int:
      // Int(5) and HostInt(5) are unequal, although both print as 5.
      return a.int_ == b.int_ && a.hostInt_ == b.hostInt_;
    case ValueType::Double:
      return a.double_ == b.double_;
    case ValueType::String:
      return a.text_ == b.text_;
    // Undefined, null and object carry no data, so two objects are equal whichever page objects
    // they stand for.
    default:
      return true;
  }
}

const char* TypeName(ValueType type) {
  switch (type) {
    case ValueType::Undefined:
      return "undefined";
    case ValueType::Null:
      return "null";
    case ValueType::Bool:
      return "bool";
    case ValueType::Int:
      return "int";
    case ValueType::Double:
      return "double";
    case ValueType::String:
      return "string";
    case ValueType::Object:
      return "object";
  }
  return "undefined";
}

}  // namespace web
