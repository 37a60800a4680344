#pragma once
// What the player sees of a failed package step: the step's text in a plain message box captioned
// "启动失败" (no owner, OK only); silent failures show nothing.
#include "config/PackageFailure.h"

// True when `result` is a success; otherwise shows its box (if it has one) and returns false.
[[nodiscard]] bool ShowPackageFailure(const config::PackageResult& result);
