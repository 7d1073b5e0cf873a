// What a keyboard user and a screen reader find in a window: the accessible tree's
// interactive elements that lack a role or a name, the order the window's layout gives
// its controls, and the order the Tab key really takes. Generic: any window, whatever
// controls it holds.
#pragma once

#include <QAccessible>
#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLayout>
#include <QPointer>
#include <QStackedLayout>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include "te_button.h"

// A line that tells which control is meant.
inline QString Describe(const QObject* o) {
  return QStringLiteral("%1 \"%2\"").arg(QLatin1String(o->metaObject()->className()), o->objectName());
}

// Every shown interactive element (one that takes the focus, or whose role is one a user
// acts on) of the window's accessible tree without a role or without a name. The rows
// and cells of item views are their view's, and are not walked.
inline QStringList UnnamedInteractiveElements(QWidget* window) {
  static const std::set<QAccessible::Role> acting = {
      QAccessible::Button,     QAccessible::CheckBox, QAccessible::RadioButton, QAccessible::ComboBox,
      QAccessible::EditableText, QAccessible::List,   QAccessible::Tree,        QAccessible::Table,
      QAccessible::PageTab,    QAccessible::Slider,   QAccessible::SpinBox,     QAccessible::Link,
      QAccessible::ButtonMenu, QAccessible::ButtonDropDown};
  QStringList out;
  std::function<void(QAccessibleInterface*, int)> walk = [&](QAccessibleInterface* a, int depth) {
    if (!a || !a->isValid() || depth > 64 || a->state().invisible) return;
    QObject* o = a->object();
    if (!o || !o->isWidgetType()) return;
    const QAccessible::Role role = a->role();
    if (a->state().focusable || acting.count(role)) {
      if (role == QAccessible::NoRole || role == QAccessible::Client) out << Describe(o) + " has no role";
      if (a->text(QAccessible::Name).trimmed().isEmpty()) out << Describe(o) + " has no name";
    }
    for (int i = 0; i < a->childCount(); ++i) walk(a->child(i), depth + 1);
  };
  walk(QAccessible::queryAccessibleInterface(window), 0);
  return out;
}

namespace keyboard_walk_detail {

inline bool TakesTab(QWidget* w) { return w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus; }

// A button that answers the window: it closes it with a result, or Enter or Escape
// click it.
inline bool Answers(QWidget* w) {
  auto* b = qobject_cast<TTeButton*>(w);
  return b && (b->ModalResult() != 0 || b->Default() || b->Cancel());
}

// Widgets placed by hand, in reading order: rows from the top (widgets whose middles
// lie within a row's height are in it), each row from the left.
inline QList<QWidget*> ReadingOrder(QList<QWidget*> widgets, QWidget* within) {
  const auto box = [within](QWidget* w) { return QRect(w->mapTo(within, QPoint(0, 0)), w->size()); };
  std::stable_sort(widgets.begin(), widgets.end(),
                   [&](QWidget* a, QWidget* b) { return box(a).center().y() < box(b).center().y(); });
  QList<QWidget*> out;
  for (qsizetype i = 0; i < widgets.size();) {
    const QRect first = box(widgets[i]);
    qsizetype end = i + 1;
    while (end < widgets.size() && box(widgets[end]).center().y() <= first.bottom()) ++end;
    QList<QWidget*> row = widgets.mid(i, end - i);
    std::stable_sort(row.begin(), row.end(), [&](QWidget* a, QWidget* b) { return box(a).x() < box(b).x(); });
    out += row;
    i = end;
  }
  return out;
}

inline void Collect(QWidget* w, QWidget* window, QList<QWidget*>& out, QList<QWidget*>& answers);

inline void CollectLayout(QLayout* layout, QWidget* window, QList<QWidget*>& out, QList<QWidget*>& answers,
                          QSet<QWidget*>& placed) {
  QList<QLayoutItem*> items;
  if (auto* stack = qobject_cast<QStackedLayout*>(layout)) {
    for (int i = 0; i < stack->count(); ++i) placed << stack->widget(i);
    if (QWidget* current = stack->currentWidget()) Collect(current, window, out, answers);
    return;
  }
  for (int i = 0; i < layout->count(); ++i) items << layout->itemAt(i);
  if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
    const auto cell = [grid](QLayoutItem* item) {
      int row, column, rows, columns;
      grid->getItemPosition(grid->indexOf(item), &row, &column, &rows, &columns);
      return std::pair(row, column);
    };
    std::stable_sort(items.begin(), items.end(), [&](QLayoutItem* a, QLayoutItem* b) { return cell(a) < cell(b); });
  }
  for (QLayoutItem* item : items) {
    if (QWidget* w = item->widget()) {
      placed << w;
      Collect(w, window, out, answers);
    } else if (QLayout* inner = item->layout()) {
      CollectLayout(inner, window, out, answers, placed);
    }
  }
}

