// TTeListView: Qt's tree widget used as a report-style list, its frame, background,
// column header and scroll bars drawn by the theme in force. Items, selection,
// keyboard and mouse stay Qt's own.
#pragma once

#include <QHeaderView>
#include <QPointer>
#include <QTreeWidget>
#include <functional>

#include "te_control_base.h"
#include "te_scroll_bar.h"

class TTeListView;

// The column header of a TTeListView: every section painted through the theme's header
// operations (or as classic push buttons), with hot, pressed and sorted states.
class TTeListHeader : public QHeaderView {
  Q_OBJECT
 public:
  explicit TTeListHeader(TTeListView* list);

  // The logical index of the pressed and of the hot section; -1 for none.
  int PressedSection() const { return pressed_; }
  int HotSection() const { return hot_; }
  // The section's theme position (0 first, 1 middle, 2 last) and state.
  uint8_t SectionPosition(int logical) const;
  uint8_t SectionState(int logical) const;
  // Whether a header point lies on a divider between sections.
  bool OnDivider(const QPoint& p) const;

 protected:
  // Its events, mouse included (they arrive through the viewport), report what
  // they throw to the application's error handler.
  bool event(QEvent* e) override {
    return GuardEvent([&] { return QHeaderView::event(e); });
  }
  bool viewportEvent(QEvent* e) override {
    return GuardEvent([&] { return QHeaderView::viewportEvent(e); });
  }
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void PaintSections(TCanvas& canvas);
  void SetHot(int logical);

  TTeListView* list_;
  int pressed_ = -1;
  int hot_ = -1;
  bool resizedInDrag_ = false;
};

class TTeListView : public QTreeWidget, public TTeControlBase {
  Q_OBJECT
 public:
  explicit TTeListView(QWidget* parent = nullptr);
  ~TTeListView() override;

  TTeListHeader* Header() const { return header_; }
  // The in-place pair over Qt's scroll bars (made on first use).
  TTeSubScrollBar* SubScrollBar();
  TTeInplaceScrollBar* VertInplaceBar() { return SubScrollBar()->Vertical(); }
  TTeInplaceScrollBar* HorzInplaceBar() { return SubScrollBar()->Horizontal(); }

  // The last column fills the client width (never below 0).
  bool AutoSizeColumn() const { return autoSizeColumn_; }
  void SetAutoSizeColumn(bool on);
  void AutoSizeLastColumn();
  // The background is left to OnEraseBkgnd.
  bool DisableEraseBkgnd() const { return disableErase_; }
  void SetDisableEraseBkgnd(bool disable);

  std::function<void(TTeListView& sender)> OnScroll;
  std::function<void(TTeListView& sender, TCanvas& canvas)> OnEraseBkgnd;
  std::function<void(TTeListView& sender)> OnColumnResized;

  // TTeControlBase
  void PaintFrame(TCanvas& canvas) override;
  void PaintBackground(TCanvas& canvas) override;
  TRect GetFrameClientRect() const override;
  void ThemeChanged(int code, intptr_t lParam) override;
  void ThemeLinkChanged() override;

  // Made for the in-place pair; plain skinned bars unless overridden.
  virtual TTeScrollBar* CreateInplaceScrollBar(Qt::Orientation orientation, QWidget* parent);

  // Colour and font colour into Qt's palette (base, text, selection kept visible).
  void ApplyColors();

 protected:
  bool event(QEvent* e) override;
  bool viewportEvent(QEvent* e) override;
  void rowsInserted(const QModelIndex& parent, int start, int end) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  friend class TTeListHeader;
  void Scrolled();

  TTeListHeader* header_ = nullptr;
  TTeSubScrollBar* sub_ = nullptr;
  bool autoSizeColumn_ = false;
  bool disableErase_ = false;
};
