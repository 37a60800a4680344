#pragma once
// CLauncherTranslucentDlg: the launcher window, the first window when the skin names no game
// address. The skin's background picture drawn with per-pixel alpha; its companion
// (CLauncherStandardDlg) carries the buttons and the login page. Run modally by the
// application object, which afterwards reads the game address the page chose (if any).
//
// User-interface thread only.
#include <memory>
#include <string>
#include <string_view>

#include "skin/CTranslucentDialog.h"

class CLauncherStandardDlg;

class CLauncherTranslucentDlg : public skin::CTranslucentDialog {
 public:
  static constexpr int kTemplateId = 129;
  // `startText`: the page area's first address (the first command-line argument), or empty for
  // the link's own address. A text past the address limit is not used.
  CLauncherTranslucentDlg(std::shared_ptr<const base::Bitmap> background, std::string_view startText);
  ~CLauncherTranslucentDlg() override;

  const char* StartText() const { return startText_.c_str(); }
  CLauncherStandardDlg* LauncherCompanion() const;

  bool PreTranslateMessage(ui::Message& message) override;

 protected:
  std::unique_ptr<skin::CStandardDialog> MakeCompanion() override;
  void SetUpChildren() override {}  // the picture has no translucent children
  // The companion of this window, not yet created: the start text and partner are given to
  // it by MakeCompanion.
  virtual std::unique_ptr<CLauncherStandardDlg> NewCompanion();

 private:
  std::string startText_;
};
