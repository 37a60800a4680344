#pragma once
// The sample skin as the client reads it: packed into a small program image and opened into the
// application's one package, once per test process (every test of the run shares it).
#include "config/CSkinPackage.h"

namespace fixtures {

// The application's package with the sample skin opened and its configuration read; a failure
// is reported to the calling test.
config::CSkinPackage& SampleAppPackage();

}  // namespace fixtures
