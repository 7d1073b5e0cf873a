// The main window as a view of the workflow controller.
#include "main_window.h"
#include "main_window_themes.h"

#include <QApplication>
#include <algorithm>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <QStackedLayout>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QUrl>

#include "app_error.h"
#include "button_images.h"
#include "file_list_view.h"
#include "file_names.h"
#include "font_config_load.h"
#include "home_label.h"
#include "list_file.h"
#include "te_combo_box.h"
#include "te_form.h"
#include "te_hint.h"
#include "te_sedit.h"
#include "theme_switcher.h"
#include "transcoder_commands.h"
#include "te_label.h"
#include "te_dialogs.h"
#include "te_message.h"
#include "te_panels.h"
#include "te_progress_bar.h"
#include "te_status_bar.h"

TMainWindow::TMainWindow(TStartOptions options, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmMain"));
  themes_ = std::make_unique<TMainWindowThemes>();
  // The widgets measure their captions as they are made.
  WaitForFontConfigLoad();
  w_ = BuildMainWindowWidgets(this);
  setWindowIcon(ApplicationIcon());
  // The frame: close, system menu, minimise, maximise and tray; dragged as the
  // desktop does; the stored theme's own copy through the link.
  frame_ = new TTeForm(this);
  frame_->SetBorderIcons(BorderIcon(TTeBorderIcon::kbiClose) | BorderIcon(TTeBorderIcon::kbiSystemMenu) |
                         BorderIcon(TTeBorderIcon::kbiMinimize) | BorderIcon(TTeBorderIcon::kbiMaximize) |
                         BorderIcon(TTeBorderIcon::kbiTray));
  frame_->Dragging().DragMode = kfdmSystemSettings;
  frame_->Gravitation().SetOwnedForm(false);
  frame_->SetPerformance(ksfpNoBuffer);
  // The show transition is chosen but off: the window shows at once. It can be
  // turned on for a run (to look at it, and for the tests that watch it play).
  frame_->Animation().SetEffectKind(QStringLiteral("[ FADE ] - FadeIn"));
  frame_->Animation().SetEnabled(qEnvironmentVariableIntValue("SONOLIFT_SHOW_TRANSITION") == 1);
  frame_->SetThemeLink(&themes_->Link());
  frame_->SetClientMinimumSize(QSize(kDesignWidth, kDesignHeight));
  resize(minimumSize());
  // Every message of the window: a skinned box with close and system-menu
  // buttons, not sizeable, centred on the window (one box after another stays
  // in one place, near what it is about).
  msgBox_ = new TTeMessage(this);
  msgBox_->setObjectName(QStringLiteral("MsgBox"));
  msgBox_->Position = poOwnerFormCenter;
  dirDialog_ = new TTeDirectoryDialog(this);
  dirDialog_->setObjectName(QStringLiteral("TeDirectoryDialog1"));
  static_cast<QFont&>(msgBox_->MessageFont) = font();
  static_cast<QFont&>(msgBox_->ButtonFont) = font();
  // Every tool tip of the program is a skinned hint.
  hint_ = new TTeHint(this);
  hint_->setObjectName(QStringLiteral("TeHint1"));
  hint_->SetThemeObject(QStringLiteral("default"));
  hint_->SetActive(true);
  const QString settingsFile = options.SettingsFile;
  controller_ = std::make_unique<TfrmMain>(*this, std::move(options));
  switcher_ = std::make_unique<TThemeSwitcher>(*themes_, *frame_);
  switcher_->SetFolders({controller_->ProgramDir() + QStringLiteral("themes"),
                         QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                             QStringLiteral("/sonolift/themes")});
  switcher_->SetSettingsFile(settingsFile);
  switcher_->ShowMessage = [this](const QString& text) { ShowMessage(text); };
  switcher_->AskThemeFile = [this] {
    // In the user's themes folder, made if it is not there yet: a folder that
    // does not exist would open the dialog elsewhere with its name typed in.
    const QString folder = switcher_->Folders().value(1);
    QDir().mkpath(folder);
    return QFileDialog::getOpenFileName(this, QStringLiteral("Open theme file"),
                                        QDir(folder).exists() ? folder : QDir::homePath(),
                                        QStringLiteral("Themes and skins (*.theme *.msstyles *.uskn *.oskn *.xskn *.mskn);;All files (*)"));
  };
  frame_->OnSystemMenu = [this](QMenu& menu) { switcher_->AddMenu(menu); };
  switcher_->RestoreRemembered();
  Connect();
}

