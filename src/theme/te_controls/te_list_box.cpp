// The skinned list box: items and their states, layout with the owned scroll bar,
// theme and classic painting, mouse, keyboard, wheel and focus.
#include "te_list_box.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cstring>
#include <numeric>

#include "te_scroll_bar.h"
#include "te_theme.h"

// ---- pure rules

TTeListCheckState NextListCheckState(TTeListCheckState state, bool allowGrayed) {
  // Cycles unchecked to checked, then checked to grayed when grayed is allowed, else back to
  // unchecked, and grayed to unchecked.
  switch (state) {
    case klcUnchecked: return klcChecked;
    case klcChecked: return allowGrayed ? klcGrayed : klcUnchecked;
    case klcGrayed: return klcUnchecked;
  }
  // Reached only for a value outside the three enumerators.
  return klcUnchecked;
}

uint8_t ListItemState(const TTeListItemStateInput& in) {
  // The order sets precedence: a disabled list shows every item disabled, and selected wins over
  // focused-current, which wins over hot.
  if (!in.Enabled) return klisDisabled;
  if (in.Selected) return klisSelected;
  if (in.CurrentFocusedSingle) return klisSelectedFocused;
  if (in.Hot) return klisHot;
  return klisNormal;
}

int ListItemTextFont(uint8_t state) {
  switch (state) {
    case klisHot: return kfListItemTextHot;
    case klisSelected: return kfListItemTextSelected;
    case klisSelectedFocused: return kfListItemTextFocused;
    case klisDisabled: return kfListItemTextDisabled;
    default: return kfListItemTextNormal;
  }
}

// Leaves one item of the old page in view. For example, 10 shown items give a step of 9, and 0 or
// 1 shown items still step 1.
int ListPageStep(int itemsPerPage) { return std::max(1, itemsPerPage - 1); }

int SnappedListHeight(int requested, int frameHeight, int itemHeight) {
  // Trims the content height to a whole number of items. For example, frame 4 and item 16: a
  // request of 105 gives content 101, 101 % 16 = 5, so the result is 100, and a request of 100
  // stays 100. Non-positive item or content heights leave the request unchanged.
  const int content = requested - frameHeight;
  if (itemHeight <= 0 || content <= 0) return requested;
  return requested - content % itemHeight;
}

namespace {

// The case-insensitive order is used both for sorted insertion and for Sort, so the two agree.
bool TextLess(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; }

// The TrueType marker of the font styles: two overlapping letters T, grey behind black,
// on the colour key.
const TteBitmap& TrueTypeMarker() {
  // Each string is one pixel row: '#' is black, 'g' is grey and anything else is the colour key.
  // The width comes from the first row, so every row must be that long.
  static const char* const kRows[] = {
      "ggggggg    ", "g  g  g    ", "   g       ", "   g#######", "   g#  #  #",
      "   g   #   ", "  ggg  #   ", "       #   ", "       #   ", "      ###  ",
  };
  static TteBitmap marker;
  // The bitmap is built on first use only and shared by every font list.
  if (marker.Empty()) {
    const int w = int(std::strlen(kRows[0])), h = int(std::size(kRows));
    marker.SetSize(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const char c = kRows[y][x];
        marker.SetPixel(x, y, c == '#'   ? ColorToTeColor(clBlack)
                              : c == 'g' ? ColorToTeColor(RGB(128, 128, 128))
                                         : kTeColorKey);
      }
    marker.Transparent = true;
  }
  return marker;
}

// The colour a colour-style item names; black for a name we do not know.
TColor NamedColor(const QString& name) {
  TColor color = clBlack;
  ColorFromName(name.toStdString(), color);
  return ColorToRGB(color);
}

bool OwnerDrawn(TTeListBoxStyle style) { return style == lbOwnerDrawFixed || style == lbOwnerDrawVariable; }

}  // namespace

// ---- items

QString TEkListBoxItems::Get(int index) const { return Valid(index) ? items_[size_t(index)].Text : QString(); }

// Data is 0 for an index out of range, and Get gives an empty string.
uint32_t TEkListBoxItems::Data(int index) const { return Valid(index) ? items_[size_t(index)].Data : 0; }

void TEkListBoxItems::SetData(int index, uint32_t data) {
  if (!Valid(index)) return;
  items_[size_t(index)].Data = data;
  Changed();
}

QStringList TEkListBoxItems::Strings() const {
  QStringList out;
  out.reserve(Count());
  for (const Entry& e : items_) out << e.Text;
  return out;
}

int TEkListBoxItems::SortedPlace(const QString& text) const {
  // upper_bound puts new text after existing items that compare equal. For example, adding "b" to
  // a, B, c gives index 2.
  const auto at = std::upper_bound(items_.begin(), items_.end(), text,
                                   [](const QString& t, const Entry& e) { return TextLess(t, e.Text); });
  return int(at - items_.begin());
}

int TEkListBoxItems::Add(const QString& text, uint32_t data) {
  // A sorted list places the text by SortedPlace, and any other list appends it. The index
  // returned is where the item went.
  const int index = sorted_ ? SortedPlace(text) : Count();
  Insert(index, text, data);
  return index;
}

void TEkListBoxItems::Insert(int index, const QString& text, uint32_t data) {
  // The index is clamped, so -3 inserts first and an index past the end appends.
  index = std::clamp(index, 0, Count());
  items_.insert(items_.begin() + index, Entry{text, data});
  // The owner is told before Changed, so the item's check state is inserted at its place before
  // ItemsChanged resizes the state vectors.
  owner_->ItemInserted(index);
  Changed();
}

void TEkListBoxItems::Delete(int index) {
  if (!Valid(index)) return;
  items_.erase(items_.begin() + index);
  owner_->ItemDeleted(index);
  Changed();
}

