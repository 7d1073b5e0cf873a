// The list box: item states through every change of the items, the keyboard and mouse
// selection rules, page steps, the wheel, one- and several-column layout, the font and
// colour styles, and pixels against the theme's own list painting.
#include <QApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "te_list_box.h"
#include "te_scroll_bar.h"
#include "theme_kinds.h"

namespace {

// The frame (one lowered bevel pair) takes 2 pixels on each side.
constexpr int kFrame = 2;

// A list of count items named by their index, its content contentHeight pixels high.
std::unique_ptr<TTeListBox> MakeList(int count, int contentHeight = 100, int contentWidth = 117) {
  // The frame takes kFrame on each side, so the content area is exactly contentWidth x
  // contentHeight: the defaults give 121 x 104 outside and 117 x 100 inside.
  auto list = std::make_unique<TTeListBox>();
  list->resize(contentWidth + 2 * kFrame, contentHeight + 2 * kFrame);
  list->Items().BeginUpdate();
  for (int i = 0; i < count; ++i) list->Items().Add(QString::number(i));
  list->Items().EndUpdate();
  return list;
}

// The selected indices in ascending order, so tests can compare them with exact vectors.
std::vector<int> SelectedItems(const TTeListBox& list) {
  std::vector<int> out;
  for (int i = 0; i < list.Count(); ++i)
    if (list.Selected(i)) out.push_back(i);
  return out;
}

// Inclusive at both ends: Range(1, 3) is {1, 2, 3}, and an empty vector when from > to.
std::vector<int> Range(int from, int to) {
  std::vector<int> out;
  for (int i = from; i <= to; ++i) out.push_back(i);
  return out;
}

// The button comes from the event type: a move carries none, while a press or release carries the
// left button. held is the set of buttons down after the event, and the global position is mapped
// from the widget point.
void SendMouse(QWidget& w, QEvent::Type type, QPoint at, Qt::MouseButtons held,
               Qt::KeyboardModifiers mods = Qt::NoModifier) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent e(type, QPointF(at), w.mapToGlobal(QPointF(at)), button, held, mods);
  QApplication::sendEvent(&w, &e);
}

void Click(QWidget& w, QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  SendMouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton, mods);
  SendMouse(w, QEvent::MouseButtonRelease, at, Qt::NoButton, mods);
}

// The middle of item i's text area in a one-column list scrolled to the top.
QPoint ItemPoint(const TTeListBox& list, int i) {
  // A point 4 pixels inside the right edge of item i's text area, halfway down its row; {-1, -1}
  // when the item is not visible.
  for (const TTeListItemPlace& p : list.VisibleItems())
    if (p.Index == i) return QPoint(p.Item.Right - 4, (p.Row.Top + p.Row.Bottom) / 2);
  return {-1, -1};
}

// The centre of item i's check box; {-1, -1} when the item is not visible.
QPoint CheckPoint(const TTeListBox& list, int i) {
  for (const TTeListItemPlace& p : list.VisibleItems())
    if (p.Index == i) return QPoint((p.Check.Left + p.Check.Right) / 2, (p.Check.Top + p.Check.Bottom) / 2);
  return {-1, -1};
}

// ---- items and states

TEST(ListBoxItems, CheckStatesMoveWithTheItemsWhileSelectionAndEnabledStayByIndex) {
  auto list = MakeList(4);
  list->SetChecked(1, true);
  list->SetItemEnabled(3, false);
  list->SetSelected(2, true);
  // Inserting at 0 moves every item down one place; the check goes with its item, while the
  // selected and enabled flags stay at their indices.
  list->Items().Insert(0, QStringLiteral("new"));
  EXPECT_EQ(list->State(0), klcUnchecked);
  EXPECT_TRUE(list->Checked(2)) << "the check of old item 1 moved up with it";
  EXPECT_TRUE(list->Selected(2)) << "selected flags are only resized";
  EXPECT_FALSE(list->ItemEnabled(3));
  EXPECT_TRUE(list->ItemEnabled(4)) << "a new flag starts enabled";
  list->Items().Delete(0);
  EXPECT_TRUE(list->Checked(1));
  // The items become 0, 3, 2, 1, and the check of "1" moves from index 1 to 3.
  list->Items().Exchange(1, 3);
  EXPECT_TRUE(list->Checked(3));
  EXPECT_FALSE(list->Checked(1));
  EXPECT_EQ(list->Items()[1], QStringLiteral("3"));
  // Sorting carries the checks along too.
  list->Items().Put(3, QStringLiteral("a"));
  list->SetSorted(true);
  EXPECT_EQ(list->Items().Strings(), (QStringList{"0", "2", "3", "a"}));
  EXPECT_TRUE(list->Checked(3));
  EXPECT_EQ(list->Items().Add(QStringLiteral("1")), 1);
  EXPECT_TRUE(list->Checked(4));
}