TMainWindow::~TMainWindow() {
  // The frame goes before the themes its link points into; the window's own
  // destruction still sends it events.
  delete frame_;
  frame_ = nullptr;
}

void TMainWindow::Connect() {
  TfrmMain* c = controller_.get();
  auto on = [this](QPushButton* b, void (TfrmMain::*handler)()) {
    connect(b, &QPushButton::clicked, this, [this, handler] { RunGuarded([&] { (controller_.get()->*handler)(); }); });
  };
  on(w_.btnBatch, &TfrmMain::btnBatchClick);
  on(w_.btnOption, &TfrmMain::btnOptionClick);
  on(w_.btnHelp, &TfrmMain::btnHelpClick);
  on(w_.btnLoadList, &TfrmMain::btnLoadListClick);
  on(w_.btnSaveList, &TfrmMain::btnSaveListClick);
  on(w_.btnClear, &TfrmMain::btnClearClick);
  on(w_.btnConvert, &TfrmMain::btnConvertClick);
  on(w_.btnAddFile, &TfrmMain::btnAddFileClick);
  on(w_.btnOutput, &TfrmMain::btnFolderClick);
  on(w_.btnStopConvert, &TfrmMain::btnStopConvertClick);
  w_.labelHome->OnClick = [c] { RunGuarded([c] { c->labelHomeClick(); }); };
  w_.lvFiles->OnKeyDown = [c](int key) { c->lvFilesKeyDown(key); };
  w_.lvFiles->OnDropFiles = [c](const QStringList& files) { c->DropFiles(files); };
  connect(w_.lvFiles, &QTreeWidget::itemDoubleClicked, this,
          [c](QTreeWidgetItem*, int) { RunGuarded([c] { c->lvFilesDblClick(); }); });
}

void TMainWindow::EnsureOptionsPage() {
  if (OptionsPageBuilt()) return;
  // The controls are taken on all at once, when every one of them is made.
  TMainWindowWidgets made = w_;
  BuildOptionsPage(made);
  w_ = made;
  // The setters reach the controls now, and leave the kept values as they are.
  SetFormatIndex(options_.format);
  SetSampleRateIndex(options_.sampleRate);
  SetBitRateIndex(options_.bitRate);
  SetMono(options_.mono);
  SetDirectoryText(options_.directory);
  SetOverWriteChecked(options_.overWrite);
  SetNamingIndex(options_.naming);
  SetMoreOptions(options_.more);
  FitChoicesToFormat();
  connect(w_.cbFileFormat, &QComboBox::currentIndexChanged, this, [this] { FitChoicesToFormat(); });
  connect(w_.btnDir, &QPushButton::clicked, this, [this] { RunGuarded([this] { controller_->btnDirClick(); }); });
}

void TMainWindow::FitChoicesToFormat() {
  // A lossless format has no bit rate; Opus is always encoded at 48 kHz.
  const QString format = FormatList().value(FormatIndex());
  w_.cbAudioBitRate->setEnabled(format != u"FLAC");
  w_.cbAudioSampleRate->setEnabled(format != u"OPUS");
}

// ---- Rows ------------------------------------------------------------------------

int TMainWindow::RowCount() const { return w_.lvFiles->topLevelItemCount(); }

void TMainWindow::AddRow(const QString& fileName, const QString& information) {
  auto* item = new QTreeWidgetItem(QStringList{fileName, information, QString()});
  item->setToolTip(0, fileName);
  item->setToolTip(1, information);
  w_.lvFiles->addTopLevelItem(item);
}

QString TMainWindow::RowFileName(int row) const {
  auto* item = w_.lvFiles->topLevelItem(row);
  return item ? item->text(0) : QString();
}

QString TMainWindow::RowProgress(int row) const {
  auto* item = w_.lvFiles->topLevelItem(row);
  return item ? item->text(2) : QString();
}

void TMainWindow::SetRowProgress(int row, const QString& text) {
  auto* item = w_.lvFiles->topLevelItem(row);
  if (!item) return;
  item->setText(2, text);
  // A job that starts is brought into view.
  if (text == u"0%") w_.lvFiles->scrollToItem(item);
}

void TMainWindow::DeleteRow(int row) { delete w_.lvFiles->takeTopLevelItem(row); }

void TMainWindow::ClearRows() { w_.lvFiles->clear(); }

