// TTeComboBox and its popup: items, index, drop-down and close-up, keys, mouse,
// wheel, auto-complete and painting.
#include "te_combo_box.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWheelEvent>
#include <algorithm>

#include "te_theme.h"

// ---- pure rules

int ClampComboIndex(int requested, int count) {
  // Examples: count 0 gives -1 always; -1 stays -1 (no item); -5 becomes 0; 10 with 3 items
  // becomes 2.
  if (count <= 0) return -1;
  if (requested < -1) return 0;
  return std::min(requested, count - 1);
}

int ComboDropDownRows(int count, int dropDownCount) {
  // Fewer items than dropDownCount shrink the list, but an empty list still gets full height.
  // Examples with 8 rows: 3 items give 3, and 0 or 12 items give 8.
  return count > 0 && count < dropDownCount ? count : dropDownCount;
}

QPoint ComboDropDownPlace(const QRect& combo, QSize size, const QRect& workArea) {
  int x = combo.left(), y = combo.bottom() + 1;
  // The list flips above the combo when it would pass the work area's bottom, and shifts left when
  // it would pass the right edge. Neither the top nor the left side is checked.
  if (y + size.height() > workArea.bottom() + 1) y = combo.top() - size.height();
  if (x + size.width() > workArea.right() + 1) x = workArea.right() + 1 - size.width();
  return {x, y};
}

int ComboNextByChar(const QStringList& items, int current, QChar c) {
  const int n = int(items.size());
  if (n == 0) return -1;
  const QString needle(c);
  // The search starts just after current and wraps, so current itself is tried last. Example:
  // Apple, Banana, Avocado with current 0 and 'a' gives 2. With current -1, the search starts at
  // 0.
  for (int step = 1; step <= n; ++step) {
    const int i = ((current < 0 ? -1 : current) + step) % n;
    if (items[i].startsWith(needle, Qt::CaseInsensitive)) return i;
  }
  return -1;
}

void PaintComboItem(TCanvas& canvas, TteTheme* theme, const QString& object, const QString& text,
                    const TRect& r, uint8_t state, const TFont& font, bool enabled) {
  const bool selected = state == klisSelected || state == klisSelectedFocused;
  TFont f = font;
  if (theme) {
    // With a theme, the theme paints the item's background and supplies the font, and the passed
    // font is not used.
    theme->PaintListItem(0, canvas, ListItemInfo(r, state), object);
    f = theme->Fonts().GetObjectFont(ListItemTextFont(state), object);
  } else {
    // Classic look: highlight fill when selected. A disabled control uses grey text even when
    // selected.
    if (selected) FillRectColor(canvas, r, GetSysColor(COLOR_HIGHLIGHT));
    if (!enabled) f.Color = GetSysColor(COLOR_GRAYTEXT);
    else if (selected) f.Color = GetSysColor(COLOR_HIGHLIGHTTEXT);
  }
  canvas.Font = f;
  canvas.Brush.Style = TBrushStyle::bsClear;
  // A 2-pixel left indent. DT_NOPREFIX shows an ampersand in an item literally.
  TRect t{r.Left + 2, r.Top, r.Right, r.Bottom};
  canvas.DrawText(text, t, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

// ---- the popup

TTeComboWindow::TTeComboWindow(TTeComboBox* combo)
    : QWidget(combo, Qt::Popup | Qt::FramelessWindowHint), combo_(combo), list_(new TTeListBox(this)) {
  // The popup does not take activation when shown.
  setAttribute(Qt::WA_ShowWithoutActivating);
  list_->setObjectName(QStringLiteral("comboList"));
  list_->SetClickOnChange(false);
  // With mouse tracking on, the list gets move events without a button held.
  list_->setMouseTracking(true);
  // The filter lets the popup handle keys and releases before the list does.
  list_->installEventFilter(this);
  setFocusProxy(list_);
}

void TTeComboWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The list always fills the whole popup.
  list_->setGeometry(rect());
}

bool TTeComboWindow::eventFilter(QObject* watched, QEvent* event) {
  return GuardEvent([&]() -> bool {
    if (watched != list_) return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(event);
      switch (k->key()) {
        case Qt::Key_Escape:
          combo_->CloseUp();
          return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
          // Enter, Return and Space choose the list's current item.
          combo_->ChooseFromList(list_->ItemIndex());
          return true;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
          // Tab is swallowed, so focus cannot move on while the list is open.
          return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
          // Alt+Up or Alt+Down closes the list; plain arrows move within it.
          if (k->modifiers() & Qt::AltModifier) {
            combo_->CloseUp();
            return true;
          }
          break;
        default:
          break;
      }
    } else if (event->type() == QEvent::MouseButtonRelease) {
      auto* m = static_cast<QMouseEvent*>(event);
      const QPoint p = m->position().toPoint();
      // A left release on an item makes it current and calls OnListBoxClick before ChooseFromList
      // changes the combo. A release off any item falls through to the list.
      if (m->button() == Qt::LeftButton && list_->rect().contains(p)) {
        const int at = list_->ItemAt(p);
        if (at >= 0) {
          list_->SetItemIndex(at);
          if (combo_->OnListBoxClick) combo_->OnListBoxClick(*combo_);
          combo_->ChooseFromList(at);
          return true;
        }
      }
    }
    return QWidget::eventFilter(watched, event);
  });
}

