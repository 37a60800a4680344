#pragma once
// Access to the tamsel-devserver the test run was started with (scripts/with-devserver.sh puts
// its address into TAMSEL_DEVSERVER_URL). Tests that need it skip when it is not there.
#include <gtest/gtest.h>

#include <string>

#include "config/SkinConfig.h"

namespace devserver_test {

// "http://127.0.0.1:PORT", or empty when no dev server was started for this run.
std::string BaseUrl();

// GET base + path; the body, or "" after any failure (which is also reported to GoogleTest).
std::string Get(const std::string& pathAndQuery);

// The configuration the sample skin sends, pointed at the dev server.
config::SkinConfig SampleConfig();

// Resets the dev server's per-type behaviours before each test and skips without a server.
class DevServerTest : public ::testing::Test {
 protected:
  void SetUp() override;
  // Sets one type's behaviour ("type=1&status=404").
  void Control(const std::string& query);
};

}  // namespace devserver_test
