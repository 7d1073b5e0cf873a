// TTeSEdit and TTeSComboBox: Qt's line edit and combo box under the theme.
#include "te_sedit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QProxyStyle>
#include <QScrollBar>
#include <QValidator>
#include <QWheelEvent>

#include "te_combo_box.h"
#include "te_scroll_bar.h"
#include "te_theme.h"

// Disabled wins over hover, and hover wins over focus, so a focused edit under the mouse shows the
// hot frame.
uint8_t SEditFrameState(bool enabled, bool hot, bool focused) {
  if (!enabled) return kesDisabled;
  if (hot) return kesHot;
  if (focused) return kesFocused;
  return kesNormal;
}

// With a theme, the theme paints everything and color is unused. The classic look fills the face 2
// pixels in, then draws an outer and an inner ring to give a sunken frame: for a 121×21 rect the
// face is {2,2,119,19}.
void PaintSEditFrame(TCanvas& canvas, TteTheme* theme, const QString& object, const TRect& r, uint8_t state,
                     TColor color) {
  if (theme) {
    theme->PaintEdit(kescEdit, canvas, EditInfo(r, state), object);
    return;
  }
  FillRectColor(canvas, Inset(r, 2), ColorToRGB(color));
  DrawFrame3D(canvas, r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
  DrawFrame3D(canvas, Inset(r, 1), GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_BTNFACE));
}

namespace {

// Text that comes in (typed, pasted, dropped, set) loses its line breaks.
class TSingleLineValidator : public QValidator {
 public:
  using QValidator::QValidator;
  // It never rejects input. Line breaks are stripped, and a size change shows that something was
  // removed. Only then are the text and the cursor rewritten: the cursor goes to the cleaned
  // length of the text that was before it, so it stays after the same character.
  State validate(QString& input, int& pos) const override {
    const QString before = input.left(pos);
    const QString cleaned = SingleLineText(input);
    if (cleaned.size() != input.size()) {
      pos = int(SingleLineText(before).size());
      input = cleaned;
    }
    return Acceptable;
  }
};

// The combo box opens its list below itself (not over the current item) and the list
// follows the mouse.
class TSComboStyle : public QProxyStyle {
 public:
  // All other hints go to the proxied base style unchanged.
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* ret) const override {
    if (hint == SH_ComboBox_Popup) return 0;
    if (hint == SH_ComboBox_ListMouseTracking) return 1;
    return QProxyStyle::styleHint(hint, option, widget, ret);
  }
};

// One style object serves every combo box. It is created on first use and parented to the
// application object, so it is deleted with it. QPointer turns null if the style is destroyed, so
// the next call builds a new one. This needs qApp to exist.
QStyle* ComboStyle() {
  static QPointer<QStyle> style;
  if (!style) {
    style = new TSComboStyle();
    style->setParent(qApp);
  }
  return style;
}

// Any value other than right-justify or centre maps to left. Text is always centred vertically.
Qt::Alignment QtAlignment(TAlignment a) {
  const Qt::Alignment h = a == taRightJustify ? Qt::AlignRight : a == taCenter ? Qt::AlignHCenter : Qt::AlignLeft;
  return h | Qt::AlignVCenter;
}

// ColorToRGB first resolves system colour values into plain RGB.
QColor QtColor(TColor c) {
  c = ColorToRGB(c);
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

}  // namespace

// ---- edit

TTeSEdit::TTeSEdit(QWidget* parent) : QLineEdit(parent), TTeControlBase(this) {
  // Qt's frame is turned off because PaintSEditFrame draws the frame. Colours and margins depend
  // on the size and theme, so they are derived last, after the resize.
  SetColor(SysColor(COLOR_WINDOW));
  SetFontColor(SysColor(COLOR_WINDOWTEXT));
  setFrame(false);
  setValidator(new TSingleLineValidator(this));
  setAttribute(Qt::WA_Hover);
  SetPerformance(kspDoubleBuffer);
  resize(121, 21);
  ApplyColors();
  ApplyMargins();
}