TEST(ListBoxItems, IndicesOutsideTheListAreSafeEverywhere) {
  auto list = MakeList(3);
  // Out-of-range indices read as defaults (an empty string, unchecked, disabled, unselected), and
  // each write, delete or exchange with them leaves the list as it was.
  for (int i : {-2, -1, 3, 1000}) {
    EXPECT_EQ(list->Items()[i], QString()) << i;
    EXPECT_EQ(list->State(i), klcUnchecked) << i;
    EXPECT_FALSE(list->ItemEnabled(i)) << i;
    EXPECT_FALSE(list->Selected(i)) << i;
    list->SetChecked(i, true);
    list->SetSelected(i, true);
    list->SetItemEnabled(i, false);
    list->Items().Delete(i);
    list->Items().Put(i, QStringLiteral("x"));
    list->Items().Exchange(0, i);
  }
  EXPECT_EQ(list->Items().Strings(), (QStringList{"0", "1", "2"}));
  EXPECT_EQ(list->SelCount(), 0);
  // The current index is clamped into the list: 1000 gives 2, the last, and -7 gives 0.
  list->SetItemIndex(1000);
  EXPECT_EQ(list->ItemIndex(), 2);
  list->SetItemIndex(-7);
  EXPECT_EQ(list->ItemIndex(), 0);
  list->SetItemIndex(2);
  // Deleting the current last item makes the new last item current.
  list->Items().Delete(2);
  EXPECT_EQ(list->ItemIndex(), 1) << "the current item stays inside the list";
  list->Items().Clear();
  // An empty list has no current item whatever index is set, and keys change nothing.
  list->SetItemIndex(5);
  EXPECT_EQ(list->ItemIndex(), -1);
  QTest::keyClick(list.get(), Qt::Key_End);
  QTest::keyClick(list.get(), Qt::Key_Space);
  EXPECT_EQ(list->ItemIndex(), -1);
}

TEST(ListBoxItems, DeletingTheOnlyItemLeavesNoCurrentAndAddingMakesTheFirstCurrent) {
  auto list = MakeList(0);
  int changes = 0;
  // OnListChange is counted: the Add and the Delete notify once each, and the three-item Assign
  // only once.
  list->OnListChange = [&](TTeListBox&) { ++changes; };
  EXPECT_EQ(list->ItemIndex(), -1);
  list->Items().Add(QStringLiteral("only"));
  EXPECT_EQ(list->ItemIndex(), 0);
  list->Items().Delete(0);
  EXPECT_EQ(list->ItemIndex(), -1);
  EXPECT_EQ(changes, 2);
  list->Items().Assign({"a", "b", "c"});
  EXPECT_EQ(changes, 3) << "a bulk change notifies once";
}

TEST(ListBoxChecks, ClicksOnTheBoxCycleThroughTheStatesAllowed) {
  struct Case {
    bool AllowGrayed;
    std::vector<TTeListCheckState> AfterEachClick;
  };
  // With grayed allowed a click moves unchecked → checked → grayed → unchecked; without it,
  // unchecked → checked → unchecked.
  const Case cases[] = {
      {true, {klcChecked, klcGrayed, klcUnchecked}},
      {false, {klcChecked, klcUnchecked}},
  };
  for (const Case& c : cases) {
    auto list = MakeList(3);
    list->SetShowCheckBoxes(true);
    list->SetAllowGrayed(c.AllowGrayed);
    std::vector<int> clicked;
    list->OnClickCheck = [&](TTeListBox&, int index) { clicked.push_back(index); };
    for (TTeListCheckState expected : c.AfterEachClick) {
      Click(*list, CheckPoint(*list, 1));
      EXPECT_EQ(list->State(1), expected) << "grayed allowed " << c.AllowGrayed;
    }
    // OnClickCheck fires once per click, each time with index 1, and clicking the box also makes
    // that item current.
    EXPECT_EQ(clicked, std::vector<int>(c.AfterEachClick.size(), 1));
    EXPECT_EQ(list->ItemIndex(), 1);
    // A disabled item keeps its state, and a click on its text leaves the box alone.
    list->SetItemEnabled(2, false);
    Click(*list, CheckPoint(*list, 2));
    Click(*list, ItemPoint(*list, 0));
    EXPECT_EQ(list->State(2), klcUnchecked);
    EXPECT_EQ(list->State(0), klcUnchecked);
    EXPECT_EQ(list->ItemIndex(), 0);
  }
}

TEST(ListBoxChecks, TurningGrayedOffMakesGrayedItemsChecked) {
  auto list = MakeList(2);
  list->SetAllowGrayed(true);
  list->SetState(0, klcGrayed);
  // Turning grayed off turns a grayed state into checked, not unchecked.
  list->SetAllowGrayed(false);
  EXPECT_EQ(list->State(0), klcChecked);
}

// ---- keyboard

struct Key {
  Qt::Key Code;
  // No modifiers by default, so a case can write just {Qt::Key_Down}.
  Qt::KeyboardModifiers Mods = Qt::NoModifier;
};

