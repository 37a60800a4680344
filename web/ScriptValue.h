#pragma once
// A value crossing between page script and the client: the arguments of window.external calls
// and the results of page functions. Texts are code page 936; the engines convert at their
// boundary. Script integers that fit 32 bits are Int (the WebBrowser control passes them as
// VT_I4), other numbers Double; page objects and functions are only marked as Object. An Int
// that came as one of the host's own integer kinds (VT_INT, VT_UINT: never what script passes)
// says so with IsHostInt, for the methods whose rules tell the two apart.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace web {

enum class ValueType { Undefined, Null, Bool, Int, Double, String, Object };

class Value {
 public:
  Value() = default;  // undefined
  static Value Null();
  static Value Bool(bool value);
  static Value Int(std::int32_t value);
  static Value HostInt(std::int32_t value);
  static Value Double(double value);
  static Value String(std::string_view cp936);
  static Value Object();

  ValueType Type() const { return type_; }
  bool IsString() const { return type_ == ValueType::String; }
  bool AsBool() const { return bool_; }
  std::int32_t AsInt() const { return int_; }
  bool IsHostInt() const { return hostInt_; }
  double AsDouble() const { return double_; }
  const std::string& AsString() const { return text_; }  // empty unless a string

  // The value as script would write it, for traces and test messages: "abc" (quoted), 5, 1.5,
  // true, null, undefined, [object].
  std::string Describe() const;

  friend bool operator==(const Value& a, const Value& b);
  friend bool operator!=(const Value& a, const Value& b) { return !(a == b); }

 private:
  ValueType type_ = ValueType::Undefined;
  bool bool_ = false;
  std::int32_t int_ = 0;
  bool hostInt_ = false;
  double double_ = 0;
  std::string text_;
};

using Arguments = std::vector<Value>;

const char* TypeName(ValueType type);  // "undefined", "null", "bool", "int", "double", "string", "object"

}  // namespace web
