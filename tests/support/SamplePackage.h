#pragma once
// The sample skin packed into a small program image once per test program, and opened afresh
// for each caller as the client opens its own: every test has a package (and a run) of its own,
// so nothing a test changes reaches the next.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/CSkinPackage.h"
#include "session/RunState.h"

namespace fixtures {

// The sample skin, opened and read; a failed load fails the calling test.
std::unique_ptr<config::CSkinPackage> OpenSamplePackage();

// A run on the sample skin. `adjust` changes the configuration first (what a skin could have
// said): the run keeps it as read from then on.
// Its windows' browsers are made with `engine`.
std::unique_ptr<session::RunState> MakeSampleRun(const web::EngineFactory& engine,
                                                 const std::function<void(config::SkinConfig&)>& adjust = {},
                                                 std::vector<std::string> arguments = {});

}  // namespace fixtures
