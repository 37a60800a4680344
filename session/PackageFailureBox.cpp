/*
 * Passes a success straight through; a failure returns false whether or not FailureText yields a
 * text.
 */
#include "session/PackageFailureBox.h"

#include "res/Texts.h"
#include "ui/MessageBox.h"

bool ShowPackageFailure(const config::PackageResult& result) {
  if (result) return true;
  if (const char* text = config::FailureText(result.failure)) {
    ui::MessageBox(nullptr, text, res::kStartupFailedCaption);
  }
  return false;
}
