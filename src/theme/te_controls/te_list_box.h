// TTeListBox: a list box that keeps its own items and per-item states, lays them out in
// one scrolled column or in several, and paints them through the theme's list
// operations or in the classic look. It owns a TTeScrollBar as its child.
#pragma once

#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <vector>

#include "sys_metrics.h"
#include "te_control.h"
#include "theme_types.h"

class TTeScrollBar;
class TTeListBox;

enum TTeListBoxStyle : uint8_t {
  lbStandard = 0, lbOwnerDrawFixed = 1, lbOwnerDrawVariable = 2, lbFonts = 3, lbFontSamples = 4,
  lbColors = 5, lbColorNames = 6,
};
enum TTeFontDevice : uint8_t { fdScreen = 0, fdPrinter = 1 };
enum TTeFontType : uint8_t { ftAll = 0, ftTrueType = 1, ftFixedPitch = 2 };

// Item check states.
enum TTeListCheckState : uint8_t { klcUnchecked = 0, klcChecked = 1, klcGrayed = 2 };

// State flags OnDrawItem receives (the platform's owner-draw bits).
enum : uint32_t { kodsSelected = 0x1, kodsFocus = 0x10, kodsHotLight = 0x40 };
// Font-type flags kept as the data of the items the font styles list.
enum : uint32_t { kFontTypeRaster = 0x1, kFontTypeDevice = 0x2, kFontTypeTrueType = 0x4 };

// The state after a click on a box: unchecked -> checked -> (grayed when allowed) -> unchecked.
TTeListCheckState NextListCheckState(TTeListCheckState state, bool allowGrayed);

// The theme state of an item: disabled control 4, selected 2, the current item of a
// focused single-selection list 3, hot 1, else 0.
struct TTeListItemStateInput {
  bool Enabled = true;
  bool Selected = false;
  bool CurrentFocusedSingle = false;
  bool Hot = false;
};
uint8_t ListItemState(const TTeListItemStateInput& in);
// The theme font of an item state (the ListItemText fonts).
int ListItemTextFont(uint8_t state);

// How far Page Up and Page Down move the current item: one less than the items a page
// shows, and at least one.
int ListPageStep(int itemsPerPage);

// The height a list box takes for a requested height: whole items of itemHeight fill
// its content, which is frameHeight pixels smaller than the control.
int SnappedListHeight(int requested, int frameHeight, int itemHeight);

// The string list of a list box: every change tells the box, which moves the item
// check states along (an insert shifts them up and starts the new item unchecked, a
// delete shifts them down, an exchange swaps them). Each item also carries a data word
// (the font-type flags of the font styles). Indices outside the list read as empty and
// are ignored by the changing operations.
class TEkListBoxItems {
 public:
  explicit TEkListBoxItems(TTeListBox* owner) : owner_(owner) {}

  int Count() const { return int(items_.size()); }
  QString Get(int index) const;
  QString operator[](int index) const { return Get(index); }
  uint32_t Data(int index) const;
  void SetData(int index, uint32_t data);
  QStringList Strings() const;

  // With Sorted the new item goes to its sorted place; the index it got.
  int Add(const QString& text, uint32_t data = 0);
  // index is clamped into 0..Count (a sorted list still inserts where asked).
  void Insert(int index, const QString& text, uint32_t data = 0);
  void Delete(int index);
  void Exchange(int a, int b);
  // Replaces the text; a sorted list moves the item to its place.
  void Put(int index, const QString& text);
  void Clear();
  // The whole list at once: one notification.
  void Assign(const QStringList& strings);
  int IndexOf(const QString& text) const;

  // While an update runs the box is told the state moves but re-lays out only at the end.
  void BeginUpdate() { ++updating_; }
  void EndUpdate();
  bool Updating() const { return updating_ > 0; }

  bool Sorted() const { return sorted_; }
  void SetSorted(bool sorted);

 private:
  struct Entry {
    QString Text;
    uint32_t Data = 0;
  };
  bool Valid(int index) const { return index >= 0 && index < Count(); }
  int SortedPlace(const QString& text) const;
  void Sort();
  void Changed();

  TTeListBox* owner_;
  std::vector<Entry> items_;
  bool sorted_ = false;
  int updating_ = 0;
};

// Where an item lies on screen: the whole row (check-box column included), the check
// box and the rectangle the item itself is painted in.
struct TTeListItemPlace {
  int Index = -1;
  TRect Row;
  TRect Check;  // empty without check boxes
  TRect Item;
  bool FullyVisible = false;
};

