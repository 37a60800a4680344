#include "update/UpdateScript.h"

namespace update {
namespace {

std::string BatchEscaped(std::string_view line) {
  std::string escaped;
  for (const char c : line) {
    if (c == '\\') {
      escaped += "\\\\";
    } else if (c == '%') {
      escaped += "%%";
    } else {
      escaped.push_back(c);
    }
  }
  return escaped;
}

}  // namespace

std::string WindowsBatchScript(std::string_view executable, std::string_view download) {
  const std::size_t slash = executable.rfind('\\');
  const std::string_view name = slash == std::string_view::npos ? executable : executable.substr(slash + 1);
  const std::string quote = "\"";
  std::string script = "@ping 127.0.0.1 -n 2 -w 1000 > nul \r\n";
  script += BatchEscaped("rename " + quote + std::string(executable) + quote + " " + quote + "Launcher_back_up.exe" +
                         quote) + "\r\n";
  script += BatchEscaped("rename  " + quote + std::string(download) + quote + " " + quote + std::string(name) + quote) +
            "\r\n";
  script += BatchEscaped(quote + std::string(executable) + quote) + "\r\n";
  return script;
}

std::string ShellQuote(std::string_view text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted.push_back(c);
    }
  }
  quoted += "'";
  return quoted;
}

std::string PosixShellScript(std::string_view executable, std::string_view backup, std::string_view download) {
  const std::string e = ShellQuote(executable);
  const std::string b = ShellQuote(backup);
  const std::string d = ShellQuote(download);
  std::string script = "#!/bin/sh\n";
  script += "sleep 1\n";
  script += "mv -f -- " + e + " " + b + " || exit 1\n";
  script += "mv -f -- " + d + " " + e + " || { mv -f -- " + b + " " + e + "; exit 1; }\n";
  script += "chmod 755 -- " + e + "\n";
  script += "exec " + e + "\n";
  return script;
}

}  // namespace update
