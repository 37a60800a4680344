// The updater against a real tamsel-devserver on 127.0.0.1: a signed release is fetched and
// handed to the replacement script; every refusal (a release for another target included)
// leaves nothing behind and never reaches the script; one client at a time updates an
// executable. The release files are put on the server through its test controls.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>

#include "DevServer.h"
#include "sys/Files.h"
#include "sys/ReleaseTarget.h"
#include "sys/SelfUpdate.h"
#include "sys/Signature.h"
#include "tests/support/ExecutableHeaders.h"
#include "update/HeldUpdate.h"
#include "update/ReleaseCheck.h"
#include "update/UpdateLeftovers.h"
#include "update/UpdateScript.h"
#include "update/Updater.h"

namespace fs = std::filesystem;
using devserver_test::RawRequest;

namespace {

struct Keys {
  std::string publicKey, secretKey;
  Keys() { EXPECT_TRUE(sys::GenerateEd25519KeyPair(publicKey, secretKey)); }
};

const sys::ReleaseTarget kNative = sys::NativeReleaseTarget();

// A build for `target`: its headers, then `body`.
std::string Build(const std::string& body, sys::ReleaseTarget target = kNative) {
  return fixtures::ExecutableHeaderFor(target) + body;
}

std::string SignatureFile(const Keys& keys, const std::string& versionLine, const std::string& exe,
                          sys::ReleaseTarget target = kNative, const std::string& product = "demo-game",
                          std::int64_t expiresIn = 86400) {
  sys::Sha512 hash;
  hash.Update(exe.data(), exe.size());
  sys::ReleaseTerms terms;
  terms.target = target;
  terms.product = product;
  terms.expires = update::SecondsNow() + expiresIn;
  terms.versionLine = versionLine;
  const auto signature = sys::SignEd25519(sys::ReleaseSignedMessage(terms, hash.Final()), keys.secretKey);
  return sys::ReleaseSignatureFileText({terms.expires, signature.value_or("")});
}

// A signature in the one-line form of earlier releases: v1 named no target, v2 no game and no
// expiry.
std::string OldFormSignatureFile(const Keys& keys, const std::string& versionLine, const std::string& exe,
                                 const std::string& tag = "tamsel-release-v1\n") {
  sys::Sha512 hash;
  hash.Update(exe.data(), exe.size());
  const sys::Sha512Digest digest = hash.Final();
  const std::string message =
      tag + versionLine + "\n" + std::string(reinterpret_cast<const char*>(digest.data()), digest.size());
  return sys::EncodeBase64(sys::SignEd25519(message, keys.secretKey).value_or("")) + "\n";
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class UpdaterServer : public devserver_test::DevServerTest {
 protected:
  void SetUp() override {
    DevServerTest::SetUp();
    if (IsSkipped()) return;
    std::random_device random;
    work_ = fs::temp_directory_path() / ("tamsel-update-" + std::to_string(random()));
    elsewhere_ = work_.string() + "-cwd";
    fs::create_directories(work_);
    fs::create_directories(elsewhere_);
    std::ofstream(work_ / kExecutable) << "the running build";
    previous_ = fs::current_path();
    // Started from another folder: everything must still go beside the executable.
    fs::current_path(elsewhere_);
    update::SetReplacementForTests([this](const std::string& script) { scripts_.push_back(script); });
  }
  void TearDown() override {
    update::SetReplacementForTests(nullptr);
    if (!work_.empty()) {
      fs::current_path(previous_);
      EXPECT_TRUE(fs::is_empty(elsewhere_)) << "nothing goes to the current directory";
      fs::remove_all(work_);
      fs::remove_all(elsewhere_);
    }
  }

  // The control takes a form body, which the server holds to 8 KB: the files here are small.
  void Put(const std::string& name, const std::string& body) {
    const auto answer = RawRequest("POST", "/_control/update-file?name=" + name, body);
    ASSERT_EQ(answer.status, 200) << answer.body;
  }
  void Truncate(const std::string& name) {
    ASSERT_EQ(RawRequest("POST", "/_control/update-truncate?name=" + name, "").status, 200);
  }

  update::UpdateTask Task(const std::string& exeName, const Keys& keys) const {
    update::UpdateTask task;
    task.server = devserver_test::BaseUrl().substr(0, devserver_test::BaseUrl().rfind(':'));
    task.port = std::stoi(devserver_test::BaseUrl().substr(devserver_test::BaseUrl().rfind(':') + 1));
    task.versionUrl = "/update/" + exeName + ".txt";
    task.exeUrl = "/update/" + exeName;
    task.version = "1.2";
    task.executable = (work_ / kExecutable).string();
    task.workDir = work_.string();
    task.updateKey = sys::EncodeBase64(keys.publicKey);
    task.product = "demo-game";
    return task;
  }

  // What lies beside the executable but the executable and the lock (which stays on Linux).
  std::set<std::string> WorkFiles() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(work_)) {
      const std::string name = entry.path().filename().string();
      if (name != kExecutable && name != sys::UpdateLockFileName()) names.insert(name);
    }
    return names;
  }

