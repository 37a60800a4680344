#pragma once
// Test side of the headless backend's message boxes: each box is recorded and answered by the
// test's handler (OK when none is set).
#include <functional>
#include <string>
#include <vector>

#include "ui/MessageBox.h"

namespace ui::headless {

struct MessageBoxCall {
  const CWnd* owner;
  std::string text;
  std::string caption;
  MsgBoxButtons buttons;
};

using MessageBoxHandler = std::function<MsgBoxAnswer(const MessageBoxCall&)>;

void SetMessageBoxHandler(MessageBoxHandler handler);
const std::vector<MessageBoxCall>& MessageBoxCalls();
void ClearMessageBoxCalls();

}  // namespace ui::headless
