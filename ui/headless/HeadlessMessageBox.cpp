/*
 * Answers message boxes without showing anything: each request is appended to one process-wide
 * list and the handler's reply is returned at once. Clearing the list keeps the handler, which
 * stays until another is set.
 */
#include "ui/headless/HeadlessMessageBox.h"

namespace ui::headless {
namespace {

struct State {
  MessageBoxHandler handler;
  std::vector<MessageBoxCall> calls;
};

State& TheState() {
  static State state;
  return state;
}

}  // namespace

void SetMessageBoxHandler(MessageBoxHandler handler) { TheState().handler = std::move(handler); }
const std::vector<MessageBoxCall>& MessageBoxCalls() { return TheState().calls; }
void ClearMessageBoxCalls() { TheState().calls.clear(); }

}  // namespace ui::headless

namespace ui::backend {

MsgBoxAnswer ShowMessageBox(const CWnd* owner, std::string_view text, std::string_view caption,
                            MsgBoxButtons buttons) {
  auto& state = headless::TheState();
  // Recorded before the handler runs, so the handler already finds this box in the list.
  state.calls.push_back({owner, std::string(text), std::string(caption), buttons});
  return state.handler ? state.handler(state.calls.back()) : MsgBoxAnswer::Ok;
}

}  // namespace ui::backend