  static constexpr const char* kExecutable = "Launcher";
  fs::path work_, elsewhere_, previous_;
  std::vector<std::string> scripts_;
};

TEST_F(UpdaterServer, ASignedNewerReleaseIsFetchedAndHandedToTheScript) {
  Keys keys;
  const std::string exe = Build(std::string("new build \0\xff", 12) + std::string(6000, 'x'));
  Put("good", exe);
  Put("good.txt", "1.3\r\n2.0\r\n");
  Put("good.sig", SignatureFile(keys, "1.3", exe));
  // Leftovers of a killed update at the fixed names, one of them a planted link: removed and
  // created anew, never written through.
  const fs::path outside = elsewhere_.string() + "-outside";
  std::ofstream(work_ / "Launcher_update_version.txt.partial") << "stale";
  std::error_code noLinks;  // Wine may have no symbolic links; the stale file still counts
  fs::create_symlink(outside, work_ / (std::string(sys::UpdateDownloadFileName()) + ".partial"), noLinks);
  const update::UpdateTask task = Task("good", keys);
  EXPECT_EQ(update::RunUpdateCheck(&task), update::outcome::kNoUpdate);
  EXPECT_FALSE(fs::exists(outside));
  ASSERT_EQ(scripts_.size(), 1u);
  const fs::path script = work_ / sys::UpdateScriptFileName();
  EXPECT_EQ(fs::path(scripts_[0]), script);

  // Beside the executable: the verified download at its fixed name and the script naming it;
  // the version file is gone, nothing partial stays.
  const fs::path download = work_ / sys::UpdateDownloadFileName();
  EXPECT_EQ(WorkFiles(), (std::set<std::string>{sys::UpdateDownloadFileName(), sys::UpdateScriptFileName()}));
  EXPECT_EQ(ReadText(download), exe);
  // The script moves that download onto the running executable's own path.
  EXPECT_EQ(ReadText(script), sys::NativeUpdateScriptKind() == sys::UpdateScriptKind::WindowsBatch
                                  ? update::WindowsBatchScript(task.executable, download.string())
                                  : update::PosixShellScript(task.executable, (work_ / sys::BackupFileName()).string(),
                                                             download.string()));

  // A second client finds the script of the first: an update is under way, it fetches nothing.
  EXPECT_EQ(update::RunUpdateCheck(&task), update::outcome::kUpdateInProgress);
  EXPECT_EQ(scripts_.size(), 1u);
}

TEST_F(UpdaterServer, ADownloadVerifiedWhileTheGameRunsIsHeldUntilItCloses) {
  Keys keys;
  const std::string exe = Build("held build");
  Put("held", exe);
  Put("held.txt", "1.3\n");
  Put("held.sig", SignatureFile(keys, "1.3", exe));
  const update::UpdateTask task = Task("held", keys);
  std::vector<std::string> started;
  update::ResetHoldForTests();
  update::SetHeldScriptStartForTests([&](const std::string& script) {
    started.push_back(script);
    return true;
  });
  update::GameWindowOpened();
  EXPECT_EQ(update::RunUpdateCheck(&task), update::outcome::kUpdateHeld);
  EXPECT_TRUE(scripts_.empty()) << "the game is never interrupted";
  EXPECT_EQ(WorkFiles(), (std::set<std::string>{sys::UpdateDownloadFileName(), update::kHeldReleaseFileName}));
  // The worker has returned; its lock is held with the download.
  EXPECT_EQ(update::RunUpdateCheck(&task), update::outcome::kUpdateInProgress);
  update::GameWindowClosed();
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(WorkFiles(), (std::set<std::string>{sys::UpdateDownloadFileName(), sys::UpdateScriptFileName()}));
  update::SetHeldScriptStartForTests(nullptr);
  update::ResetHoldForTests();
}