std::vector<int> TMainWindow::SelectedRows() const {
  std::vector<int> rows;
  for (int i = 0; i < RowCount(); ++i)
    if (w_.lvFiles->topLevelItem(i)->isSelected()) rows.push_back(i);
  return rows;
}

// ---- Choices ---------------------------------------------------------------------

namespace {

// Until the Options page is made, its values are kept as its controls would keep
// them; these read and set a control, or the kept value while there is none.
int ChoiceOf(const QComboBox* list, int kept) { return list ? list->currentIndex() : kept; }
// A platform drop-down list holds none for an index out of range.
void SetChoice(QComboBox* list, int& kept, int index, qsizetype count) {
  if (list)
    list->setCurrentIndex(index);
  else
    kept = index >= 0 && index < count ? index : -1;
}
bool CheckOf(const QCheckBox* box, bool kept) { return box ? box->isChecked() : kept; }
void SetCheck(QCheckBox* box, bool& kept, bool checked) {
  if (box)
    box->setChecked(checked);
  else
    kept = checked;
}
// What a line edit keeps of a text it is given.
QString LineEditText(const QString& text) {
  constexpr int kLineEditMaxLength = 32767;
  return text.isNull() ? QStringLiteral("") : text.left(kLineEditMaxLength);
}

}  // namespace

int TMainWindow::FormatIndex() const { return ChoiceOf(w_.cbFileFormat, options_.format); }
void TMainWindow::SetFormatIndex(int index) { SetChoice(w_.cbFileFormat, options_.format, index, FormatList().size()); }
int TMainWindow::SampleRateIndex() const { return ChoiceOf(w_.cbAudioSampleRate, options_.sampleRate); }
void TMainWindow::SetSampleRateIndex(int index) {
  SetChoice(w_.cbAudioSampleRate, options_.sampleRate, index, SampleRateList().size());
}
int TMainWindow::BitRateIndex() const { return ChoiceOf(w_.cbAudioBitRate, options_.bitRate); }
void TMainWindow::SetBitRateIndex(int index) {
  SetChoice(w_.cbAudioBitRate, options_.bitRate, index, BitRateList().size());
}
bool TMainWindow::Mono() const { return CheckOf(w_.ckMono, options_.mono); }
void TMainWindow::SetMono(bool mono) { SetCheck(w_.ckMono, options_.mono, mono); }
QString TMainWindow::DirectoryText() const {
  return OptionsPageBuilt() ? w_.edtDirectory->text() : LineEditText(options_.directory);
}
void TMainWindow::SetDirectoryText(const QString& text) {
  if (OptionsPageBuilt())
    w_.edtDirectory->setText(text);
  else
    options_.directory = LineEditText(text);
}
bool TMainWindow::OverWriteChecked() const { return CheckOf(w_.checkOverWrite, options_.overWrite); }
void TMainWindow::SetOverWriteChecked(bool checked) { SetCheck(w_.checkOverWrite, options_.overWrite, checked); }
int TMainWindow::NamingIndex() const { return OptionsPageBuilt() ? w_.cbNaming->ItemIndex() : options_.naming; }
void TMainWindow::SetNamingIndex(int index) {
  if (OptionsPageBuilt())
    w_.cbNaming->SetItemIndex(index);
  else
    options_.naming = ClampComboIndex(index, int(NamingList().size()));
}
void TMainWindow::FocusDirectory() {
  EnsureOptionsPage();
  w_.edtDirectory->setFocus(Qt::OtherFocusReason);
}

std::optional<TMoreOptions> TMainWindow::MoreOptions() const {
  if (!OptionsPageBuilt()) return options_.more;
  return TMoreOptions{w_.ckCopyAudio->isChecked(), w_.cbJobs->currentIndex() + 1, w_.ckSkipExisting->isChecked()};
}

void TMainWindow::SetMoreOptions(const TMoreOptions& options) {
  const int jobs = std::clamp(options.Jobs, 1, TfrmMain::MaxJobs());
  if (!OptionsPageBuilt()) {
    options_.more = {options.CopyAudio, jobs, options.SkipExisting};
    return;
  }
  w_.ckCopyAudio->setChecked(options.CopyAudio);
  w_.cbJobs->setCurrentIndex(jobs - 1);
  w_.ckSkipExisting->setChecked(options.SkipExisting);
}

