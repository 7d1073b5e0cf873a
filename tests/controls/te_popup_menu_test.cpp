// Skinned pop-up menus: separator tidying, keyboard walks through levels, the command
// running after the menu has closed (or not at all when its item is gone), shortcuts,
// placement on the monitor, scrolling levels, and item pixels against the theme.
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <deque>
#include <functional>

#include "te_compose.h"
#include "te_effect_engine.h"
#include "te_form.h"
#include "te_popup_menu.h"
#include "theme_kinds.h"

namespace {

TTePopupWindow* Innermost(TTePopupMenu& menu) {
  TTePopupWindow* level = menu.FirstLevel();
  while (level && level->ChildLevel()) level = level->ChildLevel();
  return level;
}

// Runs the steps one after the other inside the menu's loops, each once the innermost
// level is running; each step sees the menu as the previous one left it.
void RunWhileOpen(TTePopupMenu& menu, std::deque<std::function<void()>> steps) {
  if (steps.empty()) return;
  QTimer::singleShot(0, [guard = QPointer<TTePopupMenu>(&menu), steps]() mutable {
    if (!guard) return;  // the test is over
    TTePopupMenu& menu = *guard;
    TTePopupWindow* level = Innermost(menu);
    if (!level || !level->Tracking() || level->Opening()) {
      RunWhileOpen(menu, std::move(steps));
      return;
    }
    // The next step is on its way before this one runs: a step that opens a
    // level returns only when that level closes.
    auto step = std::move(steps.front());
    steps.pop_front();
    RunWhileOpen(menu, std::move(steps));
    step();
  });
}

void Key(TTePopupMenu& menu, Qt::Key key, const QString& text = {}) {
  TTePopupWindow* level = Innermost(menu);
  ASSERT_NE(level, nullptr);
  QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(level, &e);
}

struct Menu {
  TTePopupMenu menu;
  std::vector<QString> clicked;
  bool levelsGoneAtClick = true;
  TTeItem *open, *save, *sub, *alpha, *beta, *exit;
  Menu() {
    TTeItem& root = menu.Items();
    const auto onClick = [this](TTeItem& item) {
      clicked.push_back(item.Caption);
      // The command runs once every level is gone.
      levelsGoneAtClick = TTePopupMenu::Current() == nullptr && menu.FirstLevel() == nullptr;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<TTePopupWindow*>(w)) levelsGoneAtClick = false;
    };
    root.AddSeparator();
    open = root.Add("&Open", onClick);
    open->ShortCut = kscfCtrl | 'O';
    root.AddSeparator();
    save = root.Add("&Save", onClick);
    sub = root.Add("Sub&menu");
    alpha = sub->Add("A&lpha", onClick);
    beta = sub->Add("&Beta", onClick);
    root.AddSeparator();
    root.AddSeparator();
    exit = root.Add("E&xit", onClick);
    root.AddSeparator();
  }
  void Popup() { menu.Popup(100, 100); }
};

TEST(PopupMenu, SeparatorsAreTidiedAndTheFirstItemIsHotAtOnce) {
  Menu m;
  std::vector<QString> shown;
  int hot = -2;
  RunWhileOpen(m.menu, {[&] {
                  TTePopupWindow* level = m.menu.FirstLevel();
                  ASSERT_NE(level, nullptr);
                  for (int i : level->ShownItems()) shown.push_back(m.menu.Items().Items(i)->Caption);
                  hot = level->Hot();
                },
                [&] { Key(m.menu, Qt::Key_Escape); }});
  m.Popup();
  EXPECT_EQ(shown, (std::vector<QString>{"&Open", "-", "&Save", "Sub&menu", "-", "E&xit"}));
  EXPECT_EQ(hot, m.open->MenuIndex());
  EXPECT_TRUE(m.clicked.empty());
}

