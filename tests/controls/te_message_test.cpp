// The skinned message box: its arithmetic, default and cancel roles, results by
// click, Enter, Escape, accelerators and the frame, long texts and fonts.
#include <QApplication>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

#include "te_label.h"
#include "te_edit.h"
#include "te_message.h"
#include "theme_kinds.h"

namespace {

using B = TMsgDlgBtn;

// Each case gives the dialog units, the button captions' widths, the text's size and the icon,
// tall-button and right-to-left flags. A worked case, "one OK, no icon": width 45 + 200 + 45 =
// 290; height 24 + 13 + 16 + 23 + 24 = 100, so the button's top is at 53. Its left is (290 - 75) /
// 2 = 107.5, which rounds down to 107.
TEST(MessageLayout, SizesAndPlacesFromTheDialogUnits) {
  struct Case {
    const char* Name;
    TTeMessageLayoutInput In;
    QSize Client;
    QRect Icon, Text;
    std::vector<QRect> Buttons;
    int ButtonWidth;
  };
  // Dialog units 6 x 13: margins 45 and 24 (24.375), spacings 15 and 16 (16.25),
  // buttons 75 x 23 (22.75) with 6 between them.
  const std::vector<Case> cases = {
      {"one OK, no icon", {{6, 13}, {14}, {200, 13}, false}, {290, 100}, {}, {45, 24, 200, 13},
       {{107, 53, 75, 23}}, 75},
      {"icon with Yes and No", {{6, 13}, {20, 14}, {100, 13}, true}, {246, 119}, {45, 24, 32, 32},
       {92, 24, 100, 13}, {{45, 72, 75, 23}, {126, 72, 75, 23}}, 75},
      {"a caption wider than the unit width", {{6, 13}, {90}, {40, 13}, false}, {188, 100}, {}, {45, 24, 40, 13},
       {{45, 53, 98, 23}}, 98},
      {"no buttons", {{6, 13}, {}, {50, 40}, false}, {140, 127}, {}, {45, 24, 50, 40}, {}, 75},
      {"right to left", {{6, 13}, {14}, {100, 13}, true, false, true}, {237, 119}, {160, 24, 32, 32},
       {45, 24, 100, 13}, {{81, 72, 75, 23}}, 75},
      {"tall buttons", {{6, 13}, {14}, {200, 13}, false, true}, {290, 105}, {}, {45, 24, 200, 13},
       {{107, 53, 75, 28}}, 75},
  };
  // With an icon, the text starts at 45 + 32 + 15 = 92. The client is as wide as the wider of the
  // text row and the button row: 45 + 75 + 6 + 75 + 45 = 246. With no buttons the row's height
  // still counts (24 + 40 + 16 + 23 + 24 = 127), and right to left puts the icon at 45 + 100 + 15
  // = 160.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const TTeMessageLayout l = MessageBoxLayout(c.In);
    EXPECT_EQ(l.Client, c.Client);
    EXPECT_EQ(l.Icon, c.Icon);
    EXPECT_EQ(l.Text, c.Text);
    EXPECT_EQ(l.Buttons, c.Buttons);
    EXPECT_EQ(l.ButtonWidth, c.ButtonWidth);
  }
}