void TTeComboWindow::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Every hide goes through here: Escape, a choice, CloseUp, or Qt closing the popup on an outside
  // click.
  combo_->PopupHidden();
}

// ---- the combo box

TTeComboBox::TTeComboBox(QWidget* parent) : TTeEdit(parent) {
  window_ = new TTeComboWindow(this);
  list_ = window_->ListBox();
  list_->SetItemHeight(itemHeight_);
  autoTimer_.setInterval(100);
  // Single shot: each keystroke restarts it, so completion runs 100 ms after typing pauses.
  autoTimer_.setSingleShot(true);
  connect(&autoTimer_, &QTimer::timeout, this, [this] {
    GuardEvent([this] {
      AutoCompleteStep();
      return true;
    });
  });
  // Invalid until the first close, so the just-closed check in mousePressEvent is false before
  // that.
  closedAt_.invalidate();
}

TTeComboBox::~TTeComboBox() {
  // The list closes first.
  if (window_->isVisible()) window_->hide();
}

QString TTeComboBox::Text() const {
  // A drop-down list shows the chosen item's text; otherwise the edit's own text.
  if (comboStyle_ == kcsDropDownList && itemIndex_ >= 0 && itemIndex_ < list_->Count())
    return list_->Items().Get(itemIndex_);
  return TTeEdit::Text();
}

void TTeComboBox::SetItemIndex(int index) {
  // The index is clamped first, so OnAllowChange and ItemIndex only ever see a clamped value.
  const int n = ClampComboIndex(index, list_->Count());
  if (n == itemIndex_) return;
  if (OnAllowChange) {
    bool allow = true;
    OnAllowChange(*this, n, allow, list_->Items().Get(n));
    if (!allow) return;
  }
  itemIndex_ = n;
  // With completing_ set, TextChanged does not start auto-complete for the item's text.
  // lastCompleted_ is then equal to the text, so the next step sees no growth.
  if (comboStyle_ == kcsDropDown) {
    // The item's own text is no typing to complete.
    const bool was = completing_;
    completing_ = true;
    SetText(n >= 0 ? list_->Items().Get(n) : QString());
    completing_ = was;
    lastCompleted_ = TTeEdit::Text();
  } else if (OnChange) {
    OnChange(*this);
  }
  update();
}

void TTeComboBox::Clear() {
  SetText(QString());
  list_->Items().Clear();
  itemIndex_ = -1;
  update();
}