TEST(PopupMenu, ArrowsWalkIntoASubmenuEscapeLeavesOneLevelAndEnterRunsTheCommandAfterClosing) {
  Menu m;
  int levelsAfterEscape = 0;
  TTeItem* hotAfterEscape = nullptr;
  RunWhileOpen(m.menu, {
      [&] { Key(m.menu, Qt::Key_Down); },    // Save (the separator is skipped)
      [&] { Key(m.menu, Qt::Key_Down); },    // Submenu
      [&] { Key(m.menu, Qt::Key_Right); },   // opens it, Alpha hot
      [&] { Key(m.menu, Qt::Key_Escape); },  // closes only the submenu
      [&] {
        levelsAfterEscape = m.menu.FirstLevel()->ChildLevel() ? 2 : 1;
        hotAfterEscape = m.menu.Items().Items(m.menu.FirstLevel()->Hot());
      },
      [&] { Key(m.menu, Qt::Key_Right); },
      [&] { Key(m.menu, Qt::Key_Down); },  // Beta
      [&] { Key(m.menu, Qt::Key_Return); },
  });
  m.Popup();
  EXPECT_EQ(levelsAfterEscape, 1);
  EXPECT_EQ(hotAfterEscape, m.sub);
  EXPECT_TRUE(m.clicked.empty()) << "the command waits for the click handler";
  QApplication::processEvents();
  EXPECT_EQ(m.clicked, (std::vector<QString>{"&Beta"}));
  EXPECT_TRUE(m.levelsGoneAtClick);
}

TEST(PopupMenu, AcceleratorsChooseAltClosesEverythingAndRightOnALeafDoesNothing) {
  Menu m;
  RunWhileOpen(m.menu, {[&] { Key(m.menu, Qt::Key_Right); },  // Open has no children: nothing
                [&] { Key(m.menu, Qt::Key_X, "x"); }});
  m.Popup();
  QApplication::processEvents();
  EXPECT_EQ(m.clicked, (std::vector<QString>{"E&xit"}));

  Menu n;
  RunWhileOpen(n.menu, {[&] { Key(n.menu, Qt::Key_M, "m"); },  // opens the submenu
                [&] { Key(n.menu, Qt::Key_Alt); }});
  n.Popup();
  QApplication::processEvents();
  EXPECT_TRUE(n.clicked.empty());
  EXPECT_EQ(n.menu.FirstLevel(), nullptr);
}

// A press on the level's window at a point in its own coordinates.
void Press(TTePopupWindow* level, QPoint local, Qt::MouseButton button) {
  ASSERT_NE(level, nullptr);
  QMouseEvent e(QEvent::MouseButtonPress, local, level->mapToGlobal(local), button, button, Qt::NoModifier);
  QApplication::sendEvent(level, &e);
}

// The middle of an item in the level that shows it, in the level's coordinates.
QPoint ItemMiddle(TTePopupWindow* level, const TTeItem* item) {
  const TRect m = level->Margins();
  const TRect& r = item->ItemRect;
  return QPoint(m.Left + (r.Left + r.Right) / 2, m.Top + (r.Top + r.Bottom) / 2);
}