// The sets check which button is the default and which is the cancel button, where -1 means none.
// They also check the result Escape gives, which comes from the cancel button if there is one.
TEST(MessageLayout, DefaultCancelAndEscapeByButtonSet) {
  struct Case {
    TMsgDlgButtons Set;
    int Default, Cancel, Escape;
  };
  // MsgButton turns one button kind into a one-member set, so the cases can be built by or-ing
  // sets.
  const TMsgDlgButtons yes = MsgButton(B::mbYes), no = MsgButton(B::mbNo), ok = MsgButton(B::mbOK),
                       cancel = MsgButton(B::mbCancel), abort = MsgButton(B::mbAbort),
                       retry = MsgButton(B::mbRetry), ignore = MsgButton(B::mbIgnore),
                       help = MsgButton(B::mbHelp), all = MsgButton(B::mbAll);
  const std::vector<Case> cases = {
      {ok, int(B::mbOK), int(B::mbOK), mrOk},
      {TMsgDlgButtons(yes | no), int(B::mbYes), int(B::mbNo), mrNo},
      {TMsgDlgButtons(yes | no | cancel), int(B::mbYes), int(B::mbCancel), mrCancel},
      {TMsgDlgButtons(ok | cancel | yes), int(B::mbOK), int(B::mbCancel), mrCancel},
      {TMsgDlgButtons(abort | retry | ignore), int(B::mbRetry), -1, mrCancel},
      // Escape always ends a box: the only button's answer, else Cancel.
      {help, -1, -1, mrCancel},
      {TMsgDlgButtons(all | help), -1, -1, mrAll},
      {0, -1, -1, mrCancel},
  };
  // The empty set still has an Escape result, mrCancel, so no box can be left without a way out.
  // Help alone counts as no answering button, and with All it is All's answer that Escape gives.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Set);
    EXPECT_EQ(MsgDefaultButton(c.Set), c.Default);
    EXPECT_EQ(MsgCancelButton(c.Set), c.Cancel);
    EXPECT_EQ(MsgEscapeResult(c.Set), c.Escape);
  }
  // The caption keeps its '&', which marks the accelerator letter ('o').
  EXPECT_EQ(MsgButtonInfo(B::mbNoToAll).Result, mrNoToAll);
  EXPECT_EQ(MsgButtonInfo(B::mbYesToAll).Result, mrYesToAll);
  EXPECT_STREQ(MsgButtonInfo(B::mbNoToAll).Caption, "N&o to All");
}

// Shows a box and answers it with act once it is up; the box's result.
int Answer(TTeMessage& m, const std::function<void(TTeMessageForm&)>& act, const QString& text, TMsgDlgType type,
           TMsgDlgButtons buttons) {
  // The callback runs once the box is shown, inside the modal call. It acts only if the box
  // becomes active, then waits with qWaitFor's default timeout for the box to go away.
  m.OnBoxShown = [act](TTeMessageForm& box) {
    box.activateWindow();
    if (QTest::qWaitForWindowActive(&box)) act(box);
    // Accelerators click after a short animation. A box the action left open
    // answers -1 instead of waiting for ever.
    if (!QTest::qWaitFor([&box] { return !box.isVisible(); })) box.done(-1);
  };
  // Passing -1, -1 gives no fixed position, and 0 gives no help context.
  return TeMessageDlgPosHelp(&m, text, type, QString(), -1, -1, 0, buttons);
}

// Keys go to the focused control when there is one, so that Enter reaches the button that has the
// focus, and to the box itself otherwise.
void Key(TTeMessageForm& box, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QWidget* target = box.focusWidget() ? box.focusWidget() : &box;
  QTest::keyClick(target, Qt::Key(key), mods);
}

// Show gives a box with no type icon, captioned with the application's display name, and one OK
// button.
TEST(MessageBox, ShowIsACustomBoxWithOneCentredOkButton) {
  QApplication::setApplicationDisplayName(QStringLiteral("Sonolift"));
  TTeMessage m;
  QString caption;
  bool hasImage = true, isDefault = false, isCancel = false;
  int buttons = 0, centreOffset = -1;
  m.OnBoxShown = [&](TTeMessageForm& box) {
    caption = box.windowTitle();
    hasImage = box.findChild<QWidget*>(QStringLiteral("Image")) != nullptr;
    buttons = int(box.Buttons().size());
    TTeButton* ok = box.Button(B::mbOK);
    isDefault = ok->Default();
    isCancel = ok->Cancel();
    const QRect client = box.contentsRect();
    // This is twice the gap between the button's centre and the client's centre. A limit of 2
    // allows one pixel of rounding, as in the 107.5 above.
    centreOffset = std::abs((ok->geometry().center().x() - client.left()) * 2 - client.width());
    Key(box, Qt::Key_Return);
  };
  EXPECT_EQ(m.Show(QStringLiteral("One line.")), mrOk);
  EXPECT_EQ(caption, QStringLiteral("Sonolift"));
  EXPECT_FALSE(hasImage);
  EXPECT_EQ(buttons, 1);
  // The only button is both the default and the cancel button, so Enter and Escape both answer
  // mrOk.
  EXPECT_TRUE(isDefault);
  EXPECT_TRUE(isCancel);
  EXPECT_LE(centreOffset, 2);
}

