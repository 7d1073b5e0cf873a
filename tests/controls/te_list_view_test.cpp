// The skinned list view: the in-place bars over Qt's, the header's sections and states,
// the automatic last column, the theme's colours, and header pixels against the theme.
#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include "te_list_view.h"
#include "theme_kinds.h"

namespace {

struct Shown {
  explicit Shown(int rows, int w = 300, int h = 200) {
    list.setColumnCount(3);
    list.setHeaderLabels({"File Name", "Information", "Progress"});
    list.header()->resizeSection(0, 120);
    list.header()->resizeSection(1, 80);
    for (int i = 0; i < rows; ++i) list.addTopLevelItem(new QTreeWidgetItem({QStringLiteral("row %1").arg(i)}));
    list.resize(w, h);
    list.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&list));
    QApplication::processEvents();
  }
  TTeListView list;
};

TEST(ListView, TheVerticalInplaceBarCoversQtsBarAndFollowsItsRange) {
  Shown s(40);
  QScrollBar* q = s.list.verticalScrollBar();
  TTeInplaceScrollBar* bar = s.list.VertInplaceBar();
  ASSERT_TRUE(q->isVisibleTo(&s.list));
  ASSERT_TRUE(bar->isVisible());
  EXPECT_EQ(bar->mapTo(&s.list, QPoint(0, 0)), q->mapTo(&s.list, QPoint(0, 0)));
  EXPECT_EQ(bar->size(), q->size());
  EXPECT_EQ(bar->width(), GetSystemMetrics(SM_CXVSCROLL));
  // Qt's maximum is the last top row; the skinned bar's is the last row.
  EXPECT_EQ(bar->Bar()->Max(), q->maximum() + q->pageStep() - 1);
  EXPECT_EQ(bar->Bar()->PageSize(), q->pageStep());
  EXPECT_FALSE(s.list.HorzInplaceBar()->isVisible());
  // A list whose bar disappears hides its overlay.
  while (s.list.topLevelItemCount() > 2) delete s.list.takeTopLevelItem(0);
  QApplication::processEvents();
  EXPECT_FALSE(q->isVisibleTo(&s.list));
  EXPECT_FALSE(bar->isVisible());
}

TEST(ListView, TheDownArrowScrollsOneRowAndReportsTheScroll) {
  Shown s(40);
  int scrolls = 0;
  s.list.OnScroll = [&](TTeListView&) { ++scrolls; };
  TTeScrollBar* bar = s.list.VertInplaceBar()->Bar();
  const TRect down = bar->GetSecondButtonRect();
  const QPoint at(down.Left + down.Width() / 2, down.Top + down.Height() / 2);
  QTest::mousePress(bar, Qt::LeftButton, {}, at);
  QTest::mouseRelease(bar, Qt::LeftButton, {}, at);
  EXPECT_EQ(s.list.verticalScrollBar()->value(), 1);
  EXPECT_EQ(bar->Position(), 1);
  EXPECT_GE(scrolls, 1);
  // Scrolling from Qt's side (keyboard, wheel, code) moves the skinned thumb too.
  s.list.verticalScrollBar()->setValue(7);
  EXPECT_EQ(bar->Position(), 7);
}

TEST(ListView, HeaderSectionsPositionsAndPressedHotStates) {
  Shown s(3);
  TTeListHeader* h = s.list.Header();
  EXPECT_EQ(h->SectionPosition(0), khpFirst);
  EXPECT_EQ(h->SectionPosition(1), khpMiddle);
  EXPECT_EQ(h->SectionPosition(2), khpMiddle);  // no vertical bar
  const int y = h->height() / 2;
  QTest::mouseMove(h->viewport(), QPoint(60, y));
  EXPECT_EQ(h->HotSection(), 0);
  EXPECT_EQ(h->SectionState(0), khsHot);
  QTest::mousePress(h->viewport(), Qt::LeftButton, {}, QPoint(160, y));
  EXPECT_EQ(h->PressedSection(), 1);
  EXPECT_EQ(h->SectionState(1), khsPressed);
  QTest::mouseRelease(h->viewport(), Qt::LeftButton, {}, QPoint(160, y));
  EXPECT_EQ(h->PressedSection(), -1);
  // A press on the divider between two sections presses none.
  EXPECT_TRUE(h->OnDivider(QPoint(119, y)));
  QTest::mousePress(h->viewport(), Qt::LeftButton, {}, QPoint(119, y));
  EXPECT_EQ(h->PressedSection(), -1);
  QTest::mouseRelease(h->viewport(), Qt::LeftButton, {}, QPoint(119, y));

  Shown tall(40);
  EXPECT_EQ(tall.list.Header()->SectionPosition(2), khpLast);
}