class TTeListBox : public TTeControl {
  Q_OBJECT
 public:
  explicit TTeListBox(QWidget* parent = nullptr);
  ~TTeListBox() override;

  static constexpr int kCheckColumn = 15;
  static constexpr int kCheckSize = 13;

  TEkListBoxItems& Items() { return items_; }
  const TEkListBoxItems& Items() const { return items_; }
  int Count() const { return items_.Count(); }
  bool Sorted() const { return items_.Sorted(); }
  void SetSorted(bool sorted) { items_.SetSorted(sorted); }

  int ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int height);
  TTeListBoxStyle ListStyle() const { return style_; }
  // The font and colour styles fill the items and set ItemHeight to 18.
  void SetListStyle(TTeListBoxStyle style);
  TTeFontDevice FontDevice() const { return fontDevice_; }
  void SetFontDevice(TTeFontDevice device);
  TTeFontType FontType() const { return fontType_; }
  void SetFontType(TTeFontType type);
  // 0: one scrolled column; n > 0: n columns visible, scrolled sideways.
  int Columns() const { return columns_; }
  void SetColumns(int columns);
  // Any change clears the selection.
  bool MultiSelect() const { return multiSelect_; }
  void SetMultiSelect(bool multi);
  bool ShowCheckBoxes() const { return showCheckBoxes_; }
  void SetShowCheckBoxes(bool show);
  // Any change turns every grayed item into checked.
  bool AllowGrayed() const { return allowGrayed_; }
  void SetAllowGrayed(bool allow);
  bool Flat() const { return flat_; }
  void SetFlat(bool flat);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool wrap);
  bool AlwaysShowScrlBar() const { return alwaysShowScrlBar_; }
  void SetAlwaysShowScrlBar(bool always);
  bool DefaultDrawing() const { return defaultDrawing_; }
  void SetDefaultDrawing(bool on) { defaultDrawing_ = on; update(); }
  // Item i shows image i. Sets ItemHeight to the images' height (16 when cleared).
  const TteImageList* Images() const { return images_; }
  void SetImages(const TteImageList* images);
  // Clicks fire when the current item changes (on from the start).
  bool ClickOnChange() const { return clickOnChange_; }
  void SetClickOnChange(bool on) { clickOnChange_ = on; }
  // Items scrolled per wheel notch; -1 (the default) follows the desktop. 0 counts as 1.
  int WheelScrollLinesSetting() const { return wheelLines_; }
  void SetWheelScrollLines(int lines) { wheelLines_ = std::max(-1, lines); }
  // The link goes to the scroll bar too.
  void SetThemeLink(TteCustomThemeLink* link);

  // ---- item states; indices outside the list read as unchecked, disabled, unselected
  TTeListCheckState State(int index) const;
  void SetState(int index, TTeListCheckState state);
  bool Checked(int index) const { return State(index) == klcChecked; }
  void SetChecked(int index, bool checked) { SetState(index, checked ? klcChecked : klcUnchecked); }
  bool ItemEnabled(int index) const;
  void SetItemEnabled(int index, bool enabled);
  bool Selected(int index) const;
  void SetSelected(int index, bool selected);
  int SelCount() const;

  // The current item (-1: none). Setting clamps (beyond the end to the last item, below
  // -1 to 0), scrolls it into view, re-applies the selection and fires OnClick when it
  // changed.
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int index);
  int Anchor() const { return anchor_; }
  int HotItem() const { return hotItem_; }
  int HotCheck() const { return hotCheck_; }
  // The first item (one column) or column (several) shown.
  int TopIndex() const;
  void SetTopIndex(int index);
  int FirstVisible() const { return firstVisible_; }
  int LastVisible() const { return lastVisible_; }

  TTeScrollBar* ScrollBar() const { return bar_; }

  // ---- geometry
  // The frame client rectangle the items are laid out in.
  TRect ContentRect() const { return GetFrameClientRect(); }
  // The width an item is painted in (less the bar and the check-box column).
  int ItemWidth() const;
  int ItemHeightOf(int index) const;
  // The items on screen now, in painting order.
  std::vector<TTeListItemPlace> VisibleItems() const;
  // The item (or -1) and whether the point lies on its check box.
  int ItemAt(QPoint p, bool* onCheck = nullptr) const;
  // Resizes; the height snaps to whole items as SnappedListHeight says (not for
  // WordWrap or lbOwnerDrawVariable).
  void SetBounds(int x, int y, int w, int h);
  // Recomputes the scroll bar and the visible range.
  void Layout();

  // ---- callbacks
  std::function<void(TTeListBox& sender, TCanvas& canvas, int index, const TRect& rect, uint32_t state)>
      OnDrawItem;
  std::function<void(TTeListBox& sender, int index, int& height)> OnMeasureItem;
  std::function<void(TTeListBox& sender, int index)> OnClickCheck;
  std::function<void(TTeListBox& sender)> OnClick;
  std::function<void(TTeListBox& sender)> OnDblClick;
  // Every change of the items, for an owning control.
  std::function<void(TTeListBox& sender)> OnListChange;

  QSize sizeHint() const override { return {121, 97}; }

  // ---- painting, overridable
  virtual void PaintItem(TCanvas& canvas, int index, const TRect& rect, uint8_t state);
  virtual void PaintItemCheck(TCanvas& canvas, int index, const TRect& box, const TRect& row, uint8_t state);
  void ThemeChanged(int code, intptr_t lParam) override;

 protected:
  void PaintContent(TCanvas& canvas) override;
  void FocusEnter() override;
  void FocusLeave() override;
  void MouseLeave() override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  friend class TEkListBoxItems;
  // Notifications from the items.
  void ItemInserted(int index);
  void ItemDeleted(int index);
  void ItemsExchanged(int a, int b);
  void ItemsReordered(const std::vector<int>& order);
  void ItemsCleared();
  void ItemsChanged();

  bool Valid(int index) const { return index >= 0 && index < Count(); }
  bool Themed() const;
  bool OneColumn() const { return columns_ <= 0; }
  bool VariableHeights() const { return style_ == lbOwnerDrawVariable || wordWrap_; }
  int TextHeight(int index, int width) const;
  void FillFonts();
  void FillColors();
  void ApplySelection();
  void ClearSelection();
  void AdvanceCheck(int index);
  void Click();
  // Clamps, scrolls the item into view and re-applies the selection; true when the
  // current item changed.
  bool MoveCurrent(int index);
  // After a user's move: the anchor follows the current item unless the selection is
  // extended, the selection is re-applied, and a change fires the click.
  void MovedBy(int previous, bool changed, bool extend);
  // Scroll limits: position may not pass maximum - page + 1 when a page is set.
  int PositionLimit() const;
  void UpdateVisibleRange();
  void UpdateHot(QPoint p);
  void PressAt(QMouseEvent* event, bool takeFocus);
  void DragTo(QPoint p, bool adding);

  // What an item is painted with, gathered from its state.
  struct ItemLook {
    TteTheme* Theme = nullptr;  // null: the classic look
    TFont Font;
    bool Selected = false;
    TColor Fill = clNone;  // classic background of a selected item
  };
  ItemLook Look(int index, uint8_t state) const;
  void DrawItemBackground(TCanvas& canvas, const ItemLook& look, const TRect& rect, uint8_t state);
  void DrawItemText(TCanvas& canvas, const QString& text, TRect rect);

  TEkListBoxItems items_;
  std::vector<uint8_t> checks_;
  std::vector<bool> enabled_;
  std::vector<bool> selected_;
  TTeScrollBar* bar_ = nullptr;
  // Column mode: the first item of every column.
  std::vector<int> columnStarts_;
  int itemHeight_ = 16;
  TTeListBoxStyle style_ = lbStandard;
  TTeFontDevice fontDevice_ = fdScreen;
  TTeFontType fontType_ = ftAll;
  int columns_ = 0;
  bool multiSelect_ = false;
  bool showCheckBoxes_ = false;
  bool allowGrayed_ = false;
  bool flat_ = true;
  bool wordWrap_ = false;
  bool alwaysShowScrlBar_ = false;
  bool defaultDrawing_ = true;
  const TteImageList* images_ = nullptr;
  int itemIndex_ = -1;
  int anchor_ = -1;
  int hotItem_ = -1;
  int hotCheck_ = -1;
  QPoint lastMouse_{-1, -1};
  bool mouseDown_ = false;
  int firstVisible_ = -1;
  int lastVisible_ = -1;
  bool clickOnChange_ = true;
  bool barShown_ = false;
  int wheelLines_ = -1;
  TWheelAccumulator wheel_;
};
