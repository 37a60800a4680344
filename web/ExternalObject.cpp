/*
 * Keeps a table of methods and runs them by dispatch id, tracing each call it finds a method for
 * before the handler starts. Lookups walk the table from the front, so of two entries with the
 * same name or id the first answers. A pointer they return is good only until the next AddMethod,
 * which may move the table.
 */
#include "web/ExternalObject.h"

#include <utility>

#include "base/Trace.h"
#include "ui/UiThread.h"

namespace web {
namespace {

// Two arguments give "[a,b]", each in its own description; none gives "[]".
std::string DescribeArguments(const Arguments& arguments) {
  std::string text = "[";
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (i) text += ",";
    text += arguments[i].Describe();
  }
  return text + "]";
}

}  // namespace

void ExternalObject::AddMethod(std::string name, int dispatchId, ExternalHandler handler) {
  methods_.push_back({std::move(name), dispatchId, std::move(handler)});
}

const ExternalObject::Method* ExternalObject::FindByName(std::string_view name) const {
  for (const Method& method : methods_) {
    if (method.name == name) return &method;
  }
  return nullptr;
}

const ExternalObject::Method* ExternalObject::FindById(int dispatchId) const {
  for (const Method& method : methods_) {
    if (method.dispatchId == dispatchId) return &method;
  }
  return nullptr;
}

CallReply ExternalObject::Invoke(int dispatchId, const Arguments& arguments) {
  TAMSEL_ASSERT_UI_THREAD();
  const Method* method = FindById(dispatchId);
  if (!method) return {};
  trace::Event("external-call")
      .Utf8("method", method->name)
      .Text("args", DescribeArguments(arguments))
      .Write();
  // Calling an empty std::function would throw; the default reply has acted true and no value.
  if (!method->handler) return {};
  return method->handler(arguments);
}

}  // namespace web
