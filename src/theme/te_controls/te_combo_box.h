// TTeComboBox: a TTeEdit with a drop-down button and a drop-down list, a skinned
// TTeListBox in a borderless popup window (TTeComboWindow), auto-complete on a
// 100 ms timer, and the drop-down and drop-down-list styles.
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "sys_metrics.h"
#include "te_edit.h"
#include "te_list_box.h"

class TTeComboBox;

enum TTeComboStyle : uint8_t { kcsDropDown = 0, kcsDropDownList = 1 };
enum TTeComboButtonAlign : uint8_t { cbaLeft = 0, cbaRight = 1 };

// The index SetItemIndex stores for a request: below -1 becomes 0, past the end the
// last index (-1 for an empty list).
int ClampComboIndex(int requested, int count);
// Rows a drop-down list shows: the item count when 0 < count < dropDownCount, else
// dropDownCount.
int ComboDropDownRows(int count, int dropDownCount);
// Where a drop-down list of size goes below the combo's screen rectangle: above it
// when it would pass the bottom of the work area, moved left to end at its right edge.
QPoint ComboDropDownPlace(const QRect& combo, QSize size, const QRect& workArea);
// The item a typed character selects in a drop-down list: the next one after current
// whose text starts with c (without regard to case), wrapping; -1 for none.
int ComboNextByChar(const QStringList& items, int current, QChar c);
// One item of a combo box painted into r: with a theme PaintListItem in state and the
// text in the theme's list-item font for that state; without one the highlight colours
// when selected (state 2 or 3) over nothing; the text 2 pixels in, single line,
// vertically centred.
void PaintComboItem(TCanvas& canvas, TteTheme* theme, const QString& object, const QString& text,
                    const TRect& r, uint8_t state, const TFont& font, bool enabled);

// The popup that holds the list: borderless, top-most, closing on Escape, on a click
// outside and when it loses activation; Enter and Space take the current item.
class TTeComboWindow : public QWidget {
  Q_OBJECT
 public:
  explicit TTeComboWindow(TTeComboBox* combo);
  TTeListBox* ListBox() const { return list_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  TTeComboBox* combo_;
  TTeListBox* list_;
};

class TTeComboBox : public TTeEdit {
  Q_OBJECT
 public:
  explicit TTeComboBox(QWidget* parent = nullptr);
  ~TTeComboBox() override;

  // In kcsDropDownList the item at ItemIndex when valid, else the edit text.
  QString Text() const override;

  TEkListBoxItems& Items() { return list_->Items(); }
  const TEkListBoxItems& Items() const { return list_->Items(); }
  TTeListBox* ListBox() const { return list_; }
  TTeComboWindow* DropDownWindow() const { return window_; }
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int index);
  void Clear();

  bool AutoComplete() const { return autoComplete_; }
  void SetAutoComplete(bool on) { autoComplete_ = on; }
  TTeComboButtonAlign ButtonAlign() const { return buttonAlign_; }
  void SetButtonAlign(TTeComboButtonAlign align);
  TTeComboStyle ComboStyle() const { return comboStyle_; }
  void SetComboStyle(TTeComboStyle style);
  int DropDownCount() const { return dropDownCount_; }
  void SetDropDownCount(int n) { dropDownCount_ = std::max(1, n); }
  int ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int h);
  bool Sorted() const { return list_->Sorted(); }
  void SetSorted(bool on) { list_->SetSorted(on); }
  TTeListBoxStyle ListStyle() const { return list_->ListStyle(); }
  void SetListStyle(TTeListBoxStyle style) { list_->SetListStyle(style); }
  bool Flat() const { return list_->Flat(); }
  void SetFlat(bool on) { list_->SetFlat(on); }
  bool DefaultDrawing() const { return list_->DefaultDrawing(); }
  void SetDefaultDrawing(bool on) { list_->SetDefaultDrawing(on); }
  TTeFontDevice FontDevice() const { return list_->FontDevice(); }
  void SetFontDevice(TTeFontDevice device) { list_->SetFontDevice(device); }
  TTeFontType FontType() const { return list_->FontType(); }
  void SetFontType(TTeFontType type) { list_->SetFontType(type); }
  const TteImageList* Images() const { return list_->Images(); }
  void SetImages(const TteImageList* images) { list_->SetImages(images); }
  bool ShowCheckBoxes() const { return list_->ShowCheckBoxes(); }
  void SetShowCheckBoxes(bool show) { list_->SetShowCheckBoxes(show); }
  bool WordWrap() const { return list_->WordWrap(); }
  void SetWordWrap(bool wrap) { list_->SetWordWrap(wrap); }
  // The list's owner-draw callbacks (the sender is the list box).
  void SetOnDrawItem(decltype(TTeListBox::OnDrawItem) handler) { list_->OnDrawItem = std::move(handler); }
  void SetOnMeasureItem(decltype(TTeListBox::OnMeasureItem) handler) { list_->OnMeasureItem = std::move(handler); }
  // Items a wheel notch moves; -1 (default) follows the desktop.
  void SetWheelScrollLines(int lines) { wheelLines_ = std::max(-1, lines); }

  void DropDown();
  void CloseUp();
  bool DroppedDown() const;
  // The list's current item taken as ItemIndex (asking OnAllowChange), then closed.
  void ChooseFromList(int index);

  // The button at the text rectangle's side; the text rectangle leaves it room.
  TRect ButtonRect() const;
  static constexpr int kButtonWidth = 15;
  bool ButtonHot() const { return buttonHot_; }
  bool ButtonPressed() const { return buttonPressed_; }
  // The PaintEditButton state: 4 disabled, 2 pressed, 1 hot, 0.
  uint8_t ButtonState() const;
  // Whether the theme paints the button (HasEdit for kind 5 or 6).
  TteTheme* ButtonTheme() const;
  // Runs the auto-complete step now (what the timer does).
  void AutoCompleteStep();
  QTimer& AutoCompleteTimer() { return autoTimer_; }

  std::function<void(TTeComboBox& sender)> OnDropDown;
  std::function<void(TTeComboBox& sender)> OnCloseUp;
  std::function<void(TTeComboBox& sender)> OnListBoxClick;
  std::function<void(TTeComboBox& sender, int index, bool& allow, const QString& text)> OnAllowChange;
  std::function<void(TTeComboBox& sender)> OnMatch;
  std::function<void(TTeComboBox& sender)> OnNotInList;

  TRect GetTextRect() const override;
  QSize sizeHint() const override;
  // A combo's frame has no read-only look: 4 disabled, 1 mouse over, 2 focused, 0.
  uint8_t EditState() const override;

 protected:
  void PaintContent(TCanvas& canvas) override;
  void TextChanged() override;
  void MouseLeave() override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  friend class TTeComboWindow;
  void PopupHidden();
  bool Loading() const { return false; }

  TTeComboWindow* window_;
  TTeListBox* list_;
  int itemIndex_ = -1;
  bool autoComplete_ = true;
  TTeComboButtonAlign buttonAlign_ = cbaRight;
  TTeComboStyle comboStyle_ = kcsDropDown;
  int dropDownCount_ = 8;
  int itemHeight_ = 15;
  QTimer autoTimer_;
  QString lastCompleted_;
  bool completing_ = false;
  bool buttonHot_ = false;
  bool buttonPressed_ = false;
  bool savedReadOnly_ = false;
  int wheelLines_ = -1;
  TWheelAccumulator wheel_;
  QElapsedTimer closedAt_;
};
