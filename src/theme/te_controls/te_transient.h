// Which window a dialog, message box or menu belongs to, and who places it. On
// Wayland a window cannot place itself and a pop-up without a parent is refused:
// each is made a transient child of its owner's window, and the compositor places it.
#pragma once

class QObject;
class QWidget;

// True where the compositor places top-level windows and moves and sizes them
// (Wayland): positions given by the program are not used there.
bool CompositorPlacesWindows();

// The top-level window owner belongs to: the window of the nearest widget among
// owner and its parents, else the application's active window, else its first shown
// main window (null when none).
QWidget* OwnerWindowOf(const QObject* owner);

// Makes the top-level window a transient child of owner's window (see
// OwnerWindowOf) whenever it shows. Nothing when there is no such window.
void MakeTransientFor(QWidget& window, const QObject* owner);
