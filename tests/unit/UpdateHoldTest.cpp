// An update never interrupts a game: a download verified while the game window runs is held
// and applied when the window closes, a restart asked meanwhile reaches the new build with its
// argument in a file (never through the script), and a start after a kill verifies a held
// download again before it applies it, or deletes it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "config/SkinConfig.h"
#include "sys/Files.h"
#include "sys/ReleaseTarget.h"
#include "sys/SelfUpdate.h"
#include "sys/Signature.h"
#include "tests/support/ExecutableHeaders.h"
#include "tests/support/Fixtures.h"
#include "update/HeldUpdate.h"
#include "update/ReleaseCheck.h"

namespace fs = std::filesystem;

namespace {

using update::HoldAction;
using update::HoldEvent;

TEST(HeldUpdateRules, HoldWhileTheGameRunsAndApplyWhenItCloses) {
  const struct {
    const char* name;
    std::vector<HoldEvent> events;
    std::vector<HoldAction> actions;
  } cases[] = {
      {"verified in the launcher: replaced at once", {HoldEvent::Verified}, {HoldAction::ApplyAndStart}},
      {"verified in the game, closed",
       {HoldEvent::GameOpened, HoldEvent::Verified, HoldEvent::GameClosed},
       {HoldAction::None, HoldAction::Hold, HoldAction::ApplyAndEnd}},
      {"verified in the game, restart asked, closed",
       {HoldEvent::GameOpened, HoldEvent::Verified, HoldEvent::RestartAsked, HoldEvent::GameClosed},
       {HoldAction::None, HoldAction::Hold, HoldAction::DeferRestart, HoldAction::ApplyAndRestart}},
      {"a repeated restart is deferred too",
       {HoldEvent::GameOpened, HoldEvent::Verified, HoldEvent::RestartAsked, HoldEvent::RestartAsked,
        HoldEvent::GameClosed},
       {HoldAction::None, HoldAction::Hold, HoldAction::DeferRestart, HoldAction::DeferRestart,
        HoldAction::ApplyAndRestart}},
      {"restart asked before the download: the old build restarts, the new one is put in place",
       {HoldEvent::GameOpened, HoldEvent::RestartAsked, HoldEvent::Verified, HoldEvent::GameClosed},
       {HoldAction::None, HoldAction::None, HoldAction::Hold, HoldAction::ApplyAndEnd}},
      {"verified after the game window closed", {HoldEvent::GameOpened, HoldEvent::GameClosed, HoldEvent::Verified},
       {HoldAction::None, HoldAction::None, HoldAction::ApplyAndEnd}},
      {"no download: closing does nothing", {HoldEvent::GameOpened, HoldEvent::GameClosed},
       {HoldAction::None, HoldAction::None}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    update::HoldState state;
    std::vector<HoldAction> actions;
    for (const HoldEvent event : c.events) actions.push_back(update::NextHoldAction(state, event));
    EXPECT_EQ(actions, c.actions);
  }
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

sys::Sha512Digest DigestOf(const std::string& bytes) {
  sys::Sha512 hash;
  hash.Update(bytes.data(), bytes.size());
  return hash.Final();
}

class HeldUpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    update::ResetHoldForTests();
    update::SetHeldScriptStartForTests([this](const std::string& script) {
      scripts_.push_back(ReadText(script));
      return true;
    });
    ASSERT_TRUE(sys::GenerateEd25519KeyPair(publicKey_, secretKey_));
    executable_ = dir_.Path("Launcher").string();
    WriteText(executable_, "the running build");
    config_.gkey = "demo-game";
    config_.version = "1.0";
    config_.updateKey = sys::EncodeBase64(publicKey_);
  }
  void TearDown() override {
    update::SetHeldScriptStartForTests(nullptr);
    update::ResetHoldForTests();
  }

  fs::path Beside(const std::string& name) const { return dir_.Path(name); }
  std::string DownloadPath() const { return Beside(sys::UpdateDownloadFileName()).string(); }

  // A signed release put at the download's name, as the worker leaves it once verified.
  update::VerifiedDownload Verified(const std::string& product = "demo-game", std::int64_t expiresIn = 86400) {
    const std::string exe = fixtures::ExecutableHeaderFor(sys::NativeReleaseTarget()) + "the new build";
    WriteText(DownloadPath(), exe);
    sys::ReleaseTerms terms;
    terms.target = sys::NativeReleaseTarget();
    terms.product = product;
    terms.expires = update::SecondsNow() + expiresIn;
    terms.versionLine = "2.0";
    const auto signature = sys::SignEd25519(sys::ReleaseSignedMessage(terms, DigestOf(exe)), secretKey_);
    update::VerifiedDownload download;
    download.lock = std::make_unique<sys::UpdateLock>();
    EXPECT_EQ(download.lock->TryLock(Beside(sys::UpdateLockFileName()).string()), sys::UpdateLock::Result::Locked);
    download.executable = executable_;
    download.download = DownloadPath();
    download.versionLine = terms.versionLine;
    download.signatureFile = sys::ReleaseSignatureFileText({terms.expires, signature.value_or("")});
    return download;
  }

  fixtures::TempDir dir_;
  std::string publicKey_, secretKey_;
  std::string executable_;
  config::SkinConfig config_;
  std::vector<std::string> scripts_;
};

TEST_F(HeldUpdateTest, ARestartDuringTheGameStartsTheNewBuildWithItsArgument) {
  const std::string address = "http://127.0.0.1:8765/game?a=1&b=100%25 ^x \"quoted\" %PATH% $(id)";
  update::GameWindowOpened();
  update::VerifiedDownload download = Verified();
  const std::string signatureFile = download.signatureFile;
  ASSERT_EQ(update::OfferVerifiedDownload(download), HoldAction::Hold);
  // Held, with what it was verified against, and nothing started.
  EXPECT_TRUE(fs::exists(DownloadPath()));
  EXPECT_EQ(ReadText(Beside(update::kHeldReleaseFileName)), "2.0\n" + signatureFile);
  EXPECT_TRUE(scripts_.empty());
  // Another client cannot take the lock while the download is held.
  sys::UpdateLock other;
  EXPECT_EQ(other.TryLock(Beside(sys::UpdateLockFileName()).string()), sys::UpdateLock::Result::Busy);

  EXPECT_TRUE(update::DeferRestartToHeldUpdate(address));
  EXPECT_TRUE(update::DeferRestartToHeldUpdate("a second request"));
  EXPECT_TRUE(scripts_.empty()) << "nothing happens before the game window closes";
  update::GameWindowClosed();

  ASSERT_EQ(scripts_.size(), 1u);
  // The script starts the new build, and the address is nowhere in it.
  EXPECT_NE(scripts_[0].find(sys::NativeUpdateScriptKind() == sys::UpdateScriptKind::WindowsBatch ? "\r\n\"" : "exec "),
            std::string::npos)
      << scripts_[0];
  EXPECT_EQ(scripts_[0].find("127.0.0.1:8765"), std::string::npos) << scripts_[0];
  EXPECT_FALSE(fs::exists(Beside(update::kHeldReleaseFileName)));
  EXPECT_EQ(other.TryLock(Beside(sys::UpdateLockFileName()).string()), sys::UpdateLock::Result::Busy)
      << "the lock stays until the process ends";
  const fs::path argumentFile = Beside(update::kRestartArgumentFileName);
  if (fs::path::preferred_separator == '/') {
    EXPECT_EQ(fs::status(argumentFile).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  }

  // The new build reads it once, byte for byte, and it is gone.
  EXPECT_EQ(update::TakeRestartArgument(executable_), address);
  EXPECT_FALSE(fs::exists(argumentFile));
  EXPECT_EQ(update::TakeRestartArgument(executable_), std::nullopt);
}

TEST_F(HeldUpdateTest, APlainCloseOnlyPutsTheNewBuildInPlace) {
  EXPECT_FALSE(update::DeferRestartToHeldUpdate("x")) << "nothing held: the restart goes ahead";
  update::GameWindowOpened();
  update::VerifiedDownload download = Verified();
  ASSERT_EQ(update::OfferVerifiedDownload(download), HoldAction::Hold);
  update::GameWindowClosed();
  ASSERT_EQ(scripts_.size(), 1u);
  EXPECT_EQ(scripts_[0].find("exec "), std::string::npos) << scripts_[0];
  EXPECT_FALSE(fs::exists(Beside(update::kRestartArgumentFileName)));
  EXPECT_TRUE(fs::exists(DownloadPath())) << "the script moves it";
}

TEST_F(HeldUpdateTest, AStartAfterAKillVerifiesTheHeldDownloadAgain) {
  const std::int64_t day = 86400;
  const struct {
    const char* name;
    std::string product;
    std::int64_t expiresIn;
    const char* change;  // what happened to the files after the kill
    bool applied;
  } cases[] = {
      {"intact", "demo-game", day, "", true},
      {"expired since", "demo-game", -1, "", false},
      {"another game's release", "other-game", day, "", false},
      {"a changed byte", "demo-game", day, "download", false},
      {"a changed version line", "demo-game", day, "record", false},
      {"no download", "demo-game", day, "no download", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    scripts_.clear();
    update::ResetHoldForTests();
    update::GameWindowOpened();
    {
      update::VerifiedDownload download = Verified(c.product, c.expiresIn);
      ASSERT_EQ(update::OfferVerifiedDownload(download), HoldAction::Hold);
    }
    // The kill: the process, its hold and its lock are gone; the files stay.
    update::ResetHoldForTests();
    const std::string change = c.change;
    if (change == "download") WriteText(DownloadPath(), ReadText(DownloadPath()) + "!");
    if (change == "record") WriteText(Beside(update::kHeldReleaseFileName), "3.0" + ReadText(Beside(update::kHeldReleaseFileName)).substr(3));
    if (change == "no download") fs::remove(DownloadPath());

    update::ResumeHeldDownload(config_, executable_);
    EXPECT_EQ(scripts_.size(), c.applied ? 1u : 0u);
    EXPECT_FALSE(fs::exists(Beside(update::kHeldReleaseFileName)));
    EXPECT_EQ(fs::exists(DownloadPath()), c.applied) << "a download that does not verify is deleted";
  }
}

TEST_F(HeldUpdateTest, AStartLeavesAnotherClientsHeldDownloadAlone) {
  update::GameWindowOpened();
  update::VerifiedDownload download = Verified();
  ASSERT_EQ(update::OfferVerifiedDownload(download), HoldAction::Hold);
  // The holding client runs on (its lock is held); a second start finds the files in use.
  update::ResumeHeldDownload(config_, executable_);
  EXPECT_TRUE(scripts_.empty());
  EXPECT_TRUE(fs::exists(DownloadPath()));
  EXPECT_TRUE(fs::exists(Beside(update::kHeldReleaseFileName)));
}

}  // namespace
