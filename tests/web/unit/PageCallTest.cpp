// CWebPage: splitting of the argument text, the calls reaching the page's functions, and the
// error texts, on the headless engine's documents.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "web/headless/HeadlessBrowser.h"
#include "web/CWebPage.h"
#include "web/ParameterList.h"
#include "tests/web/ValuePrinter.h"

namespace {

using web::headless::FakeDocument;

// Checks how one comma-separated text becomes the string arguments of a page function, and what a
// call leaves behind when it succeeds or fails. Split gives the splitter a writable copy,
// terminating zero included, because the splitter writes into its buffer; it copies the pieces out
// before that buffer goes, since they point into it. The call tests attach a FakeDocument first,
// call by name, then compare the result, the error text and the document's own record of calls.
std::vector<std::string> Split(const char* text) {
  if (!text) return {};
  std::vector<char> buffer(text, text + std::strlen(text) + 1);
  std::vector<std::string> pieces;
  for (const char* piece : web::SplitParametersInPlace(buffer.data())) pieces.emplace_back(piece);
  return pieces;
}

// Spaces, tabs and semicolons stay inside a piece, so " a ; b " comes back whole. In ",5,,6," the
// empty pieces at the start, middle and end all vanish, leaving 5 and 6.
TEST(ParameterSplit, CommaIsTheOnlySeparatorAndEmptyPiecesAreSkipped) {
  struct Case {
    const char* text;
    std::vector<std::string> pieces;
  };
  const Case cases[] = {
      {"10,20,0", {"10", "20", "0"}},
      {"27", {"27"}},
      {nullptr, {}},
      {"", {}},
      {",5,,6,", {"5", "6"}},
      {",,,", {}},
      {" a ; b ", {" a ; b "}},
      {"x y,\t,z", {"x y", "\t", "z"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Split(c.text), c.pieces) << (c.text ? c.text : "(null)");
  }
}

TEST(ParameterSplit, BufferHoldsThePiecesSeparatedByZeroBytes) {
  char buffer[] = "10,20,0";
  const std::vector<const char*> pieces = web::SplitParametersInPlace(buffer);
  ASSERT_EQ(pieces.size(), 3u);
  // The length 8 is explicit because a string built from the literal alone would stop at the first
  // zero byte. The literal is written in parts because "\0" followed directly by "20" would be
  // read as the single octal escape \020.
  EXPECT_EQ(std::string(buffer, sizeof buffer), std::string("10\0" "20\0" "0\0", 8));
  EXPECT_EQ(pieces[0], buffer);
  // Two digits and the zero that replaced the comma put the second piece at offset 3. The pieces
  // are pointers into the buffer and are valid only as long as it is.
  EXPECT_EQ(pieces[1], buffer + 3);
  EXPECT_EQ(pieces[2], buffer + 6);
}

class PageCall : public ::testing::Test {
 protected:
  void SetUp() override {
    // Echoes the argument count and each argument, so "10,20,0" gives "3:10/20/0/" and a lost,
    // merged or reordered piece shows up in the text.
    document_->Define("join", [](const std::vector<std::string>& args) -> std::optional<web::Value> {
      std::string text = std::to_string(args.size()) + ":";
      for (const std::string& a : args) text += a + "/";
      return web::Value::String(text);
    });
    // This name is found but yields no value, which is a different failure from a name that was
    // never defined.
    document_->Define("fail", [](const std::vector<std::string>&) -> std::optional<web::Value> {
      return std::nullopt;
    });
  }

  // Shared with the page, so a test can still read Calls() after the page has dropped or replaced
  // the document.
  std::shared_ptr<FakeDocument> document_ = std::make_shared<FakeDocument>();
  web::CWebPage page_;
};

TEST_F(PageCall, PassesThePiecesAsStringsInWrittenOrderAndReturnsTheResult) {
  struct Case {
    const char* parameters;
    const char* expected;
  };
  const Case cases[] = {
      {"10,20,0", "3:10/20/0/"},
      {"27", "1:27/"},
      {nullptr, "0:"},
      {",5,,6,", "2:5/6/"},
      {"1,2,3,4,5,6,7,8", "8:1/2/3/4/5/6/7/8/"},
  };
  ASSERT_TRUE(page_.AttachDocument(document_));
  for (const Case& c : cases) {
    // CallFunction takes writable text, so each case gets its own copy. It is declared outside the
    // condition to stay alive through the call.
    std::vector<char> scratch;
    if (c.parameters) scratch.assign(c.parameters, c.parameters + std::strlen(c.parameters) + 1);
    web::Value result;
    EXPECT_TRUE(page_.CallFunction("join", &result, c.parameters ? scratch.data() : nullptr)) << c.expected;
    EXPECT_EQ(result, web::Value::String(c.expected));
  }
  EXPECT_EQ(page_.ErrorText(), "");
}

TEST_F(PageCall, NullResultPointerDropsTheValue) {
  ASSERT_TRUE(page_.AttachDocument(document_));
  char parameters[] = "a,b";
  EXPECT_TRUE(page_.CallFunction("join", nullptr, parameters));
  ASSERT_EQ(document_->Calls().size(), 1u);
  EXPECT_EQ(document_->Calls()[0].arguments, (std::vector<std::string>{"a", "b"}));
}

TEST_F(PageCall, WithoutADocumentNothingIsCalledAndNullPointerIsRecorded) {
  // The 7 is a marker: finding it again after the call shows that a failed call does not write the
  // result.
  web::Value result = web::Value::Int(7);
  EXPECT_FALSE(page_.CallFunction("join", &result, nullptr));
  EXPECT_EQ(page_.ErrorText(), "JSCall Error:\nNULL pointer");
  EXPECT_EQ(result, web::Value::Int(7));

  // A new page for each check, because page_ already holds the same error text and would pass
  // without recording anything.
  web::CWebPage other;
  std::shared_ptr<web::ScriptObject> script;
  EXPECT_FALSE(other.ScriptObject(script));
  EXPECT_EQ(other.ErrorText(), "JSCall Error:\nNULL pointer");

  web::CWebPage third;
  EXPECT_FALSE(third.AttachDocument(nullptr));
  EXPECT_EQ(third.ErrorText(), "JSCall Error:\nNULL pointer");
}

TEST_F(PageCall, AttachingANonHtmlDocumentDropsTheOneHeld) {
  ASSERT_TRUE(page_.AttachDocument(document_));
  // A refused document is not ignored: the one held before is let go as well, so the next call
  // fails although "join" was available a moment ago.
  EXPECT_FALSE(page_.AttachDocument(std::make_shared<FakeDocument>(false)));
  EXPECT_FALSE(page_.CallFunction("join", nullptr, nullptr));
  EXPECT_EQ(page_.ErrorText(), "JSCall Error:\nNULL pointer");
  EXPECT_TRUE(document_->Calls().empty());
}

TEST_F(PageCall, AttachingAnotherDocumentReplacesTheFirst) {
  auto second = std::make_shared<FakeDocument>();
  second->Define("join", [](const std::vector<std::string>&) -> std::optional<web::Value> {
    return web::Value::String("second");
  });
  ASSERT_TRUE(page_.AttachDocument(document_));
  ASSERT_TRUE(page_.AttachDocument(second));
  web::Value result;
  EXPECT_TRUE(page_.CallFunction("join", &result, nullptr));
  EXPECT_EQ(result, web::Value::String("second"));
  EXPECT_TRUE(document_->Calls().empty());
}

TEST_F(PageCall, UnknownFunctionRecordsTheLookupFailureText) {
  ASSERT_TRUE(page_.AttachDocument(document_));
  char parameters[] = "1,2";
  // Names match by case: "Join" is not the "join" that the document defines.
  EXPECT_FALSE(page_.CallFunction("Join", nullptr, parameters));
  EXPECT_EQ(page_.ErrorText(), std::string("JSCall Error:\n") + web::headless::kUnknownNameText);
  EXPECT_TRUE(document_->Calls().empty());
}

TEST_F(PageCall, AFailingFunctionReturnsFalseAndKeepsThePreviousErrorText) {
  ASSERT_TRUE(page_.AttachDocument(document_));
  // Puts an error text in place first; without it, unchanged text after "fail" could not be told
  // from text that was never set.
  EXPECT_FALSE(page_.CallFunction("missing", nullptr, nullptr));
  const std::string previous = page_.ErrorText();
  web::Value result = web::Value::Int(1);
  EXPECT_FALSE(page_.CallFunction("fail", &result, nullptr));
  EXPECT_EQ(page_.ErrorText(), previous);
  EXPECT_EQ(result, web::Value::Int(1));
}

TEST_F(PageCall, MoreThanEightPiecesAreRefusedWithoutCallingThePage) {
  ASSERT_TRUE(page_.AttachDocument(document_));
  // Nine pieces, one more than the eight that the test above passes through.
  char parameters[] = "1,2,3,4,5,6,7,8,9";
  EXPECT_FALSE(page_.CallFunction("join", nullptr, parameters));
  EXPECT_TRUE(document_->Calls().empty());
  // Searching backwards from position 0 can match only at the start, so this is a prefix test that
  // leaves the rest of the text open.
  EXPECT_EQ(page_.ErrorText().rfind("JSCall Error:\n", 0), 0u);
}

}  // namespace
