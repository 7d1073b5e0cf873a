// TTeSEdit and TTeSComboBox: Qt's own line edit and combo box (their editing,
// keyboard, input methods, accessibility and pop-up stay Qt's) with frame, drop-down
// button, items and the drop-down list's frame and scroll bar painted by the theme.
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>

#include "te_button.h"
#include "sys_metrics.h"
#include "te_control_base.h"

class TTeSubScrollBar;

// Frame state shared by both: 4 disabled, 1 mouse over, 2 focused, 0 normal.
uint8_t SEditFrameState(bool enabled, bool hot, bool focused);
// Paints the frame (and face) of a platform edit over r: the theme's PaintEdit, or two
// 3-D rings and the window colour in the classic look.
void PaintSEditFrame(TCanvas& canvas, TteTheme* theme, const QString& object, const TRect& r, uint8_t state,
                     TColor color);

class TTeSEdit : public QLineEdit, public TTeControlBase {
  Q_OBJECT
 public:
  explicit TTeSEdit(QWidget* parent = nullptr);

  TAlignment TextAlign() const { return textAlign_; }
  void SetTextAlign(TAlignment a);
  // The theme in force for edits (null: the classic look).
  TteTheme* EditTheme() const;
  uint8_t FrameState() const;
  // Where Qt draws the text: the theme's content rectangle, or inside the two rings.
  TRect TextRect() const;

  void ThemeChanged(int code, intptr_t lParam) override;
  void PaintBackground(TCanvas& canvas) override;
  void PaintFrame(TCanvas&) override {}
  // One line and the frame's insets above and below it, at least the design's 21.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void ApplyMargins();
  void ApplyColors();
  TAlignment textAlign_ = taLeftJustify;
};

class TTeSComboBox : public QComboBox, public TTeControlBase {
  Q_OBJECT
 public:
  explicit TTeSComboBox(QWidget* parent = nullptr);
  ~TTeSComboBox() override;

  static constexpr int kButtonWidth = 15;
  // Height of the items of the drop-down list.
  int ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int h);
  bool ButtonHot() const { return buttonHot_; }
  bool DroppedDown() const { return droppedDown_; }
  // The button at the right edge inside the frame, and the text area left of it.
  TRect ButtonRect() const;
  TRect ItemRect() const;
  uint8_t ButtonState() const;
  TteTheme* EditTheme() const;
  // The theme that paints the list items (HasList), if any.
  TteTheme* ListTheme() const;
  // The drop-down list's skinned bar over Qt's, once the list has been shown.
  TTeSubScrollBar* DropDownScrollBar() const { return bar_; }
  // Paints one item (selected or not) into r: PaintListItem and the list-item font, or
  // the classic highlight.
  void PaintItem(TCanvas& canvas, const QString& text, const TRect& r, bool selected) const;

  void ThemeChanged(int code, intptr_t lParam) override;
  void PaintBackground(TCanvas& canvas) override;
  void PaintFrame(TCanvas&) override {}
  void showPopup() override;
  void hidePopup() override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SkinPopup();
  int itemHeight_ = 16;
  bool buttonHot_ = false;
  bool droppedDown_ = false;
  bool popupSkinned_ = false;
  TWheelAccumulator listWheel_;  // the drop-down list's wheel, one line a notch
  TTeSubScrollBar* bar_ = nullptr;
};
