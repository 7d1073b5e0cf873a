// TMainWindow: the main window, a view over the workflow controller. The
// widgets are made by BuildMainWindowWidgets (layout only); this class wires
// them to the controller and implements the view interface.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "main_form.h"
#include "main_view.h"

class QCheckBox;
class QPushButton;
class QStackedLayout;
class QUrl;
class TFileListView;
class TMainWindowThemes;
class THomeLabel;
class TTeComboBox;
class TTeGroupBox;
class TTeLabel;
class TTePanel;
class TTeProgressBar;
class TTeSComboBox;
class TTeSEdit;
class TTeStatusBar;
class TTeForm;
class TTeMessage;
class TTeDirectoryDialog;
class TTeHint;
class TThemeSwitcher;

// The controls of the window, named as the program names them.
struct TMainWindowWidgets {
  TTePanel* panelLeft;
  QPushButton *btnBatch, *btnOption, *btnHelp;
  TTeLabel* labelInfo;
  THomeLabel* labelHome;
  TTePanel* panelPages;
  QStackedLayout* pages;
  TTePanel *panelBatch, *panelOption;
  TFileListView* lvFiles;
  QPushButton *btnLoadList, *btnSaveList, *btnClear, *btnConvert, *btnAddFile, *btnOutput, *btnStopConvert;
  // Panel 0 holds the progress bar, panel 1 shows the state text.
  TTeStatusBar* sbConvert;
  TTeProgressBar* progConvert;
  TTeGroupBox *grpOutput, *grpEncoding, *grpMore;
  TTeSEdit* edtDirectory;
  QPushButton* btnDir;
  TTeComboBox* cbNaming;
  TTeSComboBox *cbFileFormat, *cbAudioSampleRate, *cbAudioBitRate;
  QCheckBox *checkOverWrite, *ckMono;
  // "More": the batch program's powers.
  QCheckBox *ckCopyAudio, *ckSkipExisting;
  TTeSComboBox* cbJobs;  // 1 ... the number of processors
};

// Makes every control with its caption, hint, size and font on the window; the
// Options page stays empty, its controls null, until BuildOptionsPage.
TMainWindowWidgets BuildMainWindowWidgets(QWidget* window);
// Makes the Options page's controls on its panel.
void BuildOptionsPage(TMainWindowWidgets& w);

// The design size of the client area; the window never gets smaller.
inline constexpr int kDesignWidth = 522;
inline constexpr int kDesignHeight = 410;

class TMainWindow : public QWidget, public IMainView {
  Q_OBJECT
 public:
  explicit TMainWindow(TStartOptions options, QWidget* parent = nullptr);
  ~TMainWindow() override;

  TfrmMain& Controller() { return *controller_; }
  // Every control, the Options page's made first if it has not been shown yet.
  const TMainWindowWidgets& Widgets() {
    EnsureOptionsPage();
    return w_;
  }
  // The stored theme with the engine and the frame's link.
  TMainWindowThemes& Themes() { return *themes_; }
  // The window's skinned frame and its theme switcher.
  TTeForm& Frame() { return *frame_; }
  TTeMessage& MsgBox() { return *msgBox_; }
  TTeDirectoryDialog& DirectoryDialog() { return *dirDialog_; }
  // The hint component that shows the window's tool tips.
  TTeHint& Hint() { return *hint_; }
  TThemeSwitcher& ThemeSwitcher() { return *switcher_; }
  bool TerminateRequested() const { return terminateRequested_; }

  // Tests replace the modal message box and the desktop's open request.
  std::function<void(const QString&)> MessageSink;
  std::function<void(const QString&)> OpenSink;
  // Tests replace the desktop's launcher (true when it took the request).
  std::function<bool(const QUrl&)> UrlOpener;
  // Tests replace the desktop notification shown when a batch ends while the
  // window is not the active one.
  std::function<void(const QString& title, const QString& body)> NoticeSink;

  // IMainView
  int RowCount() const override;
  void AddRow(const QString& fileName, const QString& information) override;
  QString RowFileName(int row) const override;
  QString RowProgress(int row) const override;
  void SetRowProgress(int row, const QString& text) override;
  void DeleteRow(int row) override;
  void ClearRows() override;
  std::vector<int> SelectedRows() const override;
  int FormatIndex() const override;
  void SetFormatIndex(int index) override;
  int SampleRateIndex() const override;
  void SetSampleRateIndex(int index) override;
  int BitRateIndex() const override;
  void SetBitRateIndex(int index) override;
  bool Mono() const override;
  void SetMono(bool mono) override;
  QString DirectoryText() const override;
  void SetDirectoryText(const QString& text) override;
  bool OverWriteChecked() const override;
  void SetOverWriteChecked(bool checked) override;
  int NamingIndex() const override;
  void SetNamingIndex(int index) override;
  void FocusDirectory() override;
  std::optional<TMoreOptions> MoreOptions() const override;
  void SetMoreOptions(const TMoreOptions& options) override;
  std::optional<TWindowLayout> WindowLayout() const override;
  void SetWindowLayout(const TWindowLayout& layout) override;
  void ShowPage(TPage page) override;
  void SetInfoText(const QString& text) override;
  void SetStatusText(const QString& text) override;
  void SetProgress(int percent) override;
  void SetBatchRunning(bool running) override;
  void SetCaption(const QString& caption) override;
  void ShowMessage(const QString& text) override;
  void OpenDocument(const QString& target) override;
  void TerminateApplication() override;
  void NoteMissingListEntry(const QString& listFile, const QString& entry) override;
  void NoteListWithoutHeader(const QString& listFile) override;
  void ListLoadEnded(const QString& listFile) override;
  std::optional<QStringList> RunOpenDialog(const TFileDialogSpec& spec) override;
  std::optional<QString> RunSaveDialog(const TFileDialogSpec& spec) override;
  std::optional<QString> RunDirectoryDialog(const QString& initial) override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Connect();
  // The Options page is made when it is first shown or its controls are first
  // needed; until then its values are kept in options_.
  void EnsureOptionsPage();
  bool OptionsPageBuilt() const { return w_.edtDirectory != nullptr; }
  // The rate and bit-rate lists as the chosen format takes them.
  void FitChoicesToFormat();
  void NotifyBatchEnded();

  std::unique_ptr<TMainWindowThemes> themes_;
  TMainWindowWidgets w_;
  // The Options page's values while it is not made, as its controls would hold them.
  struct TOptionValues {
    int format = 0, sampleRate = 0, bitRate = 0, naming = 0;
    bool mono = false, overWrite = false;
    QString directory;
    TMoreOptions more{false, 1, false};
  } options_;
  TTeForm* frame_ = nullptr;  // a child of the window
  TTeMessage* msgBox_ = nullptr;  // a child of the window
  TTeDirectoryDialog* dirDialog_ = nullptr;  // a child of the window
  TTeHint* hint_ = nullptr;   // a child of the window
  std::unique_ptr<TThemeSwitcher> switcher_;
  std::unique_ptr<TfrmMain> controller_;
  bool terminateRequested_ = false;
  bool batchRunning_ = false;
  // List entries that named no file, by list, until their list's load ends.
  std::vector<std::pair<QString, QString>> missingEntries_;
};