// The same message object is reused for every case, because Answer sets a new OnBoxShown on each
// call.
TEST(MessageBox, ResultsByEnterEscapeClickAcceleratorAndFrame) {
  TTeMessage m;
  const TMsgDlgButtons yesNo = MsgButton(B::mbYes) | MsgButton(B::mbNo);
  struct Case {
    const char* Name;
    std::function<void(TTeMessageForm&)> Act;
    TMsgDlgButtons Buttons;
    int Result;
  };
  const std::vector<Case> cases = {
      {"Enter takes the default", [](TTeMessageForm& b) { Key(b, Qt::Key_Return); }, yesNo, mrYes},
      {"Escape takes the cancel button", [](TTeMessageForm& b) { Key(b, Qt::Key_Escape); }, yesNo, mrNo},
      {"a click", [](TTeMessageForm& b) { QTest::mouseClick(b.Button(B::mbNo), Qt::LeftButton); }, yesNo, mrNo},
      {"an accelerator", [](TTeMessageForm& b) { Key(b, Qt::Key_N, Qt::AltModifier); }, yesNo, mrNo},
      {"the frame's close", [](TTeMessageForm& b) { b.Frame()->Close(); }, yesNo, mrCancel},
      {"Yes to All answers 10",
       [](TTeMessageForm& b) { QTest::mouseClick(b.Button(B::mbYesToAll), Qt::LeftButton); },
       TMsgDlgButtons(MsgButton(B::mbYesToAll) | MsgButton(B::mbNoToAll)), mrYesToAll},
      {"Escape ends a box with only Help", [](TTeMessageForm& b) { Key(b, Qt::Key_Escape); },
       MsgButton(B::mbHelp), mrCancel},
      {"the frame ends a box with only Help", [](TTeMessageForm& b) { b.close(); }, MsgButton(B::mbHelp), mrCancel},
  };
  // A case whose action fails to close the box gets -1 from Answer, and its expectation then fails
  // instead of hanging.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Answer(m, c.Act, QStringLiteral("Go on?"), TMsgDlgType::mtConfirmation, c.Buttons), c.Result);
  }
}

// Help does not end the box. It passes the help context given to the call (42) to OnHelp, and OK
// then ends the box.
TEST(MessageBox, HelpLeavesTheBoxOpenAndAsksForTheHelpContext) {
  TTeMessage m;
  int asked = -1;
  bool stillOpen = false;
  m.OnHelp = [&](const QString&, int context) { asked = context; };
  m.OnBoxShown = [&](TTeMessageForm& box) {
    QTest::mouseClick(box.Button(B::mbHelp), Qt::LeftButton);
    stillOpen = box.isVisible();
    QTest::mouseClick(box.Button(B::mbOK), Qt::LeftButton);
  };
  EXPECT_EQ(TeMessageDlgPosHelp(&m, QStringLiteral("Text"), TMsgDlgType::mtInformation, QString(), -1, -1, 42,
                                MsgButton(B::mbOK) | MsgButton(B::mbHelp)),
            mrOk);
  EXPECT_EQ(asked, 42);
  EXPECT_TRUE(stillOpen);
}