TEST(ListBoxKeys, KeysMoveTheCurrentItemAndTheSelection) {
  struct Case {
    const char* Name;
    bool Multi;
    std::vector<Key> Keys;
    int Current;
    std::vector<int> Selected;
    int Clicks;
  };
  const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
  // 20 items, 10 to a page.
  const Case cases[] = {
      {"down from the first", false, {{Qt::Key_Down}}, 1, {1}, 1},
      {"up stops at the first", false, {{Qt::Key_Up}, {Qt::Key_Left}}, 0, {0}, 0},
      {"right and left are next and previous", false, {{Qt::Key_Right}, {Qt::Key_Right}, {Qt::Key_Left}}, 1, {1}, 3},
      {"end", false, {{Qt::Key_End}}, 19, {19}, 1},
      {"end then home", false, {{Qt::Key_End}, {Qt::Key_Home}}, 0, {0}, 2},
      {"page down moves by page - 1", false, {{Qt::Key_PageDown}}, 9, {9}, 1},
      {"page down twice", false, {{Qt::Key_PageDown}, {Qt::Key_PageDown}}, 18, {18}, 2},
      {"page down stops at the last", false, {{Qt::Key_PageDown}, {Qt::Key_PageDown}, {Qt::Key_PageDown}}, 19, {19}, 3},
      {"page up", false, {{Qt::Key_End}, {Qt::Key_PageUp}}, 10, {10}, 2},
      {"shift in a single list selects one", false, {{Qt::Key_Down}, {Qt::Key_Down, shift}}, 2, {2}, 2},
      {"shift+down extends from the anchor", true, {{Qt::Key_Down}, {Qt::Key_Down, shift}, {Qt::Key_Down, shift}}, 3, {1, 2, 3}, 3},
      {"shift+up extends upwards", true, {{Qt::Key_End}, {Qt::Key_Up, shift}, {Qt::Key_Up, shift}}, 17, {17, 18, 19}, 3},
      {"shift+page down", true, {{Qt::Key_Down}, {Qt::Key_PageDown, shift}}, 10, Range(1, 10), 2},
      {"shift+end", true, {{Qt::Key_Down}, {Qt::Key_End, shift}}, 19, Range(1, 19), 2},
      {"a plain key drops the extension", true, {{Qt::Key_Down}, {Qt::Key_Down, shift}, {Qt::Key_Down}}, 3, {3}, 3},
      {"shift without an anchor starts at the old item", true, {{Qt::Key_Down, shift}, {Qt::Key_Down, shift}}, 2, {0, 1, 2}, 2},
  };
  for (const Case& c : cases) {
    // 20 items of 16 pixels in 160 pixels: 10 to a page. Page Down moves by 10 - 1 = 9, so 0 → 9 →
    // 18, and the third press stops at 19.
    auto list = MakeList(20, 160);
    list->SetMultiSelect(c.Multi);
    int clicks = 0;
    // Counts OnClick: "up stops at the first" expects 0 because the current item never changes.
    list->OnClick = [&](TTeListBox&) { ++clicks; };
    for (const Key& k : c.Keys) QTest::keyClick(list.get(), k.Code, k.Mods);
    EXPECT_EQ(list->ItemIndex(), c.Current) << c.Name;
    EXPECT_EQ(SelectedItems(*list), c.Selected) << c.Name;
    EXPECT_GE(list->FirstVisible(), 0) << c.Name;
    EXPECT_TRUE(list->ItemIndex() >= list->FirstVisible() && list->ItemIndex() <= list->LastVisible())
        << c.Name << ": the current item is scrolled into view";
    EXPECT_EQ(clicks, c.Clicks) << c.Name << ": each change of the current item clicks once";
  }
}

TEST(ListBoxKeys, SpaceAndEnterAdvanceTheCurrentCheckOnlyWithCheckBoxes) {
  auto list = MakeList(3);
  list->SetAllowGrayed(true);
  QTest::keyClick(list.get(), Qt::Key_Space);
  EXPECT_EQ(list->State(0), klcUnchecked) << "no boxes shown: Space and Enter are not ours";
  list->SetShowCheckBoxes(true);
  QTest::keyClick(list.get(), Qt::Key_Space);
  EXPECT_EQ(list->State(0), klcChecked);
  // With grayed allowed, Space, Return and Enter each advance the current item's check state one
  // step: checked, grayed, unchecked.
  QTest::keyClick(list.get(), Qt::Key_Return);
  EXPECT_EQ(list->State(0), klcGrayed);
  QTest::keyClick(list.get(), Qt::Key_Enter);
  EXPECT_EQ(list->State(0), klcUnchecked);
  list->SetItemEnabled(0, false);
  QTest::keyClick(list.get(), Qt::Key_Space);
  EXPECT_EQ(list->State(0), klcUnchecked);
}

// A page of 0 or 1 item used to move the current item by -1 or 0 items.
TEST(ListBoxKeys, PageKeysMoveAtLeastOneItemWhateverThePage) {
  struct Case {
    int ContentHeight;
    int Step;
  };
  // Content 160 gives 10 items to a page and a step of 9; content 32, 16 and 10 give 2, 1 and 0
  // whole items, and each of them a step of 1.
  const Case cases[] = {{160, 9}, {32, 1}, {16, 1}, {10, 1}};
  for (const Case& c : cases) {
    auto list = MakeList(20, c.ContentHeight);
    EXPECT_EQ(list->ItemIndex(), 0);
    QTest::keyClick(list.get(), Qt::Key_PageDown);
    EXPECT_EQ(list->ItemIndex(), c.Step) << "content " << c.ContentHeight;
    QTest::keyClick(list.get(), Qt::Key_PageDown);
    EXPECT_EQ(list->ItemIndex(), 2 * c.Step) << "content " << c.ContentHeight;
    QTest::keyClick(list.get(), Qt::Key_PageUp);
    EXPECT_EQ(list->ItemIndex(), c.Step) << "content " << c.ContentHeight;
  }
  // The page step is the page minus one, but never below 1: a page of 0 gives 1, 1 gives 1 and 10
  // gives 9.
  EXPECT_EQ(ListPageStep(0), 1);
  EXPECT_EQ(ListPageStep(1), 1);
  EXPECT_EQ(ListPageStep(10), 9);
}

// ---- mouse

TEST(ListBoxMouse, CtrlClickTogglesOneItemAndShiftClickExtendsFromTheAnchor) {
  auto list = MakeList(6);
  list->SetMultiSelect(true);
  // A plain click selects 1 and sets the anchor; Ctrl-clicks then toggle single items in and out
  // without moving the selection of the others.
  Click(*list, ItemPoint(*list, 1));
  Click(*list, ItemPoint(*list, 4), Qt::ControlModifier);
  EXPECT_EQ(SelectedItems(*list), (std::vector<int>{1, 4}));
  Click(*list, ItemPoint(*list, 1), Qt::ControlModifier);
  EXPECT_EQ(SelectedItems(*list), (std::vector<int>{4}));
  // A plain click starts a new selection at 2 and makes it the anchor, so the Shift-click selects
  // 2 to 5.
  Click(*list, ItemPoint(*list, 2));
  Click(*list, ItemPoint(*list, 5), Qt::ShiftModifier);
  EXPECT_EQ(SelectedItems(*list), Range(2, 5));
  EXPECT_EQ(list->SelCount(), 4);
  list->SetMultiSelect(false);
  EXPECT_EQ(list->SelCount(), 0) << "changing MultiSelect clears the selection";
  Click(*list, ItemPoint(*list, 3), Qt::ControlModifier);
  EXPECT_EQ(SelectedItems(*list), (std::vector<int>{3})) << "Ctrl does not toggle in a single list";
}

