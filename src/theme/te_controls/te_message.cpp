// The skinned message box: its arithmetic, the box built in code, and the shared
// default component.
#include "te_message.h"
#include "te_transient.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <array>

#include "sys_metrics.h"
#include "te_bitmap.h"
#include "te_check_box.h"
#include "te_edit.h"
#include "te_label.h"
#include "te_scroll_bar.h"

namespace {

// Indexed by the TMsgDlgBtn value in MsgButtonInfo, MsgEscapeResult and Build, so the order must
// follow the enumeration. Help has no modal result, so it never ends the box, and the two "to all"
// entries reuse the No and Yes kinds.
constexpr std::array<TMsgButtonInfo, kMsgButtonKinds> kButtons{{
    {"Yes", "&Yes", bkYes, mrYes},
    {"No", "&No", bkNo, mrNo},
    {"OK", "OK", bkOK, mrOk},
    {"Cancel", "Cancel", bkCancel, mrCancel},
    {"Abort", "&Abort", bkAbort, mrAbort},
    {"Retry", "&Retry", bkRetry, mrRetry},
    {"Ignore", "&Ignore", bkIgnore, mrIgnore},
    {"All", "&All", bkAll, mrAll},
    {"NoToAll", "N&o to All", bkNo, mrNoToAll},
    {"YesToAll", "Yes to &All", bkYes, mrYesToAll},
    {"Help", "&Help", bkHelp, mrNone},
}};

bool Has(TMsgDlgButtons set, TMsgDlgBtn b) { return (set & MsgButton(b)) != 0; }

// A custom type has no standard icon; Build asks for none in that case.
QStyle::StandardPixmap TypeIcon(TMsgDlgType type) {
  switch (type) {
    case TMsgDlgType::mtWarning: return QStyle::SP_MessageBoxWarning;
    case TMsgDlgType::mtError: return QStyle::SP_MessageBoxCritical;
    case TMsgDlgType::mtInformation: return QStyle::SP_MessageBoxInformation;
    case TMsgDlgType::mtConfirmation: return QStyle::SP_MessageBoxQuestion;
    case TMsgDlgType::mtCustom: break;
  }
  return QStyle::SP_CustomBase;
}

// Measures on a scratch surface: text extents need a canvas with a font.
struct Measure {
  // A 1 x 1 image only gives the canvas a surface; nothing drawn on it is kept.
  QImage image{1, 1, QImage::Format_ARGB32};
  TCanvas canvas{&image};
  explicit Measure(const TFont& font) { canvas.Font = font; }
};

// The extent of the text word-wrapped within maxWidth. A text that needs no
// wrapping is as wide as its widest line, not as the room it was offered.
QSize MeasureText(const TFont& font, const QString& text, int maxWidth) {
  // The word-wrapped pass gives the height, and a single-line pass per line gives the widest
  // unwrapped line. For example, a 120 pixel line offered 500 comes out 120 wide, while a 900
  // pixel line wraps to at most 500.
  Measure m(font);
  const uint32_t flags = DT_CALCRECT | DT_EXPANDTABS | DT_NOPREFIX;
  TRect wrapped(0, 0, maxWidth, 0);
  m.canvas.DrawText(text, wrapped, flags | DT_WORDBREAK);
  int widest = 0;
  // Carriage returns are removed so CRLF text splits the same as LF.
  for (const QString& line : QString(text).remove(QLatin1Char('\r')).split(QLatin1Char('\n'))) {
    TRect r(0, 0, 0, 0);
    m.canvas.DrawText(line, r, flags | DT_SINGLELINE);
    widest = std::max(widest, r.Width());
  }
  return QSize(std::min(wrapped.Right, widest), wrapped.Bottom);
}

// The screen a box belongs on: the active window's, else the primary one.
QScreen* BoxScreen() {
  if (QWidget* active = QApplication::activeWindow())
    if (QScreen* s = active->screen()) return s;
  // Can be null when there is no screen; callers fall back to fixed sizes.
  return QGuiApplication::primaryScreen();
}

// The visible window that owns the component, when its Position asks for it.
QWidget* OwnerWindow(const TTeMessage& m) {
  // Other positions give null, and the box keeps the place Build chose.
  if (m.Position != poOwnerFormCenter && m.Position != poMainFormCenter) return nullptr;
  auto* owner = qobject_cast<QWidget*>(m.parent());
  // A hidden owner window is ignored.
  if (!owner || !owner->window()->isVisible()) return nullptr;
  return owner->window();
}

// The top-left corner that centres a box of that size on area, kept on the
// screen's work area.
QPoint CentredOn(const QRect& area, const QSize& size, QScreen* screen) {
  // For example, an 800 wide area from 100 with a 300 wide box gives x 350. The clamp keeps the
  // right edge on the work area, and the left-edge max wins when the box is wider than the work
  // area.
  QPoint at(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2);
  if (screen) {
    const QRect work = screen->availableGeometry();
    at.setX(std::max(work.left(), std::min(at.x(), work.right() + 1 - size.width())));
    at.setY(std::max(work.top(), std::min(at.y(), work.bottom() + 1 - size.height())));
  }
  return at;
}

QPointer<TTeMessage>& SharedDefault() {
  // A guarded pointer, so deleting the shared component leaves it null and DefaultMessage makes a
  // new one.
  static QPointer<TTeMessage> shared;
  return shared;
}

}  // namespace