std::optional<TWindowLayout> TMainWindow::WindowLayout() const {
  TWindowLayout layout;
  // The size it has when not maximised.
  layout.Size = isMaximized() || isFullScreen() ? normalGeometry().size() : size();
  for (int i = 0; i < w_.lvFiles->columnCount(); ++i) layout.Columns << w_.lvFiles->columnWidth(i);
  return layout;
}

void TMainWindow::SetWindowLayout(const TWindowLayout& layout) {
  if (!layout.Size.isEmpty()) resize(layout.Size.expandedTo(minimumSize()));
  if (layout.Columns.size() == w_.lvFiles->columnCount()) w_.lvFiles->SetColumnWidths(layout.Columns);
}

// ---- Pages and status ------------------------------------------------------------------

void TMainWindow::ShowPage(TPage page) {
  if (page == TPage::Options) EnsureOptionsPage();
  w_.pages->setCurrentWidget(page == TPage::Options ? w_.panelOption : w_.panelBatch);
  // The Options page opens with the keyboard in its first field, the directory
  // (whole text selected, as Tab would leave it).
  if (page == TPage::Options) {
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !w_.panelOption->isAncestorOf(focus)) w_.edtDirectory->setFocus(Qt::TabFocusReason);
  }
}
void TMainWindow::SetInfoText(const QString& text) { w_.labelInfo->SetCaption(text); }
void TMainWindow::SetStatusText(const QString& text) {
  w_.sbConvert->Panel(1)->SetText(text);
  // A batch's end names the output folder, which the panel may not hold whole.
  w_.sbConvert->setToolTip(text);
}
void TMainWindow::SetProgress(int percent) { w_.progConvert->SetPosition(percent); }

void TMainWindow::SetBatchRunning(bool running) {
  for (QPushButton* b : {w_.btnAddFile, w_.btnLoadList, w_.btnSaveList, w_.btnConvert, w_.btnOption, w_.btnClear})
    b->setEnabled(!running);
  w_.btnStopConvert->setEnabled(running);
  const bool ended = batchRunning_ && !running;
  batchRunning_ = running;
  if (ended && !isActiveWindow()) NotifyBatchEnded();
}

void TMainWindow::NotifyBatchEnded() {
  int done = 0, failed = 0, stopped = 0;
  for (int i = 0; i < RowCount(); ++i) {
    const QString state = RowProgress(i);
    if (state == u"Done")
      ++done;
    else if (state == u"Error")
      ++failed;
    else
      ++stopped;
  }
  const QString title = QStringLiteral("Sonolift: batch finished");
  QString body = QStringLiteral("%1 done").arg(done);
  if (failed) body += QStringLiteral(", %1 failed").arg(failed);
  if (stopped) body += QStringLiteral(", %1 stopped").arg(stopped);
  if (NoticeSink) {
    NoticeSink(title, body);
    return;
  }
  // The desktop's notification service; without one, the tray's balloon.
  QDBusInterface notifications(QStringLiteral("org.freedesktop.Notifications"),
                               QStringLiteral("/org/freedesktop/Notifications"),
                               QStringLiteral("org.freedesktop.Notifications"), QDBusConnection::sessionBus());
  if (notifications.isValid()) {
    notifications.asyncCall(QStringLiteral("Notify"), QStringLiteral("Sonolift"), 0u, QStringLiteral("sonolift"), title,
                            body, QStringList(), QVariantMap(), -1);
    return;
  }
  if (QSystemTrayIcon::isSystemTrayAvailable()) {
    auto* tray = new QSystemTrayIcon(windowIcon(), this);
    tray->show();
    tray->showMessage(title, body);
    connect(tray, &QSystemTrayIcon::messageClicked, tray, &QObject::deleteLater);
    QTimer::singleShot(30000, tray, &QObject::deleteLater);
  }
}

void TMainWindow::SetCaption(const QString& caption) { setWindowTitle(caption); }

// ---- Desktop services ----------------------------------------------------------------

void TMainWindow::ShowMessage(const QString& text) {
  if (MessageSink) {
    MessageSink(text);
    return;
  }
  msgBox_->Show(text);
}

