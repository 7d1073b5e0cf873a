/*
 * Runs one list's rows through several controllers at once, each in a slot with a TSlotView of its
 * own. A slot view reads the list and the choices from the shared view, passes row progress to the
 * owner's callback and messages to the shared view, and drops the other writes. Wake starts the
 * idle slots, and each one pulls row numbers from NextRow's shared counter until it returns -1.
 * When a slot's batch ends, a queued check calls OnIdle if no slot is busy. The alive_ flag keeps
 * such a check from running after the owner is destroyed.
 */
#include "side_by_side.h"

#include <QCoreApplication>
#include <QSet>
#include <QThread>
#include <QTimer>

#include "app_error.h"

// A slot's view: the list and the choices are the shared view's; the slot's
// row progress goes to its owner, its messages to the shared view; the rest of
// a window is not there.
class TSideBySide::TSlotView : public IMainView {
 public:
  TSlotView(TSideBySide& owner, IMainView& view) : owner_(owner), v_(view) {}
  // Set by the owner's constructor only after the controller is made, so progress reported while
  // the controller is being constructed is dropped.
  const TfrmMain* worker = nullptr;

  int RowCount() const override { return v_.RowCount(); }
  void AddRow(const QString& f, const QString& i) override { v_.AddRow(f, i); }
  QString RowFileName(int row) const override { return v_.RowFileName(row); }
  QString RowProgress(int row) const override { return v_.RowProgress(row); }
  void SetRowProgress(int row, const QString& text) override {
    if (owner_.onRowProgress_ && worker) owner_.onRowProgress_(row, text, *worker);
  }
  void DeleteRow(int) override {}
  void ClearRows() override {}
  std::vector<int> SelectedRows() const override { return {}; }
  int FormatIndex() const override { return v_.FormatIndex(); }
  void SetFormatIndex(int) override {}
  int SampleRateIndex() const override { return v_.SampleRateIndex(); }
  void SetSampleRateIndex(int) override {}
  int BitRateIndex() const override { return v_.BitRateIndex(); }
  void SetBitRateIndex(int) override {}
  bool Mono() const override { return v_.Mono(); }
  void SetMono(bool) override {}
  QString DirectoryText() const override { return v_.DirectoryText(); }
  void SetDirectoryText(const QString&) override {}
  bool OverWriteChecked() const override { return v_.OverWriteChecked(); }
  void SetOverWriteChecked(bool) override {}
  int NamingIndex() const override { return v_.NamingIndex(); }
  void SetNamingIndex(int) override {}
  void FocusDirectory() override {}
  void ShowPage(TPage) override {}
  void SetInfoText(const QString&) override {}
  void SetStatusText(const QString&) override {}
  void SetProgress(int) override {}
  void SetBatchRunning(bool running) override {
    if (running) return;
    // The slot is still inside its batch's end; the others are looked at once
    // it is out.
    QTimer::singleShot(0, QCoreApplication::instance(), [o = &owner_, alive = owner_.alive_] {
      // alive is captured by value, so the lambda can still read it after the owner is gone; the
      // destructor clears it first, and o is then never touched.
      if (*alive && o->OnIdle && !o->Busy()) o->OnIdle();
    });
  }
  void SetCaption(const QString&) override {}
  void ShowMessage(const QString& text) override { v_.ShowMessage(text); }
  void OpenDocument(const QString&) override {}
  void TerminateApplication() override {}
  std::optional<QStringList> RunOpenDialog(const TFileDialogSpec&) override { return std::nullopt; }
  std::optional<QString> RunSaveDialog(const TFileDialogSpec&) override { return std::nullopt; }
  std::optional<QString> RunDirectoryDialog(const QString&) override { return std::nullopt; }

 private:
  TSideBySide& owner_;
  IMainView& v_;
};

TSideBySide::TSideBySide(IMainView& view, const TfrmMain& leader, const TStartOptions& options, int jobs,
                         TRowProgress onRowProgress)
    : view_(view), onRowProgress_(std::move(onRowProgress)) {
  // One set is shared by every slot, so an output name taken in one slot is seen by the others
  // when they choose their names.
  const auto outputs = std::make_shared<QSet<QString>>();
  for (int k = 0; k < jobs; ++k) {
    auto slotView = std::make_unique<TSlotView>(*this, view);
    auto worker = std::make_unique<TfrmMain>(*slotView, options);
    slotView->worker = worker.get();
    // Each slot starts from the leader's settings rather than from the view's defaults.
    worker->AdoptSettingsFrom(leader);
    worker->ShareBatchOutputs(outputs);
    views_.push_back(std::move(slotView));
    workers_.push_back(std::move(worker));
  }
}

TSideBySide::~TSideBySide() {
  *alive_ = false;
  workers_.clear();  // before the views they write to
}

// The row count is read on each call, so rows added during the batch are also handed out. With 3
// rows, calls return 0, 1, 2 and then -1; after Stop, every call returns -1.
int TSideBySide::NextRow() { return stopped_ || next_ >= view_.RowCount() ? -1 : next_++; }

// A slot whose runner is still running (a stopped job's end not yet in) is skipped, as well as a
// busy one, and no slot starts once the rows run out.
void TSideBySide::Wake() {
  for (auto& w : workers_)
    if (!stopped_ && next_ < view_.RowCount() && !w->Busy() && !w->Runner()->Running())
      RunGuarded([&] { w->RunBatchRows([this] { return NextRow(); }); });
}

void TSideBySide::Stop() {
  // Set before anything is killed, so a batch that ends now takes no further row from NextRow.
  stopped_ = true;
  // Every job killed first, then one wait for them all, then their outputs.
  std::vector<TfrmMain*> stopped;
  for (auto& w : workers_)
    if (w->Busy()) {
      RunGuarded([&] { w->FinishBatch(); });
      stopped.push_back(w.get());
    }
  if (stopped.empty()) return;
  // The calling thread is blocked for one grace period covering all the stopped jobs, not one
  // period per job; when nothing was busy, the return above skips this wait.
  QThread::msleep(TfrmMain::kStopGraceMs);
  for (TfrmMain* w : stopped) RunGuarded([&] { w->RemoveStoppedOutput(); });
}

bool TSideBySide::Busy() const {
  for (const auto& w : workers_)
    if (w->Busy()) return true;
  return false;
}

// Unlike Busy, this also counts a slot whose job was stopped but whose runner has not yet reported
// its end.
bool TSideBySide::Running() const {
  for (const auto& w : workers_)
    if (w->Busy() || w->Runner()->Running()) return true;
  return false;
}
