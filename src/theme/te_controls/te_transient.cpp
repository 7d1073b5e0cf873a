// Transient parents of dialogs, message boxes and menus.
#include "te_transient.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

bool CompositorPlacesWindows() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

QWidget* OwnerWindowOf(const QObject* owner) {
  for (const QObject* o = owner; o; o = o->parent())
    if (o->isWidgetType()) return static_cast<const QWidget*>(o)->window();
  return QApplication::activeWindow();
}

void MakeTransientFor(QWidget& window, const QObject* owner) {
  QWidget* top = OwnerWindowOf(owner);
  if (!top || top == &window || !top->windowHandle()) return;
  // The native window is made now, so that it knows its parent when it maps.
  window.winId();
  if (QWindow* handle = window.windowHandle()) handle->setTransientParent(top->windowHandle());
}