// A null result selects the classic look everywhere this is used: when there is no theme, or the
// theme has no edit for this object.
TteTheme* TTeSEdit::EditTheme() const {
  TteTheme* theme = Theme();
  return theme && ThemeHasEdit(kescEdit, ThemeObject(), ThemeLink()) ? theme : nullptr;
}

uint8_t TTeSEdit::FrameState() const { return SEditFrameState(isEnabled(), MouseIn(), hasFocus()); }

// Without a theme, the text rect is inset 2 pixels, which matches the two classic rings.
TRect TTeSEdit::TextRect() const {
  const TRect whole{0, 0, width(), height()};
  if (TteTheme* theme = EditTheme()) return theme->EditContentRect(kescEdit, EditInfo(whole, FrameState()), ThemeObject());
  return Inset(whole, 2);
}

// The frame's insets are measured on a 100×100 probe. Height is the top inset, plus the bottom
// inset (100 − Bottom), plus the font height, with a floor of 21. Classic insets are 2 and 2, so a
// 16-pixel font gives 20, which is raised to 21.
QSize TTeSEdit::sizeHint() const {
  TRect inset{2, 2, 98, 98};
  if (TteTheme* theme = EditTheme())
    inset = theme->EditContentRect(kescEdit, EditInfo({0, 0, 100, 100}, kesNormal), ThemeObject());
  const int h = std::max(21, inset.Top + (100 - inset.Bottom) + QFontMetrics(font()).height());
  return {QLineEdit::sizeHint().width(), h};
}

// The minimum height equals the preferred height, so layouts never squeeze the edit below one
// line.
QSize TTeSEdit::minimumSizeHint() const { return {QLineEdit::minimumSizeHint().width(), sizeHint().height()}; }

void TTeSEdit::SetTextAlign(TAlignment a) {
  textAlign_ = a;
  setAlignment(QtAlignment(a));
}

void TTeSEdit::ApplyMargins() {
  // Qt keeps one pixel of its own inside the contents.
  const TRect t = TextRect();
  // For a classic 121×21 edit, TextRect is {2,2,119,19}, which gives margins of 1 on each side. A
  // theme rect that touches an edge clamps to 0.
  setTextMargins(std::max(0, t.Left - 1), std::max(0, t.Top - 1), std::max(0, width() - t.Right - 1),
                 std::max(0, height() - t.Bottom - 1));
}

void TTeSEdit::ApplyColors() {
  QPalette p = palette();
  // Base is transparent so the frame and face painted by PaintWidget show through Qt's own
  // painting.
  p.setBrush(QPalette::Base, Qt::transparent);
  TColor text = FontColor();
  if (TteTheme* theme = EditTheme()) text = theme->Fonts().GetObjectFont(kfEditBoxTextNormal, ThemeObject()).Color;
  // Only the Active and Inactive groups get the theme's text colour. The Disabled group keeps the
  // palette's colour.
  p.setColor(QPalette::Active, QPalette::Text, QtColor(text));
  p.setColor(QPalette::Inactive, QPalette::Text, QtColor(text));
  setPalette(p);
}

void TTeSEdit::ThemeChanged(int code, intptr_t lParam) {
  TTeControlBase::ThemeChanged(code, lParam);
  // For these codes the colours, text margins and size hint are all derived again from the theme.
  // updateGeometry tells layouts that sizeHint may have changed.
  if (code == 0 || code == 3 || code == 4 || code == 5) {
    ApplyColors();
    ApplyMargins();
    updateGeometry();
    update();
  }
}

void TTeSEdit::PaintBackground(TCanvas& canvas) {
  PaintSEditFrame(canvas, EditTheme(), ThemeObject(), {0, 0, width(), height()}, FrameState(), Color());
}

bool TTeSEdit::event(QEvent* e) {
  // The base handles the event first. Focus, hover and enabled state all feed FrameState, so any
  // change among them repaints the frame.
  const bool result = Dispatch(e, [this](QEvent* ev) { return QLineEdit::event(ev); });
  switch (e->type()) {
    case QEvent::FocusIn: case QEvent::FocusOut: case QEvent::Enter: case QEvent::Leave:
    case QEvent::EnabledChange:
      update();
      break;
    default: break;
  }
  return result;
}