const TMsgButtonInfo& MsgButtonInfo(TMsgDlgBtn b) { return kButtons[size_t(b)]; }

QString MsgDlgCaption(TMsgDlgType type) {
  switch (type) {
    case TMsgDlgType::mtWarning: return QStringLiteral("Warning");
    case TMsgDlgType::mtError: return QStringLiteral("Error");
    case TMsgDlgType::mtInformation: return QStringLiteral("Information");
    case TMsgDlgType::mtConfirmation: return QStringLiteral("Confirm");
    case TMsgDlgType::mtCustom: break;
  }
  // A custom box is titled with the application's display name.
  return QApplication::applicationDisplayName();
}

// The first of OK, Yes and Retry in the set, or -1.
int MsgDefaultButton(TMsgDlgButtons buttons) {
  for (TMsgDlgBtn b : {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbYes, TMsgDlgBtn::mbRetry})
    if (Has(buttons, b)) return int(b);
  return -1;
}

// The first of Cancel, No and OK. An OK-only box has OK as both default and cancel.
int MsgCancelButton(TMsgDlgButtons buttons) {
  for (TMsgDlgBtn b : {TMsgDlgBtn::mbCancel, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbOK})
    if (Has(buttons, b)) return int(b);
  return -1;
}

// For example, Yes and No give mrNo. Retry with Help gives mrRetry, since Help does not count.
// Abort, Retry and Ignore give mrCancel, as more than one button is left.
int MsgEscapeResult(TMsgDlgButtons buttons) {
  if (int c = MsgCancelButton(buttons); c >= 0) return kButtons[size_t(c)].Result;
  int only = -1, count = 0;
  for (int b = 0; b < kMsgButtonKinds; ++b)
    if (Has(buttons, TMsgDlgBtn(b)) && TMsgDlgBtn(b) != TMsgDlgBtn::mbHelp) {
      only = b;
      ++count;
    }
  return count == 1 ? kButtons[size_t(only)].Result : mrCancel;
}