TEST(ListView, TheAutomaticLastColumnFillsTheClientAndNeverGoesNegative) {
  Shown s(3);
  s.list.SetAutoSizeColumn(true);
  EXPECT_EQ(s.list.header()->sectionSize(2), s.list.viewport()->width() - 200);
  int resized = 0;
  s.list.OnColumnResized = [&](TTeListView&) { ++resized; };
  s.list.resize(150, 200);  // narrower than the first two columns
  QApplication::processEvents();
  EXPECT_EQ(s.list.header()->sectionSize(2), 0);
  // A divider drag ends with the column-resized callback and the last column refitted.
  s.list.resize(400, 200);
  QApplication::processEvents();
  TTeListHeader* h = s.list.Header();
  const int y = h->height() / 2;
  QTest::mousePress(h->viewport(), Qt::LeftButton, {}, QPoint(119, y));
  QTest::mouseMove(h->viewport(), QPoint(100, y));
  QTest::mouseRelease(h->viewport(), Qt::LeftButton, {}, QPoint(100, y));
  EXPECT_EQ(resized, 1);
  EXPECT_EQ(s.list.header()->sectionSize(0), 101);
  EXPECT_EQ(s.list.header()->sectionSize(2), s.list.viewport()->width() - 181);
}

// The automatic last column takes exactly the width that is left, also less than Qt's
// smallest section size.
TEST(ListView, TheAutomaticLastColumnTakesWhatIsLeftBelowQtsMinimumSection) {
  Shown s(3);
  const int qtMinimum = s.list.header()->minimumSectionSize();
  ASSERT_GT(qtMinimum, 5);
  s.list.SetAutoSizeColumn(true);
  for (int left : {1, 5, qtMinimum - 1}) {
    SCOPED_TRACE(left);
    s.list.resize(s.list.width() - s.list.viewport()->width() + 200 + left, 200);
    QApplication::processEvents();
    EXPECT_EQ(s.list.header()->sectionSize(2), s.list.viewport()->width() - 200);
    EXPECT_EQ(s.list.header()->sectionSize(2), left);
  }
}

TEST(ListView, ColoursFollowTheThemeAndFallBackToTheWindowColours) {
  TTeListView list;
  TteTheme* flat = MakeCurrent(std::make_unique<TTeFlatTheme>());
  QApplication::processEvents();
  EXPECT_EQ(list.Color(), flat->Colors().GetColor(kcList));
  EXPECT_EQ(list.palette().color(QPalette::Base), QColor(Rgb(flat->Colors().GetColor(kcList))));
  EXPECT_EQ(list.FontColor(), flat->Fonts().GetObjectFont(kfListItemTextNormal, QStringLiteral("default")).Color);
  ThemeManager().ClearCurrentTheme();
  QApplication::processEvents();
  EXPECT_EQ(list.Color(), SysColor(COLOR_WINDOW));
  EXPECT_EQ(list.palette().color(QPalette::Base), QColor(Rgb(SysColor(COLOR_WINDOW))));
  // The selection stays visible without the focus.
  EXPECT_NE(list.palette().color(QPalette::Inactive, QPalette::Highlight),
            list.palette().color(QPalette::Inactive, QPalette::Base));
}

// A section's face is the theme's own section (one without a caption, so that no text
// is in the way); without a theme it is the classic push button.
TEST(ListViewPixels, HeaderSectionsAreTheThemesOwnUnderEveryThemeKind) {
  for (const ThemeKind& kind : ThemeKinds()) {
    SCOPED_TRACE(kind.Name);
    TteTheme* theme = MakeCurrent(kind.Make());
    Shown s(3);
    s.list.headerItem()->setText(1, QString());
    QApplication::processEvents();
    TTeListHeader* h = s.list.Header();
    const QImage img = h->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const TRect section{120, 0, 200, h->viewport()->height()};  // the middle one
    TteBitmap ref;
    ref.SetSize(img.width(), img.height());
    ref.FillRect(ref.BoundsRect(), ColorToTeColor(ColorToRGB(s.list.Color())));
    if (theme && theme->HasHeader(0, QStringLiteral("default")))
      theme->PaintHeaderSection(0, ref.Canvas(), HeaderSectionInfo(section, khpMiddle, khsNormal),
                                QStringLiteral("default"));
    else
      ref.Canvas().DrawFrameControl(section, DFC_BUTTON, DFCS_BUTTONPUSH);
    for (int y = 0; y < img.height(); ++y)
      for (int x = section.Left; x < section.Right; ++x)
        ASSERT_EQ(img.pixel(x, y) & 0xFFFFFF, ref.GetPixel(x, y) & 0xFFFFFF) << x << "," << y;
  }
  ThemeManager().ClearCurrentTheme();
}

// A column's header icon is drawn at the left of its section, under every theme kind,
// and the text moves after it.
TEST(ListViewPixels, AColumnsImageShowsInItsHeaderSection) {
  for (const ThemeKind& kind : ThemeKinds()) {
    SCOPED_TRACE(kind.Name);
    MakeCurrent(kind.Make());
    Shown s(1);
    QPixmap blue(16, 16);
    blue.fill(QColor(0, 0, 250));
    s.list.headerItem()->setIcon(0, QIcon(blue));
    QApplication::processEvents();
    TTeListHeader* h = s.list.Header();
    const QImage shot = h->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Inset 1, then 2: the image's left edge at 3, centred vertically.
    EXPECT_EQ(shot.pixel(3 + 8, h->height() / 2) & 0xFFFFFF, 0x0000FAu);
    EXPECT_NE(shot.pixel(120 + 3 + 8, h->height() / 2) & 0xFFFFFF, 0x0000FAu) << "the other columns have none";
  }
  ThemeManager().ClearCurrentTheme();
}

}  // namespace