TEST(ListBoxMouse, HotItemAndHotBoxFollowTheMouseAndLeaveClearsThem) {
  auto list = MakeList(4);
  list->SetShowCheckBoxes(true);
  SendMouse(*list, QEvent::MouseMove, ItemPoint(*list, 2), Qt::NoButton);
  EXPECT_EQ(list->HotItem(), 2);
  EXPECT_EQ(list->HotCheck(), -1);
  SendMouse(*list, QEvent::MouseMove, CheckPoint(*list, 1), Qt::NoButton);
  EXPECT_EQ(list->HotItem(), 1);
  EXPECT_EQ(list->HotCheck(), 1);
  // Four items of 16 from y = 2 end at y = 66, so y = 90 is below the last item and over no item.
  SendMouse(*list, QEvent::MouseMove, {60, 90}, Qt::NoButton);  // below the last item
  EXPECT_EQ(list->HotItem(), -1);
  SendMouse(*list, QEvent::MouseMove, ItemPoint(*list, 0), Qt::NoButton);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(list.get(), &leave);
  EXPECT_EQ(list->HotItem(), -1);
  EXPECT_EQ(list->HotCheck(), -1);
}

TEST(ListBoxMouse, DraggingBelowScrollsDownAndAboveScrollsUpWithTheCurrentItemAtTheEdge) {
  // 30 items in 100 pixels: 6 whole items of 16 to a page.
  auto list = MakeList(30);  // 6 to a page
  list->SetMultiSelect(true);
  SendMouse(*list, QEvent::MouseButtonPress, ItemPoint(*list, 1), Qt::LeftButton);
  SendMouse(*list, QEvent::MouseMove, ItemPoint(*list, 3), Qt::LeftButton);
  EXPECT_EQ(list->ItemIndex(), 3);
  EXPECT_EQ(SelectedItems(*list), Range(1, 3));
  // Dragging below the list starts the scroll bar's automatic line-down.
  SendMouse(*list, QEvent::MouseMove, {60, list->height() + 10}, Qt::LeftButton);
  TTeScrollBar* bar = list->ScrollBar();
  ASSERT_TRUE(bar->AutoLineDown());
  // RepeatTick is called directly in place of the timer, so the scrolling happens without waiting.
  // The current item follows the bottom edge, and the selection runs from the anchor 1 to it.
  for (int i = 0; i < 3; ++i) bar->RepeatTick();  // what the repeat timer runs
  EXPECT_GT(list->TopIndex(), 0);
  EXPECT_EQ(list->ItemIndex(), list->LastVisible());
  EXPECT_EQ(SelectedItems(*list), Range(1, list->LastVisible()));
  const int top = list->TopIndex();
  // Moving above the list switches to line-up; the first step happens at once and the current item
  // follows the top edge.
  SendMouse(*list, QEvent::MouseMove, {60, -10}, Qt::LeftButton);
  ASSERT_TRUE(bar->AutoLineUp());
  EXPECT_EQ(list->TopIndex(), top - 1) << "the first step comes at once";
  bar->RepeatTick();
  EXPECT_EQ(list->TopIndex(), top - 2);
  EXPECT_EQ(list->ItemIndex(), list->FirstVisible());
  // Releasing the button stops both directions.
  SendMouse(*list, QEvent::MouseButtonRelease, {60, -10}, Qt::NoButton);
  EXPECT_FALSE(bar->AutoLineUp());
  EXPECT_FALSE(bar->AutoLineDown());
}

// ---- layout and scrolling

TEST(ListBoxLayout, ThirtyItemsOfSixteenInAHundredPixelsGiveAPageOfSixAndMaximum29) {
  auto list = MakeList(30);
  TTeScrollBar* bar = list->ScrollBar();
  EXPECT_FALSE(bar->isHidden());
  EXPECT_TRUE(bar->isEnabled());
  EXPECT_EQ(bar->Orientation(), ksoVertical);
  // 100 / 16 = 6 items to a page and a maximum of 30 - 1 = 29. The bar is 16 wide at the right of
  // the content, x = 2 + 117 - 16 = 103, which leaves items 101 wide.
  EXPECT_EQ(bar->PageSize(), 6);
  EXPECT_EQ(bar->Max(), 29);
  EXPECT_EQ(bar->geometry(), QRect(kFrame + 117 - 16, kFrame, 16, 100));
  EXPECT_EQ(list->ItemWidth(), 117 - 16);
  list->SetTopIndex(100);
  // The highest top is 29 - 6 + 1 = 24, so that the last page stays full.
  EXPECT_EQ(list->TopIndex(), 24) << "the position stops at max - page + 1";
  bar->Scroll(kscBottom);
  EXPECT_EQ(list->TopIndex(), 24);
  list->SetTopIndex(0);
  // Making item 29 current scrolls just far enough to show it as the last row: items 24 to 29.
  list->SetItemIndex(29);
  EXPECT_EQ(list->TopIndex(), 24);
  EXPECT_EQ(list->LastVisible(), 29);
  EXPECT_EQ(list->FirstVisible(), 24);
  // Items that fit show no bar; AlwaysShowScrlBar shows a disabled one.
  auto few = MakeList(6);
  EXPECT_TRUE(few->ScrollBar()->isHidden());
  EXPECT_EQ(few->ItemWidth(), 117);
  few->SetAlwaysShowScrlBar(true);
  EXPECT_FALSE(few->ScrollBar()->isHidden());
  EXPECT_FALSE(few->ScrollBar()->isEnabled());
}

