// The skinned open and save dialogs.
#include "te_file_dialogs.h"
#include "te_transient.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QStyle>
#include <QVBoxLayout>

#include "te_button.h"
#include "te_label.h"
#include "te_message.h"
#include "te_popup_menu.h"
#include "te_sedit.h"
#include "te_shell_list.h"

namespace {

// Settings group for the remembered folders. Each dialog's entry lies under it, keyed by the
// dialog's objectName. StartFolder reads these entries and AcceptDialog writes them.
const QString kSettingsGroup = QStringLiteral("software/orvane/themeengine/4.0/dialogs");

// The folder of each dialog's last OK in this run, by the dialog's name.
QHash<QString, QString>& RunFolders() {
  // Lives only in memory for the process's lifetime. Dialogs that share an objectName, including
  // an empty one, share a single entry.
  static QHash<QString, QString> folders;
  return folders;
}

// The label's accelerator moves focus to the focus control.
TTeLabel* Label(QWidget* parent, const QString& caption, QWidget* focus) {
  auto* l = new TTeLabel(parent);
  l->SetCaption(caption);
  l->SetFocusControl(focus);
  return l;
}

// The button is a fixed 25 x 23 and takes focus by Tab but not by clicking. The glyph is the
// current style's standard 16 x 16 icon.
TTeButton* ToolButton(QWidget* parent, const char* name, const QString& hint, QStyle::StandardPixmap pixmap) {
  auto* b = new TTeButton(parent);
  b->setObjectName(QLatin1String(name));
  b->setToolTip(hint);
  b->setAccessibleName(hint);  // a picture alone says nothing to a reader
  b->SetGlyph(QApplication::style()->standardIcon(pixmap).pixmap(16, 16).toImage());
  b->setFixedSize(25, 23);
  b->setFocusPolicy(Qt::TabFocus);
  return b;
}

// Escape in the name field ends the dialog with Cancel.
class TNameEscape : public QObject {
 public:
  // Parented to the window, so it is destroyed with the window. Returning true consumes the Escape
  // key, so the edit never handles it.
  explicit TNameEscape(QDialog* window) : QObject(window), window_(window) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
      window_->reject();
      return true;
    }
    return false;
  }

 private:
  QDialog* window_;
};

bool HasWildcard(const QString& s) { return s.contains(QLatin1Char('*')) || s.contains(QLatin1Char('?')); }

// The names in the field: one name, or several in double quotes.
QStringList TypedNames(const QString& text) {
  const QString t = text.trimmed();
  if (!t.startsWith(QLatin1Char('"'))) return t.isEmpty() ? QStringList() : QStringList{t};
  QStringList names;
  const QStringList parts = t.split(QLatin1Char('"'));
  for (int i = 1; i < parts.size(); i += 2)
    if (!parts[i].isEmpty()) names << parts[i];
  return names;
}

}  // namespace

// The filter alternates labels and ;-separated pattern lists. Example: Text|*.txt;*.log|All|*
// gives {Text: *.txt, *.log} and {All: *}. A trailing label without patterns is dropped, and a
// label with an empty list gets *.
std::vector<TFileFilterEntry> ParseFileFilter(const QString& filter) {
  std::vector<TFileFilterEntry> entries;
  const QStringList parts = filter.split(QLatin1Char('|'));
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    TFileFilterEntry e{parts[i], {}};
    for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) e.Patterns << p.trimmed();
    if (e.Patterns.isEmpty()) e.Patterns << QStringLiteral("*");
    entries.push_back(e);
  }
  return entries;
}

// A leading ~ or ~/ becomes the home path. An absolute name stands on its own, and anything else
// is joined to folder. cleanPath resolves dots, so folder /a/b with ../c.txt gives /a/c.txt.
QString ResolveTypedName(const QString& folder, const QString& typed) {
  QString t = typed.trimmed();
  if (t == QLatin1String("~") || t.startsWith(QLatin1String("~/"))) t = QDir::homePath() + t.mid(1);
  if (QDir::isAbsolutePath(t)) return QDir::cleanPath(t);
  return QDir::cleanPath(QDir(folder).filePath(t));
}

