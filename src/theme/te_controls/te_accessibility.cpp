/*
 * Gives the theme's own controls accessible interfaces through a factory that Qt consults for each
 * object. Progress bars report their position and range, status bars name themselves from their
 * panel texts, edits and combo boxes expose text, caret and selection, list boxes their current
 * item, and labels and group boxes their caption. Factory tries the casts in a fixed order and
 * answers null for any other object, which leaves that object to Qt's own interfaces.
 * InstallControlAccessibility must run once before any of this applies; NameChanged then reports
 * caption changes while a client listens.
 */
#include "te_accessibility.h"

#include <QAccessibleWidget>

#include "te_combo_box.h"
#include "te_edit.h"
#include "te_group_box.h"
#include "te_label.h"
#include "te_list_box.h"
#include "te_progress_bar.h"
#include "te_status_bar.h"

namespace {

class TProgressAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit TProgressAccessible(TTeProgressBar* bar) : QAccessibleWidget(bar, QAccessible::ProgressBar) {}
  void* interface_cast(QAccessible::InterfaceType t) override {
    return t == QAccessible::ValueInterface ? static_cast<QAccessibleValueInterface*>(this)
                                            : QAccessibleWidget::interface_cast(t);
  }
  QVariant currentValue() const override { return Bar()->Position(); }
  // The value is read-only for assistive tools: a request to set it is ignored and the bar keeps
  // its position.
  void setCurrentValue(const QVariant&) override {}
  QVariant maximumValue() const override { return Bar()->Max(); }
  QVariant minimumValue() const override { return Bar()->Min(); }
  QVariant minimumStepSize() const override { return Bar()->Step(); }

 private:
  TTeProgressBar* Bar() const { return static_cast<TTeProgressBar*>(widget()); }
};

class TStatusBarAccessible : public QAccessibleWidget {
 public:
  explicit TStatusBarAccessible(TTeStatusBar* bar) : QAccessibleWidget(bar, QAccessible::StatusBar) {}
  QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Name || !widget()->accessibleName().isEmpty()) return QAccessibleWidget::text(t);
    const auto* bar = static_cast<const TTeStatusBar*>(widget());
    QStringList texts;
    for (int i = 0; i < bar->PanelCount(); ++i)
      if (!bar->Panel(i)->Text().isEmpty()) texts << bar->Panel(i)->Text();
    return texts.join(QStringLiteral(", "));
  }
};

// Our own edit: editable text with its value, caret and selection (a password edit
// tells neither its text nor its selection); the combo box as a combo box.
class TEditAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  TEditAccessible(TTeEdit* edit, QAccessible::Role role) : QAccessibleWidget(edit, role) {}
  void* interface_cast(QAccessible::InterfaceType t) override {
    return t == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface*>(this)
                                           : QAccessibleWidget::interface_cast(t);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.editable = !Edit()->ReadOnly();
    s.readOnly = Edit()->ReadOnly();
    // Any password kind other than pkNone marks the edit as a password field, and Hidden then
    // keeps its text and selection out of every answer below.
    s.passwordEdit = Edit()->PasswordKind() != pkNone;
    s.selectableText = true;
    return s;
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return Shown();
    return QAccessibleWidget::text(t);
  }
  // QAccessibleTextInterface
  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    // Only selection index 0 exists, and only while some text is selected; otherwise both ends
    // stay 0.
    if (index == 0 && Edit()->SelLength() > 0 && !Hidden()) {
      *start = Edit()->SelStart();
      *end = Edit()->SelStart() + Edit()->SelLength();
    }
  }
  int selectionCount() const override { return Edit()->SelLength() > 0 && !Hidden() ? 1 : 0; }
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  void removeSelection(int) override { Edit()->SetSelLength(0); }
  void setSelection(int, int start, int end) override {
    Edit()->SetSelStart(start);
    Edit()->SetSelLength(end - start);
  }
  int cursorPosition() const override { return Edit()->CaretPos(); }
  void setCursorPosition(int position) override { Edit()->SetCaretPos(position); }
  QString text(int start, int end) const override { return Shown().mid(start, end - start); }
  int characterCount() const override { return int(Edit()->Text().size()); }
  QRect characterRect(int offset) const override {
    const TRect r = Edit()->GetTextRect();
    const int x = Edit()->CharX(offset);
    const QPoint at = Edit()->mapToGlobal(QPoint(x, r.Top));
    // The width is held to at least 1 pixel, so a caret past the last character, or a character
    // CharX gives no width, still gets a rect to point at.
    return QRect(at, QSize(std::max(1, Edit()->CharX(offset + 1) - x), r.Height()));
  }
  int offsetAtPoint(const QPoint& point) const override {
    return Edit()->IndexAtX(Edit()->mapFromGlobal(point).x());
  }
  // The start is ignored; the caret goes to the substring's end.
  void scrollToSubstring(int, int end) override { Edit()->SetCaretPos(end); }
  // No text attributes are kept, so every offset answers an empty run that starts and ends at that
  // offset.
  QString attributes(int offset, int* start, int* end) const override {
    *start = *end = offset;
    return {};
  }

 private:
  TTeEdit* Edit() const { return static_cast<TTeEdit*>(widget()); }
  bool Hidden() const { return Edit()->PasswordKind() != pkNone; }
  QString Shown() const { return Hidden() ? QString() : Edit()->Text(); }
};

