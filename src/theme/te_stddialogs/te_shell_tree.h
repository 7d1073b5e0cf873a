// TTeShellTree, the skinned folder tree of the dialogs: the file system's folders
// from its root, read through Qt's file-system model, with frame, items, text and
// scroll bars painted by the theme's tree operations (or the classic look).
#pragma once

#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <functional>

#include "te_item_view.h"

class TTeShellTree;

// The desktop's folder icons, or the style's where the desktop has none.
class TTeFolderIcons : public QFileIconProvider {
 public:
  QIcon icon(const QFileInfo& info) const override;
  using QFileIconProvider::icon;
};

// The state number of a tree item: 4 disabled, 3 selected in a focused tree,
// 2 selected, 1 under the mouse, 0 normal.
struct TTeTreeItemStateInput {
  bool Enabled = true;
  bool Selected = false;
  bool Focused = false;
  bool Hot = false;
};
uint8_t TreeItemState(const TTeTreeItemStateInput& in);

// Paints one folder: the theme's item background and text, the folder's icon.
class TTeShellTreeDelegate : public QStyledItemDelegate {
 public:
  explicit TTeShellTreeDelegate(TTeShellTree* tree);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  TTeShellTree* tree_;
};

class TTeShellTree : public TTeSkinnedItemView<QTreeView> {
  Q_OBJECT
 public:
  explicit TTeShellTree(QWidget* parent = nullptr);
  ~TTeShellTree() override;

  QFileSystemModel* Model() const { return model_; }
  // The folder of an item, and the item of a folder (invalid when it is not shown).
  QString PathOf(const QModelIndex& index) const;
  QModelIndex IndexOf(const QString& path) const;
  // Makes the folder current, opening its parents and scrolling it into view;
  // false when there is no such folder.
  bool SelectPath(const QString& path);
  QString SelectedPath() const;

  // The folder the user made current (click, right-click or keys).
  std::function<void(TTeShellTree& sender, const QString& path)> OnChange;

 protected:
  bool event(QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void rowsInserted(const QModelIndex& parent, int start, int end) override;
  void UserScrolled() override;

 private:
  void FolderLoaded(const QString& folder);
  // Scrolls the folder SelectPath chose into view once the rows above it are laid out.
  void ScrollToPending();
  void ShowFolder(const QModelIndex& index);
  TTeFolderIcons icons_;
  QFileSystemModel* model_ = nullptr;
  QPersistentModelIndex pending_;
  bool userMove_ = false;
  bool scrollQueued_ = false;
};
