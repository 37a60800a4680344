// docs/operators.md's key table holds every key the configuration reader reads: a key added to
// the reader and not to the table fails here.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "config/CSkinPackage.h"
#include "tests/support/Fixtures.h"

namespace {

TEST(KeyTable, EveryKeyTheReaderReadsIsDocumented) {
  const fixtures::Bytes bytes = fixtures::ReadFile(std::filesystem::path(TAMSEL_SOURCE_DIR) / "docs/operators.md");
  const std::string doc(bytes.begin(), bytes.end());
  const std::size_t start = doc.find("### The keys of `cg.txt`");
  ASSERT_NE(start, std::string::npos);
  const std::string table = doc.substr(start, doc.find("\n## ", start) - start);

  // A numbered run of keys (edgeImage1 to edgeImage8) is written as its first and last.
  std::map<std::string, int> runs;
  for (const config::KeyLookup& lookup : config::CSkinPackage::KeysRead()) {
    const std::string& key = lookup.key;
    const std::size_t digits = key.find_first_of("0123456789");
    if (digits != std::string::npos) {
      const std::string stem = key.substr(0, digits);
      runs[stem] = std::max(runs[stem], std::stoi(key.substr(digits)));
      continue;
    }
    EXPECT_NE(table.find("`" + key + "`"), std::string::npos) << "[" << lookup.section << "] " << key;
  }
  for (const auto& [stem, last] : runs) {
    const std::string run = "`" + stem + "1` … `" + stem + std::to_string(last) + "`";
    EXPECT_NE(table.find(run), std::string::npos) << run;
  }
}

}  // namespace