// The suffix test ignores case. A bare .zip does not count, because its base name is empty.
bool IsZipFolderName(const QString& name) {
  return QFileInfo(name).suffix().compare(QLatin1String("zip"), Qt::CaseInsensitive) == 0 &&
         !QFileInfo(name).completeBaseName().isEmpty();
}

// A name that already has a suffix, or that has no file name, is returned unchanged. Example:
// report with [*.csv] gives report.csv. report with [*.csv, *.txt], or with [*.*], falls back to
// the default extension, so .dat gives report.dat. An empty extension leaves the name alone.
QString WithDefaultExtension(const QString& name, const QStringList& typePatterns, const QString& defaultExt) {
  const QFileInfo info(name);
  if (!info.suffix().isEmpty() || info.fileName().isEmpty()) return name;
  QString ext;
  if (typePatterns.size() == 1 && typePatterns[0].startsWith(QLatin1String("*.")) && !HasWildcard(typePatterns[0].mid(2)))
    ext = typePatterns[0].mid(2);
  else
    ext = defaultExt.startsWith(QLatin1Char('.')) ? defaultExt.mid(1) : defaultExt;
  return ext.isEmpty() ? name : name + QLatin1Char('.') + ext;
}

// ---- panel

TTeOpenPanel::TTeOpenPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("TeOpenPanel"));
  teFileRoot = new TTeSComboBox(this);
  teFileRoot->setObjectName(QStringLiteral("teFileRoot"));
  BackButton = ToolButton(this, "BackButton", QStringLiteral("Back"), QStyle::SP_ArrowBack);
  UpButton = ToolButton(this, "UpButton", QStringLiteral("Up"), QStyle::SP_FileDialogToParent);
  NewFolderButton = ToolButton(this, "NewFolderButton", QStringLiteral("Create Folder"), QStyle::SP_FileDialogNewFolder);
  ViewButton = ToolButton(this, "ViewButton", QStringLiteral("View Style"), QStyle::SP_FileDialogListView);
  teFilesList = new TTeShellList(this);
  teFilesList->setObjectName(QStringLiteral("teFilesList"));
  teFilesList->setAccessibleName(QStringLiteral("Files"));
  teFileName = new TTeSEdit(this);
  teFileName->setObjectName(QStringLiteral("teFileName"));
  teFileTypes = new TTeSComboBox(this);
  teFileTypes->setObjectName(QStringLiteral("teFileTypes"));
  OkButton = new TTeButton(this);
  OkButton->setObjectName(QStringLiteral("OKButton"));
  CancelButton = new TTeButton(this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));

  auto* top = new QHBoxLayout;
  top->setSpacing(4);
  top->addWidget(Label(this, QStringLiteral("Look &in:"), teFileRoot), 0, Qt::AlignVCenter);
  top->addWidget(teFileRoot, 1);
  for (TTeButton* b : {BackButton, UpButton, NewFolderButton, ViewButton}) top->addWidget(b);
  auto* bottom = new QGridLayout;
  bottom->setHorizontalSpacing(8);
  bottom->setVerticalSpacing(6);
  bottom->addWidget(Label(this, QStringLiteral("File &name:"), teFileName), 0, 0, Qt::AlignVCenter);
  bottom->addWidget(teFileName, 0, 1);
  bottom->addWidget(OkButton, 0, 2);
  bottom->addWidget(Label(this, QStringLiteral("Files of &type:"), teFileTypes), 1, 0, Qt::AlignVCenter);
  bottom->addWidget(teFileTypes, 1, 1);
  bottom->addWidget(CancelButton, 1, 2);
  bottom->setColumnStretch(1, 1);
  auto* all = new QVBoxLayout(this);
  all->setContentsMargins(8, 8, 8, 8);
  all->setSpacing(6);
  all->addLayout(top);
  all->addWidget(teFilesList, 1);
  all->addLayout(bottom);
}

// The save panel differs only in its object name; the dialog's Saving() decides the behaviour.
TTeSavePanel::TTeSavePanel(QWidget* parent) : TTeOpenPanel(parent) { setObjectName(QStringLiteral("TeSavePanel")); }

// ---- open dialog

