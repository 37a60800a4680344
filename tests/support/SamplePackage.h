#pragma once
// The sample skin packed into a small program image and opened once as the client opens its
// own: the application's package, shared by every window test of the run (a package opens once
// per process).
#include "config/CSkinPackage.h"

namespace fixtures {

// The application's package with the sample skin; a failed load fails the calling test.
config::CSkinPackage& SamplePackage();

}  // namespace fixtures
