#include "base/Trace.h"

#include <cstdio>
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
  bool refusalShown = false;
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
    sink.refusalShown = false;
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
  if (file.OpenAppend(sink.path)) {
    // A line that cannot be written is lost: the trace is where a failure would be reported.
    static_cast<void>(file.Write(line_.data(), line_.size()));
  } else if (!sink.refusalShown) {
    // A link, another user's file or one others may read: nothing is written to it, said once.
    sink.refusalShown = true;
    std::fprintf(stderr, "TAMSEL_TRACE: %s is not used (not a file of this user's readable by nobody else, or a link)\n",
                 sink.path.c_str());
  }
  enabled_ = false;
}

}  // namespace trace