TEST_F(UpdaterServer, OneClientAtATimeUpdatesAnExecutable) {
  Keys keys;
  const std::string exe = Build("locked build");
  Put("locked", exe);
  Put("locked.txt", "1.3\n");
  Put("locked.sig", SignatureFile(keys, "1.3", exe));
  const update::UpdateTask task = Task("locked", keys);
  {
    sys::UpdateLock other;  // another client's worker
    ASSERT_EQ(other.TryLock((work_ / sys::UpdateLockFileName()).string()), sys::UpdateLock::Result::Locked);
    EXPECT_EQ(update::RunUpdateCheck(&task), update::outcome::kUpdateInProgress);
    EXPECT_TRUE(scripts_.empty());
    EXPECT_EQ(WorkFiles(), std::set<std::string>());
    // Start-up leaves the other client's files alone while it holds the lock.
    std::ofstream(work_ / sys::UpdateDownloadFileName()) << "the other client's verified download";
    update::RemoveUpdateLeftovers(elsewhere_.string(), task.executable);
    EXPECT_TRUE(fs::exists(work_ / sys::UpdateDownloadFileName()));
  }
  // Once it is gone, a start removes what it left, and the update goes ahead.
  update::RemoveUpdateLeftovers(elsewhere_.string(), task.executable);
  EXPECT_EQ(WorkFiles(), std::set<std::string>());
  EXPECT_EQ(update::RunUpdateCheck(&task), update::outcome::kNoUpdate);
  EXPECT_EQ(scripts_.size(), 1u);
  // No lock can be made where the executable's folder does not exist: no update.
  update::UpdateTask nowhere = task;
  nowhere.executable = (work_ / "missing" / kExecutable).string();
  nowhere.workDir = (work_ / "missing").string();
  EXPECT_EQ(update::RunUpdateCheck(&nowhere), update::outcome::kFolderUnusable);
}

TEST_F(UpdaterServer, AReleaseForAnotherTargetIsRefused) {
  Keys keys;
  using sys::ReleaseTarget;
  for (const ReleaseTarget other : {ReleaseTarget::Win64, ReleaseTarget::Win32, ReleaseTarget::LinuxX8664}) {
    if (other == kNative) continue;
    const std::string otherName = sys::ReleaseTargetName(other);
    const std::string foreign = Build("a build for " + otherName, other);
    const std::string own = Build("a build for this client");
    const struct Case {
      std::string name;
      std::string exe;
      std::string signature;
      unsigned outcome;
    } cases[] = {
        // Signed correctly for its own target: not this client's.
        {otherName + "-signed-for-it", foreign, SignatureFile(keys, "1.3", foreign, other), update::outcome::kWrongTarget},
        // Signed as if for this client: its format still gives it away.
        {otherName + "-signed-for-us", foreign, SignatureFile(keys, "1.3", foreign), update::outcome::kWrongTarget},
        // This client's format, but released for the other target.
        {otherName + "-release-of-ours", own, SignatureFile(keys, "1.3", own, other),
         update::outcome::kSignatureRejected},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      Put(c.name, c.exe);
      Put(c.name + ".sig", c.signature);
      Put(c.name + ".txt", "1.3\n");
      const update::UpdateTask task = Task(c.name, keys);
      EXPECT_EQ(update::RunUpdateCheck(&task), c.outcome);
      EXPECT_TRUE(scripts_.empty());
      EXPECT_EQ(WorkFiles(), std::set<std::string>());
      EXPECT_EQ(ReadText(work_ / kExecutable), "the running build");
    }
  }
}

