/*
 * Holds one document and calls its script functions by name: CallFunction gets the script object,
 * looks the name up to an id, splits the parameter text and calls with the pieces. The engine may
 * run other work inside the lookup or the call, even the end of this object, so alive_ is checked
 * after each before any member is touched.
 */
#include "web/CWebPage.h"

#include <string>
#include <vector>

#include "ui/UiThread.h"
#include "web/ParameterList.h"

namespace web {

CWebPage::~CWebPage() { *alive_ = false; }

void CWebPage::RecordError(const std::string& detail) { errorText_ = "JSCall Error:\n" + detail; }

bool CWebPage::AttachDocument(std::shared_ptr<Document> document) {
  TAMSEL_ASSERT_UI_THREAD();
  if (!document) {
    RecordError("NULL pointer");
    return false;
  }
  // Dropped before the test, so a document that is not HTML leaves none held.
  document_.reset();
  if (!document->IsHtml()) return false;
  document_ = std::move(document);
  return true;
}

bool CWebPage::ScriptObject(std::shared_ptr<web::ScriptObject>& script) {
  TAMSEL_ASSERT_UI_THREAD();
  if (!document_) {
    RecordError("NULL pointer");
    return false;
  }
  script = document_->Script();
  return script != nullptr;
}

bool CWebPage::CallFunction(const char* name, Value* result, char* parameters) {
  TAMSEL_ASSERT_UI_THREAD();
  std::shared_ptr<web::ScriptObject> script;
  if (!ScriptObject(script)) return false;
  if (!name) {
    RecordError("NULL pointer");
    return false;
  }
  // This copy keeps the flag readable after the object is gone; the local script pointer likewise
  // keeps the script object.
  const std::shared_ptr<bool> alive = alive_;
  int id = 0;
  std::string error;
  const bool found = script->FindFunction(name, id, error);
  if (!*alive) return false;
  if (!found) {
    RecordError(error);
    return false;
  }
  const std::vector<const char*> pieces = SplitParametersInPlace(parameters);
  // The argument store of a call holds 8: more pieces would not reach the function, and calling
  // it with only some of them would pass it wrong arguments.
  if (pieces.size() > kMaxCallArguments) {
    RecordError("too many arguments (at most 8)");
    return false;
  }
  // Copied, so the call does not depend on the caller's buffer.
  const std::vector<std::string> arguments(pieces.begin(), pieces.end());
  Value value;
  const bool called = script->Call(id, arguments, value);
  if (!*alive || !called) return false;
  if (result) *result = std::move(value);
  return true;
}

}  // namespace web
