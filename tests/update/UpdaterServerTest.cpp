// The updater against a real tamsel-devserver on 127.0.0.1: a signed release is fetched and
// handed to the replacement script; every refusal leaves nothing behind and never reaches the
// script. The release files are put on the server through its test controls.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>

#include "DevServer.h"
#include "sys/Files.h"
#include "sys/Signature.h"
#include "update/Updater.h"

namespace fs = std::filesystem;
using devserver_test::RawRequest;

namespace {

struct Keys {
  std::string publicKey, secretKey;
  Keys() { EXPECT_TRUE(sys::GenerateEd25519KeyPair(publicKey, secretKey)); }
};

std::string SignatureFile(const Keys& keys, const std::string& versionLine, const std::string& exe) {
  sys::Sha512 hash;
  hash.Update(exe.data(), exe.size());
  const auto signature = sys::SignEd25519(sys::ReleaseSignedMessage(versionLine, hash.Final()), keys.secretKey);
  return sys::EncodeBase64(signature.value_or("")) + "\n";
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
    fs::create_directories(work_);
    previous_ = fs::current_path();
    fs::current_path(work_);  // the script goes to the current directory
    update::SetReplacementForTests([this](const std::string& script) { scripts_.push_back(script); });
  }
  void TearDown() override {
    update::SetReplacementForTests(nullptr);
    if (!work_.empty()) {
      fs::current_path(previous_);
      fs::remove_all(work_);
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
    task.workDir = work_.string();
    task.updateKey = sys::EncodeBase64(keys.publicKey);
    return task;
  }

  std::set<std::string> WorkFiles() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(work_)) names.insert(entry.path().filename().string());
    return names;
  }

  fs::path work_, previous_;
  std::vector<std::string> scripts_;
};

TEST_F(UpdaterServer, ASignedNewerReleaseIsFetchedAndHandedToTheScript) {
  Keys keys;
  const std::string exe = std::string("new build \0\xff", 12) + std::string(6000, 'x');
  Put("good", exe);
  Put("good.txt", "1.3\r\n2.0\r\n");
  Put("good.sig", SignatureFile(keys, "1.3", exe));
  const update::UpdateTask task = Task("good", keys);
  EXPECT_EQ(update::RunUpdateCheck(&task), update::outcome::kNoUpdate);
  ASSERT_EQ(scripts_.size(), 1u);
  const fs::path script = work_ / sys::UpdateScriptFileName();
  EXPECT_EQ(fs::path(scripts_[0]), script);

  // The verified download is in place under the tick-count name, the version file is gone,
  // nothing partial stays.
  std::string download;
  for (const std::string& name : WorkFiles()) {
    EXPECT_EQ(name.find(".partial"), std::string::npos) << name;
    EXPECT_EQ(name.find(".txt"), std::string::npos) << name;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, "good") == 0) download = name;
  }
  ASSERT_FALSE(download.empty());
  EXPECT_NE(download.find_first_of("0123456789"), std::string::npos);
  EXPECT_EQ(ReadText(work_ / download), exe);
  EXPECT_NE(ReadText(script).find(download), std::string::npos) << ReadText(script);
}

TEST_F(UpdaterServer, NothingUnverifiedIsEverPutInPlace) {
  Keys keys, otherKeys;
  const std::string exe = "the signed build";
  const std::string older = "the older signed build";
  std::string flipped = exe;
  flipped[3] ^= 0x01;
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
      {"truncated", std::string(8000, 'z'), SignatureFile(keys, "1.3", std::string(8000, 'z')), "1.3\n", true, "", 0,
       update::outcome::kExecutableDownloadFailed},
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