void TTeSEdit::paintEvent(QPaintEvent* e) {
  // The frame and face through the theme, then Qt's text, selection and cursor over
  // them (the base colour is transparent).
  PaintWidget(e);
  QLineEdit::paintEvent(e);
}

void TTeSEdit::resizeEvent(QResizeEvent* e) {
  QLineEdit::resizeEvent(e);
  // A new size moves TextRect, so the margins follow after Qt has handled the resize.
  ApplyMargins();
}

// ---- combo box

namespace {

class TSComboDelegate : public QAbstractItemDelegate {
 public:
  explicit TSComboDelegate(TTeSComboBox* combo) : QAbstractItemDelegate(combo), combo_(combo) {}
  // Each row is drawn into its own bitmap of the row's size, filled with the combo's Color.
  // PaintItem draws into it, and the bitmap is copied at the row's top-left. Empty rows draw
  // nothing. Mouse-over counts as selected, so with list mouse tracking the row under the cursor
  // is highlighted.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QRect r = option.rect;
    if (r.isEmpty()) return;
    TteBitmap b;
    b.SetSize(r.width(), r.height());
    b.Fill(ColorToTeColor(ColorToRGB(combo_->Color())));
    const bool selected = option.state & (QStyle::State_Selected | QStyle::State_MouseOver);
    combo_->PaintItem(b.Canvas(), index.data(Qt::DisplayRole).toString(), {0, 0, r.width(), r.height()}, selected);
    painter->save();
    painter->translate(r.topLeft());
    DrawOpaque(*painter, b, QRect(0, 0, r.width(), r.height()));
    painter->restore();
  }
  // Every row is ItemHeight tall. The width comes from the view.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return {option.rect.width(), combo_->ItemHeight()};
  }

 private:
  TTeSComboBox* combo_;
};

}  // namespace

TTeSComboBox::TTeSComboBox(QWidget* parent) : QComboBox(parent), TTeControlBase(this) {
  SetColor(SysColor(COLOR_WINDOW));
  SetFontColor(SysColor(COLOR_WINDOWTEXT));
  // The shared style makes the list open below the box and track the mouse.
  setStyle(ComboStyle());
  setItemDelegate(new TSComboDelegate(this));
  // Mouse tracking lets mouseMoveEvent follow the cursor without a button held, which the button's
  // hot state needs.
  setMouseTracking(true);
  setAttribute(Qt::WA_Hover);
  setMaxVisibleItems(8);
  SetPerformance(kspDoubleBuffer);
  resize(145, 21);
}

TTeSComboBox::~TTeSComboBox() {
  // The bar watches the list view, which QComboBox's destructor frees: the bar goes
  // first, or it would look at a view half destroyed.
  delete bar_;
  bar_ = nullptr;
  // The filters that SkinPopup installed are removed from the view and its container before
  // QComboBox's destructor frees them.
  if (view()) {
    view()->removeEventFilter(this);
    if (QWidget* container = view()->parentWidget()) container->removeEventFilter(this);
  }
}

void TTeSComboBox::SetItemHeight(int h) {
  // Heights below 1 become 1. doItemsLayout makes an existing list ask the delegate for row sizes
  // again.
  itemHeight_ = std::max(1, h);
  if (view()) view()->doItemsLayout();
  updateGeometry();
}

TteTheme* TTeSComboBox::EditTheme() const {
  TteTheme* theme = Theme();
  return theme && ThemeHasEdit(kescEdit, ThemeObject(), ThemeLink()) ? theme : nullptr;
}

// A null result makes PaintItem use the classic item look.
TteTheme* TTeSComboBox::ListTheme() const {
  TteTheme* theme = Theme();
  return theme && ThemeHasList(0, ThemeObject(), ThemeLink()) ? theme : nullptr;
}