void TTeComboBox::SetButtonAlign(TTeComboButtonAlign align) {
  buttonAlign_ = align;
  // The button side changes the text rectangle, so the caret view is redone.
  ScrollToCaret();
  update();
}

void TTeComboBox::SetComboStyle(TTeComboStyle style) {
  if (comboStyle_ == style) return;
  comboStyle_ = style;
  if (style == kcsDropDownList) {
    // ReadOnly is saved and forced on, the edit text cleared, and the first item chosen if none
    // is.
    savedReadOnly_ = ReadOnly();
    SetReadOnly(true);
    SetText(QString());
    if (itemIndex_ == -1 && list_->Count() > 0) SetItemIndex(0);
    HideCaret();
  } else {
    // While loading, ReadOnly is not restored from the saved value.
    if (!Loading()) SetReadOnly(savedReadOnly_);
    if (itemIndex_ >= 0) SetText(list_->Items().Get(itemIndex_));
    ShowCaret();
  }
  update();
}

void TTeComboBox::SetItemHeight(int h) {
  // At least 1. The list is updated at once as well as at every DropDown.
  itemHeight_ = std::max(1, h);
  list_->SetItemHeight(itemHeight_);
}

// ---- geometry

namespace {

// The edit's content rectangle over the whole height.
TRect FullContentRect(const TTeComboBox& c) {
  if (TteTheme* theme = c.EditTheme())
    return theme->EditContentRect(kescEdit, EditInfo({0, 0, c.width(), c.height()}, c.EditState()), c.ThemeObject());
  return c.GetFrameClientRect();
}

}  // namespace

uint8_t TTeComboBox::EditState() const {
  if (!isEnabled()) return kesDisabled;
  if (MouseIn()) return kesHot;
  if (Focused()) return kesFocused;
  return kesNormal;
}

TRect TTeComboBox::GetTextRect() const {
  TRect r = TTeEdit::GetTextRect();
  // With a non-standard list style, the item may fill the full content height, not just the edit's
  // text band.
  if (comboStyle_ == kcsDropDownList && list_->ListStyle() != lbStandard) {
    const TRect full = FullContentRect(*this);
    r.Top = full.Top;
    r.Bottom = full.Bottom;
  }
  if (buttonAlign_ == cbaRight) r.Right -= kButtonWidth;
  else r.Left += kButtonWidth;
  return r;
}

// The button takes kButtonWidth beside the content rectangle trimmed on its side, with top and
// bottom from that rectangle after Inset with -2, -2.
TRect TTeComboBox::ButtonRect() const {
  TRect t = FullContentRect(*this);
  if (buttonAlign_ == cbaRight) t.Right -= kButtonWidth;
  else t.Left += kButtonWidth;
  const TRect g = Inset(t, -2, -2);
  if (buttonAlign_ == cbaRight) return {g.Right, g.Top, g.Right + kButtonWidth, g.Bottom};
  return {g.Left - kButtonWidth, g.Top, g.Left, g.Bottom};
}

QSize TTeComboBox::sizeHint() const { return {145, TTeEdit::sizeHint().height()}; }

TteTheme* TTeComboBox::ButtonTheme() const {
  TteTheme* theme = Theme();
  const uint8_t kind = buttonAlign_ == cbaLeft ? kescComboBoxLeft : kescComboBoxRight;
  return theme && ThemeHasEdit(kind, ThemeObject(), ThemeLink()) ? theme : nullptr;
}

uint8_t TTeComboBox::ButtonState() const {
  // State numbers passed to PaintEditButton: 4 disabled, 2 pressed, 1 hot, 0 normal.
  if (!isEnabled()) return 4;
  if (buttonPressed_) return 2;
  if (buttonHot_) return 1;
  return 0;
}

// ---- drop-down

bool TTeComboBox::DroppedDown() const { return window_->isVisible(); }

