#pragma once
// What one run of the client knows, made once by the application and handed to each window at
// construction: the package with its configuration as read (never written afterwards), the
// operator's hosts, the platform client with the run's server key, and the browser engine the
// windows open their pages with.
//
// User-interface thread only.
#include <memory>
#include <string>
#include <vector>

#include "config/CSkinPackage.h"
#include "platform/CPlatformQuery.h"
#include "web/EngineFactory.h"
#include "web/OperatorHosts.h"

namespace session {

class RunState {
 public:
  // `engine`: what every window's browser is made with (it outlives the run). `package`: opened
  // and read. `arguments`: the command line without the program's name (the first one is the
  // launcher page area's address).
  RunState(const web::EngineFactory& engine, std::unique_ptr<config::CSkinPackage> package,
           std::vector<std::string> arguments = {});
  RunState(const RunState&) = delete;
  RunState& operator=(const RunState&) = delete;

  const config::CSkinPackage& Package() const { return *package_; }
  const config::SkinConfig& Config() const { return package_->Config(); }
  const std::vector<std::string>& Arguments() const { return arguments_; }
  const web::EngineFactory& Engine() const { return engine_; }

  // The hosts whose documents (top-level or in a frame) get window.external: those of the
  // configured addresses (urlplatform, firstUrl, the launcher's start address and its page
  // area's link) and gameSiteDomain with the names under it (an empty one names none), then
  // every address the platform answers (gsurl, each server_url, logout_url). A captured game
  // address adds nothing: any frame of the login page can reach one.
  const web::OperatorHosts& OperatorHosts() const { return operatorHosts_; }
  // Anything but an absolute http or https address adds nothing.
  void NoteOperatorAddress(const std::string& url);

  // The platform's questions, signed with the run's server key (the configured skey until the
  // game window adopts the one of its address).
  platform::CPlatformQuery& Platform();
  const platform::CPlatformQuery& Platform() const { return platform_; }

 private:
  const web::EngineFactory& engine_;
  std::unique_ptr<config::CSkinPackage> package_;
  std::vector<std::string> arguments_;
  web::OperatorHosts operatorHosts_;
  platform::CPlatformQuery platform_;
};

}  // namespace session
