#include "session/RunState.h"

#include <utility>

#include "ui/UiThread.h"

namespace session {

RunState::RunState(const web::EngineFactory& engine, std::unique_ptr<config::CSkinPackage> package,
                   std::vector<std::string> arguments)
    : engine_(engine),
      package_(std::move(package)), arguments_(std::move(arguments)), platform_(package_->Config()) {
  const config::SkinConfig& config = package_->Config();
  NoteOperatorAddress(config.urlplatform);
  NoteOperatorAddress(config.firstUrl);
  // The launcher's page area opens the first command-line argument, else its link's address.
  if (!arguments_.empty()) NoteOperatorAddress(arguments_.front());
  for (const config::LinkItem& link : package_->Links()) {
    if (link.type == 4) NoteOperatorAddress(link.url);
  }
  operatorHosts_.AddDomain(config.gameSiteDomain);
}

// The hosts and the server key change on the user-interface thread only: the browsers read the
// hosts and the windows' questions read the key there, with nothing between them.
void RunState::NoteOperatorAddress(const std::string& url) {
  TAMSEL_ASSERT_UI_THREAD();
  operatorHosts_.AddAddress(url);
}

platform::CPlatformQuery& RunState::Platform() {
  TAMSEL_ASSERT_UI_THREAD();
  return platform_;
}

}  // namespace session