TTeMessageLayout MessageBoxLayout(const TTeMessageLayoutInput& in) {
  TTeMessageLayout l;
  const int x = in.DialogUnits.width(), y = in.DialogUnits.height();
  // Horizontal sizes are in quarters of the average character width and vertical ones in eighths
  // of its height. With units of 8 x 16: margins 60 and 30, spacings 20, button width 100, height
  // 28 (34 when tall) and button gap 8.
  l.HorzMargin = MulDiv(30, x, 4);
  l.VertMargin = MulDiv(15, y, 8);
  l.HorzSpacing = MulDiv(10, x, 4);
  l.VertSpacing = MulDiv(10, y, 8);
  l.ButtonWidth = MulDiv(50, x, 4);
  // Every button shares one width, the widest caption plus 8 if that exceeds the base width.
  for (int w : in.CaptionWidths) l.ButtonWidth = std::max(l.ButtonWidth, w + 8);
  l.ButtonHeight = MulDiv(in.TallButtons ? 17 : 14, y, 8);
  l.ButtonSpacing = MulDiv(4, x, 4);

  // The icon stands left of the text, 32 x 32, and the pair is at least as high.
  int textWidth = in.Text.width(), textHeight = in.Text.height();
  int pairWidth = textWidth, pairHeight = textHeight;
  if (in.Icon) {
    pairWidth = textWidth + l.HorzSpacing + 32;
    pairHeight = std::max(textHeight, 32);
  }
  const int n = int(in.CaptionWidths.size());
  // Two buttons of 100 with a gap of 8 make 208.
  const int groupWidth = n > 0 ? n * l.ButtonWidth + (n - 1) * l.ButtonSpacing : 0;
  // A 300 x 40 text with an icon gives a pair 352 wide and 40 high, and a client of max(352, 208)
  // + 120 = 472 by 40 + 28 + 20 + 60 = 148.
  l.Client = QSize(std::max(pairWidth, groupWidth) + 2 * l.HorzMargin,
                   pairHeight + l.ButtonHeight + l.VertSpacing + 2 * l.VertMargin);

  auto mirrored = [&](QRect r) {
    // Reflects the rectangle across the client width for right-to-left layouts.
    if (in.RightToLeft) r.moveLeft(l.Client.width() - r.left() - r.width());
    return r;
  };
  if (in.Icon) l.Icon = mirrored(QRect(l.HorzMargin, l.VertMargin, 32, 32));
  // The text ends at the pair's right edge. With the icon that is x 112 in the example, past icon
  // and spacing; without it, the text starts at the margin.
  l.Text = mirrored(QRect(pairWidth + l.HorzMargin - textWidth, l.VertMargin, textWidth, textHeight));
  // The buttons are centred as a group, (472 - 208) / 2 = 132, below the pair and the spacing: top
  // 40 + 30 + 20 = 90.
  int left = (l.Client.width() - groupWidth) / 2;
  const int top = pairHeight + l.VertMargin + l.VertSpacing;
  for (int i = 0; i < n; ++i) {
    l.Buttons.push_back(QRect(left, top, l.ButtonWidth, l.ButtonHeight));
    left += l.ButtonWidth + l.ButtonSpacing;
  }
  return l;
}

// ---- TTeMessageForm ------------------------------------------------------------------

TTeMessageForm::TTeMessageForm(TTeMessage& message, const QString& text, TMsgDlgType type, TMsgDlgButtons buttons)
    : QDialog(nullptr), set_(buttons) {
  setObjectName(QStringLiteral("TeMessageForm"));
  // The box lives on TeMessageDlgPosHelp's stack, so closing must not delete it.
  setAttribute(Qt::WA_DeleteOnClose, false);
  setLayoutDirection(QApplication::layoutDirection());
  Build(message, text, type);
}

TTeMessageForm::~TTeMessageForm() {
  // The in-place bars stop watching the text's area before it is taken apart.
  delete scrollerBars_;
  // The frame goes before the dialog's own teardown, and the pointer is cleared.
  delete frame_;
  frame_ = nullptr;
}

TTeButton* TTeMessageForm::Button(TMsgDlgBtn b) const {
  // kinds_ and buttons_ run in parallel; a kind not in the box gives nullptr.
  for (size_t i = 0; i < kinds_.size(); ++i)
    if (kinds_[i] == b) return buttons_[i];
  return nullptr;
}