// At 145×21, the inset is {2,2,143,19} and the button is {128,2,143,19}. ItemRect is then
// {2,2,126,19}, which leaves a 2-pixel gap before the button.
TRect TTeSComboBox::ButtonRect() const {
  const TRect in = Inset(TRect{0, 0, width(), height()}, 2);
  return {in.Right - kButtonWidth, in.Top, in.Right, in.Bottom};
}

TRect TTeSComboBox::ItemRect() const {
  const TRect in = Inset(TRect{0, 0, width(), height()}, 2);
  return {in.Left, in.Top, in.Right - kButtonWidth - 2, in.Bottom};
}

// Disabled wins over dropped-down, and dropped-down wins over hot. The value goes straight to the
// theme's button info.
uint8_t TTeSComboBox::ButtonState() const {
  if (!isEnabled()) return 4;
  if (droppedDown_) return 2;
  if (buttonHot_) return 1;
  return 0;
}

// The width is the widest item text plus the button plus 14: a widest text of 60 gives 89. Every
// item is measured on each call. The height is the font height plus 8, but at least 21.
QSize TTeSComboBox::sizeHint() const {
  const QFontMetrics fm(font());
  int w = 0;
  for (int i = 0; i < count(); ++i) w = std::max(w, fm.horizontalAdvance(itemText(i)));
  return {w + kButtonWidth + 14, std::max(21, fm.height() + 8)};
}

// The minimum width keeps the button and 20 pixels for text.
QSize TTeSComboBox::minimumSizeHint() const { return {kButtonWidth + 20, sizeHint().height()}; }

void TTeSComboBox::PaintItem(TCanvas& canvas, const QString& text, const TRect& r, bool selected) const {
  // The widget's font is used with the control's FontColor. A selected item is painted in the
  // selected-focused list state.
  TFont font{this->font()};
  font.Color = FontColor();
  PaintComboItem(canvas, ListTheme(), ThemeObject(), text, r,
                 selected ? klisSelectedFocused : klisNormal,
                 font, isEnabled());
}

void TTeSComboBox::PaintBackground(TCanvas& canvas) {
  const TRect whole{0, 0, width(), height()};
  TteTheme* theme = EditTheme();
  // The frame is painted first, then the button, then the current text.
  PaintSEditFrame(canvas, theme, ThemeObject(), whole, SEditFrameState(isEnabled(), MouseIn(), hasFocus()), Color());
  const TRect b = ButtonRect();
  if (theme) {
    theme->PaintEditButton(kescComboBoxRight, canvas, EditButtonInfo(b, ButtonState(), kebgDropDown), ThemeObject());
  } else {
    // Classic button: it is drawn pushed and flat while the list is open, and inactive when the
    // control is disabled.
    canvas.DrawFrameControl(b, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | (droppedDown_ ? uint32_t(DFCS_PUSHED | DFCS_FLAT) : 0u) |
                                               (isEnabled() ? 0u : uint32_t(DFCS_INACTIVE)));
  }
  // With no current item (index −1), no text is drawn.
  if (currentIndex() >= 0) {
    const TRect item = ItemRect();
    const auto saved = canvas.SavedClip();
    // The text is clipped to ItemRect so long text cannot run onto the button. The clip is
    // restored afterwards.
    canvas.IntersectClipRect(item);
    // The current text is shown selected while the box has focus.
    PaintItem(canvas, currentText(), item, hasFocus());
    canvas.RestoreClip(saved);
  }
}

void TTeSComboBox::ThemeChanged(int code, intptr_t lParam) {
  TTeControlBase::ThemeChanged(code, lParam);
  if (code == 0 || code == 3 || code == 4 || code == 5) {
    // The list's scroll bar follows the new theme link. An open list is repainted because the
    // delegate reads the theme at paint time.
    if (bar_) bar_->SetThemeLink(ThemeLink());
    update();
    if (view()) view()->viewport()->update();
  }
}

