#pragma once
// CWebPage: the document of a loaded page and calls of the page's global script functions by
// name with text arguments. The owner attaches a document after the page has loaded and again
// after each navigation that replaces it. User-interface thread only.
#include <memory>
#include <string>

#include "web/Document.h"
#include "web/ScriptValue.h"

namespace web {

class CWebPage {
 public:
  CWebPage() = default;
  virtual ~CWebPage();
  CWebPage(const CWebPage&) = delete;
  CWebPage& operator=(const CWebPage&) = delete;

  // Replaces the document held so far. A null document records "NULL pointer"; a document that
  // is not an HTML document is not kept. Returns whether a document is now held.
  bool AttachDocument(std::shared_ptr<Document> document);
  // The document's script object: false with "NULL pointer" recorded when no document is
  // held; false when the engine gives none.
  [[nodiscard]] bool ScriptObject(std::shared_ptr<web::ScriptObject>& script);
  // Calls the global function `name` with the comma-separated pieces of `parameters` (a scratch
  // buffer the caller owns, split in place; null: no arguments) as strings in written order. At
  // most 8 pieces are passed; a call with more is refused. `result` (may be null) receives the
  // function's value. True when the function was found and the call succeeded.
  //
  // The engines wait for the page inside the call (a nested loop on Linux), where timers,
  // input and page calls run on: the owner may destroy this object meanwhile. The call then
  // returns false and writes nothing, neither `result` nor anything of this object.
  [[nodiscard]] bool CallFunction(const char* name, Value* result, char* parameters);

  // "JSCall Error:\n" and the detail of the last recorded failure; empty before any.
  const std::string& ErrorText() const { return errorText_; }

 private:
  void RecordError(const std::string& detail);

  std::shared_ptr<Document> document_;
  std::string errorText_;
  // Cleared by the destructor; a call in progress holds it to see whether this object is gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace web
