// The group box: geometry, the caption check box and what it does to the children.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "te_group_box.h"

namespace {

TEST(GroupBoxGeometry, FrameAndClientFollowTheCaptionHeight) {
  // A caption 40 by 14 at left 12 spans 12 to 52 across and 0 to 14 down, and the client starts at
  // the caption's height of 14.
  const TTeGroupBoxGeometry g = GroupBoxGeometry(200, 100, 12, {40, 14}, 0, false, 15);
  EXPECT_EQ(g.Caption, (TRect{12, 0, 52, 14}));
  EXPECT_EQ(g.Frame, (TRect{3, 8, 198, 98}));
  EXPECT_EQ(g.Client, (TRect{12, 14, 188, 92}));
  const TTeGroupBoxGeometry empty = GroupBoxGeometry(200, 100, 12, {0, 0}, 0, true, 15);
  EXPECT_EQ(empty.Client.Top, 15) << "an empty caption leaves the height of \"Tg\"";
  // With a check box 60 x 20: the caption is the box wide and the text (13) + 6 high;
  // frame and client follow the box's own height.
  const TTeGroupBoxGeometry boxed = GroupBoxGeometry(200, 100, 12, {60, 13}, 20, false, 15);
  EXPECT_EQ(boxed.Caption, (TRect{12, 0, 72, 19}));
  EXPECT_EQ(boxed.Frame.Top, 11);
  EXPECT_EQ(boxed.Client.Top, 20);
}

TEST(GroupBox, ClearingTheCaptionCheckBoxDisablesTheOtherChildrenNotTheGroup) {
  QWidget form;
  auto* group = new TTeGroupBox(&form);
  group->resize(200, 100);
  group->SetCaption("Output");
  auto* edit = new QLineEdit(group);
  int boxClicks = 0;
  group->OnCheckBoxClick = [&](TTeGroupBox&) { ++boxClicks; };
  // The check box takes the group's caption and starts checked, so the edit stays enabled.
  group->SetUseCheckBox(true);
  ASSERT_NE(group->CheckBox(), nullptr);
  EXPECT_EQ(group->CheckBox()->Caption(), "Output");
  EXPECT_TRUE(group->CheckBox()->Checked());
  EXPECT_TRUE(edit->isEnabled());

  // Clearing the box disables the other children, while the group and the box itself stay enabled
  // so the box can be checked again; the click handler runs once.
  group->CheckBox()->click();
  EXPECT_FALSE(group->Checked());
  EXPECT_FALSE(edit->isEnabled());
  EXPECT_TRUE(group->isEnabled());
  EXPECT_TRUE(group->CheckBox()->isEnabled());
  EXPECT_EQ(boxClicks, 1);

  // While the check box is in use the group ignores being disabled.
  group->setEnabled(false);
  EXPECT_TRUE(group->isEnabled()) << "with its check box the group stays enabled";
  group->SetChecked(true);
  EXPECT_TRUE(edit->isEnabled());
  // Dropping the check box deletes it, so CheckBox() is null again.
  group->SetUseCheckBox(false);
  EXPECT_EQ(group->CheckBox(), nullptr);
}

// Alt with the letter after "&" moves focus into the group; the plain QWidget takes no focus, so
// the first QLineEdit gets it.
TEST(GroupBox, TheCaptionAcceleratorFocusesTheFirstChildThatTakesFocus) {
  QWidget form;
  auto* other = new QLineEdit(&form);
  auto* group = new TTeGroupBox(&form);
  group->setGeometry(0, 30, 200, 100);
  group->SetCaption("&Encoding:");
  auto* label = new QWidget(group);  // takes no focus
  auto* first = new QLineEdit(group);
  first->move(12, 40);
  (void)label;
  // Key events go to the active window, so the form is shown and activated before the accelerator
  // is pressed.
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  other->setFocus();
  QTest::keyClick(other, Qt::Key_E, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return first->hasFocus(); }));
}

}  // namespace
