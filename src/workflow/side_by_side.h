// TSideBySide: several conversions of one list's rows at once. Each job slot
// is a controller of its own (with its own runner) over the list of the view
// it is given, taking the rows in the list's order and sharing the batch's
// output names, so names are chosen exactly as one job would choose them.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "main_form.h"
#include "main_view.h"

class TSideBySide {
 public:
  // A slot's row has a new progress text; worker is the slot's controller.
  using TRowProgress = std::function<void(int row, const QString& text, const TfrmMain& worker)>;

  // jobs slots over view's list and choices, with leader's output settings,
  // options and probe cache. Rows are handed out from the first on.
  TSideBySide(IMainView& view, const TfrmMain& leader, const TStartOptions& options, int jobs,
              TRowProgress onRowProgress);
  ~TSideBySide();

  // Starts each idle slot on the next row not yet handed out.
  void Wake();
  // No further row is handed out, and every running job is stopped as Stop
  // stops one (its partial output removed).
  void Stop();
  bool Stopped() const { return stopped_; }
  // A slot runs a job of the batch.
  bool Busy() const;
  // A slot runs a job, or a stopped job's end has still to come in.
  bool Running() const;
  // Called from the event queue when a slot's batch has ended and no slot is
  // busy any more.
  std::function<void()> OnIdle;

 private:
  class TSlotView;
  int NextRow();

  IMainView& view_;
  TRowProgress onRowProgress_;
  std::vector<std::unique_ptr<TSlotView>> views_;
  std::vector<std::unique_ptr<TfrmMain>> workers_;
  int next_ = 0;
  bool stopped_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
