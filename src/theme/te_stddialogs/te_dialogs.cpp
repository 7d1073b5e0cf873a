// The skinned standard dialogs.
#include "te_dialogs.h"
#include "te_transient.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>

#include "te_button.h"
#include "te_label.h"
#include "te_sedit.h"
#include "te_shell_tree.h"

namespace {

// Design size of the directory panel. BuildDialog gives the panel exactly this size and makes the
// window's client area 30 pixels taller, leaving room for the button row under it.
constexpr int kPanelWidth = 253;
constexpr int kPanelHeight = 261;

// Returns the screen of the active window when there is one that reports a screen, else the
// primary screen. The result can still be null, which Execute checks before centring.
QScreen* DialogScreen() {
  if (QWidget* active = QApplication::activeWindow())
    if (QScreen* s = active->screen()) return s;
  return QGuiApplication::primaryScreen();
}

}  // namespace

// ---- TTeCustomDialog ------------------------------------------------------------------

TTeCustomDialog::TTeCustomDialog(QObject* owner) : QObject(owner) {}
TTeCustomDialog::~TTeCustomDialog() = default;

// The button is a child of the window, so Qt deletes it with the window. OK is made the default
// button and Cancel the cancel button, so each dialog's pair behaves the same.
TTeButton* TTeCustomDialog::AddButton(QDialog& window, bool ok, int x, int y) {
  auto* b = new TTeButton(&window);
  b->setObjectName(ok ? QStringLiteral("OKButton") : QStringLiteral("CancelButton"));
  b->SetKind(ok ? bkOK : bkCancel);
  b->SetDefault(ok);
  b->SetCancel(!ok);
  b->setGeometry(x, y, 70, 25);
  return b;
}

// window_ points at the stack window only while exec runs, so Window() is null before and after.
// BuildDialog runs before the caption is copied because it sets the window title. placed_ is
// cleared first so only this run's BuildDialog can skip the centring.
bool TTeCustomDialog::Execute() {
  QDialog window;
  window.setObjectName(QStringLiteral("TeDialogForm"));
  window_ = &window;
  auto* frame = new TTeForm(&window);
  frame->SetBorderIcons(BorderIcon(TTeBorderIcon::kbiClose) | BorderIcon(TTeBorderIcon::kbiSystemMenu));
  frame->SetBorderStyle(TTeBorderStyle::kbsDialog);
  frame->Shadow().Assign(shadow_);
  placed_ = false;
  BuildDialog(window, *frame);
  frame->SetCaption(window.windowTitle());
  // Centred on the screen, frame included; where the compositor places windows, it
  // places the dialog as its owner's transient child.
  if (QScreen* screen = DialogScreen(); screen && !placed_ && !CompositorPlacesWindows()) {
    const QRect s = screen->availableGeometry();
    // Example: an available area of 1920 x 1040 at (0, 0) and a window of 500 x 400 gives (710,
    // 320). Only the top is clamped at the screen's top, so a window taller than the screen keeps
    // its title bar visible.
    window.move(s.left() + (s.width() - window.width()) / 2, s.top() + std::max(0, (s.height() - window.height()) / 2));
  }
  MakeTransientFor(window, parent());
  window.setModal(true);
  // The zero timer fires once exec has started its event loop, so OnShown sees the window shown
  // and modal. Because the timer has the window as its context, it never fires after the window is
  // gone.
  if (OnShown) QTimer::singleShot(0, &window, [this, &window] { OnShown(window); });
  const bool ok = window.exec() == QDialog::Accepted;
  if (ok) AcceptDialog();
  // Runs after OK and Cancel alike, while the window still exists, so subclasses can read its
  // final geometry.
  DialogClosed(window);
  window_ = nullptr;
  delete frame;
  return ok;
}

// ---- directory dialog -----------------------------------------------------------------

TTeDirectoryPanel::TTeDirectoryPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("TeDirectoryPanel"));
  DirSpecLabel = new TTeLabel(this);
  DirSpecLabel->setObjectName(QStringLiteral("DirSpecLabel"));
  DirSpecLabel->SetCaption(QStringLiteral("Please specify a directory"));
  teDirTree = new TTeShellTree(this);
  teDirTree->setObjectName(QStringLiteral("teDirTree"));
  SelDirLabel = new TTeLabel(this);
  SelDirLabel->setObjectName(QStringLiteral("SelDirLabel"));
  SelDirLabel->SetCaption(QStringLiteral("Selected directory:"));
  teSelDir = new TTeSEdit(this);
  teSelDir->setObjectName(QStringLiteral("teSelDir"));
  SelDirLabel->SetFocusControl(teSelDir);
  DirSpecLabel->SetFocusControl(teDirTree);
  resize(kPanelWidth, kPanelHeight);
}

// Layout runs from the bottom up: the edit is 21 high and sits 10 above the bottom, the label is
// 18 above the edit, and the tree fills from y 24 to 6 above the label. Example at 253 x 261: edit
// at y 230, label at 212, tree 237 wide and 182 high.
void TTeDirectoryPanel::resizeEvent(QResizeEvent*) {
  // The tree takes what the labels and the edit leave.
  const int w = width(), h = height();
  DirSpecLabel->move(8, 6);
  teSelDir->setGeometry(8, h - 31, w - 16, 21);
  SelDirLabel->move(8, teSelDir->y() - 18);
  teDirTree->setGeometry(8, 24, w - 16, std::max(0, SelDirLabel->y() - 6 - 24));
}

TTeDirectoryDialog::TTeDirectoryDialog(QObject* owner) : TTeCustomDialog(owner) {}

void TTeDirectoryDialog::BuildDialog(QDialog& window, TTeForm& frame) {
  panel_ = new TTeDirectoryPanel(&window);
  const QMargins m = window.contentsMargins();
  panel_->setGeometry(m.left(), m.top(), kPanelWidth, kPanelHeight);
  if (!Directory.isEmpty()) {
    panel_->teSelDir->setText(Directory);
    panel_->teDirTree->SelectPath(Directory);
    // Selecting the folder put its path into the field: the text stays as given.
    panel_->teSelDir->setText(Directory);
  }
  // panel_ is a QPointer, so a change reported after the panel has gone is ignored.
  panel_->teDirTree->OnChange = [this](TTeShellTree&, const QString& path) {
    if (panel_) panel_->teSelDir->setText(path);
  };
  window.setWindowTitle(QStringLiteral("Select Directory"));
  const QSize client(kPanelWidth, kPanelHeight + 30);
  frame.SetClientMinimumSize(client);
  window.resize(client.width() + m.left() + m.right(), client.height() + m.top() + m.bottom());
  window.setFixedSize(window.size());
  // The buttons are centred under the panel with a 10 pixel gap. Example: with half the panel
  // width at 126, OK spans 51 to 121 and Cancel spans 131 to 201, both offset by the left margin.
  AddButton(window, true, m.left() + kPanelWidth / 2 - 75, m.top() + kPanelHeight);
  AddButton(window, false, m.left() + kPanelWidth / 2 + 5, m.top() + kPanelHeight);
  panel_->teDirTree->setFocus(Qt::OtherFocusReason);
}

// Takes the field's text as it stands, whether it was picked in the tree or typed; nothing is done
// when the panel is already gone.
void TTeDirectoryDialog::AcceptDialog() {
  if (panel_) Directory = panel_->teSelDir->text();
}