void TTeMessageForm::Build(TTeMessage& message, const QString& text, TMsgDlgType type) {
  // The frame takes the component's blending, dragging, shadow, animation, border icons and
  // stay-on-top settings.
  frame_ = message.CreateForm(this);
  frame_->Blending().Assign(message.Blending());
  frame_->Dragging() = message.Dragging();
  frame_->Shadow().Assign(message.Shadow());
  frame_->Animation().Assign(message.Animation());
  frame_->SetBorderIcons(message.BorderIcons);
  frame_->SetStayOnTop(message.StayOnTop);

  // Dialog units of the button font; the captions measured in that same font (a
  // box with another font gets its own widths).
  TTeMessageLayoutInput in;
  {
    Measure m(message.ButtonFont);
    // The average character width is the extent of the 52 letters divided by 52 in integers; the
    // height is one line.
    const QSize letters =
        m.canvas.TextExtent(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    in.DialogUnits = QSize(letters.width() / 52, letters.height());
    // Buttons are taken in enumeration order, and kinds_ keeps that order so layout_.Buttons,
    // buttons_ and kinds_ match index for index.
    for (int b = 0; b < kMsgButtonKinds; ++b)
      if (Has(set_, TMsgDlgBtn(b))) {
        TRect r(0, 0, 0, 0);
        m.canvas.DrawText(QString::fromLatin1(kButtons[size_t(b)].Caption), r, DT_CALCRECT | DT_LEFT | DT_SINGLELINE);
        in.CaptionWidths.push_back(r.Width());
        kinds_.push_back(TMsgDlgBtn(b));
      }
  }
  QScreen* screen = BoxScreen();
  // Without a screen, a 1024 x 768 area stands in for sizing.
  const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  const int screenWidth = screen ? screen->geometry().width() : 1024;
  // The message wraps at half the screen width.
  const QSize textSize = MeasureText(message.MessageFont, text, screenWidth / 2);
  in.Text = textSize;
  const QIcon icon = type == TMsgDlgType::mtCustom ? QIcon() : QApplication::style()->standardIcon(TypeIcon(type));
  in.Icon = message.ShowIconImage && !icon.isNull();
  in.RightToLeft = layoutDirection() == Qt::RightToLeft;

  // A text taller than the screen leaves room for the frame and the buttons and
  // scrolls inside the rest.
  frame_->SetClientMinimumSize(QSize(1, 1));
  const QMargins frame = contentsMargins();
  const TTeMessageLayout full = MessageBoxLayout(in);
  const int room = work.height() - frame.top() - frame.bottom();
  // For example, a room of 760 and a full client of 1000 with a 900 high text leave 660 for the
  // text. When that would be 0 or less, the box keeps its full height.
  const int textRoom = in.Text.height() - (full.Client.height() - room);
  const bool scrolls = full.Client.height() > room && textRoom > 0;
  const int barWidth = GetSystemMetrics(SM_CXVSCROLL);
  // The text grows by the bar width so it wraps the same beside the bar.
  if (scrolls) in.Text = QSize(in.Text.width() + barWidth, textRoom);
  layout_ = MessageBoxLayout(in);

  setWindowTitle(MsgDlgCaption(type));
  frame_->SetCaption(windowTitle());

  if (in.Icon) {
    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image"));
    image->setPixmap(icon.pixmap(32, 32));
    // All child rectangles are client coordinates shifted by the frame margins.
    image->setGeometry(layout_.Icon.translated(frame.left(), frame.top()));
  }
  QWidget* textParent = this;
  QRect textRect = layout_.Text.translated(frame.left(), frame.top());
  if (scrolls) {
    scroller_ = new QScrollArea(this);
    scroller_->setObjectName(QStringLiteral("MessageScroller"));
    scroller_->setFrameShape(QFrame::NoFrame);
    scroller_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Only a vertical bar, always shown, since the text was wrapped to fit the width.
    scroller_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroller_->setWidgetResizable(false);
    scroller_->setGeometry(textRect);
    scroller_->viewport()->setAutoFillBackground(false);
    // In-place bars over the scroll area; the destructor deletes them first.
    scrollerBars_ = new TTeSubScrollBar(scroller_);
    textParent = scroller_->viewport();
    textRect = QRect(0, 0, textRect.width() - barWidth, 0);
  }
  label_ = message.CreateLabel(textParent);
  label_->setObjectName(QStringLiteral("Message"));
  label_->SetAutoSize(false);
  label_->SetWordWrap(true);
  label_->SetTransparent(true);
  // Shown as written: a file name with an ampersand keeps it.
  label_->SetShowAccelChar(false);
  label_->setFont(message.MessageFont);
  label_->SetFontColor(message.MessageFont.Color);
  label_->SetCaption(text);
  if (scrolls) {
    // The label keeps its full measured height inside the scroll area, which is what scrolls.
    label_->setGeometry(0, 0, textRect.width(), textSize.height());
    scroller_->setWidget(label_);
  } else {
    label_->setGeometry(textRect);
  }

  const int defaultButton = MsgDefaultButton(set_), cancelButton = MsgCancelButton(set_);
  for (size_t i = 0; i < kinds_.size(); ++i) {
    const TMsgButtonInfo& info = kButtons[size_t(kinds_[i])];
    TTeButton* button = message.CreateButton(this);
    button->setObjectName(QString::fromLatin1(info.Name));
    button->SetKind(info.Kind);
    button->SetModalResult(info.Result);
    button->SetCaption(QString::fromLatin1(info.Caption));
    button->setFont(message.ButtonFont);
    button->SetFontColor(message.ButtonFont.Color);
    button->setToolTip(QString());
    // Without ShowButtonGlyph, the kind's glyph is cleared.
    if (!message.ShowButtonGlyph) button->SetGlyph(QImage());
    button->SetDefault(int(kinds_[i]) == defaultButton);
    button->SetCancel(int(kinds_[i]) == cancelButton);
    button->setGeometry(layout_.Buttons[i].translated(frame.left(), frame.top()));
    if (kinds_[i] == TMsgDlgBtn::mbHelp)
      button->OnClick = [this, &message](TTeButton&) {
        if (message.OnHelp) message.OnHelp(HelpFile, HelpContext);
      };
    buttons_.push_back(button);
    // The default button takes the focus; with none, the first button does.
    if (int(kinds_[i]) == defaultButton) button->setFocus(Qt::OtherFocusReason);
  }
  if (defaultButton < 0 && !buttons_.empty()) buttons_.front()->setFocus(Qt::OtherFocusReason);

  frame_->SetClientMinimumSize(layout_.Client);
  const QSize size(layout_.Client.width() + frame.left() + frame.right(),
                   layout_.Client.height() + frame.top() + frame.bottom());
  // The size is fixed at the client plus the frame margins.
  setFixedSize(size);
  const QRect screenRect = screen ? screen->geometry() : QRect(QPoint(0, 0), size);
  // Centred on the screen, but never above the work area's top. This is left out where the
  // compositor places windows.
  if (!CompositorPlacesWindows())
    move(screenRect.left() + screenRect.width() / 2 - size.width() / 2,
         std::max(work.top(), screenRect.top() + screenRect.height() / 2 - size.height() / 2));
}

void TTeMessageForm::reject() {
  // Escape without a cancel button still ends the box; the frame's close button
  // (closeEvent) answers Cancel.
  done(escaping_ ? MsgEscapeResult(set_) : int(mrCancel));
}

void TTeMessageForm::keyPressEvent(QKeyEvent* e) {
  // Only Escape without modifiers is taken here; anything else goes to QDialog.
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
    escaping_ = true;
    reject();
    escaping_ = false;
    e->accept();
    return;
  }
  QDialog::keyPressEvent(e);
}