void TMainWindow::OpenDocument(const QString& target) {
  if (OpenSink) {
    OpenSink(target);
    return;
  }
  // A file is named by its own bytes, so a name that is not UTF-8 opens too.
  // What cannot be opened is said: a file or folder that is not there, or one
  // the desktop has no program for.
  QUrl url;
  if (PathExists(target)) {
    const QByteArray bytes = EncodeFileName(AbsoluteFileName(target));
    url = QUrl::fromEncoded("file://" + bytes.toPercentEncoding("/"));
  } else {
    url = QUrl::fromUserInput(target, QString(), QUrl::AssumeLocalFile);
    if (!url.isValid()) url = QUrl::fromLocalFile(target);
    if (url.isLocalFile()) {
      ShowMessage(QStringLiteral("No such file: ") + PrintableFileName(target));
      return;
    }
  }
  const bool opened = UrlOpener ? UrlOpener(url) : QDesktopServices::openUrl(url);
  if (!opened)
    ShowMessage(QStringLiteral("There is no program on this desktop to open \"%1\".").arg(PrintableFileName(target)));
}

void TMainWindow::NoteMissingListEntry(const QString& listFile, const QString& entry) {
  missingEntries_.push_back({listFile, entry});
}

void TMainWindow::NoteListWithoutHeader(const QString& listFile) { ShowMessage(NotAListText(listFile)); }

void TMainWindow::ListLoadEnded(const QString& listFile) {
  // One message per list, however many of its entries are missing; a long
  // run of them is cut short.
  constexpr int kShown = 10;
  QStringList lines;
  int more = 0;
  for (auto it = missingEntries_.begin(); it != missingEntries_.end();) {
    if (it->first != listFile) {
      ++it;
      continue;
    }
    if (lines.size() < kShown)
      lines << MissingListEntryText(listFile, it->second);
    else
      ++more;
    it = missingEntries_.erase(it);
  }
  if (lines.isEmpty()) return;
  if (more > 0) lines << QStringLiteral("(%1 more not shown)").arg(more);
  ShowMessage(lines.join(u'\n'));
}

void TMainWindow::TerminateApplication() {
  terminateRequested_ = true;
  QApplication::exit(0);
}

namespace {
// "label|a;b" -> "label (a b)", as Qt's dialogs take name filters.
QStringList QtFilters(const QStringList& filters) {
  QStringList out;
  for (const QString& f : filters) {
    const qsizetype bar = f.indexOf(u'|');
    if (bar < 0) {
      out << f;
      continue;
    }
    QString patterns = f.mid(bar + 1);
    patterns.replace(u';', u' ');
    out << f.left(bar) + QStringLiteral(" (") + patterns + u')';
  }
  return out;
}
}  // namespace

namespace {
// The dialog that adds files also takes a folder: one selected in its list and
// opened with its button (or typed) is the answer, not entered; a double click
// still goes into it.
class TFilesOrFolderDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;
  bool TakeFolders = false;
  void accept() override {
    if (!TakeFolders) {
      QFileDialog::accept();
      return;
    }
    const QStringList chosen = selectedFiles();
    const QString here = QDir::cleanPath(directory().absolutePath());
    const bool folders = !chosen.isEmpty() && std::all_of(chosen.begin(), chosen.end(), [&](const QString& f) {
      return IsDirectory(f) && QDir::cleanPath(f) != here;
    });
    if (folders)
      QDialog::accept();
    else
      QFileDialog::accept();
  }
};
}  // namespace

std::optional<QStringList> TMainWindow::RunOpenDialog(const TFileDialogSpec& spec) {
  TFilesOrFolderDialog dialog(this, spec.Title);
  // Qt's own dialog for adding, where a folder can be the answer.
  if (spec.MultiSelect) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.TakeFolders = true;
  }
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(spec.MultiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  dialog.setNameFilters(QtFilters(spec.Filters));
  if (!spec.FileName.trimmed().isEmpty()) dialog.selectFile(spec.FileName);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.selectedFiles();
}

std::optional<QString> TMainWindow::RunSaveDialog(const TFileDialogSpec& spec) {
  QFileDialog dialog(this, spec.Title);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(QtFilters(spec.Filters));
  // The name is used as typed; an existing file is replaced only once the
  // user has said so in the dialog's own question.
  dialog.setDefaultSuffix(QString());
  dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
  dialog.selectFile(spec.FileName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first();
}

std::optional<QString> TMainWindow::RunDirectoryDialog(const QString& initial) {
  dirDialog_->Directory = initial;
  if (!dirDialog_->Execute()) return std::nullopt;
  return dirDialog_->Directory;
}

void TMainWindow::closeEvent(QCloseEvent* event) {
  bool allowed = false;
  RunGuarded([&] { allowed = controller_->FormClose(); });
  if (allowed)
    event->accept();
  else
    event->ignore();
}
