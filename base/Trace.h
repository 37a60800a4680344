#pragma once
// Diagnostics for operators' support and automated runs: when TAMSEL_TRACE names a file, each
// observable event is appended to it as one JSON object per line. Off by default, and then it
// costs one branch per event. Texts given in code page 936 are written as UTF-8.
//
// Never pass the signing secret (or a URL that carries it) to a trace event.

#include <cstdint>
#include <string>
#include <string_view>

namespace trace {

bool Enabled();

// One event: trace::Event("msgbox").Text("caption", c).Text("text", t).Write();
class Event {
 public:
  explicit Event(std::string_view kind);
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  Event& Text(std::string_view key, std::string_view cp936);  // converted to UTF-8
  Event& Utf8(std::string_view key, std::string_view utf8);
  Event& Int(std::string_view key, std::int64_t value);
  Event& Bool(std::string_view key, bool value);
  void Write();

 private:
  void Key(std::string_view key);
  bool enabled_;
  std::string line_;
};

// Test hook: re-read TAMSEL_TRACE (the value is otherwise read once).
void ReloadSettingForTests();

}  // namespace trace