TEST_F(UpdaterServer, NothingUnverifiedIsEverPutInPlace) {
  Keys keys, otherKeys;
  const std::string exe = Build("the signed build");
  const std::string older = Build("the older signed build");
  std::string flipped = exe;
  flipped[flipped.size() - 3] ^= 0x01;
  const struct Case {
    const char* name;
    std::string exe;        // served as /update/<name>; empty: not served (404)
    std::string signature;  // served as /update/<name>.sig; empty: not served
    std::string version = "1.3\n";
    bool truncate = false;
    std::string updateKey = "";  // "" keeps the right key; "-" configures none
    std::uint64_t limit = 0;
    unsigned outcome;
  } cases[] = {
      {"flipped", flipped, SignatureFile(keys, "1.3", exe), "1.3\n", false, "", 0, update::outcome::kSignatureRejected},
      {"wrongkey", exe, SignatureFile(otherKeys, "1.3", exe), "1.3\n", false, "", 0, update::outcome::kSignatureRejected},
      {"replayed", older, SignatureFile(keys, "1.1", older), "1.3\n", false, "", 0,
       update::outcome::kSignatureRejected},
      {"truncated", Build(std::string(7000, 'z')), SignatureFile(keys, "1.3", Build(std::string(7000, 'z'))), "1.3\n",
       true, "", 0, update::outcome::kExecutableDownloadFailed},
      {"oldform", exe, OldFormSignatureFile(keys, "1.3", exe), "1.3\n", false, "", 0,
       update::outcome::kSignatureMissing},
      {"v2form", exe, OldFormSignatureFile(keys, "1.3", exe, "tamsel-release-v2\n" + std::string(sys::ReleaseTargetName(kNative)) + "\n"),
       "1.3\n", false, "", 0, update::outcome::kSignatureMissing},
      {"expired", exe, SignatureFile(keys, "1.3", exe, kNative, "demo-game", -60), "1.3\n", false, "", 0,
       update::outcome::kReleaseExpired},
      {"othergame", exe, SignatureFile(keys, "1.3", exe, kNative, "other-game"), "1.3\n", false, "", 0,
       update::outcome::kSignatureRejected},
      {"noexe", "", SignatureFile(keys, "1.3", exe), "1.3\n", false, "", 0, update::outcome::kExecutableDownloadFailed},
      {"nosig", exe, "", "1.3\n", false, "", 0, update::outcome::kSignatureMissing},
      {"badsig", exe, "c2lnbmF0dXJl\n", "1.3\n", false, "", 0, update::outcome::kSignatureMissing},
      {"nokey", exe, SignatureFile(keys, "1.3", exe), "1.3\n", false, "-", 0, update::outcome::kNoUpdateKey},
      {"badkey", exe, SignatureFile(keys, "1.3", exe), "1.3\n", false, "not a key", 0, update::outcome::kNoUpdateKey},
      {"shortkey", exe, SignatureFile(keys, "1.3", exe), "1.3\n", false, sys::EncodeBase64(keys.publicKey.substr(1)), 0,
       update::outcome::kNoUpdateKey},
      {"toolarge", exe, SignatureFile(keys, "1.3", exe), "1.3\n", false, "", exe.size() - 1,
       update::outcome::kExecutableTooLarge},
      {"current", exe, SignatureFile(keys, "1.2", exe), "1.2.7\n", false, "", 0, update::outcome::kNoUpdate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.exe.empty()) Put(c.name, c.exe);
    if (!c.signature.empty()) Put(std::string(c.name) + ".sig", c.signature);
    Put(std::string(c.name) + ".txt", c.version);
    if (c.truncate) Truncate(c.name);
    update::UpdateTask task = Task(c.name, keys);
    if (c.updateKey == "-") task.updateKey.clear();
    else if (!c.updateKey.empty()) task.updateKey = c.updateKey;
    if (c.limit) task.maxExecutableBytes = c.limit;
    EXPECT_EQ(update::RunUpdateCheck(&task), c.outcome);
    EXPECT_TRUE(scripts_.empty());
    EXPECT_EQ(WorkFiles(), std::set<std::string>()) << "downloads deleted, no script written";
  }
  // The exact-size limit still takes the build it was set for.
  Put("exact", exe);
  Put("exact.sig", SignatureFile(keys, "1.3", exe));
  Put("exact.txt", "1.3\n");
  update::UpdateTask task = Task("exact", keys);
  task.maxExecutableBytes = exe.size();
  EXPECT_EQ(update::RunUpdateCheck(&task), update::outcome::kNoUpdate);
  EXPECT_EQ(scripts_.size(), 1u);
}

TEST_F(UpdaterServer, TheVersionFileDecidesBeforeAnythingElseIsFetched) {
  Keys keys;
  const struct {
    const char* name;
    const char* version;  // nullptr: not served
    std::string server;   // "" keeps the dev server; "-" configures none
    unsigned outcome;
  } cases[] = {
      {"missing", nullptr, "", update::outcome::kVersionDownloadFailed},
      {"noserver", "1.3\n", "-", update::outcome::kVersionDownloadFailed},
      {"older", "1.1\n", "", update::outcome::kNoUpdate},
      {"second", "1.2\n9.0\n", "", update::outcome::kNoUpdate},  // only the first line counts
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.version) Put(std::string(c.name) + ".txt", c.version);
    update::UpdateTask task = Task(c.name, keys);
    if (c.server == "-") task.server.clear();
    EXPECT_EQ(update::RunUpdateCheck(&task), c.outcome);
    EXPECT_EQ(WorkFiles(), std::set<std::string>());
  }
  EXPECT_EQ(update::RunUpdateCheck(nullptr), update::outcome::kNoTask);
  EXPECT_TRUE(scripts_.empty());
}

}  // namespace
