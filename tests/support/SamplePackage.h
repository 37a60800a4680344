#pragma once
// The sample skin, packed into a small program image and opened as the client opens its own.
// The application's package opens once per process, so every test file of the windows shares
// this one loader.
#include "config/CSkinPackage.h"

namespace fixtures {

// LauncherApp's package with the sample skin read; reports a failure to GoogleTest.
config::CSkinPackage& SamplePackage();

}  // namespace fixtures
