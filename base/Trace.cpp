#include "base/Trace.h"

#include <cstdlib>
#include <mutex>

#include "base/Json.h"
#include "sys/CodePage.h"
#include "sys/Files.h"

namespace trace {
namespace {

struct Sink {
  std::mutex mutex;  // the update worker traces from its own thread
  std::string path;
  bool loaded = false;
};

Sink& TheSink() {
  static Sink sink;
  return sink;
}

const std::string& Path() {
  Sink& sink = TheSink();
  std::lock_guard<std::mutex> lock(sink.mutex);
  if (!sink.loaded) {
    const char* value = std::getenv("TAMSEL_TRACE");
    sink.path = value ? value : "";
    sink.loaded = true;
  }
  return sink.path;
}

}  // namespace

bool Enabled() { return !Path().empty(); }

void ReloadSettingForTests() {
  Sink& sink = TheSink();
  std::lock_guard<std::mutex> lock(sink.mutex);
  sink.loaded = false;
}

Event::Event(std::string_view kind) : enabled_(Enabled()) {
  if (!enabled_) return;
  line_ = "{\"event\":";
  json::AppendQuoted(line_, kind);
}

void Event::Key(std::string_view key) {
  line_ += ',';
  json::AppendQuoted(line_, key);
  line_ += ':';
}

Event& Event::Text(std::string_view key, std::string_view cp936) {
  if (enabled_) {
    Key(key);
    json::AppendQuoted(line_, sys::Cp936ToUtf8(cp936));
  }
  return *this;
}

Event& Event::Utf8(std::string_view key, std::string_view utf8) {
  if (enabled_) {
    Key(key);
    json::AppendQuoted(line_, utf8);
  }
  return *this;
}

Event& Event::Int(std::string_view key, std::int64_t value) {
  if (enabled_) {
    Key(key);
    line_ += std::to_string(value);
  }
  return *this;
}

Event& Event::Bool(std::string_view key, bool value) {
  if (enabled_) {
    Key(key);
    line_ += value ? "true" : "false";
  }
  return *this;
}

void Event::Write() {
  if (!enabled_) return;
  line_ += "}\n";
  Sink& sink = TheSink();
  std::lock_guard<std::mutex> lock(sink.mutex);
  // Opened per event so that a reader sees every line at once and a crash loses nothing; one
  // append per line, so that clients tracing to the same file never interleave their lines. The
  // file holds the server key, so it is created for its owner alone.
  sys::OutputFile file;
  // A line that cannot be written is lost: the trace is where a failure would be reported.
  if (file.OpenAppend(sink.path)) static_cast<void>(file.Write(line_.data(), line_.size()));
  enabled_ = false;
}

}  // namespace trace