void TTeComboBox::DropDown() {
  // An open list is closed first, so PopupHidden and OnCloseUp run before OnDropDown.
  if (window_->isVisible()) CloseUp();
  if (OnDropDown) OnDropDown(*this);
  const int rows = ComboDropDownRows(list_->Count(), dropDownCount_);
  list_->SetItemHeight(itemHeight_);
  list_->SetColor(Color());
  list_->SetThemeLink(ThemeLink());
  list_->setFont(font());
  // The list is briefly 100 high to learn its frame: height minus content height. Example: 96
  // content gives a frame of 4, so 5 rows of 16 need 84.
  list_->resize(width(), 100);
  const int frame = list_->height() - list_->ContentRect().Height();
  const QSize size(width(), rows * itemHeight_ + frame);
  const QRect combo(mapToGlobal(QPoint(0, 0)), this->size());
  QScreen* screen = QGuiApplication::screenAt(combo.center());
  if (!screen) screen = this->screen();
  // A fixed 1024 x 768 work area is used when no screen is found.
  const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  window_->setGeometry(QRect(ComboDropDownPlace(combo, size, work), size));
  list_->setGeometry(window_->rect());
  // Every selection is cleared, then only the current item (item 0 when there is no index) is
  // selected.
  for (int i = 0; i < list_->Count(); ++i) list_->SetSelected(i, false);
  const int current = itemIndex_ >= 0 ? itemIndex_ : (list_->Count() > 0 ? 0 : -1);
  list_->SetItemIndex(current);
  if (current >= 0) list_->SetSelected(current, true);
  list_->Layout();
  window_->show();
  window_->raise();
  // Activating and focusing the list sends keys to it, where the popup's filter sees them.
  window_->activateWindow();
  list_->setFocus(Qt::PopupFocusReason);
}

void TTeComboBox::CloseUp() {
  if (!window_->isVisible()) return;
  window_->hide();  // PopupHidden does the rest
}

void TTeComboBox::PopupHidden() {
  // The close time is read by mousePressEvent's 150 ms check.
  closedAt_.start();
  buttonPressed_ = false;
  update();
  // Focus returns to the combo unless it is disabled, and then OnCloseUp runs.
  if (isEnabled()) setFocus(Qt::PopupFocusReason);
  if (OnCloseUp) OnCloseUp(*this);
}

void TTeComboBox::ChooseFromList(int index) {
  // The choice is made (OnAllowChange, ItemIndex, OnChange) before the list closes.
  if (index >= 0) SetItemIndex(index);
  CloseUp();
}

// ---- auto-complete

void TTeComboBox::TextChanged() {
  TTeEdit::TextChanged();
  // Only user typing in a drop-down starts the timer. Text set by the combo itself or while
  // loading does not.
  if (comboStyle_ == kcsDropDown && autoComplete_ && !completing_ && !Loading()) autoTimer_.start();
}

void TTeComboBox::AutoCompleteStep() {
  autoTimer_.stop();
  if (comboStyle_ != kcsDropDown || !autoComplete_) return;
  const QString typed = TTeEdit::Text();
  // Not longer than the text completed last: the user took letters away, which is
  // left alone (a Backspace over the completed remainder would otherwise undo itself).
  if (typed.size() <= lastCompleted_.size()) {
    lastCompleted_ = typed;
    return;
  }
  lastCompleted_ = typed;
  if (typed.isEmpty()) return;
  const QString lower = typed.toLower();
  // The first item, in list order, whose start matches case-insensitively. Example: "ap" over
  // Banana, Apple, Apricot picks Apple, and "ple" (start 2, length 3) is selected.
  for (int i = 0; i < list_->Count(); ++i) {
    const QString item = list_->Items().Get(i);
    if (!item.toLower().startsWith(lower)) continue;
    completing_ = true;
    if (i != itemIndex_) SetItemIndex(i);
    const bool taken = itemIndex_ == i;  // OnAllowChange may refuse
    if (taken && TTeEdit::Text() != item) SetText(item);
    completing_ = false;
    // If OnAllowChange refused, the text is left as typed, with no selection, and no OnMatch.
    if (!taken) return;
    lastCompleted_ = typed;
    // The completed remainder is selected, the caret at its end.
    MutableState().Select(int(typed.size()), int(item.size() - typed.size()));
    ScrollToCaret();
    update();
    if (OnMatch) OnMatch(*this);
    return;
  }
  // Reached only when typed text grew and no item starts with it.
  if (OnNotInList) OnNotInList(*this);
}