TEST(ListBoxLayout, VariableHeightsHaveNoPageAndStopWhereTheLastItemsFit) {
  auto list = MakeList(5);
  const int heights[] = {10, 20, 30, 40, 50};
  list->OnMeasureItem = [&](TTeListBox&, int index, int& h) { h = heights[index]; };
  list->SetListStyle(lbOwnerDrawVariable);
  // 50 + 40 fit into 100 pixels, 30 more do not: the last top item is 3.
  EXPECT_EQ(list->ScrollBar()->PageSize(), 0);
  EXPECT_EQ(list->ScrollBar()->Max(), 3);
  EXPECT_FALSE(list->ScrollBar()->isHidden());
  list->SetItemIndex(4);
  EXPECT_EQ(list->TopIndex(), 3);
  const auto shown = list->VisibleItems();
  ASSERT_EQ(shown.size(), 2u);
  // Item 4's row starts below item 3's 40 pixels and ends 50 lower, at 2 + 90, and stops at the
  // bar's left edge.
  EXPECT_EQ(shown[1].Row, (TRect{kFrame, kFrame + 40, kFrame + 117 - 16, kFrame + 90}));

  // WordWrap: each item as high as its wrapped text, so a long text takes several lines.
  auto wrapped = MakeList(0);
  wrapped->SetWordWrap(true);
  wrapped->Items().Assign({"short", "many words that cannot possibly fit on one line of this narrow list box"});
  EXPECT_EQ(wrapped->ScrollBar()->PageSize(), 0);
  // With word wrap each item is measured separately: the long text wraps to more than twice the
  // height of the one-line item.
  EXPECT_GT(wrapped->ItemHeightOf(1), 2 * wrapped->ItemHeightOf(0));
}

// With items of different heights, making an item current scrolls one item at a time
// and stops at the first top from which the item is fully shown: never further.
TEST(ListBoxLayout, VariableHeightsScrollAnItemIntoViewNoFurtherThanTheSteps) {
  const int heights[] = {10, 40, 10, 10, 40, 10, 10, 10, 40, 10, 10, 10, 10, 40, 10, 10, 10, 10, 10, 40};
  const int count = int(std::size(heights));
  for (int target : {5, 9, 13, 19}) {
    SCOPED_TRACE(testing::Message() << "item " << target);
    auto list = MakeList(count);
    list->OnMeasureItem = [&](TTeListBox&, int index, int& h) { h = heights[index]; };
    list->SetListStyle(lbOwnerDrawVariable);
    const int room = list->ContentRect().Height();
    // The steps: the first top from which items top..target fit.
    int expected = 0;
    for (;; ++expected) {
      int sum = 0;
      for (int i = expected; i <= target; ++i) sum += heights[i];
      if (sum <= room) break;
    }
    list->SetItemIndex(target);
    EXPECT_EQ(list->TopIndex(), expected);
    EXPECT_LE(list->FirstVisible(), target);
    EXPECT_GE(list->LastVisible(), target);
  }
}

// Columns narrower than the check-box column: an item's width stays 0, never below,
// and each column still starts one check column (at least a pixel) further right.
TEST(ListBoxLayout, AnItemWidthBelowZeroIsZeroAndColumnsStepByTheClampedWidth) {
  // A content width of 20 in two columns gives 10 per column, less the 15-pixel check column: -5,
  // held at 0.
  auto list = MakeList(12, 100, 20);
  list->SetColumns(2);
  list->SetShowCheckBoxes(true);
  EXPECT_EQ(list->ItemWidth(), 0);  // 20 / 2 - 15
  const auto shown = list->VisibleItems();
  ASSERT_FALSE(shown.empty());
  int lastColumnLeft = shown.front().Row.Left, columns = 1;
  for (const TTeListItemPlace& p : shown) {
    EXPECT_GE(p.Row.Width(), 0);
    EXPECT_GE(p.Item.Width(), 0);
    if (p.Row.Left != lastColumnLeft) {
      // Each new column starts 15 to the right of the last, the check column plus an item width of
      // 0.
      EXPECT_EQ(p.Row.Left, lastColumnLeft + 15);
      lastColumnLeft = p.Row.Left;
      ++columns;
    }
  }
  EXPECT_GE(columns, 2);
}

TEST(ListBoxLayout, ColumnsFlowDownThenAcrossWithAHorizontalBar) {
  // 30 items in 200 x 100 in two columns: the horizontal bar takes 16 pixels of height, leaving
  // 84, which holds 5 rows. That makes 6 columns (Max 5) with 2 to a page, each 200 / 2 = 100
  // wide.
  auto list = MakeList(30, 100, 200);
  list->SetColumns(2);
  TTeScrollBar* bar = list->ScrollBar();
  // 6 items fit a column without the bar; with it (16 pixels) 5 do: 6 columns.
  EXPECT_EQ(bar->Orientation(), ksoHorizontal);
  EXPECT_FALSE(bar->isHidden());
  EXPECT_EQ(bar->geometry(), QRect(kFrame, kFrame + 100 - 16, 200, 16));
  EXPECT_EQ(bar->Max(), 5);
  EXPECT_EQ(bar->PageSize(), 2);
  EXPECT_EQ(list->ItemWidth(), 100);
  const auto shown = list->VisibleItems();
  ASSERT_EQ(shown.size(), 10u);
  // Item 4 is the fifth row of the first column, 4 x 16 = 64 down; item 5 starts the second column
  // at x = 2 + 100.
  EXPECT_EQ(shown[4].Row, (TRect{kFrame, kFrame + 64, kFrame + 100, kFrame + 80}));
  EXPECT_EQ(shown[5].Index, 5);
  EXPECT_EQ(shown[5].Row, (TRect{kFrame + 100, kFrame, kFrame + 200, kFrame + 16}));
  EXPECT_EQ(list->LastVisible(), 9);
  // End shows the last two columns, 4 and 5, whose first item is 4 x 5 = 20.
  QTest::keyClick(list.get(), Qt::Key_End);
  EXPECT_EQ(list->TopIndex(), 4) << "the last two columns";
  EXPECT_EQ(list->FirstVisible(), 20);
  QTest::keyClick(list.get(), Qt::Key_Home);
  EXPECT_EQ(list->TopIndex(), 0);
  // A click in the second column, then Right moves to the next item.
  Click(*list, {kFrame + 150, kFrame + 20});
  EXPECT_EQ(list->ItemIndex(), 6);
  QTest::keyClick(list.get(), Qt::Key_Right);
  EXPECT_EQ(list->ItemIndex(), 7);
  // Check boxes take their column out of each item.
  list->SetShowCheckBoxes(true);
  EXPECT_EQ(list->ItemWidth(), 100 - 15);
}