// w itself when Tab stops at it (its insides are its own), else what it holds: in its
// layout's order, then what is placed by hand in reading order. The buttons that
// answer a dialog (its button box, its default and cancel buttons) close the round,
// as on every desktop.
inline void Collect(QWidget* w, QWidget* window, QList<QWidget*>& out, QList<QWidget*>& answers) {
  if (!w->isVisibleTo(window)) return;
  if (w != window && TakesTab(w)) {
    (Answers(w) ? answers : out) << w;
    return;
  }
  QList<QWidget*>& into = qobject_cast<QDialogButtonBox*>(w) ? answers : out;
  QSet<QWidget*> placed;
  if (w->layout()) CollectLayout(w->layout(), window, into, answers, placed);
  QList<QWidget*> loose;
  for (QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!child->isWindow() && !placed.contains(child)) loose << child;
  for (QWidget* child : ReadingOrder(loose, window)) Collect(child, window, into, answers);
}

}  // namespace keyboard_walk_detail

// The controls Tab should reach in window, in the order its layout gives: left to
// right, top to bottom, a box's contents in the box's place.
inline QList<QWidget*> LayoutOrder(QWidget* window) {
  QList<QWidget*> out, answers;
  keyboard_walk_detail::Collect(window, window, out, answers);
  return out + answers;
}

// The controls the Tab key reaches, from first (given the focus) until it comes
// round to a control met before.
inline QList<QWidget*> TabWalk(QWidget* first) {
  QList<QWidget*> seen;
  // Asked of the window itself: a transient child counts as active while its parent is.
  QWidget* window = first->window();
  window->windowHandle()->requestActivate();
  if (!QTest::qWaitFor([window] { return QApplication::activeWindow() == window; })) return seen;
  first->setFocus(Qt::TabFocusReason);
  for (QWidget* at = QApplication::focusWidget(); at && !seen.contains(at) && seen.size() < 200;
       at = QApplication::focusWidget()) {
    seen << at;
    QTest::keyClick(at, Qt::Key_Tab);
  }
  return seen;
}

// One line that names the widgets in turn.
inline std::string Names(const QList<QWidget*>& widgets) {
  QStringList out;
  for (QWidget* w : widgets) out << Describe(w);
  return out.join(QStringLiteral(", ")).toStdString();
}

// Runs step once a top-level window of type T has shown (while the modal loop it
// runs in, if any, is running).
template <typename T>
class TWhenShown : public QObject {
 public:
  explicit TWhenShown(std::function<void(T&)> step) : step_(std::move(step)) { qApp->installEventFilter(this); }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show && !done_) {
      if (T* t = qobject_cast<T*>(o); t && t->isWindow()) {
        done_ = true;
        QPointer<T> target(t);
        QTimer::singleShot(0, this, [this, target] {
          if (target) step_(*target);
        });
      }
    }
    return false;
  }
  bool Done() const { return done_; }

 private:
  std::function<void(T&)> step_;
  bool done_ = false;
};