// ---- keys, mouse, wheel

void TTeComboBox::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  const bool alt = event->modifiers() & Qt::AltModifier;
  if (alt && (key == Qt::Key_Down || key == Qt::Key_Up)) {
    DropDown();
    return;
  }
  const bool list = comboStyle_ == kcsDropDownList;
  if (list) {
    const QString text = event->text();
    // A printable key without Ctrl or Alt is consumed even when no item starts with it.
    if (!text.isEmpty() && text[0].isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      const int at = ComboNextByChar(list_->Items().Strings(), itemIndex_, text[0]);
      if (at >= 0) SetItemIndex(at);
      return;  // consumed
    }
  }
  const int count = list_->Count();
  int target = itemIndex_;
  bool moved = true;
  switch (key) {
    // Page and Home/End keys step through items only in the list style; in a drop-down they reach
    // the edit. Pages move by 3.
    case Qt::Key_PageUp: if (list) target = itemIndex_ - 3; else moved = false; break;
    case Qt::Key_PageDown: if (list) target = itemIndex_ + 3; else moved = false; break;
    case Qt::Key_Home: if (list) target = 0; else moved = false; break;
    case Qt::Key_End: if (list) target = count - 1; else moved = false; break;
    case Qt::Key_Up: if (itemIndex_ > 0) target = itemIndex_ - 1; break;
    // With no items, target becomes -1. With no current item, Down goes to 0.
    case Qt::Key_Down: target = std::min(itemIndex_ + 1, count - 1); break;
    default: moved = false; break;
  }
  if (moved) {
    // Example: PageUp from index 1 gives -2, which becomes 0. SetItemIndex clamps the upper end.
    if (target < 0 && count > 0) target = 0;
    SetItemIndex(target);
    return;
  }
  TTeEdit::keyPressEvent(event);
}

void TTeComboBox::keyReleaseEvent(QKeyEvent* event) {
  TTeEdit::keyReleaseEvent(event);
  switch (event->key()) {
    // Navigation and commit keys never re-match on release.
    case Qt::Key_Tab: case Qt::Key_Backtab: case Qt::Key_Return: case Qt::Key_Enter:
    case Qt::Key_Up: case Qt::Key_Down:
      return;
    default: break;
  }
  // Auto-repeat releases are skipped, and only a drop-down looks its text up.
  if (comboStyle_ != kcsDropDown || event->isAutoRepeat()) return;
  // Exactly the typed text: a match in another case would rewrite what was typed.
  const QString typed = TTeEdit::Text();
  int at = -1;
  for (int i = 0; i < list_->Count() && at < 0; ++i)
    if (list_->Items().Get(i) == typed) at = i;
  if (at >= 0 && at != itemIndex_) {
    // The text already says it: only the index follows.
    const int selStart = SelStart(), selLength = SelLength();
    SetItemIndex(at);
    SetSelStart(selStart);
    SetSelLength(selLength);
  }
}

void TTeComboBox::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (event->button() == Qt::LeftButton) {
    const bool onButton = ButtonRect().Contains(p.x(), p.y());
    // The click that closed the list (outside it) does not open it again.
    const bool justClosed = closedAt_.isValid() && closedAt_.elapsed() < 150;
    // In a drop-down list the whole control opens the list; in a drop-down only the button does.
    // Focus is taken either way.
    if (onButton || comboStyle_ == kcsDropDownList) {
      if (!hasFocus()) setFocus(Qt::MouseFocusReason);
      if (justClosed) return;
      buttonPressed_ = onButton;
      update();
      DropDown();
      return;
    }
  }
  TTeEdit::mousePressEvent(event);
}

