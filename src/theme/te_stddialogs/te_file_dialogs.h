// The skinned open and save dialogs: a folder combo, tool buttons, the file list, the
// name field and the type list in a window with a TTeForm frame.
#pragma once

#include <QRect>
#include <QStringList>
#include <functional>
#include <vector>

#include "te_dialogs.h"

class QComboBox;
class QLineEdit;
class TTeShellList;
class TTePopupMenu;

// Open options, in their bit order.
enum TOpenOption : uint32_t {
  ofReadOnly = 1u << 0, ofOverwritePrompt = 1u << 1, ofHideReadOnly = 1u << 2, ofNoChangeDir = 1u << 3,
  ofShowHelp = 1u << 4, ofNoValidate = 1u << 5, ofAllowMultiSelect = 1u << 6, ofExtensionDifferent = 1u << 7,
  ofPathMustExist = 1u << 8, ofFileMustExist = 1u << 9, ofCreatePrompt = 1u << 10, ofShareAware = 1u << 11,
  ofNoReadOnlyReturn = 1u << 12, ofNoTestFileCreate = 1u << 13, ofNoNetworkButton = 1u << 14,
  ofNoLongNames = 1u << 15, ofOldStyleDialog = 1u << 16, ofNoDereferenceLinks = 1u << 17,
  ofEnableIncludeNotify = 1u << 18, ofEnableSizing = 1u << 19, ofDontAddToRecent = 1u << 20,
  ofForceShowHidden = 1u << 21,
};
using TOpenOptions = uint32_t;

// One entry of a filter text "Label|*.a;*.b|Label|*.c".
struct TFileFilterEntry {
  QString Label;
  QStringList Patterns;
  friend bool operator==(const TFileFilterEntry&, const TFileFilterEntry&) = default;
};
std::vector<TFileFilterEntry> ParseFileFilter(const QString& filter);
// What a typed name stands for in a folder: an absolute path as it is, "~" the home
// folder, anything else relative to the folder; cleaned of "." and "..".
QString ResolveTypedName(const QString& folder, const QString& typed);
// Only a real ".zip" extension (any case) makes a folder count as a file.
bool IsZipFolderName(const QString& name);
// A name without an extension gets the extension of the type's pattern when the type
// has a single one ("*.mp3"), else the default extension (without its dot).
QString WithDefaultExtension(const QString& name, const QStringList& typePatterns, const QString& defaultExt);

// The panel: every control the dialog is built of.
class TTeOpenPanel : public QWidget {
  Q_OBJECT
 public:
  explicit TTeOpenPanel(QWidget* parent = nullptr);
  QComboBox* teFileRoot = nullptr;
  TTeButton* BackButton = nullptr;
  TTeButton* UpButton = nullptr;
  TTeButton* NewFolderButton = nullptr;
  TTeButton* ViewButton = nullptr;
  TTeShellList* teFilesList = nullptr;
  QLineEdit* teFileName = nullptr;
  QComboBox* teFileTypes = nullptr;
  TTeButton* OkButton = nullptr;
  TTeButton* CancelButton = nullptr;
};

// The save dialog's panel: the same controls; the dialog gives it the save
// behaviour.
class TTeSavePanel : public TTeOpenPanel {
  Q_OBJECT
 public:
  explicit TTeSavePanel(QWidget* parent = nullptr);
};

class TTeOpenDialog : public TTeCustomDialog {
  Q_OBJECT
 public:
  explicit TTeOpenDialog(QObject* owner = nullptr);
  ~TTeOpenDialog() override;

  QString DefaultExt;
  QString FileName;
  QString Filter;
  int FilterIndex = 1;
  QString InitialDir;
  TOpenOptions Options = ofHideReadOnly | ofEnableSizing;
  QString Title;
  // After OK: every chosen file.
  QStringList Files;

  std::function<void(TTeOpenDialog& sender, bool& canClose)> OnCanClose;
  std::function<void(TTeOpenDialog& sender)> OnFolderChange, OnSelectionChange, OnTypeChange;
  // With ofEnableIncludeNotify: asked of every entry of the folder shown; an
  // entry it answers false for is left out of the list.
  std::function<void(TTeOpenDialog& sender, const QString& path, bool& include)> OnIncludeItem;

  TTeOpenPanel* Panel() const { return panel_; }
  // The folder shown while the dialog is open.
  QString Folder() const;
  // The file the settings remember folders in (the XDG config folder).
  static QString SettingsFile();

 protected:
  virtual TTeOpenPanel* CreatePanel(QWidget* parent);
  virtual bool Saving() const { return false; }
  void BuildDialog(QDialog& window, TTeForm& frame) override;
  void AcceptDialog() override;
  void DialogClosed(QDialog& window) override;

 private:
  QString StartFolder() const;
  void Navigate(const QString& folder);
  void FillFolderCombo();
  void SelectionChanged();
  void TypeChanged(int index);
  // Double-click, Enter or the Open/Save button: enters a folder or takes files.
  void Activate(const QStringList& targets);
  void ActivateTyped();
  void TakeOpen(const QStringList& files);
  void TakeSave(QString file);
  void Finish(const QStringList& files);
  void ShowViewMenu();

  TTeOpenPanel* panel_ = nullptr;
  std::vector<TFileFilterEntry> filters_;
  QStringList history_;
  QStringList chosen_;
  TTePopupMenu* viewMenu_ = nullptr;
  bool shownBefore_ = false;
  QRect lastBounds_;
};

class TTeSaveDialog : public TTeOpenDialog {
  Q_OBJECT
 public:
  explicit TTeSaveDialog(QObject* owner = nullptr);

 protected:
  TTeOpenPanel* CreatePanel(QWidget* parent) override;
  bool Saving() const override { return true; }
};