TTeOpenDialog::TTeOpenDialog(QObject* owner) : TTeCustomDialog(owner) {}
TTeOpenDialog::~TTeOpenDialog() = default;

TTeSaveDialog::TTeSaveDialog(QObject* owner) : TTeOpenDialog(owner) {}

// Path of the per-user settings file in the generic configuration location.
QString TTeOpenDialog::SettingsFile() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/sonolift/dialogs.ini");
}

// Empty when no panel exists, that is, outside Execute.
QString TTeOpenDialog::Folder() const { return panel_ ? panel_->teFilesList->Folder() : QString(); }

// Overridden by the save dialog so BuildDialog creates the matching panel.
TTeOpenPanel* TTeOpenDialog::CreatePanel(QWidget* parent) { return new TTeOpenPanel(parent); }
TTeOpenPanel* TTeSaveDialog::CreatePanel(QWidget* parent) { return new TTeSavePanel(parent); }

// Tries candidates in order: the folder of FileName (only when FileName names a folder part), this
// run's last folder, InitialDir, the remembered setting, and finally the current directory. Each
// candidate must be an existing folder. Example: FileName notes.txt has path ., so it is skipped.
QString TTeOpenDialog::StartFolder() const {
  const auto isDir = [](const QString& d) { return !d.isEmpty() && QFileInfo(d).isDir(); };
  if (!FileName.isEmpty()) {
    const QString dir = QFileInfo(FileName).absolutePath();
    if (QFileInfo(FileName).path() != QLatin1String(".") && isDir(dir)) return dir;
  }
  const QString run = RunFolders().value(objectName());
  if (isDir(run)) return run;
  if (isDir(InitialDir)) return QFileInfo(InitialDir).absoluteFilePath();
  QSettings settings(SettingsFile(), QSettings::IniFormat);
  const QString remembered = settings.value(kSettingsGroup + QLatin1Char('/') + objectName()).toString();
  if (isDir(remembered)) return remembered;
  return QDir::currentPath();
}