void TTeComboBox::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  const bool hot = ButtonRect().Contains(p.x(), p.y());
  if (hot != buttonHot_) {
    buttonHot_ = hot;
    update();
  }
  TTeEdit::mouseMoveEvent(event);
}

void TTeComboBox::mouseReleaseEvent(QMouseEvent* event) {
  // While the list is open the button keeps its pressed look; PopupHidden clears it then.
  if (buttonPressed_ && !DroppedDown()) {
    buttonPressed_ = false;
    update();
  }
  TTeEdit::mouseReleaseEvent(event);
}

void TTeComboBox::MouseLeave() {
  TTeEdit::MouseLeave();
  buttonHot_ = false;
  update();
}

void TTeComboBox::wheelEvent(QWheelEvent* event) {
  const QPoint d = event->angleDelta();
  // A negative wheelLines_ means the system setting.
  const int lines = wheelLines_ >= 0 ? wheelLines_ : WheelScrollLines();
  // Through the accumulator: small touchpad deltas add up, and no setting is divided by.
  const int steps = wheel_.Add(d.y() != 0 ? d.y() : d.x(), lines);
  event->accept();
  if (steps == 0 || list_->Count() == 0) return;
  // Positive steps (wheel away) move toward item 0, which is the lower bound; SetItemIndex clamps
  // the upper end.
  SetItemIndex(std::max(0, itemIndex_ - steps));
}

// ---- painting

void TTeComboBox::PaintContent(TCanvas& canvas) {
  if (comboStyle_ == kcsDropDown) {
    TTeEdit::PaintContent(canvas);
  } else {
    // The frame and background as the edit paints them, then the chosen item.
    if (TteTheme* theme = EditTheme()) {
      theme->PaintEdit(kescEdit, canvas, EditInfo({0, 0, width(), height()}, EditState()), ThemeObject());
    } else {
      TTeControl::PaintContent(canvas);
    }
    const TRect full = FullContentRect(*this);
    TRect item = full;
    if (buttonAlign_ == cbaRight) item.Right -= kButtonWidth;
    else item.Left += kButtonWidth;
    if (itemIndex_ >= 0 && itemIndex_ < list_->Count()) {
      // Clipping keeps long item text out from under the button.
      const auto saved = canvas.SavedClip();
      canvas.IntersectClipRect(item);
      // A focused combo paints its item as selected even with the list closed.
      const uint8_t state = Focused() ? klisSelected : klisNormal;
      TteTheme* theme = Theme();
      if (!theme || !ThemeHasList(0, ThemeObject(), ThemeLink())) theme = nullptr;
      TFont font{this->font()};
      font.Color = FontColor();
      PaintComboItem(canvas, theme, ThemeObject(), list_->Items().Get(itemIndex_), item, state, font, isEnabled());
      canvas.RestoreClip(saved);
    }
    // The classic focus rectangle is drawn only without a themed button and with a standard list
    // style.
    if (Focused() && !ButtonTheme() && list_->ListStyle() == lbStandard) canvas.DrawFocusRect(item);
  }
  // The button.
  const TRect b = ButtonRect();
  if (TteTheme* theme = ButtonTheme()) {
    const uint8_t kind = buttonAlign_ == cbaLeft ? kescComboBoxLeft : kescComboBoxRight;
    theme->PaintEditButton(kind, canvas, EditButtonInfo(b, ButtonState(), kebgDropDown), ThemeObject());
  } else {
    // Classic button: the scroll-bar combo arrow, pushed and flat while pressed, inactive when
    // disabled.
    canvas.DrawFrameControl(b, DFC_SCROLL,
                            DFCS_SCROLLCOMBOBOX | (buttonPressed_ ? uint32_t(DFCS_PUSHED | DFCS_FLAT) : 0u) |
                                (isEnabled() ? 0u : uint32_t(DFCS_INACTIVE)));
  }
}
