#pragma once
// CLauncherTranslucentDlg: the launcher window, the first window when the skin names no game
// address. The skin's background picture drawn with per-pixel alpha; its companion
// (CLauncherStandardDlg) carries the buttons and the login page. The application object runs it
// (ChooseGameAddress) and gets back the game address the page chose, if any.
//
// User-interface thread only.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "skin/CTranslucentDialog.h"

class CLauncherStandardDlg;
namespace session {
class RunState;
}

class CLauncherTranslucentDlg : public skin::CTranslucentDialog {
 public:
  static constexpr int kTemplateId = 129;
  // `run` must outlive the window. `startText`: the page area's first address (the first
  // command-line argument), or empty for the link's own address. A text past the address limit
  // is not used.
  CLauncherTranslucentDlg(session::RunState& run, std::shared_ptr<const base::Bitmap> background,
                          std::string_view startText);
  ~CLauncherTranslucentDlg() override;

  // Runs the pair modally until it closes: the game address its page chose, or nothing when it
  // was closed without one.
  [[nodiscard]] std::optional<std::string> ChooseGameAddress();
  // The game address captured so far.
  std::optional<std::string> GameAddress() const;

  session::RunState& Run() const { return run_; }
  CLauncherStandardDlg* LauncherCompanion() const;

  bool PreTranslateMessage(ui::Message& message) override;

 protected:
  std::unique_ptr<skin::CStandardDialog> MakeCompanion() override;
  void SetUpChildren() override {}  // the picture has no translucent children
  // The companion of this window, not yet created: the start text and partner are given to
  // it by MakeCompanion.
  virtual std::unique_ptr<CLauncherStandardDlg> NewCompanion();

 private:
  session::RunState& run_;
  std::string startText_;
};
