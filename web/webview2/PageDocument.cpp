/*
 * Lets native code find and call functions of a WebView2 document as if the calls were
 * synchronous. A PageDocument hands out a PageScriptObject, whose FindFunction records a name and
 * whose Call later runs that name by its id; both build a script, pass it to RunScript and decode
 * the JSON that comes back. They share a DocumentState with the code that made them and remember
 * the generation they were created for, so a document that has been replaced stops answering even
 * though its objects still exist.
 */
#include "web/webview2/PageDocument.h"

#include <optional>
#include <string>
#include <vector>

#include "web/webview2/PageScripts.h"
#include "web/webview2/WebView2Environment.h"

namespace web::webview2 {
namespace {

namespace abi = web::webview2::abi;

constexpr DWORD kCallTimeoutMs = 5000;

using ScriptDone = Handler<abi::ICoreWebView2ExecuteScriptCompletedHandler, HRESULT, LPCWSTR>;

// Runs `script` in the view and waits for its JSON answer; no value on failure or time-out.
std::optional<std::wstring> RunScript(const DocumentState& state, const std::wstring& script) {
  if (!state.Live()) return std::nullopt;
  struct Answer {
    bool done = false;
    HRESULT result = E_PENDING;
    std::wstring json;
  };
  // The handler's lambda and the wait share ownership of this answer. After a time-out RunScript
  // has returned, and a late callback that wrote to a plain local would write into a dead stack
  // frame.
  auto answer = std::make_shared<Answer>();
  auto handler = ScriptDone::Make([answer](HRESULT result, LPCWSTR json) {
    answer->done = true;
    answer->result = result;
    if (json) answer->json = json;
    return S_OK;
  });
  // A frame takes precedence when one is set; the view's own ExecuteScript would run in the top
  // document.
  const HRESULT started = state.frame ? state.frame->ExecuteScript(script.c_str(), handler.get())
                                      : state.view->ExecuteScript(script.c_str(), handler.get());
  if (FAILED(started)) return std::nullopt;
  const bool answered = WaitFor([answer] { return answer->done; }, kCallTimeoutMs);
  handler->Detach();
  if (!answered || FAILED(answer->result)) return std::nullopt;
  return answer->json;
}

class PageScriptObject final : public web::ScriptObject {
 public:
  PageScriptObject(std::shared_ptr<DocumentState> state, unsigned generation)
      : state_(std::move(state)), generation_(generation) {}

  bool FindFunction(std::string_view name, int& id, std::string& error) override {
    if (!Current()) {
      error = "the document is gone";
      return false;
    }
    // The state is held while the call waits: the browser may go meanwhile.
    std::shared_ptr<DocumentState> state = state_;
    std::optional<std::wstring> json = RunScript(*state, FindFunctionScript(name));
    std::optional<ScriptAnswer> answer = json ? ReadScriptAnswer(*json) : std::nullopt;
    if (!answer) {
      error = "no answer from the page";
      return false;
    }
    if (answer->thrown) {
      error = answer->error;
      return false;
    }
    // A name found twice is stored twice and gets two ids, both usable. Ids are indexes into this
    // object's own list, starting at 0, and mean nothing to another PageScriptObject.
    names_.emplace_back(name);
    id = static_cast<int>(names_.size()) - 1;
    return true;
  }

  bool Call(int id, const std::vector<std::string>& arguments, web::Value& result) override {
    if (id < 0 || static_cast<size_t>(id) >= names_.size() || !Current()) return false;
    std::shared_ptr<DocumentState> state = state_;
    std::optional<std::wstring> json = RunScript(*state, CallFunctionScript(names_[static_cast<size_t>(id)], arguments));
    std::optional<ScriptAnswer> answer = json ? ReadScriptAnswer(*json) : std::nullopt;
    // A time-out, a malformed answer and a script exception look alike to the caller, and result
    // keeps its old value in these cases.
    if (!answer || answer->thrown) return false;
    result = answer->value;
    return true;
  }

 private:
  bool Current() const { return state_->Live() && state_->generation == generation_; }
  std::shared_ptr<DocumentState> state_;
  unsigned generation_;
  std::vector<std::string> names_;
};

class PageDocument final : public web::Document {
 public:
  PageDocument(std::shared_ptr<DocumentState> state, unsigned generation)
      : state_(std::move(state)), generation_(generation) {}
  bool IsHtml() const override { return true; }
  std::shared_ptr<web::ScriptObject> Script() override {
    if (!state_->Live() || state_->generation != generation_) return nullptr;
    return std::make_shared<PageScriptObject>(state_, generation_);
  }

 private:
  std::shared_ptr<DocumentState> state_;
  unsigned generation_;
};

class PageFrame final : public web::Frame {
 public:
  explicit PageFrame(std::shared_ptr<web::Document> document) : document_(std::move(document)) {}
  std::shared_ptr<web::Document> GetDocument() override { return document_; }

 private:
  std::shared_ptr<web::Document> document_;
};

}  // namespace

std::shared_ptr<web::Document> CurrentDocument(const std::shared_ptr<DocumentState>& state) {
  // The generation is copied now: if it is 3 here and later becomes 4, Script() on this document
  // returns null. The state pointer must not be null.
  return std::make_shared<PageDocument>(state, state->generation);
}

std::shared_ptr<web::Frame> FrameWithDocument(std::shared_ptr<web::Document> document) {
  return std::make_shared<PageFrame>(std::move(document));
}

}  // namespace web::webview2