// Our own list box: a list whose value is the current item's text.
class TListBoxAccessible : public QAccessibleWidget {
 public:
  explicit TListBoxAccessible(TTeListBox* list) : QAccessibleWidget(list, QAccessible::List) {}
  QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Value) return QAccessibleWidget::text(t);
    const auto* list = static_cast<const TTeListBox*>(widget());
    const int current = list->ItemIndex();
    // An index outside the items, such as -1 when nothing is current, gives an empty value rather
    // than indexing out of range.
    return current >= 0 && current < list->Count() ? list->Items()[current] : QString();
  }
};

// A control named by its caption.
template <typename Control>
class TCaptionAccessible : public QAccessibleWidget {
 public:
  TCaptionAccessible(Control* control, QAccessible::Role role) : QAccessibleWidget(control, role) {}
  QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Name || !widget()->accessibleName().isEmpty()) return QAccessibleWidget::text(t);
    // The caption goes through AccessibleCaption, so a caption of "&Options" is read as "Options".
    return AccessibleCaption(static_cast<const Control*>(widget())->Caption());
  }
};

QAccessibleInterface* Factory(const QString&, QObject* object) {
  // A label that takes the focus acts when pressed: a link.
  if (auto* label = qobject_cast<TTeLabel*>(object))
    return new TCaptionAccessible<TTeLabel>(label, label->focusPolicy() & Qt::TabFocus ? QAccessible::Link
                                                                                       : QAccessible::StaticText);
  if (auto* group = qobject_cast<TTeGroupBox*>(object))
    return new TCaptionAccessible<TTeGroupBox>(group, QAccessible::Grouping);
  if (auto* bar = qobject_cast<TTeProgressBar*>(object)) return new TProgressAccessible(bar);
  if (auto* bar = qobject_cast<TTeStatusBar*>(object)) return new TStatusBarAccessible(bar);
  // The combo box is passed where a TTeEdit is taken, so it must be tested before the edit; in the
  // other order combos would get the EditableText role.
  if (auto* combo = qobject_cast<TTeComboBox*>(object)) return new TEditAccessible(combo, QAccessible::ComboBox);
  if (auto* list = qobject_cast<TTeListBox*>(object)) return new TListBoxAccessible(list);
  if (auto* edit = qobject_cast<TTeEdit*>(object)) return new TEditAccessible(edit, QAccessible::EditableText);
  return nullptr;
}

}  // namespace

void InstallControlAccessibility() {
  // A function-local static is initialised once even under concurrent first calls, so the factory
  // is installed only once however often this runs.
  static const bool installed = [] {
    QAccessible::installFactory(Factory);
    return true;
  }();
  (void)installed;
}

void NameChanged(QObject* control) {
  // With no assistive client active the event is not built at all.
  if (!QAccessible::isActive()) return;
  QAccessibleEvent event(control, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&event);
}

QString AccessibleCaption(const QString& caption) {
  QString out;
  out.reserve(caption.size());
  for (qsizetype i = 0; i < caption.size(); ++i) {
    // An ampersand takes the next character literally and a lone trailing one is dropped: "Save &&
    // &Exit " becomes "Save & Exit" after the trim.
    if (caption[i] == u'&' && i + 1 < caption.size()) ++i;
    else if (caption[i] == u'&') continue;
    out += caption[i];
  }
  return out.trimmed();
}