// The '&' in the text must be shown as written and not taken as an accelerator mark. ShowAccelChar
// being off is what keeps it.
TEST(MessageBox, TextIsShownAsWrittenBesideTheTypesIcon) {
  TTeMessage m;
  QString shown;
  bool image = false, noPrefix = false;
  QRect iconRect, textRect;
  m.OnBoxShown = [&](TTeMessageForm& box) {
    shown = box.Message()->Caption();
    noPrefix = !box.Message()->ShowAccelChar();
    QWidget* icon = box.findChild<QWidget*>(QStringLiteral("Image"));
    image = icon != nullptr;
    if (icon) iconRect = icon->geometry();
    textRect = box.Message()->geometry();
    box.reject();
  };
  // The earlier box is dismissed by the same OnBoxShown, and its values are overwritten by the
  // second box.
  m.Show(QString());  // a box before, so that fonts and units are settled
  TeMessageDlgPosHelp(&m, QStringLiteral("Unsupported or bad video file: Tom & Jerry.avi!"), TMsgDlgType::mtWarning,
                      QString(), -1, -1, 0, MsgButton(B::mbOK));
  EXPECT_EQ(shown, QStringLiteral("Unsupported or bad video file: Tom & Jerry.avi!"));
  EXPECT_TRUE(noPrefix);
  ASSERT_TRUE(image);
  EXPECT_EQ(iconRect.size(), QSize(32, 32));
  // The text must start at or after the right edge of the 32 x 32 icon.
  EXPECT_GE(textRect.left(), iconRect.right());
}

// 400 lines are taller than any screen, so the text goes into a scroller. The frame must still fit
// the available area, and the OK button must stay inside the frame.
TEST(MessageBox, AVeryLongTextScrollsAndTheButtonsStayOnTheScreen) {
  TTeMessage m;
  QString text;
  for (int i = 0; i < 400; ++i) text += QStringLiteral("Line %1 of a long message\n").arg(i);
  QRect box, ok, work;
  bool scrolls = false;
  int wrappedWidth = 0;
  m.OnBoxShown = [&](TTeMessageForm& b) {
    box = b.frameGeometry();
    ok = QRect(b.Button(B::mbOK)->mapToGlobal(QPoint(0, 0)), b.Button(B::mbOK)->size());
    work = b.screen()->availableGeometry();
    scrolls = b.TextScroller() != nullptr;
    b.reject();
  };
  TeMessageDlgPosHelp(&m, text, TMsgDlgType::mtError, QString(), -1, -1, 0, MsgButton(B::mbOK));
  EXPECT_TRUE(scrolls);
  EXPECT_TRUE(work.contains(box)) << "box " << box.height() << " high on a screen of " << work.height();
  EXPECT_TRUE(box.contains(ok));

  // One long line wraps at half the screen's width.
  m.OnBoxShown = [&](TTeMessageForm& b) {
    wrappedWidth = b.Message()->width();
    scrolls = b.TextScroller() != nullptr;
    b.reject();
  };
  // The line has no breaks, so it must wrap. The expected width lies between a quarter and half of
  // the primary screen's width, and no scroller is needed.
  TeMessageDlgPosHelp(&m, QString(QStringLiteral("word ")).repeated(400), TMsgDlgType::mtCustom, QString(), -1, -1,
                      0, MsgButton(B::mbOK));
  EXPECT_FALSE(scrolls);
  EXPECT_LE(wrappedWidth, QGuiApplication::primaryScreen()->geometry().width() / 2);
  EXPECT_GT(wrappedWidth, QGuiApplication::primaryScreen()->geometry().width() / 4);
}

// Each TTeMessage carries its own ButtonFont, and the layout measures captions with it.
TEST(MessageBox, ButtonWidthsFollowTheFontOfEachBox) {
  TTeMessage small, large;
  // Tripling the point size should more than double the width of the wider captions.
  large.ButtonFont.setPointSize(small.ButtonFont.pointSize() * 3);
  auto widthOf = [](TTeMessage& m) {
    int width = 0;
    m.OnBoxShown = [&](TTeMessageForm& b) {
      width = b.Layout().ButtonWidth;
      b.reject();
    };
    TeMessageDlgPosHelp(&m, QStringLiteral("?"), TMsgDlgType::mtConfirmation, QString(), -1, -1, 0,
                        MsgButton(B::mbYesToAll) | MsgButton(B::mbNoToAll));
    return width;
  };
  const int before = widthOf(small);
  EXPECT_GT(widthOf(large), before * 2);
  // Measuring the small box again after the large one must give the same width, so one box's font
  // does not carry over to the next.
  EXPECT_EQ(widthOf(small), before);
}