void TEkListBoxItems::Exchange(int a, int b) {
  if (!Valid(a) || !Valid(b) || a == b) return;
  std::swap(items_[size_t(a)], items_[size_t(b)]);
  owner_->ItemsExchanged(a, b);
  Changed();
}

void TEkListBoxItems::Put(int index, const QString& text) {
  if (!Valid(index)) return;
  items_[size_t(index)].Text = text;
  // Changing a sorted item's text re-sorts the whole list. Sort calls Changed itself.
  if (sorted_) Sort();
  else Changed();
}

void TEkListBoxItems::Clear() {
  items_.clear();
  owner_->ItemsCleared();
  Changed();
}

void TEkListBoxItems::Assign(const QStringList& strings) {
  // The update bracket makes the clear and every add report a single change when EndUpdate runs.
  // Each add still goes through sorted placement.
  BeginUpdate();
  Clear();
  for (const QString& s : strings) Add(s);
  EndUpdate();
}

int TEkListBoxItems::IndexOf(const QString& text) const {
  // Case-insensitive, first match wins, -1 when none.
  for (int i = 0; i < Count(); ++i)
    if (QString::compare(items_[size_t(i)].Text, text, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

void TEkListBoxItems::EndUpdate() {
  // An unmatched EndUpdate is ignored. Only the outermost one reports the change.
  if (updating_ == 0) return;
  if (--updating_ == 0) Changed();
}

void TEkListBoxItems::SetSorted(bool sorted) {
  if (sorted_ == sorted) return;
  sorted_ = sorted;
  // Turning sorting off keeps the current order.
  if (sorted_) Sort();
}

void TEkListBoxItems::Sort() {
  std::vector<int> order(items_.size());
  std::iota(order.begin(), order.end(), 0);
  // The indices are sorted rather than the items, so the owner learns the old index of each new
  // position. For example, b, a gives order 1, 0. A stable sort keeps items that compare equal in
  // their old order.
  std::stable_sort(order.begin(), order.end(),
                   [this](int a, int b) { return TextLess(items_[size_t(a)].Text, items_[size_t(b)].Text); });
  std::vector<Entry> sorted;
  sorted.reserve(items_.size());
  for (int i : order) sorted.push_back(std::move(items_[size_t(i)]));
  items_ = std::move(sorted);
  owner_->ItemsReordered(order);
  Changed();
}

void TEkListBoxItems::Changed() {
  // Changes made inside BeginUpdate and EndUpdate are not reported here; EndUpdate reports them
  // once.
  if (updating_ == 0) owner_->ItemsChanged();
}

// ---- the list box: item states

TTeListBox::TTeListBox(QWidget* parent) : TTeControl(parent), items_(this) {
  SetPerformance(kspDoubleBuffer);
  SetColor(SysColor(COLOR_WINDOW));
  SetFontColor(SysColor(COLOR_WINDOWTEXT));
  SetBevelKind(kbkSingle);
  SetBevelWidth(1);
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  bar_ = new TTeScrollBar(Qt::Vertical, this);
  bar_->OnScroll = [this](TTeScrollBar&, TTeScrollCode, int& position) {
    // A scroll never goes past the last top position, so the last page stays full.
    position = std::min(position, PositionLimit());
  };
  bar_->OnChange = [this](TTeScrollBar&) {
    UpdateVisibleRange();
    // Dragging above or below the list scrolls it; the current item follows the edge.
    if (mouseDown_ && (bar_->AutoLineUp() || bar_->AutoLineDown())) {
      // While scrolling up the top visible item becomes current, and while scrolling down the
      // bottom one does.
      const int follow = bar_->AutoLineUp() ? firstVisible_ : lastVisible_;
      if (follow >= 0) {
        const bool changed = follow != itemIndex_;
        itemIndex_ = follow;
        ApplySelection();
        if (changed && clickOnChange_) Click();
      }
    }
    update();
  };
  resize(121, 97);
  // Layout sets up the scroll bar for the starting size and the empty list.
  Layout();
}

TTeListBox::~TTeListBox() = default;

void TTeListBox::ItemInserted(int index) {
  // The check state is inserted at the item's place, so checks move with their items. The selected
  // and enabled flags only gain an entry at the end.
  checks_.insert(checks_.begin() + std::clamp(index, 0, int(checks_.size())), klcUnchecked);
  selected_.push_back(false);
  enabled_.push_back(true);
}

void TTeListBox::ItemDeleted(int index) {
  // The check at the index is removed. The selected and enabled vectors only lose their last
  // entry.
  if (index >= 0 && index < int(checks_.size())) checks_.erase(checks_.begin() + index);
  if (!selected_.empty()) selected_.pop_back();
  if (!enabled_.empty()) enabled_.pop_back();
}

void TTeListBox::ItemsExchanged(int a, int b) {
  // Only check states are exchanged here.
  if (a < int(checks_.size()) && b < int(checks_.size())) std::swap(checks_[size_t(a)], checks_[size_t(b)]);
}

void TTeListBox::ItemsReordered(const std::vector<int>& order) {
  // order[i] is the old index of the item now at position i. For example, order 2, 0, 1 moves the
  // check of old item 2 to position 0. Indices with no check state yet become unchecked.
  std::vector<uint8_t> moved(order.size(), klcUnchecked);
  for (size_t i = 0; i < order.size(); ++i)
    if (order[i] < int(checks_.size())) moved[i] = checks_[size_t(order[i])];
  checks_ = std::move(moved);
}

void TTeListBox::ItemsCleared() {
  checks_.clear();
  selected_.clear();
  enabled_.clear();
}

void TTeListBox::ItemsChanged() {
  const int count = Count();
  // New entries start unchecked, unselected and enabled.
  checks_.resize(size_t(count), klcUnchecked);
  selected_.resize(size_t(count), false);
  enabled_.resize(size_t(count), true);
  if (count == 0) itemIndex_ = -1;
  else itemIndex_ = std::clamp(itemIndex_ < 0 ? 0 : itemIndex_, 0, count - 1);
  // An empty list leaves the anchor at -1.
  if (anchor_ >= count) anchor_ = count - 1;
  if (hotItem_ >= count) hotItem_ = -1;
  if (hotCheck_ >= count) hotCheck_ = -1;
  Layout();
  update();
  // OnListChange runs after layout and repaint, so handlers see the new scroll range.
  if (OnListChange) OnListChange(*this);
}

TTeListCheckState TTeListBox::State(int index) const {
  return Valid(index) && index < int(checks_.size()) ? TTeListCheckState(checks_[size_t(index)]) : klcUnchecked;
}

void TTeListBox::SetState(int index, TTeListCheckState state) {
  if (!Valid(index) || State(index) == state) return;
  // A grayed state becomes checked when grayed is not allowed.
  checks_[size_t(index)] = state == klcGrayed && !allowGrayed_ ? klcChecked : state;
  update();
}

bool TTeListBox::ItemEnabled(int index) const {
  return Valid(index) && index < int(enabled_.size()) && enabled_[size_t(index)];
}

void TTeListBox::SetItemEnabled(int index, bool enabled) {
  if (!Valid(index) || ItemEnabled(index) == enabled) return;
  enabled_[size_t(index)] = enabled;
  update();
}

bool TTeListBox::Selected(int index) const {
  return Valid(index) && index < int(selected_.size()) && selected_[size_t(index)];
}

void TTeListBox::SetSelected(int index, bool selected) {
  if (!Valid(index) || Selected(index) == selected) return;
  // In single selection, selecting an item first clears the others, so at most one stays selected.
  if (selected && !multiSelect_) std::fill(selected_.begin(), selected_.end(), false);
  selected_[size_t(index)] = selected;
  update();
}

int TTeListBox::SelCount() const { return int(std::count(selected_.begin(), selected_.end(), true)); }

// Does not repaint; its callers do.
void TTeListBox::ClearSelection() { std::fill(selected_.begin(), selected_.end(), false); }

void TTeListBox::ApplySelection() {
  // A negative anchor leaves the selection as it is. A toggling click relies on this.
  if (anchor_ < 0) return;
  ClearSelection();
  if (!Valid(itemIndex_)) return;
  if (!multiSelect_) {
    selected_[size_t(itemIndex_)] = true;
    return;
  }
  // In multi-selection everything from the anchor to the current item is selected, both ends
  // included. For example, anchor 5 and current 2 select 2 to 5.
  const int from = std::clamp(std::min(anchor_, itemIndex_), 0, Count() - 1);
  const int to = std::clamp(std::max(anchor_, itemIndex_), 0, Count() - 1);
  for (int i = from; i <= to; ++i) selected_[size_t(i)] = true;
}

void TTeListBox::AdvanceCheck(int index) {
  // Disabled or invalid items keep their check, and OnClickCheck is not called.
  if (!ItemEnabled(index)) return;
  checks_[size_t(index)] = NextListCheckState(State(index), allowGrayed_);
  update();
  if (OnClickCheck) OnClickCheck(*this, index);
}

void TTeListBox::Click() {
  // OnClick is never called for an empty list.
  if (Count() > 0 && OnClick) OnClick(*this);
}

// ---- properties

void TTeListBox::SetItemHeight(int height) {
  // Negative heights are ignored. Zero is accepted, and ItemHeightOf raises it to 1.
  if (itemHeight_ == height || height < 0) return;
  itemHeight_ = height;
  Layout();
}

void TTeListBox::SetListStyle(TTeListBoxStyle style) {
  // There is no equality check, so setting a font or colour style again refills the list.
  style_ = style;
  switch (style) {
    case lbFonts:
    case lbFontSamples: FillFonts(); break;
    case lbColors:
    case lbColorNames: FillColors(); break;
    default: break;
  }
  // Styles from lbFonts on get a fixed 18-pixel row.
  if (style >= lbFonts) itemHeight_ = 18;
  Layout();
}

void TTeListBox::FillFonts() {
  // Qt knows no printer fonts apart from the screen's: both devices list the same.
  struct Font {
    QString Name;
    uint32_t Flags;
  };
  std::vector<Font> fonts;
  // Private families are skipped. TrueType keeps only smoothly scalable families, and fixed pitch
  // only fixed-pitch ones. The device setting does not affect the list.
  for (const QString& family : QFontDatabase::families()) {
    if (QFontDatabase::isPrivateFamily(family)) continue;
    const bool outline = QFontDatabase::isSmoothlyScalable(family);
    if (fontType_ == ftTrueType && !outline) continue;
    if (fontType_ == ftFixedPitch && !QFontDatabase::isFixedPitch(family)) continue;
    fonts.push_back({family, outline ? kFontTypeTrueType : kFontTypeRaster});
  }
  std::stable_sort(fonts.begin(), fonts.end(), [](const Font& a, const Font& b) { return TextLess(a.Name, b.Name); });
  items_.BeginUpdate();
  items_.Clear();
  // The fonts are already sorted, so they are appended in order. Their TrueType or raster flag
  // goes in the item's Data, which PaintItem reads for the marker.
  for (const Font& f : fonts) items_.Insert(items_.Count(), f.Name, f.Flags);
  items_.EndUpdate();
}

void TTeListBox::FillColors() {
  items_.BeginUpdate();
  items_.Clear();
  // clNone and clDefault name no colour a swatch could show.
  for (const TColorName& entry : ColorNames())
    if (entry.Color != clNone && entry.Color != clDefault)
      items_.Insert(items_.Count(), QString::fromLatin1(entry.Name));
  items_.EndUpdate();
}

void TTeListBox::SetFontDevice(TTeFontDevice device) {
  if (fontDevice_ == device) return;
  fontDevice_ = device;
  if (style_ == lbFonts || style_ == lbFontSamples) FillFonts();
}

void TTeListBox::SetFontType(TTeFontType type) {
  if (fontType_ == type) return;
  fontType_ = type;
  if (style_ == lbFonts || style_ == lbFontSamples) FillFonts();
}

void TTeListBox::SetColumns(int columns) {
  if (columns_ == columns) return;
  columns_ = columns;
  // Scrolling restarts from the top because the position means an item in one column and a column
  // in several.
  bar_->SetPosition(0);
  Layout();
}

void TTeListBox::SetMultiSelect(bool multi) {
  // There is no equality check, so any call drops the whole selection.
  multiSelect_ = multi;
  ClearSelection();
  update();
}

void TTeListBox::SetShowCheckBoxes(bool show) {
  if (showCheckBoxes_ == show) return;
  showCheckBoxes_ = show;
  Layout();
}

void TTeListBox::SetAllowGrayed(bool allow) {
  allowGrayed_ = allow;
  // Every grayed check becomes checked, whichever value is set.
  for (uint8_t& c : checks_)
    if (c == klcGrayed) c = klcChecked;
  update();
}

void TTeListBox::SetFlat(bool flat) {
  if (flat_ == flat) return;
  flat_ = flat;
  update();
}

void TTeListBox::SetWordWrap(bool wrap) {
  if (wordWrap_ == wrap) return;
  wordWrap_ = wrap;
  Layout();
}

void TTeListBox::SetAlwaysShowScrlBar(bool always) {
  if (alwaysShowScrlBar_ == always) return;
  alwaysShowScrlBar_ = always;
  Layout();
}

void TTeListBox::SetImages(const TteImageList* images) {
  images_ = images;
  // The row height follows the image strip's height, or 16 without a strip.
  itemHeight_ = images && images->Strip ? images->Strip->height() : 16;
  Layout();
}

void TTeListBox::SetThemeLink(TteCustomThemeLink* link) {
  TTeControlBase::SetThemeLink(link);
  // The scroll bar is given the same theme link, so it is skinned like the list.
  bar_->SetThemeLink(link);
}

void TTeListBox::ThemeChanged(int code, intptr_t lParam) {
  TTeControl::ThemeChanged(code, lParam);
  if (code == ktcReplaced || code == ktcBecameCurrent || code == ktcRemoved || code == ktcLookChanged) {
    Layout();
    update();
  }
}

// ---- geometry

int TTeListBox::ItemWidth() const {
  const TRect c = ContentRect();
  // For example, content 120 wide with 3 columns gives 40 per column. The check column comes off
  // either way, and in one column a shown bar does too.
  int w = OneColumn() ? c.Width() : c.Width() / columns_;
  if (OneColumn() && barShown_) w -= GetScrollBarSize();
  if (showCheckBoxes_) w -= kCheckColumn;
  return std::max(0, w);
}

int TTeListBox::TextHeight(int index, int width) const {
  QImage scratch(1, 1, QImage::Format_ARGB32);
  TCanvas canvas(&scratch);
  canvas.Font = TFont{font()};
  // The width is at least 1, so text wraps even in a zero-width list.
  TRect r{0, 0, std::max(1, width), 0};
  canvas.DrawText(items_.Get(index), r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  return r.Height();
}

int TTeListBox::ItemHeightOf(int index) const {
  int h = itemHeight_;
  // An OnMeasureItem handler starts from ItemHeight and has the final word. Word wrap measures at
  // the item width less 2, the left padding DrawItemText gets.
  if (OnMeasureItem) OnMeasureItem(const_cast<TTeListBox&>(*this), index, h);
  else if (wordWrap_) h = TextHeight(index, ItemWidth() - 2);
  // An item always takes a row, so every walk over the items ends.
  return std::max(1, h);
}

// The bar position is the top item in one column and the first shown column in several.
int TTeListBox::TopIndex() const { return bar_->Position(); }

int TTeListBox::PositionLimit() const {
  const int page = bar_->PageSize();
  // For example, max 19 and page 5 give 15. With page 0 (variable heights) the limit is max
  // itself, which Layout computed as the last top index that still fills the list.
  return std::max(0, page != 0 ? bar_->Max() - page + 1 : bar_->Max());
}

void TTeListBox::SetTopIndex(int index) { bar_->SetPosition(std::clamp(index, 0, PositionLimit())); }

void TTeListBox::Layout() {
  if (!bar_) return;
  const TRect c = ContentRect();
  const int size = GetScrollBarSize();
  const int count = Count();
  int max = 0, page = 0;
  bool enabled = false;
  if (OneColumn()) {
    const auto compute = [&] {
      if (VariableHeights()) {
        // The last first item from which the rest of the list still fits.
        int sum = 0, i = count - 1;
        for (; i >= 0; --i) {
          const int h = ItemHeightOf(i);
          // For example, 10 items 10 high in a list 35 high: the walk adds items 9, 8 and 7 to
          // reach 30 and stops at 6. Max becomes 7, so top index 7 shows 7 to 9.
          if (sum + h > c.Height()) break;
          sum += h;
        }
        max = std::clamp(i + 1, 0, std::max(0, count - 1));
        page = 0;
      } else {
        max = std::max(0, count - 1);
        // For example, 20 items 16 high in 80 pixels give a page of 5 and a max of 19. The bar is
        // enabled because 5 < 20.
        page = count > 0 ? std::max(0, c.Height()) / ItemHeightOf(0) : 0;
      }
      // The bar is enabled only when not everything fits and there is more than one position.
      enabled = page < max + 1 && max != 0;
    };
    barShown_ = alwaysShowScrlBar_;
    compute();
    if (enabled && !barShown_) {
      barShown_ = true;
      // Fixed heights keep their range when the bar appears, so only variable heights are
      // recomputed.
      if (VariableHeights()) compute();  // the bar narrows the items
    }
    bar_->SetOrientation(ksoVertical);
    bar_->setGeometry(TRect{c.Right - size, c.Top, c.Right, c.Bottom}.ToQRect());
  } else {
    const auto flow = [&](int bottom) {
      columnStarts_.clear();
      int y = c.Top;
      for (int i = 0; i < count; ++i) {
        const int h = ItemHeightOf(i);
        // An item starts a new column when it would pass the bottom, unless it is the column's
        // first. An item taller than the list therefore still takes a column of its own.
        if (columnStarts_.empty() || (y + h > bottom && y > c.Top)) {
          columnStarts_.push_back(i);
          y = c.Top;
        }
        y += h;
      }
      max = std::max(0, int(columnStarts_.size()) - 1);
      page = columns_;
      enabled = page < max + 1 && max != 0;
    };
    barShown_ = alwaysShowScrlBar_;
    flow(c.Bottom - (barShown_ ? size : 0));
    if (enabled && !barShown_) {
      barShown_ = true;
      // The bar takes room from the bottom, so the columns are reflowed into the shorter height.
      flow(c.Bottom - size);
    }
    bar_->SetOrientation(ksoHorizontal);
    bar_->setGeometry(TRect{c.Left, c.Bottom - size, c.Right, c.Bottom}.ToQRect());
  }
  // The current position is kept within the new range. A page larger than the list is capped at
  // the item count, so the limit becomes 0.
  const int limit = page != 0 ? std::max(0, max - std::min(page, max + 1) + 1) : max;
  bar_->SetParams(0, max, page, std::clamp(bar_->Position(), 0, limit));
  bar_->SetLargeChange(std::max(1, page));
  bar_->setVisible(barShown_);
  bar_->setEnabled(enabled);
  UpdateVisibleRange();
  update();
}

std::vector<TTeListItemPlace> TTeListBox::VisibleItems() const {
  std::vector<TTeListItemPlace> out;
  const int count = Count();
  if (count == 0) return out;
  const TRect c = ContentRect();
  const int check = showCheckBoxes_ ? kCheckColumn : 0;
  const int rowWidth = ItemWidth() + check;
  // Each place has the whole row, the item part right of the check column, and the centred check
  // box.
  const auto place = [&](int i, int x, int y, int h, int bottom) {
    TTeListItemPlace p;
    p.Index = i;
    p.Row = {x, y, x + rowWidth, y + h};
    p.Item = p.Row;
    if (check) {
      p.Item.Left += check;
      p.Check = CenteredBox({x, y, x + check, y + h}, kCheckSize, kCheckSize);
    }
    // An item counts as fully visible only when its bottom and its right edge both lie inside.
    p.FullyVisible = y + h <= bottom && p.Row.Right <= c.Right;
    return p;
  };
  if (OneColumn()) {
    int y = c.Top;
    // The last item may be cut off at the bottom. It is still listed, with FullyVisible false.
    for (int i = TopIndex(); i < count && y < c.Bottom; ++i) {
      const int h = ItemHeightOf(i);
      out.push_back(place(i, c.Left, y, h, c.Bottom));
      y += h;
    }
    return out;
  }
  const int bottom = c.Bottom - (barShown_ ? GetScrollBarSize() : 0);
  const int columns = int(columnStarts_.size());
  int x = c.Left;
  // Columns are placed rowWidth apart, at least 1, so the walk ends even at zero width.
  for (int col = TopIndex(); col < columns && x < c.Right; ++col, x += std::max(1, rowWidth)) {
    const int end = std::min(count, col + 1 < columns ? columnStarts_[size_t(col + 1)] : count);
    int y = c.Top;
    for (int i = columnStarts_[size_t(col)]; i < end; ++i) {
      const int h = ItemHeightOf(i);
      out.push_back(place(i, x, y, h, bottom));
      y += h;
    }
  }
  return out;
}

void TTeListBox::UpdateVisibleRange() {
  // Both stay -1 for an empty list.
  firstVisible_ = lastVisible_ = -1;
  const std::vector<TTeListItemPlace> items = VisibleItems();
  for (const TTeListItemPlace& p : items) {
    if (!p.FullyVisible) continue;
    if (firstVisible_ < 0) firstVisible_ = p.Index;
    lastVisible_ = p.Index;
  }
  // An item taller than the list still counts as shown.
  if (firstVisible_ < 0 && !items.empty()) firstVisible_ = lastVisible_ = items.front().Index;
}

int TTeListBox::ItemAt(QPoint p, bool* onCheck) const {
  if (onCheck) *onCheck = false;
  if (!ContentRect().Contains(p.x(), p.y())) return -1;
  for (const TTeListItemPlace& place : VisibleItems()) {
    if (!place.Row.Contains(p.x(), p.y())) continue;
    // A point left of the item part lies in the check column.
    if (onCheck) *onCheck = showCheckBoxes_ && p.x() < place.Item.Left;
    return place.Index;
  }
  return -1;
}

void TTeListBox::SetBounds(int x, int y, int w, int h) {
  if (!wordWrap_ && style_ != lbOwnerDrawVariable && itemHeight_ > 0)
    h = SnappedListHeight(h, h - FrameClientRect(Frame(), w, h).Height(), itemHeight_);
  setGeometry(x, y, w, h);
}

// ---- the current item

bool TTeListBox::MoveCurrent(int index) {
  const int count = Count();
  // Past the end goes to the last item, and below -1 goes to 0. -1 means no current item and is
  // kept, as is any index in an empty list.
  if (index >= count) index = count - 1;
  if (index < -1) index = 0;
  if (count == 0) index = -1;
  const bool changed = index != itemIndex_;
  itemIndex_ = index;
  if (index >= 0) {
    // Far jumps start near the target; then one step at a time until it is shown.
    // (With items of one height only: others would make the jump pass the place the
    // steps stop at.)
    UpdateVisibleRange();
    if (OneColumn() && index < firstVisible_) SetTopIndex(index);
    else if (OneColumn() && !VariableHeights() && !OnMeasureItem && index > lastVisible_ &&
             lastVisible_ >= firstVisible_)
      SetTopIndex(std::max(TopIndex(), index - (lastVisible_ - firstVisible_)));
    // Each step moves the top by one. The walk stops when the target is shown or the top can move
    // no further, and never runs more than count + 1 times.
    for (int guard = 0; guard <= count; ++guard) {
      UpdateVisibleRange();
      if (firstVisible_ < 0) break;
      const int top = TopIndex();
      if (index < firstVisible_) SetTopIndex(top - 1);
      else if (index > lastVisible_) SetTopIndex(top + 1);
      else break;
      if (TopIndex() == top) break;
    }
  }
  ApplySelection();
  update();
  return changed;
}

void TTeListBox::SetItemIndex(int index) {
  // In a single-selection list the item made current from code is the selected one.
  if (!multiSelect_) anchor_ = std::max(index, 0);
  if (MoveCurrent(index) && clickOnChange_) Click();
}

void TTeListBox::MovedBy(int previous, bool changed, bool extend) {
  // A move without Shift re-anchors at the new current item. A Shift move keeps the anchor, or
  // anchors at the previous item when none is set.
  if (!extend) anchor_ = itemIndex_;
  else if (anchor_ < 0) anchor_ = previous >= 0 ? previous : itemIndex_;
  ApplySelection();
  update();
  if (changed && clickOnChange_) Click();
}

// ---- painting

bool TTeListBox::Themed() const { return ThemeHasList(0, ThemeObject(), ThemeLink()); }

void TTeListBox::PaintContent(TCanvas& canvas) {
  const TRect whole{0, 0, width(), height()};
  if (Themed()) Theme()->PaintList(0, canvas, whole, ThemeObject());
  else TTeControl::PaintContent(canvas);
  // Clipping keeps a partly shown item from painting over the frame.
  canvas.IntersectClipRect(ContentRect());
  // Only a focused single-selection list shows a current item apart from the selection.
  const bool focusedSingle = Focused() && !multiSelect_;
  for (const TTeListItemPlace& p : VisibleItems()) {
    const uint8_t state = ListItemState(
        {isEnabled(), Selected(p.Index), focusedSingle && p.Index == itemIndex_, p.Index == hotItem_});
    if (showCheckBoxes_) PaintItemCheck(canvas, p.Index, p.Check, p.Row, state);
    PaintItem(canvas, p.Index, p.Item, state);
  }
}

TTeListBox::ItemLook TTeListBox::Look(int index, uint8_t state) const {
  ItemLook look;
  look.Theme = Themed() ? Theme() : nullptr;
  look.Selected = Selected(index);
  if (look.Theme) {
    // The theme's font for the item's state is all a themed item needs; the theme paints its
    // background.
    look.Font = look.Theme->Fonts().GetObjectFont(ListItemTextFont(state), ThemeObject());
    return look;
  }
  look.Font = PaintFont();
  // In the classic look the font colour shows disabled, selected or hot, in that order. Only a
  // selected item gets a fill.
  if (!isEnabled()) look.Font.Color = GetSysColor(COLOR_GRAYTEXT);
  else if (look.Selected) look.Font.Color = GetSysColor(COLOR_HIGHLIGHTTEXT);
  else if (index == hotItem_) look.Font.Color = GetSysColor(COLOR_HIGHLIGHT);
  if (look.Selected) look.Fill = GetSysColor(COLOR_HIGHLIGHT);
  return look;
}

void TTeListBox::DrawItemBackground(TCanvas& canvas, const ItemLook& look, const TRect& rect, uint8_t state) {
  canvas.Font = look.Font;
  if (look.Theme) look.Theme->PaintListItem(0, canvas, ListItemInfo(rect, state), ThemeObject());
  else if (look.Fill != clNone) FillRectColor(canvas, rect, look.Fill);
}

void TTeListBox::DrawItemText(TCanvas& canvas, const QString& text, TRect rect) {
  canvas.Brush.Style = TBrushStyle::bsClear;
  // Wrapped text starts at the top. Single-line text is centred vertically.
  const uint32_t flags = DT_LEFT | DT_NOPREFIX | (wordWrap_ ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER);
  canvas.DrawText(text, rect, flags);
}

void TTeListBox::PaintItem(TCanvas& canvas, int index, const TRect& rect, uint8_t state) {
  const QString text = items_.Get(index);
  ItemLook look = Look(index, state);
  // The focus rectangle: on the current item of a focused single-selection list when
  // it is not selected, and in the classic look on a selected one too.
  const bool focusRect = Focused() && !multiSelect_ && index == itemIndex_ && (!look.Selected || !look.Theme);
  if (OwnerDrawn(style_) && OnDrawItem) {
    // Selected items get kodsSelected and hot ones kodsHotLight. kodsFocus is added for the
    // current item of a focused list.
    uint32_t flags = look.Selected ? uint32_t(kodsSelected) : index == hotItem_ ? uint32_t(kodsHotLight) : 0u;
    if (Focused() && index == itemIndex_) flags |= kodsFocus;
    // With default drawing the background is painted before the handler runs. Either way the
    // handler draws its own focus rectangle, since this path returns early.
    if (defaultDrawing_) DrawItemBackground(canvas, look, rect, state);
    else canvas.Font = look.Font;
    OnDrawItem(*this, canvas, index, rect, flags);
    return;
  }
  switch (style_) {
    case lbFonts:
    case lbFontSamples: {
      DrawItemBackground(canvas, look, rect, state);
      if (items_.Data(index) & kFontTypeTrueType) {
        const TteBitmap& marker = TrueTypeMarker();
        // The marker is centred in an 18-pixel column and the text starts at 22. The marker
        // appears only for families flagged TrueType.
        const TRect at = CenteredBox({rect.Left, rect.Top, rect.Left + 18, rect.Bottom}, marker.Width(), marker.Height());
        marker.Draw(canvas, at.Left, at.Top);
      }
      if (style_ == lbFontSamples) canvas.Font.setFamily(text);
      DrawItemText(canvas, text, {rect.Left + 22, rect.Top, rect.Right, rect.Bottom});
      break;
    }
    case lbColors: {
      DrawItemBackground(canvas, look, rect, state);
      // The colour list shows only a swatch, 4 pixels in, with no name.
      const TRect swatch = Inset(rect, 4);
      FillRectColor(canvas, swatch, NamedColor(text));
      DrawRect(canvas, swatch, clBlack);
      break;
    }
    case lbColorNames: {
      DrawItemBackground(canvas, look, rect, state);
      const TRect swatch = CenteredBox({rect.Left, rect.Top, rect.Left + 20, rect.Bottom}, 20, 14);
      FillRectColor(canvas, swatch, NamedColor(text));
      DrawRect(canvas, swatch, clBlack);
      // A "cl" prefix is dropped from the shown name, so "clRed" is drawn as "Red".
      const QString name = text.startsWith(QLatin1String("cl")) ? text.mid(2) : text;
      DrawItemText(canvas, name, {rect.Left + 24, rect.Top, rect.Right, rect.Bottom});
      break;
    }
    default: {
      if (text == QLatin1String("-")) {
        // A separator: a line in the font colour across the middle, 3 pixels in.
        const int y = rect.Top + rect.Height() / 2;
        FillRectColor(canvas, {rect.Left + 3, y, rect.Right - 3, y + 1}, look.Font.Color);
        // A separator has no background, image or focus rectangle.
        return;
      }
      DrawItemBackground(canvas, look, rect, state);
      int textLeft = rect.Left + 2;
      if (images_ && images_->Strip) {
        const int iw = images_->Width > 0 ? images_->Width : images_->Strip->height();
        const int ih = images_->Strip->height();
        // Images without their own width are taken as squares of the strip's height. An index
        // beyond the strip draws no image. For example, a strip 64 wide with 16-pixel images
        // serves items 0 to 3.
        if (iw > 0 && index < images_->Strip->width() / iw) {
          const TRect at = Bounds(rect.Left + 2, rect.Top + (rect.Height() - ih) / 2, iw, ih);
          const TteGlyphInfo glyph = GlyphInfo(at, *images_, index, isEnabled() ? 0 : 3);
          if (glyph.Bitmap) glyph.Bitmap->Draw(canvas, at.Left, at.Top);
          textLeft = at.Right + 3;
        }
      }
      DrawItemText(canvas, text, {textLeft, rect.Top, rect.Right, rect.Bottom});
      break;
    }
  }
  if (focusRect) canvas.DrawFocusRect(rect);
}

void TTeListBox::PaintItemCheck(TCanvas& canvas, int index, const TRect& box, const TRect& row, uint8_t state) {
  const TTeListCheckState check = State(index);
  if (Themed()) {
    // Grayed is shown as the theme's mixed mark.
    const uint8_t kind = check == klcChecked ? klckChecked : check == klcGrayed ? klckMixed : klckUnchecked;
    Theme()->PaintListItemCheck(0, canvas, ListItemInfo(row, state), ListCheckInfo(box, kind), ThemeObject());
    return;
  }
  // A grayed box shows the dimmed mark of a three-state box.
  const uint32_t marked =
      check == klcUnchecked ? 0u : uint32_t(DFCS_CHECKED) | (check == klcGrayed ? uint32_t(DFCS_BUTTON3STATE) : 0u);
  // A non-flat list, or a flat list's hot enabled box, gets the full 3-D box.
  if (!flat_ || (index == hotCheck_ && ItemEnabled(index))) {
    canvas.DrawFrameControl(box, DFC_BUTTON, DFCS_BUTTONCHECK | marked);
    return;
  }
  // A flat box shows its mark drawn flat, edged in the window colour. Every flat box then gets a
  // shadow-coloured inner frame.
  if (marked) {
    canvas.DrawFrameControl(box, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT | marked);
    DrawRect(canvas, box, GetSysColor(COLOR_WINDOW));
  }
  DrawRect(canvas, Inset(box, 1), GetSysColor(COLOR_BTNSHADOW));
}

// ---- events

void TTeListBox::resizeEvent(QResizeEvent* event) {
  TTeControl::resizeEvent(event);
  // A new size changes the rows per page or the column flow, so the list is laid out again.
  Layout();
}

void TTeListBox::changeEvent(QEvent* event) {
  TTeControl::changeEvent(event);
  if (event->type() == QEvent::FontChange) Layout();
}

void TTeListBox::FocusEnter() {
  TTeControl::FocusEnter();
  // Focus changes how the current item is painted, so the selection is reapplied and the list
  // repainted.
  ApplySelection();
  update();
}

void TTeListBox::FocusLeave() {
  TTeControl::FocusLeave();
  // Losing focus ends a drag, so the auto-scroll cannot keep moving the current item.
  mouseDown_ = false;
  bar_->StopAutoScroll();
  ApplySelection();
  update();
}

void TTeListBox::MouseLeave() {
  TTeControl::MouseLeave();
  if (hotItem_ >= 0 || hotCheck_ >= 0) {
    hotItem_ = hotCheck_ = -1;
    update();
  }
}

void TTeListBox::UpdateHot(QPoint p) {
  bool onCheck = false;
  const int item = ItemAt(p, &onCheck);
  const int check = onCheck ? item : -1;
  // Repaints only when the hot item or hot check changes.
  if (item == hotItem_ && check == hotCheck_) return;
  hotItem_ = item;
  hotCheck_ = check;
  update();
}

void TTeListBox::PressAt(QMouseEvent* event, bool takeFocus) {
  if (takeFocus) setFocus(Qt::MouseFocusReason);
  mouseDown_ = true;
  const QPoint p = event->position().toPoint();
  lastMouse_ = p;
  const int previous = itemIndex_;
  const Qt::KeyboardModifiers mods = event->modifiers();
  // Ctrl toggles only in a multi-selection list. Otherwise a Ctrl click acts as a plain click.
  const bool toggle = (mods & Qt::ControlModifier) && multiSelect_;
  // A toggling click drops the anchor first, so moving the current item leaves the
  // other selected items as they are.
  if (toggle) anchor_ = -1;
  bool onCheck = false;
  const int item = ItemAt(p, &onCheck);
  bool changed = false;
  // A press on empty space moves nothing. A press on the check box moves to the item first and
  // then advances its check.
  if (item >= 0) {
    changed = MoveCurrent(item);
    if (onCheck) AdvanceCheck(item);
  }
  if (toggle) {
    // The toggle flips only the current item, and MovedBy is skipped so the anchor stays unset.
    if (Valid(itemIndex_)) selected_[size_t(itemIndex_)] = !selected_[size_t(itemIndex_)];
    update();
    if (changed && clickOnChange_) Click();
    return;
  }
  MovedBy(previous, changed, mods & Qt::ShiftModifier);
}

void TTeListBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return TTeControl::mousePressEvent(event);
  PressAt(event, true);
}

void TTeListBox::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return TTeControl::mouseDoubleClickEvent(event);
  // The press is repeated without taking focus, and OnDblClick follows.
  PressAt(event, false);
  if (OnDblClick) OnDblClick(*this);
}

void TTeListBox::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  lastMouse_ = p;
  UpdateHot(p);
  // Hot tracking runs on every move. Dragging needs a press inside the list and the left button
  // still held.
  if (!mouseDown_ || !(event->buttons() & Qt::LeftButton)) return;
  DragTo(p, event->modifiers() & Qt::ControlModifier);
}

void TTeListBox::DragTo(QPoint p, bool adding) {
  const TRect c = ContentRect();
  const bool before = OneColumn() ? p.y() < c.Top : p.x() < c.Left;
  const bool after = OneColumn() ? p.y() >= c.Bottom : p.x() >= c.Right;
  if (before || after) {
    const int edge = before ? firstVisible_ : lastVisible_;
    // Past an edge the current item moves to the edge item in view, extending the selection. The
    // auto line scroll started next keeps moving it through the bar's OnChange.
    if (edge >= 0 && edge != itemIndex_) MovedBy(itemIndex_, MoveCurrent(edge), true);
    if (before && !bar_->AutoLineUp()) bar_->StartAutoLineUp();
    if (after && !bar_->AutoLineDown()) bar_->StartAutoLineDown();
    return;
  }
  bar_->StopAutoScroll();
  // hotItem_ was just updated by mouseMoveEvent, so -1 means the pointer is over empty space.
  if (hotItem_ < 0) return;
  if (adding && multiSelect_) {
    // A Ctrl drag in a multi-selection list adds items under the pointer without moving the
    // current item.
    SetSelected(hotItem_, true);
    return;
  }
  const int previous = itemIndex_;
  const bool changed = MoveCurrent(hotItem_);
  MovedBy(previous, changed, true);
}

void TTeListBox::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return TTeControl::mouseReleaseEvent(event);
  mouseDown_ = false;
  // Releasing stops the drag and any edge auto-scroll.
  bar_->StopAutoScroll();
}

