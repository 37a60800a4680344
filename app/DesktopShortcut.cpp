/*
 * Checks the given strings first, then looks for an existing link, and writes one only when none
 * is found. The outcome rests on reading the link back, and ShortcutStepName turns it into words
 * for the start-up trace.
 */
#include "app/DesktopShortcut.h"

#include "config/ShortcutName.h"
#include "sys/Files.h"
#include "sys/Shortcut.h"

ShortcutStep EnsureDesktopShortcut(const std::string& currentDirectory, const std::string& desktopFolder,
                                   const std::string& executablePath, const std::string& name) {
  if (desktopFolder.empty()) return ShortcutStep::NoDesktop;
  if (desktopFolder == currentDirectory) return ShortcutStep::StartedInDesktop;
  // A shortcut without a target would start nothing.
  if (executablePath.empty()) return ShortcutStep::NoDesktop;
  if (sys::ShortcutExists(executablePath, desktopFolder)) return ShortcutStep::Present;
  // An unfit name and one that yields no file name both end as an empty string, so the single test
  // below covers both.
  std::string fileName = config::IsPlainShortcutName(name) ? sys::ShortcutFileName(name) : std::string();
  if (fileName.empty()) fileName = sys::ShortcutFileName(config::kDefaultShortcutName);
  const std::string link = sys::JoinPath(desktopFolder, fileName);
  sys::CreateShortcut(executablePath, link);
  std::string target;
  // The target read back must equal executablePath byte for byte; a link that cannot be read
  // counts as not created.
  return sys::ReadShortcutTarget(link, target) && target == executablePath ? ShortcutStep::Created
                                                                          : ShortcutStep::NotCreated;
}

const char* ShortcutStepName(ShortcutStep step) {
  switch (step) {
    case ShortcutStep::NoDesktop: return "no desktop";
    case ShortcutStep::StartedInDesktop: return "started in desktop";
    case ShortcutStep::Present: return "present";
    case ShortcutStep::Created: return "created";
    case ShortcutStep::NotCreated: return "not created";
  }
  return "";
}