// Clears the previous run's selection and history, so each Execute starts fresh.
void TTeOpenDialog::BuildDialog(QDialog& window, TTeForm& frame) {
  chosen_.clear();
  history_.clear();
  panel_ = CreatePanel(&window);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(panel_);
  const QString verb = Saving() ? QStringLiteral("Save") : QStringLiteral("Open");
  window.setWindowTitle(Title.isEmpty() ? verb : Title);
  const bool sizeable = Options & ofEnableSizing;
  frame.Dragging().Sizeable = sizeable;
  // The window, frame included, goes no smaller than 300 x 200.
  window.setMinimumSize(300, 200);

  TTeOpenPanel& p = *panel_;
  p.OkButton->SetKind(bkOK);
  p.OkButton->SetCaption(QStringLiteral("&") + verb);
  p.OkButton->SetModalResult(0);  // it acts like a double-click and does not close by itself
  p.OkButton->SetDefault(true);
  // The width is at least 75 and otherwise the caption's text width plus 40. Example: a caption 30
  // pixels wide gives 70, so the width becomes 75.
  p.OkButton->setFixedWidth(std::max(75, p.OkButton->fontMetrics().horizontalAdvance(verb) + 16 + 4 + 20));
  p.OkButton->OnClick = [this](TTeButton&) { ActivateTyped(); };
  p.CancelButton->SetKind(bkCancel);
  p.CancelButton->SetCancel(true);
  // Cancel copies OK's width so the button column lines up.
  p.CancelButton->setFixedWidth(p.OkButton->width());
  p.teFilesList->SetMultiSelect(Options & ofAllowMultiSelect);
  p.teFileName->installEventFilter(new TNameEscape(&window));
  // The callback is hooked up only when it is set and the option asks for it. The callback can
  // clear include to hide a path.
  if (OnIncludeItem && (Options & ofEnableIncludeNotify))
    p.teFilesList->IncludeItem = [this](const QString& path) {
      bool include = true;
      OnIncludeItem(*this, path, include);
      return include;
    };

  // A missing or malformed filter still leaves one all-files entry, so filters_ is never empty and
  // the index below is always valid.
  filters_ = ParseFileFilter(Filter);
  if (filters_.empty()) filters_.push_back({QStringLiteral("All files"), {QStringLiteral("*")}});
  for (const TFileFilterEntry& f : filters_) p.teFileTypes->addItem(f.Label);
  // FilterIndex counts from 1 and is clamped to the range. Example: 0 gives entry 0, and 5 with
  // two filters gives entry 1.
  const int type = std::clamp(FilterIndex - 1, 0, int(filters_.size()) - 1);
  p.teFileTypes->setCurrentIndex(type);
  p.teFilesList->SetPatterns(filters_[size_t(type)].Patterns);

  Navigate(StartFolder());
  p.teFileName->setText(QFileInfo(FileName).fileName());

  // Connected only after the initial setCurrentIndex, so setting up the combo neither calls
  // TypeChanged nor OnTypeChange.
  QObject::connect(p.teFileTypes, &QComboBox::currentIndexChanged, this, [this](int i) { TypeChanged(i); });
  // activated fires only on a user choice. Each item's data holds the folder's full path.
  QObject::connect(p.teFileRoot, &QComboBox::activated, this, [this](int i) {
    Navigate(panel_->teFileRoot->itemData(i).toString());
  });
  // Enter in the name field reaches the default button, which activates what is typed.
  p.teFilesList->OnSelectionChange = [this](TTeShellList&) { SelectionChanged(); };
  p.teFilesList->OnActivate = [this](TTeShellList& list, const QModelIndex& index) {
    Activate({list.PathOf(index)});
  };
  // The last history entry is the current folder. Example: [A, B, C] drops C, takes B and
  // navigates there, which leaves [A, B].
  p.BackButton->OnClick = [this](TTeButton&) {
    if (history_.size() < 2) return;
    history_.removeLast();
    Navigate(history_.takeLast());
  };
  // cdUp fails at the root, and then nothing happens.
  p.UpButton->OnClick = [this](TTeButton&) {
    QDir d(Folder());
    if (d.cdUp()) Navigate(d.absolutePath());
  };
  // Picks the first free name. Example: when New Folder and New Folder (2) both exist, the new
  // folder is New Folder (3).
  p.NewFolderButton->OnClick = [this](TTeButton&) {
    QDir d(Folder());
    QString name = QStringLiteral("New Folder");
    for (int n = 2; d.exists(name); ++n) name = QStringLiteral("New Folder (%1)").arg(n);
    if (d.mkdir(name)) panel_->teFilesList->SelectName(name);
  };
  p.ViewButton->OnClick = [this](TTeButton&) { ShowViewMenu(); };

  window.resize(480 + window.contentsMargins().left() + window.contentsMargins().right(),
                320 + window.contentsMargins().top() + window.contentsMargins().bottom());
  if (!sizeable) window.setFixedSize(window.size());
  // Bounds are reused only after an earlier Execute of this object. Setting placed_ stops Execute
  // from centring the window.
  if (shownBefore_ && lastBounds_.isValid()) {
    // The size it was left at; the place too, where the program places its windows.
    if (CompositorPlacesWindows())
      window.resize(lastBounds_.size());
    else
      window.setGeometry(lastBounds_);
    placed_ = true;
  }
  p.teFileName->setFocus(Qt::OtherFocusReason);
}

// A folder the list refuses changes nothing. Re-entering the current folder adds no second history
// entry. Back needs at least two entries, and Up is disabled at the root.
void TTeOpenDialog::Navigate(const QString& folder) {
  if (!panel_ || !panel_->teFilesList->SetFolder(folder)) return;
  const QString now = panel_->teFilesList->Folder();
  if (history_.isEmpty() || history_.last() != now) history_ << now;
  FillFolderCombo();
  panel_->BackButton->setEnabled(history_.size() > 1);
  panel_->UpButton->setEnabled(!QDir(now).isRoot());
  if (OnFolderChange) OnFolderChange(*this);
}

