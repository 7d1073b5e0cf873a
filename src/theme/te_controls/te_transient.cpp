// Transient parents of dialogs, message boxes and menus.
#include "te_transient.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

bool CompositorPlacesWindows() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

QWidget* OwnerWindowOf(const QObject* owner) {
  for (const QObject* o = owner; o; o = o->parent())
    if (o->isWidgetType()) return static_cast<const QWidget*>(o)->window();
  if (QWidget* active = QApplication::activeWindow()) return active;
  // While none of the program's windows is active: its main window, the first shown.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowType() == Qt::Window) return w;
  return nullptr;
}

namespace {

// Gives the window its transient parent as it shows: its native window exists by then
// and has not mapped yet. Made earlier, the native window would be made again by any
// change of the window's flags before it shows, and lose the parent. The application
// sees the event first: a control's hooks take its events for themselves.
class TTransientParent : public QObject {
 public:
  TTransientParent(QWidget& window, QWidget& owner) : QObject(&window), owner_(&owner) { qApp->installEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched == parent()) {
      QWindow* handle = static_cast<QWidget*>(watched)->windowHandle();
      if (handle && owner_ && owner_->windowHandle()) handle->setTransientParent(owner_->windowHandle());
    }
    return false;
  }
  void SetOwner(QWidget& owner) { owner_ = &owner; }

 private:
  QPointer<QWidget> owner_;
};

}  // namespace

void MakeTransientFor(QWidget& window, const QObject* owner) {
  QWidget* top = OwnerWindowOf(owner);
  if (!top || top == &window) return;
  for (QObject* child : window.children())
    if (auto* set = dynamic_cast<TTransientParent*>(child)) {
      set->SetOwner(*top);
      return;
    }
  new TTransientParent(window, *top);
}