// Either button chooses the item under it; a press outside every level, or on a
// level's frame, closes the whole menu and chooses nothing.
TEST(PopupMenu, EitherButtonChoosesAndAPressOffTheItemsClosesTheMenu) {
  struct Case {
    const char* Name;
    Qt::MouseButton Button;
    int Where;  // 0 on Save, 1 outside every level, 2 on the frame
    std::vector<QString> Clicked;
  };
  const Case cases[] = {
      {"left on an item", Qt::LeftButton, 0, {"&Save"}},
      {"right on an item", Qt::RightButton, 0, {"&Save"}},
      {"left outside", Qt::LeftButton, 1, {}},
      {"right outside", Qt::RightButton, 1, {}},
      {"left on the frame", Qt::LeftButton, 2, {}},
      {"right on the frame", Qt::RightButton, 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Menu m;
    bool leftOpen = false;
    RunWhileOpen(m.menu, {[&] {
                            TTePopupWindow* level = m.menu.FirstLevel();
                            const QPoint at = c.Where == 0   ? ItemMiddle(level, m.save)
                                              : c.Where == 1 ? QPoint(-40, -40)
                                                             : QPoint(0, level->Margins().Top + 2);
                            Press(level, at, c.Button);
                          },
                          [&] {
                            // Still open: the press did not close it.
                            leftOpen = true;
                            Key(m.menu, Qt::Key_Alt);
                          }});
    m.Popup();
    QApplication::processEvents();
    EXPECT_FALSE(leftOpen);
    EXPECT_EQ(m.clicked, c.Clicked);
  }
}

// Right on an item without children inside a submenu is Escape there: the submenu
// closes and the parent no longer counts a submenu as open, so walking on in the
// parent does not open the next item's submenu.
TEST(PopupMenu, RightOnALeafInASubmenuActsAsEscape) {
  Menu m;
  int levelsAfterRight = 0, levelsAfterWalk = 0;
  RunWhileOpen(m.menu, {
      [&] { Key(m.menu, Qt::Key_Down); },   // Save
      [&] { Key(m.menu, Qt::Key_Down); },   // Submenu
      [&] { Key(m.menu, Qt::Key_Right); },  // opens it, Alpha hot
      [&] { Key(m.menu, Qt::Key_Right); },  // Alpha has no children: Escape
      [&] {
        levelsAfterRight = m.menu.FirstLevel()->ChildLevel() ? 2 : 1;
        Key(m.menu, Qt::Key_Up);  // Save
      },
      [&] { Key(m.menu, Qt::Key_Down); },  // Submenu again, not opened
      [&] {
        levelsAfterWalk = m.menu.FirstLevel()->ChildLevel() ? 2 : 1;
        Key(m.menu, Qt::Key_Alt);
      },
  });
  m.Popup();
  EXPECT_EQ(levelsAfterRight, 1);
  EXPECT_EQ(levelsAfterWalk, 1);
  EXPECT_TRUE(m.clicked.empty());
}

// The hot item's Hint is the application's hint while the menu runs; it is empty again
// once the menu has closed.
TEST(PopupMenu, TheHotItemsHintIsTheApplicationsHint) {
  Menu m;
  m.open->Hint = "Opens a file";
  m.save->Hint = "Saves it";
  QStringList seen;
  QObject::connect(&TTeApplicationHint::Instance(), &TTeApplicationHint::Changed, &m.menu,
                   [&](const QString& text) { seen << text; });
  RunWhileOpen(m.menu, {[&] { Key(m.menu, Qt::Key_Down); },  // Save
                        [&] { Key(m.menu, Qt::Key_Escape); }});
  m.Popup();
  EXPECT_EQ(seen, (QStringList{"Opens a file", "Saves it", ""}));
  EXPECT_EQ(TTeApplicationHint::Instance().Text(), "");
}

// A command still on its way when its menu is rebuilt finds no item and is dropped.
TEST(PopupMenu, ACommandWhoseItemWasRebuiltDoesNothing) {
  Menu m;
  RunWhileOpen(m.menu, {[&] { Key(m.menu, Qt::Key_Return); }});
  m.Popup();
  m.menu.Items().Clear();
  m.menu.Items().Add("&Open");
  QApplication::processEvents();
  EXPECT_TRUE(m.clicked.empty());
}

TEST(PopupMenu, ShortcutsAreFoundDepthFirstAndClickTheirItem) {
  Menu m;
  m.beta->ShortCut = kscfShift | kscfCtrl | 'B';
  EXPECT_EQ(m.menu.Items().FindShortCut(ShortCutFromKey(Qt::Key_O, Qt::ControlModifier)), m.open);
  EXPECT_TRUE(m.menu.Items().DispatchShortCut(ShortCutFromKey(Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier)));
  EXPECT_FALSE(m.menu.Items().DispatchShortCut(ShortCutFromKey(Qt::Key_Q, Qt::ControlModifier)));
  QApplication::processEvents();
  EXPECT_EQ(m.clicked, (std::vector<QString>{"&Beta"}));
  EXPECT_EQ(ShortCutText(kscfCtrl | 'O'), "Ctrl+O");
  EXPECT_EQ(ShortCutText(kscfShift | 0x2E), "Shift+Del");
}

TEST(PopupMenu, LevelsStayOnTheMonitorOfTheirPoint) {
  const QRect monitor(0, 0, 1024, 768);
  const QSize size(120, 200);
  struct Case {
    QPoint At;
    TRect Exclusion;
    QPoint Expected;
  };
  const Case cases[] = {
      {{100, 100}, {}, {100, 100}},
      {{1000, 700}, {}, {880, 500}},           // near the bottom-right corner: up and to the left
      {{-50, -20}, {}, {0, 0}},                // a point off the left and top edges stays on it
      {{300, 100}, {200, 100, 300, 120}, {300, 100}},   // a submenu beside its item
      {{1000, 100}, {900, 100, 1000, 120}, {780, 100}},  // no room to the right: to the left
      {{300, 700}, {200, 700, 300, 720}, {300, 520}},    // no room below: ends at the item's bottom
  };
  for (const Case& c : cases)
    EXPECT_EQ(PlaceMenu(size, c.At, c.Exclusion, false, monitor), c.Expected) << c.At.x() << "," << c.At.y();

  // Mended: without an exclusion rectangle a level was only moved back at the right and
  // bottom edges. On a second monitor to the right of the first it stays on that monitor
  // at its left and top edges too, and a level larger than the monitor starts at its
  // top-left corner.
  const QRect second(1024, 0, 800, 600);
  const Case onSecond[] = {
      {{1030, -40}, {}, {1030, 0}},
      {{1000, 10}, {}, {1024, 10}},
      {{1800, 590}, {}, {1680, 390}},
      {{1024, 0}, {}, {1024, 0}},
  };
  for (const Case& c : onSecond)
    EXPECT_EQ(PlaceMenu(size, c.At, c.Exclusion, false, second), c.Expected) << c.At.x() << "," << c.At.y();
  EXPECT_EQ(PlaceMenu(QSize(900, 700), {1500, 300}, {}, false, second), QPoint(1024, 0));
}

TEST(PopupMenu, AScrolledLevelShowsItsCountAndDownOnTheLastScrollsByOne) {
  TTePopupMenu menu;
  for (int i = 0; i < 12; ++i) menu.Items().Add(QStringLiteral("Item %1").arg(i));
  menu.Items().Scrolled = true;
  menu.Items().ScrollCount = 5;
  std::vector<int> before, after;
  int height = 0, itemHeight = 0;
  RunWhileOpen(menu, {[&] {
                  before = menu.FirstLevel()->ShownItems();
                  height = menu.FirstLevel()->ContentSize().height();
                  itemHeight = menu.Items().Items(0)->ItemRect.Height();
                },
                [&] { Key(menu, Qt::Key_Down); }, [&] { Key(menu, Qt::Key_Down); },
                [&] { Key(menu, Qt::Key_Down); }, [&] { Key(menu, Qt::Key_Down); },
                [&] { Key(menu, Qt::Key_Down); },  // past the fifth
                [&] { after = menu.FirstLevel()->ShownItems(); }, [&] { Key(menu, Qt::Key_Escape); }});
  menu.Popup(50, 50);
  EXPECT_EQ(before, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(after, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(height, 20 + 5 * itemHeight);
}

// An item without caption or glyph is exactly the theme's item in its state, and a
// separator the theme's separator; without a theme, the classic colours.
TEST(PopupMenuPixels, ItemsAreTheThemesOwnUnderEveryThemeKind) {
  for (const ThemeKind& kind : ThemeKinds()) {
    SCOPED_TRACE(kind.Name);
    TteTheme* theme = MakeCurrent(kind.Make());
    TTePopupMenu menu;
    menu.Items().Add(QString());
    menu.Items().Add(QString());
    menu.Items().AddSeparator();
    menu.Items().Add("&Last");
    QImage shot;
    RunWhileOpen(menu, {[&] { shot = menu.FirstLevel()->grab().toImage().convertToFormat(QImage::Format_RGB32); },
                  [&] { Key(menu, Qt::Key_Escape); }});
    menu.Popup(50, 50);
    ASSERT_FALSE(shot.isNull());
    TteBitmap ref;
    ref.SetSize(shot.width(), shot.height());
    TCanvas& c = ref.Canvas();
    const bool themed = theme && theme->HasMenu(kmkPopup, QStringLiteral("default"));
    const TRect m = themed ? theme->MenuContentRect(kmkPopup, {0, 0, 1000, 1000}, QStringLiteral("default"))
                           : TRect{3, 3, 997, 997};
    if (themed) theme->PaintMenu(kmkPopup, c, ref.BoundsRect(), QStringLiteral("default"));
    for (int i = 0; i < 3; ++i) {
      const TRect r = menu.Items().Items(i)->ItemRect.Offset(m.Left, m.Top);
      const uint8_t state = i == 0 ? kmisSelected : kmisNormal;  // the first is hot while the loop runs
      const uint8_t itemKind = i == 2 ? kmikSeparator : kmikItem;
      if (themed) {
        theme->PaintMenuItem(kmkPopup, c, MenuItemInfo(r, itemKind, state), QStringLiteral("default"));
      } else if (i == 2) {
        FillRectColor(c, r, GetSysColor(COLOR_MENU));
        FillRectColor(c, {r.Left + 2, r.Top + 7, r.Right - 2, r.Top + 8}, GetSysColor(COLOR_BTNSHADOW));
        FillRectColor(c, {r.Left + 2, r.Top + 8, r.Right - 2, r.Top + 9}, GetSysColor(COLOR_BTNHIGHLIGHT));
      } else {
        FillRectColor(c, r, GetSysColor(state == kmisSelected ? COLOR_HIGHLIGHT : COLOR_MENU));
      }
      for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
          ASSERT_EQ(shot.pixel(x, y) & 0xFFFFFF, ref.GetPixel(x, y) & 0xFFFFFF) << "item " << i << " at " << x << "," << y;
    }
  }
  ThemeManager().ClearCurrentTheme();
}

// The menu's first level as shown, and where item lies in it.
struct ShownLevel {
  QImage Shot;
  TRect Row;
};
ShownLevel ShowAndGrab(TTePopupMenu& menu, const TTeItem* item) {
  ShownLevel shown;
  RunWhileOpen(menu, {[&] {
                        TTePopupWindow* level = menu.FirstLevel();
                        shown.Shot = level->grab().toImage().convertToFormat(QImage::Format_RGB32);
                        const TRect m = level->Margins();
                        shown.Row = item->ItemRect.Offset(m.Left, m.Top);
                      },
                      [&] { Key(menu, Qt::Key_Escape); }});
  menu.Popup(50, 50);
  return shown;
}

// The classic look of a checked item's column (not hot): a checkerboard of face and
// highlight in a sunken edge, the check mark black with a white line beside it; a wide
// image list widens the column the images are drawn in.
TEST(PopupMenuPixels, TheClassicCheckColumnAndWideImages) {
  MakeCurrent(nullptr);
  TTePopupMenu menu;
  menu.Items().Add("First");
  TTeItem* checked = menu.Items().Add("Checked");
  checked->Checked = true;
  const ShownLevel level = ShowAndGrab(menu, checked);
  const QImage& shot = level.Shot;
  ASSERT_FALSE(shot.isNull());
  const TRect column{level.Row.Left, level.Row.Top, level.Row.Left + 22, level.Row.Bottom};
  const QRgb shadow = Rgb(GetSysColor(COLOR_BTNSHADOW)), face = Rgb(GetSysColor(COLOR_BTNFACE)),
             light = Rgb(GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(shot.pixel(column.Left, column.Top + 3) & 0xFFFFFF, shadow & 0xFFFFFF) << "sunken: shadow at the left";
  EXPECT_EQ(shot.pixel(column.Right - 1, column.Top + 3) & 0xFFFFFF, light & 0xFFFFFF) << "light at the right";
  bool black = false, white = false, faceSeen = false;
  for (int y = column.Top + 1; y < column.Bottom - 1; ++y)
    for (int x = column.Left + 1; x < column.Right - 1; ++x) {
      const QRgb p = shot.pixel(x, y) & 0xFFFFFF;
      black |= p == 0;
      white |= p == 0xFFFFFF;
      faceSeen |= p == (face & 0xFFFFFF);
    }
  EXPECT_TRUE(black) << "the check mark's black line";
  EXPECT_TRUE(white) << "its white line (or the checkerboard's light)";
  EXPECT_TRUE(faceSeen) << "the checkerboard's face";

  // Images 40 wide: the column is 46 and the caption starts after it.
  QImage strip(40, 16, QImage::Format_RGB32);
  strip.fill(qRgb(0, 0, 250));
  TteImageList images{&strip, 40, false};
  TTePopupMenu wide;
  wide.SetImages(&images);
  TTeItem* item = wide.Items().Add("Wide");
  item->ImageIndex = 0;
  wide.Items().Add("Other");
  const ShownLevel wideLevel = ShowAndGrab(wide, item);
  ASSERT_FALSE(wideLevel.Shot.isNull());
  // Centred in 46: from 3 to 43; all of the image shows.
  const TRect& row = wideLevel.Row;
  const int y = (row.Top + row.Bottom) / 2;
  EXPECT_EQ(wideLevel.Shot.pixel(row.Left + 3, y) & 0xFFFFFF, 0x0000FAu);
  EXPECT_EQ(wideLevel.Shot.pixel(row.Left + 42, y) & 0xFFFFFF, 0x0000FAu);
}
}  // namespace

namespace {
// A made-up screen: each pixel's colour follows from its global position.
void ReadMadeUpScreen(const TRect& r, TteBitmap& out) {
  out.SetSize(r.Width(), r.Height());
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x)
      out.SetPixel(x - r.Left, y - r.Top, MakeTeColor((x * 7) & 255, (y * 5) & 255, (x + y) & 255));
}
}  // namespace

// With a screen to read, the first level of a menu plays its transition before it
// shows (a submenu opens at once), and every level is the frame plus a shadow band
// composed over the screen under it.
TEST(PopupMenuEffects, FirstLevelPlaysItsTransitionAndLevelsCastAShadow) {
  SetScreenReader(ReadMadeUpScreen);
  struct PlatformReaderBack {
    ~PlatformReaderBack() { SetScreenReader({}); }
  } back;
  MakeCurrent(nullptr);
  TTePopupMenu menu;
  menu.PopupMenuOptions().Shadow().SetSize(4);
  menu.PopupMenuOptions().Shadow().SetEnabled(true);
  menu.PopupMenuOptions().Animation().SetEffectKind(QStringLiteral("[ FADE ] - Fade"));
  menu.PopupMenuOptions().Animation().SetEnabled(true);
  TTeItem* sub = menu.Items().Add("&Sub");
  sub->Add("&Inner");
  menu.Items().Add("&Last");
  int frames = 0;
  QObject watch;
  QObject::connect(&EffectEngine(), &TteEffectEngine::FrameDrawn, &watch, [&] { ++frames; });
  int framesAtFirst = -1, framesWithSubmenu = -1, levelsWithSubmenu = 0;
  QImage shot;
  QRect geometry;
  QSize content;
  TRect m;
  RunWhileOpen(menu, {[&] {
                        framesAtFirst = frames;
                        TTePopupWindow* level = menu.FirstLevel();
                        shot = level->grab().toImage().convertToFormat(QImage::Format_RGB32);
                        geometry = level->geometry();
                        content = level->ContentSize();
                        m = level->Margins();
                      },
                      [&] { Key(menu, Qt::Key_Right); },
                      [&] {
                        framesWithSubmenu = frames;
                        levelsWithSubmenu = menu.FirstLevel()->ChildLevel() ? 2 : 1;
                        Key(menu, Qt::Key_Escape);
                      },
                      [&] { Key(menu, Qt::Key_Escape); }});
  menu.Popup(50, 50);
  EXPECT_EQ(framesAtFirst, 20);
  EXPECT_EQ(levelsWithSubmenu, 2);
  EXPECT_EQ(framesWithSubmenu, 20) << "a submenu opens without a transition";
  ASSERT_FALSE(shot.isNull());
  const int w = geometry.width(), h = geometry.height();
  EXPECT_EQ(QSize(w, h), QSize(content.width() + m.Left + m.Right + 4, content.height() + m.Top + m.Bottom + 4));
  TteBitmap screen, reference;
  ReadMadeUpScreen(TRect::FromQRect(geometry), screen);
  reference.SetSize(w, h);
  reference.Fill(0xFF000000u);
  const TRect client{m.Left, m.Top, w - 4 - m.Right, h - 4 - m.Bottom};
  PaintShadow(reference, {w, h, w - 4, client, 4}, screen);
  const QImage expected = reference.AssignTo().convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (x >= w - 4 || y >= h - 4) {
        ASSERT_EQ(shot.pixel(x, y), expected.pixel(x, y)) << "band pixel " << x << "," << y;
      }
}