bool TTeSComboBox::event(QEvent* e) {
  const bool result = Dispatch(e, [this](QEvent* ev) { return QComboBox::event(ev); });
  switch (e->type()) {
    case QEvent::FocusIn: case QEvent::FocusOut: case QEvent::Enter: case QEvent::EnabledChange:
      update();
      break;
    // mouseMoveEvent does not see the cursor leave, so the button's hot state is cleared here.
    case QEvent::Leave:
      buttonHot_ = false;
      update();
      break;
    default: break;
  }
  return result;
}

// QComboBox::paintEvent is not called. The whole box comes from PaintWidget.
void TTeSComboBox::paintEvent(QPaintEvent* e) { PaintWidget(e); }

void TTeSComboBox::mouseMoveEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  // Only a change of the hot state repaints. The base still gets every move.
  const bool hot = ButtonRect().Contains(p.x(), p.y());
  if (hot != buttonHot_) {
    buttonHot_ = hot;
    update();
  }
  QComboBox::mouseMoveEvent(e);
}

void TTeSComboBox::SkinPopup() {
  // This runs at most once per combo, and only after Qt has made its list view.
  if (popupSkinned_ || !view()) return;
  popupSkinned_ = true;
  QAbstractItemView* v = view();
  v->setFrameShape(QFrame::NoFrame);
  // The skinned bar over Qt's: its thumb maps through TTeScrollGeometry, which has no
  // division by a track of no length.
  bar_ = new TTeSubScrollBar(v);
  bar_->setParent(this);
  bar_->SetThemeLink(ThemeLink());
  // The container's filter replaces the list frame's painting. The viewport's filter takes over
  // the wheel.
  if (QWidget* container = v->parentWidget()) container->installEventFilter(this);
  v->viewport()->installEventFilter(this);
}

bool TTeSComboBox::eventFilter(QObject* watched, QEvent* event) {
  return GuardEvent([&]() -> bool {
    QWidget* container = view() ? view()->parentWidget() : nullptr;
    // The frame is built in a bitmap and copied in one step. Returning true stops Qt from painting
    // the container itself.
    if (watched == container && event->type() == QEvent::Paint) {
      // The drop-down list's frame: the theme's list, or one dark line.
      const int w = container->width(), h = container->height();
      TteBitmap b;
      b.SetSize(w, h);
      TCanvas& c = b.Canvas();
      const TRect whole{0, 0, w, h};
      if (TteTheme* theme = ListTheme()) {
        FillRectColor(c, whole, ColorToRGB(Color()));
        theme->PaintList(0, c, whole, ThemeObject());
      } else {
        FillRectColor(c, whole, ColorToRGB(Color()));
        DrawRect(c, whole, GetSysColor(COLOR_WINDOWFRAME));
      }
      QPainter painter(container);
      DrawOpaque(painter, b, container->rect());
      return true;
    }
    if (view() && watched == view()->viewport() && event->type() == QEvent::Wheel) {
      // The list scrolls one line a notch (small touchpad deltas add up).
      auto* wheel = static_cast<QWheelEvent*>(event);
      const QPoint d = wheel->angleDelta();
      // The vertical delta is used, or the horizontal one when the vertical is zero. Upward
      // (positive) notches lower the bar's value, which scrolls toward the top.
      const int steps = listWheel_.Add(d.y() != 0 ? d.y() : d.x(), 1);
      if (QScrollBar* bar = view()->verticalScrollBar(); bar && steps != 0) bar->setValue(bar->value() - steps);
      wheel->accept();
      // The event is consumed so the view does not also scroll by its own amount.
      return true;
    }
    return QComboBox::eventFilter(watched, event);
  });
}

void TTeSComboBox::showPopup() {
  // The list is skinned before Qt shows it, so its first paint already goes through the filters.
  // droppedDown_ and the update make the button draw pushed.
  SkinPopup();
  droppedDown_ = true;
  update();
  QComboBox::showPopup();
  // The bar is synchronized after Qt has placed and sized the list.
  if (bar_) bar_->Synchronize();
}

void TTeSComboBox::hidePopup() {
  QComboBox::hidePopup();
  // The pushed state is cleared only after Qt has closed the list.
  droppedDown_ = false;
  update();
}