// Signals are blocked while the combo is rebuilt. The chain runs from the root to the current
// folder, for example /, /usr, /usr/share. The root shows its full path, each deeper level shows
// its folder name indented by two more spaces, and the last item, the current folder, is selected.
void TTeOpenDialog::FillFolderCombo() {
  QComboBox* combo = panel_->teFileRoot;
  const QSignalBlocker block(combo);
  combo->clear();
  QStringList chain;
  for (QDir d(Folder());; ) {
    chain.prepend(d.absolutePath());
    if (!d.cdUp()) break;
  }
  const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
  for (int i = 0; i < chain.size(); ++i) {
    const QString name = i == 0 ? chain[i] : QFileInfo(chain[i]).fileName();
    combo->addItem(icon, QString(i * 2, QLatin1Char(' ')) + name, chain[i]);
  }
  combo->setCurrentIndex(combo->count() - 1);
}

// Plain folders are left out, but zip folders count as files. When nothing is left, the name field
// keeps its text while chosen_ becomes empty.
void TTeOpenDialog::SelectionChanged() {
  QStringList files;
  for (const QString& path : panel_->teFilesList->SelectedPaths())
    if (!QFileInfo(path).isDir() || IsZipFolderName(path)) files << path;
  chosen_ = files;
  if (files.size() == 1) {
    panel_->teFileName->setText(QFileInfo(files[0]).fileName());
  } else if (files.size() > 1) {
    QStringList quoted;
    for (const QString& f : files) quoted << QLatin1Char('"') + QFileInfo(f).fileName() + QLatin1Char('"');
    panel_->teFileName->setText(quoted.join(QLatin1Char(' ')));
  }
  if (OnSelectionChange) OnSelectionChange(*this);
}

// Index -1, as reported by an emptied combo, is ignored. FilterIndex stores the index counted from
// 1.
void TTeOpenDialog::TypeChanged(int index) {
  if (index < 0 || index >= int(filters_.size())) return;
  panel_->teFilesList->SetPatterns(filters_[size_t(index)].Patterns);
  FilterIndex = index + 1;
  if (OnTypeChange) OnTypeChange(*this);
}

// Called by the OK button. Empty text activates the list's current entry. Wildcard text that is
// not quoted, such as *.png;*.jpg, replaces the list's patterns and keeps the dialog open.
// Otherwise each typed name is resolved against the current folder.
void TTeOpenDialog::ActivateTyped() {
  const QString text = panel_->teFileName->text().trimmed();
  if (text.isEmpty()) {
    // Nothing typed: the current entry of the list, as a double-click would.
    const QModelIndex current = panel_->teFilesList->currentIndex();
    if (current.isValid()) Activate({panel_->teFilesList->PathOf(current)});
    return;
  }
  if (HasWildcard(text) && !text.startsWith(QLatin1Char('"'))) {
    panel_->teFilesList->SetPatterns(text.split(QLatin1Char(';'), Qt::SkipEmptyParts));
    return;
  }
  QStringList targets;
  for (const QString& name : TypedNames(text)) targets << ResolveTypedName(Folder(), name);
  Activate(targets);
}

// When saving, only the first target is used.
void TTeOpenDialog::Activate(const QStringList& targets) {
  if (targets.isEmpty()) return;
  // One folder is entered, unless it is a zip folder, which counts as a file.
  if (targets.size() == 1) {
    const QFileInfo info(targets[0]);
    if (info.isDir() && !IsZipFolderName(info.fileName())) {
      // The field is cleared so the folder's name does not stay there as a typed name.
      Navigate(info.absoluteFilePath());
      panel_->teFileName->clear();
      return;
    }
  }
  if (Saving())
    TakeSave(targets[0]);
  else
    TakeOpen(targets);
}

// Checks every file before closing. A missing file under ofFileMustExist ends the attempt without
// any message, and because it is checked first it wins over ofCreatePrompt. Any answer other than
// Yes also keeps the dialog open.
void TTeOpenDialog::TakeOpen(const QStringList& files) {
  for (const QString& f : files) {
    const bool exists = QFileInfo::exists(f);
    if (!exists && (Options & ofFileMustExist)) return;
    if (!exists && (Options & ofCreatePrompt)) {
      if (TeMessageDlg(QStringLiteral("The requested file does not exist. Do you like to create new file?"),
                       TMsgDlgType::mtConfirmation,
                       MsgButton(TMsgDlgBtn::mbYes) | MsgButton(TMsgDlgBtn::mbNo) | MsgButton(TMsgDlgBtn::mbCancel)) != mrYes)
        return;
    }
  }
  Finish(files);
}

