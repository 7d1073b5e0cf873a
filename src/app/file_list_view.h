// TFileListView: the job list, a skinned list view. Report view with three columns,
// whole-row multi-selection, no editing; the only drop target of the window.
#pragma once

#include <QStringList>
#include "te_list_view.h"
#include <functional>

class TFileListView : public TTeListView {
  Q_OBJECT
 public:
  explicit TFileListView(QWidget* parent = nullptr);

  // Widths the user left them at: kept instead of the first fit.
  void SetColumnWidths(const QList<int>& widths);

  std::function<void(int key)> OnKeyDown;
  std::function<void(const QStringList& files)> OnDropFiles;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // The width "Progress" takes: the default, or its caption's when wider.
  int ProgressWidth() const;
  // Fits the columns to the list's present width (done once, when it is first shown).
  void FitColumns();

  static constexpr int kProgressMinimum = 50;
  static constexpr int kInformationMinimum = 100;
  bool fitted_ = false;
};

// Local files of a drop, in drop order.
QStringList DroppedFiles(const QMimeData* mime);