// Wheel deltas of a touchpad come in small pieces; one notch is 120. A setting of 0
// lines used to divide by zero.
TEST(ListBoxWheel, SmallDeltasAddUpAndZeroLinesScrollsOneItemANotch) {
  struct Case {
    int Lines;
    std::vector<int> Deltas;
    int Top;  // from 10
  };
  // Top starts at 10 and one notch is 120. With 3 lines a notch moves 3 items, and three 40s add
  // up to one notch. With 1 line, 80 is less than a whole line and leaves the top alone, while 120
  // moves it by one. With 0 lines each notch moves one item. 1000 lines stop at 0, and -2400 (20
  // notches of 3 lines) stops at the last top, 34.
  const Case cases[] = {
      {3, {120}, 7},         {3, {-120}, 13},    {3, {40, 40, 40}, 7}, {1, {40, 40}, 10},
      {1, {40, 40, 40}, 9},  {0, {120, 120}, 8}, {0, {60, 60}, 9},     {0, {-30, -30, -30, -30}, 11},
      {1000, {120}, 0},      {3, {-2400}, 34},
  };
  for (const Case& c : cases) {
    auto list = MakeList(40);
    list->SetWheelScrollLines(c.Lines);
    list->SetTopIndex(10);
    std::string deltas;
    for (int d : c.Deltas) {
      // The notches travel as the vertical angle delta; the pixel delta is left empty.
      QWheelEvent e(QPointF(20, 20), QPointF(20, 20), QPoint(), QPoint(0, d), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
      QApplication::sendEvent(list.get(), &e);
      deltas += std::to_string(d) + " ";
    }
    EXPECT_EQ(list->TopIndex(), c.Top) << c.Lines << " lines, deltas " << deltas << "(the last top is 40 - 6)";
  }
}

TEST(ListBoxLayout, HeightSnapsToWholeItems) {
  struct Case {
    int Requested, Frame, Item, Expected;
  };
  // With a frame of 4 and items of 16, 104 and 110 both snap down to 4 + 6 x 16 = 100. 100 is
  // already whole, while 3, below the frame, and a zero item height keep the requested value.
  const Case cases[] = {{104, 4, 16, 100}, {110, 4, 16, 100}, {100, 4, 16, 100}, {3, 4, 16, 3}, {50, 4, 0, 50}};
  for (const Case& c : cases)
    EXPECT_EQ(SnappedListHeight(c.Requested, c.Frame, c.Item), c.Expected) << c.Requested << " / " << c.Item;
  TTeListBox list;
  list.SetBounds(5, 6, 121, 110);
  // SetBounds snaps the height; giving the same request twice yields the same 100, so the snapping
  // does not drift.
  EXPECT_EQ(list.geometry(), QRect(5, 6, 121, 100));
  list.SetBounds(5, 6, 121, 110);
  EXPECT_EQ(list.height(), 100) << "the same request gives the same height";
  list.SetWordWrap(true);
  // With word wrap items have no single height, and the requested 110 is kept.
  list.SetBounds(5, 6, 121, 110);
  EXPECT_EQ(list.height(), 110);
}

// ---- styles

TEST(ListBoxStyles, ColorNamesFillTheListWithThePlatformNamesAndShowTheirColour) {
  // No current theme: the classic look is painted.
  ThemeManager().ClearCurrentTheme();
  auto list = MakeList(2);
  list->SetListStyle(lbColorNames);
  EXPECT_EQ(list->ItemHeight(), 18);
  ASSERT_EQ(list->Count(), int(ColorNames().size()) - 2) << "all but clNone and clDefault";
  EXPECT_EQ(list->Items()[0], QStringLiteral("clBlack"));
  const int red = list->Items().IndexOf(QStringLiteral("clRed"));
  ASSERT_GE(red, 0);
  EXPECT_GE(list->Items().IndexOf(QStringLiteral("clBtnFace")), 0);
  // Scrolling red to the top puts its item at y = kFrame.
  list->SetTopIndex(red);
  const QImage img = Grab(*list);
  // The swatch: 20 x 14 centred in the first 20 pixels of the 18-pixel item, black frame.
  const int top = kFrame + 2;
  EXPECT_EQ(img.pixel(kFrame + 10, top + 7), qRgb(255, 0, 0));
  EXPECT_EQ(img.pixel(kFrame, top + 7), qRgb(0, 0, 0));
  EXPECT_EQ(img.pixel(kFrame + 10, top), qRgb(0, 0, 0));

  list->SetListStyle(lbColors);
  const QImage colours = Grab(*list);
  EXPECT_EQ(colours.pixel(kFrame + 60, kFrame + 9), qRgb(255, 0, 0));
  EXPECT_EQ(colours.pixel(kFrame + 60, kFrame + 4), qRgb(0, 0, 0));
}

TEST(ListBoxStyles, FontStylesListTheInstalledFamiliesSorted) {
  auto list = MakeList(0);
  list->SetListStyle(lbFonts);
  EXPECT_EQ(list->ItemHeight(), 18);
  const QStringList names = list->Items().Strings();
  for (int i = 1; i < names.size(); ++i)
    EXPECT_LE(QString::compare(names[i - 1], names[i], Qt::CaseInsensitive), 0) << names[i].toStdString();
  list->SetFontType(ftTrueType);
  // With ftTrueType only families whose data carries the TrueType bit are listed.
  for (int i = 0; i < list->Count(); ++i) EXPECT_TRUE(list->Items().Data(i) & kFontTypeTrueType) << list->Items()[i].toStdString();
}

TEST(ListBoxStyles, TrueTypeFontsShowTheMarkerCentredInTheirFirst18Pixels) {
  ThemeManager().ClearCurrentTheme();
  auto list = MakeList(0);
  list->SetListStyle(lbFonts);
  list->Items().Clear();
  // Empty names, so only the marker is drawn; the data value alone picks the font type.
  list->Items().Add(QString(), kFontTypeTrueType);
  list->Items().Add(QString(), kFontTypeRaster);
  const QImage img = Grab(*list);
  // The 11 x 10 marker centred in 18 x 18: from (2 + 3, 2 + 4); grey letter behind black.
  const QRgb window = Rgb(GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(img.pixel(5, 6), qRgb(128, 128, 128));
  EXPECT_EQ(img.pixel(9, 9), qRgb(0, 0, 0));
  EXPECT_EQ(img.pixel(4, 6), window);
  // The second item's marker would lie 18 pixels lower, but the raster font gets none.
  EXPECT_EQ(img.pixel(9, 9 + 18), window) << "no marker for a font without outlines";
}

TEST(ListBoxStyles, OwnerDrawGetsTheStateFlagsAndMeasureSetsHeights) {
  auto list = MakeList(3);
  list->SetListStyle(lbOwnerDrawFixed);
  list->SetSelected(1, true);
  SendMouse(*list, QEvent::MouseMove, ItemPoint(*list, 2), Qt::NoButton);
  std::map<int, uint32_t> flags;
  std::map<int, TRect> rects;
  list->OnDrawItem = [&](TTeListBox&, TCanvas&, int index, const TRect& r, uint32_t state) {
    // The handler only records the state flags and rectangle of each item, so the flags can be
    // checked after a paint.
    flags[index] = state;
    rects[index] = r;
  };
  Grab(*list);
  EXPECT_EQ(flags[0], 0u);
  EXPECT_EQ(flags[1], uint32_t(kodsSelected));
  EXPECT_EQ(flags[2], uint32_t(kodsHotLight));
  // Three items fit, so there is no bar: item 1's rectangle spans the full 117-pixel content, 16
  // to 32 below the frame.
  EXPECT_EQ(rects[1], (TRect{kFrame, kFrame + 16, kFrame + 117, kFrame + 32}));
}

// ---- item states

// A theme with a list that records the state of every item it paints.
class ListStateTheme : public TteTheme {
 public:
  std::vector<int> States;
  // HasList answers yes for every kind and name, so the list paints its items through
  // PaintListItem, which records each state and draws nothing.
  bool HasList(uint8_t, const QString&) override { return true; }
  void PaintListItem(uint8_t, TCanvas&, const TteListItemInfo& info, const QString&) override {
    States.push_back(info.State);
  }
};

TEST(ListBoxPaint, TheThemeGetsTheStateOfEveryItem) {
  struct Case {
    const char* Name;
    bool Multi, Focused, Enabled;
    // The states of items 0 to 3 in paint order: item 0 is current, 1 is selected, 2 is under the
    // mouse and 3 is plain.
    std::vector<int> States;  // current, selected, hot, plain
  };
  const Case cases[] = {
      {"focused single list", false, true, true, {klisSelectedFocused, klisSelected, klisHot, klisNormal}},
      {"unfocused single list", false, false, true, {klisNormal, klisSelected, klisHot, klisNormal}},
      {"focused multi list", true, true, true, {klisNormal, klisSelected, klisHot, klisNormal}},
      {"disabled list", false, true, false, {klisDisabled, klisDisabled, klisDisabled, klisDisabled}},
  };
  for (const Case& c : cases) {
    auto owned = std::make_unique<ListStateTheme>();
    ListStateTheme* theme = owned.get();
    // MakeCurrent takes ownership; the raw theme pointer stays usable while this theme is current.
    MakeCurrent(std::move(owned));
    auto list = MakeList(4);
    list->SetMultiSelect(c.Multi);
    list->SetSelected(1, true);
    SendMouse(*list, QEvent::MouseMove, ItemPoint(*list, 2), Qt::NoButton);
    if (c.Focused) {
      // A focus-in event is sent directly so the list counts as focused without showing a window.
      QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
      QApplication::sendEvent(list.get(), &in);
    }
    list->setEnabled(c.Enabled);
    theme->States.clear();
    Grab(*list);
    EXPECT_EQ(theme->States, c.States) << c.Name;
  }
  ThemeManager().ClearCurrentTheme();
}

// ---- pixels

// Empty items: no text, so every pixel can be compared.
std::unique_ptr<TTeListBox> CheckList() {
  auto list = std::make_unique<TTeListBox>();
  // 121 x (4 + 3 x 16) = 121 x 52. The items are checked, grayed and selected, and unchecked, so
  // each check kind and both item states appear.
  list->resize(121, 4 + 3 * 16);
  list->Items().Assign({"", "", ""});
  list->SetShowCheckBoxes(true);
  list->SetAllowGrayed(true);
  list->SetState(0, klcChecked);
  list->SetState(1, klcGrayed);
  list->SetSelected(1, true);
  return list;
}

TEST(ListBoxPixels, ItemsAndCheckBoxesEqualTheThemesOwnListPainting) {
  for (const ThemeKind& kind : ThemeKinds()) {
    auto made = kind.Make();
    // A kind without a theme (the classic look) is skipped.
    if (!made) continue;  // the classic look has its own test
    TteTheme* theme = MakeCurrent(std::move(made));
    ASSERT_TRUE(ThemeHasList(0, "default", nullptr)) << kind.Name;
    auto list = CheckList();
    const QImage shot = Grab(*list);
    TteBitmap ref;
    ref.SetSize(121, 52);
    // The reference image repeats the list's painting with the theme's own calls and the same
    // rectangles: the list over the whole 121 x 52, then per 16-pixel row the check box at x 3 to
    // 16 and the item from 17 to 119.
    theme->PaintList(0, ref.Canvas(), {0, 0, 121, 52}, "default");
    // Indexed like CheckList: only item 1 is selected, and the check kinds are checked, mixed and
    // unchecked.
    const uint8_t states[] = {klisNormal, klisSelected, klisNormal};
    const uint8_t kinds[] = {klckChecked, klckMixed, klckUnchecked};
    for (int i = 0; i < 3; ++i) {
      const int y = 2 + 16 * i;
      theme->PaintListItemCheck(0, ref.Canvas(), ListItemInfo({2, y, 119, y + 16}, states[i]),
                                ListCheckInfo({3, y + 1, 16, y + 14}, kinds[i]), "default");
      theme->PaintListItem(0, ref.Canvas(), ListItemInfo({17, y, 119, y + 16}, states[i]), "default");
    }
    // FirstDifference gives an empty string when the images match.
    EXPECT_EQ(FirstDifference(shot, ref), "") << kind.Name;
  }
  ThemeManager().ClearCurrentTheme();
}

TEST(ListBoxPixels, ClassicLookFramesFillsAndDrawsTheBoxes) {
  ThemeManager().ClearCurrentTheme();
  const QRgb window = Rgb(GetSysColor(COLOR_WINDOW)), shadow = Rgb(GetSysColor(COLOR_BTNSHADOW));
  const QRgb highlight = Rgb(GetSysColor(COLOR_HIGHLIGHT));
  auto list = CheckList();
  // The "-" item is drawn as a separator line, and the list grows to four rows to show it.
  list->Items().Add(QStringLiteral("-"));
  list->resize(121, 4 + 4 * 16);
  QImage img = Grab(*list);
  EXPECT_EQ(img.pixel(0, 0), shadow) << "outer bevel";
  EXPECT_EQ(img.pixel(1, 1), Rgb(GetSysColor(COLOR_3DDKSHADOW))) << "inner bevel";
  EXPECT_EQ(img.pixel(60, 2 + 8), window);
  EXPECT_EQ(img.pixel(60, 2 + 16 + 8), highlight) << "the selected item";
  // Flat boxes: a shadow square one pixel in; a marked box gets a window-colour rim.
  for (int i = 0; i < 3; ++i) {
    // One pixel below each row's top: the rim of the box is window colour, and the shadow square
    // starts a pixel further in.
    const int y = 2 + 16 * i + 1;
    EXPECT_EQ(img.pixel(3, y), window) << "rim of box " << i;
    EXPECT_EQ(img.pixel(4, y + 1), shadow) << "square of box " << i;
    EXPECT_EQ(img.pixel(14, y + 11), shadow) << "square of box " << i;
  }
  // The separator: one line across the middle, 3 pixels in from each side.
  const int sepY = 2 + 48 + 8;
  EXPECT_EQ(img.pixel(17 + 3, sepY), Rgb(GetSysColor(COLOR_WINDOWTEXT)));
  EXPECT_EQ(img.pixel(17 + 2, sepY), window);
  EXPECT_EQ(img.pixel(119 - 4, sepY), Rgb(GetSysColor(COLOR_WINDOWTEXT)));
  EXPECT_EQ(img.pixel(119 - 3, sepY), window);
  EXPECT_EQ(img.pixel(60, sepY - 1), window);

  // Not flat: the platform's check-box frame control as it is.
  list->SetFlat(false);
  img = Grab(*list);
  for (int i = 0; i < 3; ++i) {
    const int y = 2 + 16 * i;
    QImage ref(121, 4 + 4 * 16, QImage::Format_ARGB32);
    ref.fill(Qt::white);
    TCanvas canvas(&ref);
    // In row order: checked, checked as a three-state button (the grayed item), and unmarked.
    const uint32_t marks[] = {DFCS_CHECKED, DFCS_CHECKED | DFCS_BUTTON3STATE, 0};
    canvas.DrawFrameControl({3, y + 1, 16, y + 14}, DFC_BUTTON, DFCS_BUTTONCHECK | marks[i]);
    for (int py = y + 1; py < y + 14; ++py)
      for (int px = 3; px < 16; ++px)
        ASSERT_EQ(img.pixel(px, py), ref.pixel(px, py) | 0xFF000000u) << "box " << i << " at " << px << "," << py;
  }
}

}  // namespace

namespace {

// In a single-select list, setting the current item from code selects it and drops the previous
// selection.
TEST(ListBoxSelection, AnItemMadeCurrentFromCodeIsSelectedInASingleList) {
  auto list = MakeList(4);
  list->SetItemIndex(2);
  EXPECT_TRUE(list->Selected(2));
  list->SetItemIndex(1);
  EXPECT_TRUE(list->Selected(1));
  EXPECT_FALSE(list->Selected(2));
}

}  // namespace
