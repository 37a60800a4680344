#pragma once
// A page's document as the engines hand it out (CWebBrowser::GetDocument, a frame of a
// completion event) and its script object, through which CWebPage calls global functions.
// Made by the engine backends; used on the user-interface thread only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "web/ScriptValue.h"

namespace web {

class ScriptObject {
 public:
  virtual ~ScriptObject() = default;
  // Looks up the page's global function `name` (code page 936). On failure `error` receives
  // the engine's or the system's text for the failure.
  [[nodiscard]] virtual bool FindFunction(std::string_view name, int& id, std::string& error) = 0;
  // Calls the function found as `id` with string arguments in written order. False when the
  // call fails, throws or gets no answer in time; `result` is then left alone.
  [[nodiscard]] virtual bool Call(int id, const std::vector<std::string>& arguments, Value& result) = 0;
};

class Document {
 public:
  virtual ~Document() = default;
  // An HTML document (and not, say, a folder view or a plug-in's document).
  virtual bool IsHtml() const = 0;
  // The script object of the document; null when the engine gives none.
  virtual std::shared_ptr<ScriptObject> Script() = 0;
};

}  // namespace web
