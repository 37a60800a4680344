#pragma once
// CDialog: a window built from a dialog template (ui/DialogTemplate.h), run modally with
// DoModal/EndDialog or modelessly with Create. Its controls are created from the template as
// CStatic, CButton and CComboBox objects it owns; SubclassDlgItem lets a class of the window
// take one over. Enter and Escape become the commands kIdOk and kIdCancel, which call OnOK and
// OnCancel; closing the window calls OnCancel.
#include <memory>
#include <vector>

#include "ui/Wnd.h"

namespace ui {

struct DialogTemplate;

class CDialog : public CWnd {
 public:
  // `dialogTemplate` (the application's resources provide them) must outlive the dialog.
  explicit CDialog(const DialogTemplate* dialogTemplate, CWnd* parent = nullptr);
  ~CDialog() override;

  // Runs the dialog until EndDialog; returns EndDialog's result, or -1 when the window could
  // not be created. The owner is disabled meanwhile. UI thread only.
  int DoModal();
  // Modeless. `parent` (or the constructor's) becomes the owner.
  [[nodiscard]] bool Create(CWnd* parent = nullptr);
  // Ends a modal dialog (its loop returns `result`) or hides a modeless one.
  virtual void EndDialog(int result);

  // Handlers a dialog class overrides.
  virtual bool OnInitDialog();  // true: the framework gives the first control the focus
  virtual void OnOK();          // ends with kIdOk
  virtual void OnCancel();      // ends with kIdCancel

  // Enter and Escape as the commands OK and Cancel (Enter on a focused push button clicks it);
  // true when the key was used.
  bool HandleDialogKey(int virtualKey);

  // The dialog's keyboard interface for messages meant for it or its controls: classes that
  // override this and return false without calling it keep Enter and Escape from the dialog.
  bool PreTranslateMessage(Message& message) override;
  bool OnCommand(int id, int code) override;
  void OnClose() override;
  WindowKind GetWindowKind(const CreateStruct& create) const override;

  // Framework: builds the controls after the window exists, then runs OnInitDialog.
  bool BuildFromTemplate();
  // Framework: SubclassDlgItem hands the control's object over.
  std::unique_ptr<CWnd> ReleaseItem(CWnd* item);

 private:
  const DialogTemplate* template_;
  CWnd* parentAtConstruction_;
  bool modal_ = false;
  bool ending_ = false;
  int result_ = 0;
  std::vector<std::unique_ptr<CWnd>> items_;
};

}  // namespace ui
