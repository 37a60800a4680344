#pragma once
// The page-facing object an owner window gives its browser (CWebBrowserEx::SetExternal): page
// script sees it as window.external. It is a table of methods, each a name, a dispatch id and a
// handler; the engines expose the table to the page (an IDispatch on Windows, an injected
// script object on Linux) and call the handler with the script arguments in written order.
//
// Names are matched exactly (case-sensitive). Add every method before the object is handed to a
// browser: the Linux engine builds the page's object from the table at that moment.
// Handlers run on the user-interface thread.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "web/ScriptValue.h"

namespace web {

struct CallReply {
  Value value;         // what script receives (undefined: nothing)
  bool acted = true;   // false: the call had nothing to act on (S_FALSE on the COM side)
};

using ExternalHandler = std::function<CallReply(const Arguments& arguments)>;

class ExternalObject {
 public:
  struct Method {
    std::string name;  // ASCII
    int dispatchId;
    ExternalHandler handler;
  };

  ExternalObject() = default;
  virtual ~ExternalObject() = default;
  ExternalObject(const ExternalObject&) = delete;
  ExternalObject& operator=(const ExternalObject&) = delete;

  void AddMethod(std::string name, int dispatchId, ExternalHandler handler);

  const std::vector<Method>& Methods() const { return methods_; }
  const Method* FindByName(std::string_view name) const;
  const Method* FindById(int dispatchId) const;

  // Runs the method; an unknown id is answered as done, with nothing done and no value.
  CallReply Invoke(int dispatchId, const Arguments& arguments);

 private:
  std::vector<Method> methods_;
};

}  // namespace web