// ---- TTeMessage ----------------------------------------------------------------------

TTeMessage::TTeMessage(QObject* owner) : QObject(owner) {
  dragging_.Sizeable = false;
  // Only the QFont part is replaced; MessageFont's colour stays.
  static_cast<QFont&>(MessageFont) = QApplication::font();
  ButtonFont = MessageFont;
}

TTeMessage::~TTeMessage() = default;

// Turning it off only clears the flag; the shared default stays. Turning it on deletes the
// previous default only if it belongs to qApp, which is what DefaultMessage makes, then makes this
// one the shared default.
void TTeMessage::SetGlobal(bool on) {
  global_ = on;
  if (!on) return;
  QPointer<TTeMessage>& shared = SharedDefault();
  if (shared && shared != this && shared->parent() == qApp) delete shared.data();
  shared = this;
}

int TTeMessage::Show(const QString& text) {
  // A custom box with OK only, no help and the default position.
  return TeMessageDlgPosHelp(this, text, TMsgDlgType::mtCustom, QString(), -1, -1, 0, MsgButton(TMsgDlgBtn::mbOK));
}

TTeButton* TTeMessage::CreateButton(QWidget* parent) { return new TTeButton(parent); }
TTeEdit* TTeMessage::CreateEdit(QWidget* parent) { return new TTeEdit(parent); }
TTeForm* TTeMessage::CreateForm(QWidget* box) {
  // The frame around the box has the dialog border style.
  auto* form = new TTeForm(box);
  form->SetBorderStyle(TTeBorderStyle::kbsDialog);
  return form;
}
TTeLabel* TTeMessage::CreateLabel(QWidget* parent) { return new TTeLabel(parent); }
TTeCheckBox* TTeMessage::CreateCheckBox(QWidget* parent) { return new TTeCheckBox(parent); }