// The extension comes from the current type's patterns, or else from DefaultExt. The target's
// folder must exist and the target must not be a folder itself. Replacing an existing file is
// asked first only under ofOverwritePrompt.
void TTeOpenDialog::TakeSave(QString file) {
  const int type = panel_->teFileTypes->currentIndex();
  file = WithDefaultExtension(file, type >= 0 && type < int(filters_.size()) ? filters_[size_t(type)].Patterns : QStringList(),
                              DefaultExt);
  const QFileInfo info(file);
  if (!info.absoluteDir().exists() || info.isDir()) {
    TeMessageDlg(QStringLiteral("You cannot save in the folder you specified. Please choise another location."),
                 TMsgDlgType::mtInformation, MsgButton(TMsgDlgBtn::mbOK));
    return;
  }
  if (info.exists() && (Options & ofOverwritePrompt)) {
    if (TeMessageDlg(QStringLiteral("%1 already exists. Do you want to replace it?").arg(info.fileName()),
                     TMsgDlgType::mtConfirmation, MsgButton(TMsgDlgBtn::mbYes) | MsgButton(TMsgDlgBtn::mbNo)) != mrYes)
      return;
  }
  Finish({info.absoluteFilePath()});
}

// chosen_ is set even when OnCanClose vetoes, which leaves the dialog open. accept ends exec as
// Accepted, and Execute then calls AcceptDialog.
void TTeOpenDialog::Finish(const QStringList& files) {
  bool canClose = true;
  chosen_ = files;
  if (OnCanClose) OnCanClose(*this, canClose);
  if (canClose && Window()) Window()->accept();
}

// FileName becomes the first chosen file. The current folder is stored both for this run and in
// the settings, under the dialog's objectName.
void TTeOpenDialog::AcceptDialog() {
  Files = chosen_;
  if (!Files.isEmpty()) FileName = Files.front();
  const QString folder = Folder();
  RunFolders().insert(objectName(), folder);
  QSettings settings(SettingsFile(), QSettings::IniFormat);
  settings.setValue(kSettingsGroup + QLatin1Char('/') + objectName(), folder);
}

// Runs after every close. It records the window's geometry and the chosen type for the next
// Execute, and drops the menu and the panel pointer before the window and its children are
// destroyed.
void TTeOpenDialog::DialogClosed(QDialog& window) {
  lastBounds_ = window.geometry();
  shownBefore_ = true;
  if (panel_) FilterIndex = panel_->teFileTypes->currentIndex() + 1;
  delete viewMenu_;
  viewMenu_ = nullptr;
  panel_ = nullptr;
}

// The menu is rebuilt on each click, and the previous one is deleted. Its radio items mark the
// list's current view style. It pops up under the button's bottom-left corner.
void TTeOpenDialog::ShowViewMenu() {
  delete viewMenu_;
  viewMenu_ = new TTePopupMenu(this);
  const TTeShellViewStyle current = panel_->teFilesList->ViewStyle();
  const struct {
    const char* Caption;
    TTeShellViewStyle Style;
  } entries[] = {{"Titles", TTeShellViewStyle::Titles},
                 {"Icons", TTeShellViewStyle::Icons},
                 {"List", TTeShellViewStyle::List},
                 {"Detail", TTeShellViewStyle::Detail}};
  for (const auto& e : entries) {
    auto* item = new TTeItem(&viewMenu_->Items());
    item->Caption = QLatin1String(e.Caption);
    item->RadioItem = true;
    item->Checked = e.Style == current;
    const TTeShellViewStyle style = e.Style;
    item->OnClick = [this, style](TTeItem&) {
      if (panel_) panel_->teFilesList->SetViewStyle(style);
    };
  }
  const QPoint at = panel_->ViewButton->mapToGlobal(QPoint(0, panel_->ViewButton->height()));
  viewMenu_->Popup(at.x(), at.y(), panel_->ViewButton);
}
