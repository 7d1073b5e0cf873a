// The skinned standard dialogs: a modal window with a TTeForm frame around a panel of
// skinned controls. TTeDirectoryDialog chooses a folder.
#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>

#include "te_form.h"
#include "te_form_options.h"

class QLineEdit;
class TTeButton;
class TTeLabel;
class TTeShellTree;

// Shows a dialog window built by BuildDialog; results are copied out by AcceptDialog
// after OK.
class TTeCustomDialog : public QObject {
  Q_OBJECT
 public:
  explicit TTeCustomDialog(QObject* owner = nullptr);
  ~TTeCustomDialog() override;

  TTeShadow& Shadow() { return shadow_; }
  void SetShadow(const TTeShadow& s) { shadow_.Assign(s); }

  // Shows the dialog modally; true when it closed with OK.
  virtual bool Execute();
  // The window while the dialog shows (null otherwise), and a call once it is up
  // (tests answer the dialog there).
  QDialog* Window() const { return window_; }
  std::function<void(QDialog& window)> OnShown;

 protected:
  virtual void BuildDialog(QDialog& window, TTeForm& frame) = 0;
  virtual void AcceptDialog() {}
  virtual void DialogClosed(QDialog&) {}
  // An OK and a Cancel button of 70 x 25 (OK the default, Cancel answering Escape).
  static TTeButton* AddButton(QDialog& window, bool ok, int x, int y);
  // Set by BuildDialog when it has placed the window itself (else it is centred).
  bool placed_ = false;

 private:
  TTeShadow shadow_;
  QPointer<QDialog> window_;
};

// The panel of the directory dialog: 253 x 261 at design.
class TTeDirectoryPanel : public QWidget {
  Q_OBJECT
 public:
  explicit TTeDirectoryPanel(QWidget* parent = nullptr);
  TTeLabel* DirSpecLabel = nullptr;
  TTeShellTree* teDirTree = nullptr;
  TTeLabel* SelDirLabel = nullptr;
  QLineEdit* teSelDir = nullptr;

 protected:
  void resizeEvent(QResizeEvent* e) override;
};

class TTeDirectoryDialog : public TTeCustomDialog {
  Q_OBJECT
 public:
  explicit TTeDirectoryDialog(QObject* owner = nullptr);
  // Shown first; after OK the directory chosen or typed (not checked).
  QString Directory;
  TTeDirectoryPanel* Panel() const { return panel_; }

 protected:
  void BuildDialog(QDialog& window, TTeForm& frame) override;
  void AcceptDialog() override;

 private:
  QPointer<TTeDirectoryPanel> panel_;
};