TTeMessage& DefaultMessage() {
  QPointer<TTeMessage>& shared = SharedDefault();
  // Made on first use, owned by qApp, and made again if it has been deleted.
  if (!shared) shared = new TTeMessage(qApp);
  return *shared;
}

int TeMessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext) {
  // With no component, the shared default is used.
  return TeMessageDlgPosHelp(nullptr, text, type, QString(), -1, -1, helpContext, buttons);
}

int TeMessageDlgPos(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext, int x, int y) {
  return TeMessageDlgPosHelp(nullptr, text, type, QString(), x, y, helpContext, buttons);
}

int TeMessageDlgPosHelp(TTeMessage* message, const QString& text, TMsgDlgType type, const QString& helpFile,
                        int x, int y, int helpContext, TMsgDlgButtons buttons) {
  // The box lives on the stack until exec returns its modal result.
  TTeMessage& m = message ? *message : DefaultMessage();
  TTeMessageForm box(m, text, type, buttons);
  box.HelpContext = helpContext;
  box.HelpFile = helpFile;
  // Where the compositor places windows, the box is its owner's transient child and
  // goes where the compositor puts it.
  if (!CompositorPlacesWindows()) {
    // Each negative coordinate keeps Build's value for its own axis; with both negative the box is
    // centred on its owner if OwnerWindow finds one.
    if (x >= 0 || y >= 0)
      box.move(x >= 0 ? x : box.x(), y >= 0 ? y : box.y());
    else if (QWidget* owner = OwnerWindow(m))
      box.move(CentredOn(owner->frameGeometry(), box.size(), owner->screen()));
  }
  box.setModal(true);
  // The box is made a transient window of the component's parent.
  MakeTransientFor(box, m.parent());
  // A zero timer runs OnBoxShown once exec's event loop is running. Tied to the box, it cannot
  // fire after the box is gone.
  if (m.OnBoxShown) QTimer::singleShot(0, &box, [&box, &m] { m.OnBoxShown(box); });
  return box.exec();
}