// Each theme kind from ThemeKinds is made current in turn, and the current theme is cleared after
// the loop.
TEST(MessageBox, TheBoxIsSkinnedUnderEveryThemeKind) {
  for (const ThemeKind& kind : ThemeKinds()) {
    SCOPED_TRACE(kind.Name);
    MakeCurrent(kind.Make());
    TTeMessage m;
    bool framed = false;
    m.OnBoxShown = [&](TTeMessageForm& b) {
      // The frame is ours: the window has no system decoration and its margins
      // hold the painted frame.
      framed = (b.windowFlags() & Qt::FramelessWindowHint) && b.contentsMargins().top() > 0;
      b.reject();
    };
    m.Show(QStringLiteral("Please make sure the directory exists"));
    EXPECT_TRUE(framed);
  }
  ThemeManager().ClearCurrentTheme();
}

// The centre may be off by at most one pixel on each axis, which allows for rounding odd sizes.
TEST(MessageBox, PositionCentresOnTheOwningWindowOrTheScreen) {
  QWidget owner;
  owner.setGeometry(30, 40, 500, 400);
  owner.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
  struct Case {
    const char* Name;
    TPosition Position;
    bool OnOwner;
  };
  const Case cases[] = {
      {"screen centre, the default", poScreenCenter, false},
      {"owner's centre", poOwnerFormCenter, true},
      {"main window's centre", poMainFormCenter, true},
  };
  // A default-built message centres on the screen.
  EXPECT_EQ(TTeMessage().Position, poScreenCenter);
  const QRect screen = owner.screen()->geometry();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The owner passed here is the window that poOwnerFormCenter and poMainFormCenter are both
    // expected to centre on.
    TTeMessage m(&owner);
    m.Position = c.Position;
    QRect box;
    m.OnBoxShown = [&](TTeMessageForm& b) {
      box = b.frameGeometry();
      b.done(mrOk);
    };
    m.Show(QStringLiteral("Placed."));
    const QPoint centre = c.OnOwner ? owner.frameGeometry().center() : screen.center();
    EXPECT_LE(std::abs(box.center().x() - centre.x()), 1) << box.x();
    EXPECT_LE(std::abs(box.center().y() - centre.y()), 1) << box.y();
  }
  // A place given wins over Position.
  TTeMessage m(&owner);
  // The explicit coordinates 7, 9 given to TeMessageDlgPosHelp override the owner-centred
  // Position, and pos() is the frame's top-left corner.
  m.Position = poOwnerFormCenter;
  QPoint at;
  m.OnBoxShown = [&](TTeMessageForm& b) {
    at = b.pos();
    b.done(mrOk);
  };
  TeMessageDlgPosHelp(&m, QStringLiteral("Here."), TMsgDlgType::mtCustom, QString(), 7, 9, 0, MsgButton(B::mbOK));
  EXPECT_EQ(at, QPoint(7, 9));
}

// CreateEdit is virtual: a call through the base reference reaches the override. The override
// delegates to the base, which gives the edit the parent passed in.
TEST(MessageBox, CreateEditMakesASkinnedEditASubclassMayReplace) {
  struct Own : TTeMessage {
    int edits = 0;
    TTeEdit* CreateEdit(QWidget* parent) override {
      ++edits;
      return TTeMessage::CreateEdit(parent);
    }
  };
  QWidget parent;
  Own m;
  TTeMessage& base = m;
  TTeEdit* edit = base.CreateEdit(&parent);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->parentWidget(), &parent);
  EXPECT_EQ(m.edits, 1);
}

// SetGlobal makes this object the one DefaultMessage returns. After it is deleted, DefaultMessage
// still returns an object.
TEST(MessageBox, GlobalMakesTheSharedDefault) {
  auto* mine = new TTeMessage(qApp);
  mine->SetGlobal(true);
  EXPECT_EQ(&DefaultMessage(), mine);
  delete mine;
  EXPECT_NE(&DefaultMessage(), nullptr);
}

}  // namespace