void TTeListBox::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
    // Without check boxes Enter stays free for a dialog's default button.
    if (!showCheckBoxes_ || !Valid(itemIndex_)) return TTeControl::keyPressEvent(event);
    AdvanceCheck(itemIndex_);
    event->accept();
    return;
  }
  const int count = Count();
  const int current = itemIndex_;
  // The page step is based on the fully visible items.
  const int page = ListPageStep(firstVisible_ < 0 ? 0 : lastVisible_ - firstVisible_ + 1);
  int target = current;
  switch (key) {
    case Qt::Key_PageUp: target = current - page; break;
    case Qt::Key_PageDown: target = current + page; break;
    case Qt::Key_Home: target = 0; break;
    case Qt::Key_End: target = count - 1; break;
    case Qt::Key_Left:
    case Qt::Key_Up: target = current - 1; break;
    case Qt::Key_Right:
    case Qt::Key_Down: target = current + 1; break;
    default: return TTeControl::keyPressEvent(event);
  }
  event->accept();
  // The key is accepted even in an empty list, so it is not passed on.
  if (count == 0) return;
  // With no current item, any movement key goes to the first item.
  if (current < 0) target = 0;
  target = std::clamp(target, 0, count - 1);
  const bool changed = MoveCurrent(target);
  MovedBy(current, changed, event->modifiers() & Qt::ShiftModifier);
}

void TTeListBox::wheelEvent(QWheelEvent* event) {
  const QPoint d = event->angleDelta();
  // The vertical wheel delta is used when there is one, else the horizontal. The lines per notch
  // are wheelLines_ unless it is negative, then WheelScrollLines().
  const int steps = wheel_.Add(d.y() != 0 ? d.y() : d.x(), wheelLines_ >= 0 ? wheelLines_ : WheelScrollLines());
  // Positive steps scroll toward the top, and SetTopIndex keeps the result in range.
  if (steps != 0) SetTopIndex(TopIndex() - steps);
  // The event is always accepted, so the parent does not scroll as well.
  event->accept();
}
