// TTeShellList, the skinned file list of the open and save dialogs: one folder's files
// and folders (folders first) through Qt's file-system model, filtered by patterns,
// in four views, with frame, items, text and scroll bars painted by the theme.
#pragma once

#include <QFileSystemModel>
#include <QListView>
#include <QStyledItemDelegate>
#include <functional>

#include "te_item_view.h"
#include "te_shell_tree.h"

class TTeShellList;

// The views of the list, in the order of the view menu.
enum class TTeShellViewStyle : uint8_t { Titles, Icons, List, Detail };

class TTeShellListDelegate : public QStyledItemDelegate {
 public:
  explicit TTeShellListDelegate(TTeShellList* list);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  TTeShellList* list_;
};

class TTeShellList : public TTeSkinnedItemView<QListView> {
  Q_OBJECT
 public:
  explicit TTeShellList(QWidget* parent = nullptr);
  ~TTeShellList() override;

  QFileSystemModel* Model() const { return model_; }
  // The folder shown; false (and nothing changes) when it is no folder.
  QString Folder() const { return folder_; }
  bool SetFolder(const QString& folder);
  // Name patterns ("*.mp4", "*.*", "*"); folders always show.
  void SetPatterns(const QStringList& patterns);
  QStringList Patterns() const { return patterns_; }
  TTeShellViewStyle ViewStyle() const { return style_; }
  void SetViewStyle(TTeShellViewStyle style);
  bool MultiSelect() const { return selectionMode() == ExtendedSelection; }
  void SetMultiSelect(bool on);

  QString PathOf(const QModelIndex& index) const;
  bool IsFolder(const QModelIndex& index) const;
  // The selected entries' full paths, by name.
  QStringList SelectedPaths() const;
  // Selects the entry of that name in the folder shown (once the model has it).
  bool SelectName(const QString& name);

  std::function<void(TTeShellList& sender)> OnSelectionChange;
  // Double-click or Enter on an entry.
  std::function<void(TTeShellList& sender, const QModelIndex& index)> OnActivate;
  // Entries of the folder shown that this answers false for are left out (set
  // before the folder is; null: every entry shows).
  std::function<bool(const QString& path)> IncludeItem;

 protected:
  void rowsInserted(const QModelIndex& parent, int start, int end) override;
  void keyPressEvent(QKeyEvent* e) override;
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

 private:
  TTeFolderIcons icons_;
  void FilterRows(int start, int end);
  QFileSystemModel* model_ = nullptr;
  QString folder_;
  QStringList patterns_;
  TTeShellViewStyle style_ = TTeShellViewStyle::List;
};
