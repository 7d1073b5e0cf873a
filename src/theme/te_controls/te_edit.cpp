// TTeEdit: text state, undo records, keys, mouse, caret, input methods, clipboard,
// context menu and painting.
#include "te_edit.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleHints>
#include <algorithm>

#include "te_popup_menu.h"
#include "te_theme.h"

// ---- undo records

void TEditActionStack::PushRemoval(int pos, const QString& text, bool mayMerge) {
  // Positions in these records are 1-based: callers pass a 0-based index plus one. An empty
  // removal leaves no record.
  if (text.isEmpty()) return;
  // Removals fold into the top record only when the caller allows it and the top is itself a
  // removal (Kind 0), so a run of Backspace or Delete presses undoes in one step. Example: in
  // "abc" with the caret at 3, Backspace records {Pos 3, "c"}. A second Backspace at Pos 2
  // satisfies 2 + 1 == 3, and the record becomes {Pos 2, "bc"}, which Undo reinserts at index 1.
  if (mayMerge && !records_.empty()) {
    TEditAction& top = records_.back();
    if (top.Kind == 0) {
      // Backspace: the new text ends where the record begins.
      if (pos + text.size() == top.Pos) {
        top.Text = text + top.Text;
        top.Pos = pos;
        return;
      }
      // Delete: at the record's own position.
      if (pos == top.Pos) {
        // Example: with the caret at index 1 in "abc", Delete records {Pos 2, "b"}. The caret
        // stays, so the next Delete removes "c" at Pos 2 as well, and the record grows to "bc".
        top.Text += text;
        return;
      }
    }
  }
  // The record fields in order are kind, chain flag, position, removed text and inserted length. A
  // removal record never carries the chain flag itself.
  records_.push_back({0, false, pos, text, 0});
}

// chain is set when the insertion replaced a selection. It tells Undo to go on and also undo the
// removal pushed just before it.
void TEditActionStack::PushInsertion(int pos, int length, bool chain) {
  if (length <= 0) return;
  // Typing merges: a non-chained insertion that starts where the top insertion ends lengthens it,
  // so typing "ab" from index 0 gives one record {Pos 1, Length 2}. A record merged into keeps its
  // own chain flag.
  if (!chain && !records_.empty()) {
    TEditAction& top = records_.back();
    if (top.Kind == 1 && pos == top.Pos + top.Length) {
      top.Length += length;
      return;
    }
  }
  records_.push_back({1, chain, pos, {}, length});
}

// Precondition: the stack is not empty. Undo checks Empty before each call.
TEditAction TEditActionStack::Pop() {
  TEditAction a = records_.back();
  records_.pop_back();
  return a;
}

// Drops CR, LF and the Unicode line and paragraph separators, so pasted or composed text stays on
// one line. Every other character passes unchanged.
QString SingleLineText(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text)
    if (c != u'\r' && c != u'\n' && c != QChar(0x2028) && c != QChar(0x2029)) out += c;
  return out;
}

// ---- text state

QString TTeEditText::Cased(const QString& s) const {
  // The case is applied through the default QLocale. Any other CharCase value returns the text as
  // given.
  if (s.isEmpty()) return s;
  switch (CharCase) {
    case ecUpperCase: return QLocale().toUpper(s);
    case ecLowerCase: return QLocale().toLower(s);
    default: return s;
  }
}

void TTeEditText::SetText(const QString& text) {
  // Caret and anchor keep their indices, clamped into the new length. The undo records are not
  // touched here.
  text_ = text;
  caret_ = std::clamp(caret_, 0, int(text_.size()));
  anchor_ = std::clamp(anchor_, 0, int(text_.size()));
}

void TTeEditText::SetCaret(int pos, bool extend) {
  caret_ = std::clamp(pos, 0, int(text_.size()));
  // Without extend the anchor follows, collapsing the selection. With extend the anchor stays, so
  // the selection runs from anchor to caret.
  if (!extend) anchor_ = caret_;
}

// A negative length puts the caret before the anchor: Select(5, -5) gives anchor 5, caret 0.
void TTeEditText::Select(int start, int length) {
  const int n = int(text_.size());
  anchor_ = std::clamp(start, 0, n);
  caret_ = std::clamp(start + length, 0, n);
}

// Only the space character separates words. Example in "ab cd": from 5 it stops at 3, and from 3
// it skips the space and stops at 0.
int TTeEditText::WordLeft(int pos) const {
  int i = std::clamp(pos, 0, int(text_.size()));
  while (i > 0 && text_[i - 1] == u' ') --i;
  while (i > 0 && text_[i - 1] != u' ') --i;
  return i;
}

// Skips spaces, then the word, landing at the word's end: in "ab cd", 0 gives 2 and 2 gives 5.
int TTeEditText::WordRight(int pos) const {
  const int n = int(text_.size());
  int i = std::clamp(pos, 0, n);
  while (i < n && text_[i] == u' ') ++i;
  while (i < n && text_[i] != u' ') ++i;
  return i;
}

// Returns the run of non-space characters touching pos. In "ab cd", pos 1 gives {0, 2}, and so
// does pos 2, which sits on the space.
std::pair<int, int> TTeEditText::WordAt(int pos) const {
  const int n = int(text_.size());
  int a = std::clamp(pos, 0, n), b = a;
  while (a > 0 && text_[a - 1] != u' ') --a;
  while (b < n && text_[b] != u' ') ++b;
  return {a, b};
}

bool TTeEditText::Insert(const QString& raw) {
  if (ReadOnly) return false;
  const QString s = Cased(raw);
  // The limit counts the text left after the selection is replaced. With MaxLength 5, "hello" and
  // two characters selected, inserting "xyz" gives 5 - 2 + 3 = 6 and is refused.
  const int start = SelStart(), len = SelLength();
  if (MaxLength > 0 && text_.size() - len + s.size() > MaxLength) {
    // Neither text nor history changes; only the selection goes.
    anchor_ = caret_;
    return false;
  }
  // Empty text over a selection still deletes it; the zero-length insertion then leaves no record.
  if (s.isEmpty() && len == 0) return false;
  // Replacing a selection pushes an unmerged removal and then a chained insertion, so one Undo
  // restores it. Example: "hello" with "el" selected and "X" typed gives removal {Pos 2, "el"} and
  // insertion {Pos 2, Length 1, chain}. Undo removes the X, then reinserts "el" at index 1 and
  // selects it.
  if (len > 0) undo_.PushRemoval(start + 1, text_.mid(start, len), false);
  undo_.PushInsertion(start + 1, int(s.size()), len > 0);
  text_ = text_.left(start) + s + text_.mid(start + len);
  // The caret lands after the inserted text, with no selection.
  caret_ = anchor_ = start + int(s.size());
  return true;
}

bool TTeEditText::DeleteSelection() {
  if (ReadOnly || !HasSelection()) return false;
  const int start = SelStart(), len = SelLength();
  // Recorded at the 1-based position start + 1. Caret and anchor collapse to where the selection
  // began.
  undo_.PushRemoval(start + 1, text_.mid(start, len));
  text_.remove(start, len);
  caret_ = anchor_ = start;
  return true;
}

bool TTeEditText::Backspace() {
  if (ReadOnly) return false;
  if (HasSelection()) return DeleteSelection();
  if (caret_ <= 0) return false;
  // Removing the character at 0-based index caret - 1 records the 1-based position caret. This is
  // what lets successive Backspaces merge.
  undo_.PushRemoval(caret_, text_.mid(caret_ - 1, 1));
  text_.remove(caret_ - 1, 1);
  caret_ = anchor_ = caret_ - 1;
  return true;
}

bool TTeEditText::DeleteForward() {
  if (ReadOnly) return false;
  if (HasSelection()) return DeleteSelection();
  if (caret_ >= text_.size()) return false;
  // The caret index stays, so the next Delete records the same position and merges.
  undo_.PushRemoval(caret_ + 1, text_.mid(caret_, 1));
  text_.remove(caret_, 1);
  anchor_ = caret_;
  return true;
}

// Returns true whenever a record existed.
bool TTeEditText::Undo() {
  if (ReadOnly || undo_.Empty()) return false;
  bool chained = true;
  // Pops one record, and keeps popping while the record just undone was chained, so a replaced
  // selection comes back in one call.
  while (chained && !undo_.Empty()) {
    const TEditAction a = undo_.Pop();
    chained = a.Chain;
    const int n = int(text_.size());
    // Positions are clamped to the current text, so a record never indexes past it.
    const int pos = std::clamp(a.Pos - 1, 0, n);
    if (a.Kind == 0) {
      // A removal's text comes back selected, with the anchor at its start and the caret at its
      // end.
      text_.insert(pos, a.Text);
      anchor_ = pos;
      caret_ = pos + int(a.Text.size());
    } else {
      // An insertion's span is removed, limited to what remains after pos.
      const int len = std::clamp(a.Length, 0, n - pos);
      text_.remove(pos, len);
      caret_ = anchor_ = pos;
    }
  }
  return true;
}

// ---- the control

TTeEdit::TTeEdit(QWidget* parent) : TTeControl(parent) {
  // StrongFocus takes focus from both Tab and clicks. With key compression off, each key press
  // arrives as its own event.
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  setAttribute(Qt::WA_KeyCompression, false);
  setCursor(Qt::IBeamCursor);
  setMouseTracking(true);
  SetColor(SysColor(COLOR_WINDOW));
  SetFontColor(SysColor(COLOR_WINDOWTEXT));
  SetBevelKind(kbkSingle);
  SetBevelWidth(1);
  SetBorderWidth(3);
  SetPerformance(kspDoubleBuffer);
  resize(121, 21);
  // Qt's cursor flash time is a whole on-off cycle, so the timer toggles at half of it. A flash
  // time of 0 or less falls back to 500 ms per toggle.
  const int flash = QGuiApplication::styleHints()->cursorFlashTime();
  blink_.setInterval(flash > 0 ? flash / 2 : 500);
  connect(&blink_, &QTimer::timeout, this, [this] {
    blinkOn_ = !blinkOn_;
    update();
  });
  // Runs last so the frame, bevels and colours set above are what the height is computed from.
  FitHeight();
}

TTeEdit::~TTeEdit() = default;

void TTeEdit::SetText(const QString& text) {
  // CanChange sees the text as given, before casing. A text equal to the current one once cased
  // changes nothing and fires no OnChange.
  if (!CanChange(text)) return;
  const QString t = state_.Cased(text);
  if (t == state_.Text()) return;
  state_.SetText(t);
  // A text set here clears the undo history. It resets the view to the first character
  // (firstVisible_ is 1-based) before bringing the caret into view.
  state_.ClearUndo();
  state_.SetCaret(std::min(state_.Caret(), int(t.size())));
  firstVisible_ = 1;
  ScrollToCaret();
  TextChanged();
}

// Every text change ends here: OnChange, an accessibility ValueChanged notification when assistive
// tools are active, and a repaint.
void TTeEdit::TextChanged() {
  if (OnChange) OnChange(*this);
  if (QAccessible::isActive()) {
    QAccessibleEvent event(this, QAccessible::ValueChanged);
    QAccessible::updateAccessibility(&event);
  }
  update();
}

// before is the text captured ahead of the edit. Only a real difference fires TextChanged, so
// caret moves and refused edits just repaint.
void TTeEdit::AfterEdit(const QString& before) {
  ScrollToCaret();
  if (state_.Text() != before) TextChanged();
  else update();
}

void TTeEdit::SetSelStart(int start) {
  state_.Select(start, 0);
  ScrollToCaret();
  update();
}

void TTeEdit::SetSelLength(int length) {
  // Keeps the current start and moves the caret to start + length.
  state_.Select(state_.SelStart(), length);
  ScrollToCaret();
  update();
}

void TTeEdit::SelectAll() {
  state_.SelectAll();
  ScrollToCaret();
  update();
}

void TTeEdit::SetCaretPos(int pos, bool extend) {
  state_.SetCaret(pos, extend);
  ScrollToCaret();
  update();
}

// Returns false when CanChange refuses, leaving text, selection and undo history as they were.
// CanChange is not asked when the text is unchanged, so pure caret or selection changes always
// pass.
bool TTeEdit::TryEdit(const std::function<void(TTeEditText&)>& edit) {
  // The edit runs on a copy; CanChange sees the text it would give and may keep it out.
  TTeEditText trial = state_;
  edit(trial);
  if (trial.Text() != state_.Text() && !CanChange(trial.Text())) return false;
  state_ = std::move(trial);
  return true;
}

void TTeEdit::ClearSelection() {
  const QString before = state_.Text();
  if (TryEdit([](TTeEditText& s) { s.DeleteSelection(); })) AfterEdit(before);
}

void TTeEdit::Undo() {
  const QString before = state_.Text();
  if (TryEdit([](TTeEditText& s) { s.Undo(); })) AfterEdit(before);
}

void TTeEdit::InsertText(const QString& text) {
  const QString before = state_.Text();
  const QString line = SingleLineText(text);
  if (TryEdit([&line](TTeEditText& s) { s.Insert(line); })) AfterEdit(before);
}

void TTeEdit::CopyToClipboard() {
  // Password edits never put their text on the clipboard, and an empty selection copies nothing.
  if (passwordKind_ != pkNone || !state_.HasSelection()) return;
  QGuiApplication::clipboard()->setText(state_.SelText());
}

void TTeEdit::CutToClipboard() {
  if (ReadOnly()) return;
  CopyToClipboard();  // password edits only delete
  ClearSelection();
}

void TTeEdit::PasteFromClipboard() {
  if (ReadOnly()) return;
  // An empty clipboard is ignored. Text made only of line breaks becomes empty in InsertText and
  // then only deletes the selection, if there is one.
  const QString text = QGuiApplication::clipboard()->text();
  if (text.isEmpty()) return;
  InsertText(text);
}

void TTeEdit::SetAutoSize(bool on) {
  autoSize_ = on;
  FitHeight();
}

void TTeEdit::SetCharCase(TEditCharCase c) {
  // The state's case is set before the trial copy is made, so Cased uses the new one. The existing
  // text is re-cased through TryEdit, so CanChange can refuse it, and the undo history is kept.
  if (state_.CharCase == c) return;
  state_.CharCase = c;
  const QString before = state_.Text();
  if (TryEdit([&before](TTeEditText& s) { s.SetText(s.Cased(before)); })) AfterEdit(before);
}

void TTeEdit::SetHideSelection(bool on) {
  hideSelection_ = on;
  update();
}

void TTeEdit::SetReadOnly(bool on) {
  state_.ReadOnly = on;
  // A read-only edit also stops taking input-method composition.
  setAttribute(Qt::WA_InputMethodEnabled, !on);
  update();
}

void TTeEdit::SetPasswordKind(TPasswordKind kind) {
  passwordKind_ = kind;
  ScrollToCaret();
  update();
}

void TTeEdit::SetPasswordWideChar(QChar c) {
  passwordChar_ = c;
  update();
}

void TTeEdit::SetTextAlignment(TAlignment a) {
  alignment_ = a;
  update();
}

void TTeEdit::SetFontOptions(const TTeFontOptions& options) {
  fontOptions_ = options;
  FitHeight();
  update();
}

// ---- geometry

TteTheme* TTeEdit::EditTheme() const {
  // Null means the classic path throughout. The theme must have an edit entry for this object and
  // link, not just exist.
  TteTheme* theme = Theme();
  return theme && ThemeHasEdit(kescEdit, ThemeObject(), ThemeLink()) ? theme : nullptr;
}

uint8_t TTeEdit::EditState() const {
  // The first match wins: a disabled edit is never hot, and a hovered edit that also has focus is
  // hot, not focused.
  if (!isEnabled()) return kesDisabled;
  if (ReadOnly()) return kesReadOnly;
  if (MouseIn()) return kesHot;
  if (Focused()) return kesFocused;
  return kesNormal;
}

TFont TTeEdit::TextFont(bool selected) const {
  TFont font{this->font()};
  font.Color = FontColor();
  if (TteTheme* theme = EditTheme()) {
    const uint8_t s = EditState();
    // Selected text wins over the state. On the theme path the theme font's colour replaces
    // FontColor; FontOptions apply on both paths.
    const int index = selected             ? kfEditBoxTextSelected
                      : s == kesDisabled   ? kfEditBoxTextDisabled
                      : s == kesHot        ? kfEditBoxTextHot
                      : s == kesFocused    ? kfEditBoxTextFocused
                                           : kfEditBoxTextNormal;
    font = theme->Fonts().GetObjectFont(index, ThemeObject());
    fontOptions_.ApplyTo(font);
    return font;
  }
  fontOptions_.ApplyTo(font);
  // Classic colours: system highlight text when selected, button shadow when disabled, FontColor
  // otherwise.
  if (selected) font.Color = GetSysColor(COLOR_HIGHLIGHTTEXT);
  else if (!isEnabled()) font.Color = GetSysColor(COLOR_BTNSHADOW);
  return font;
}

TRect TTeEdit::GetTextRect() const {
  const int h = QFontMetrics(TextFont(false)).height();
  TRect r;
  if (TteTheme* theme = EditTheme())
    r = theme->EditContentRect(kescEdit, EditInfo({0, 0, width(), height()}, EditState()), ThemeObject());
  else
    r = GetFrameClientRect();
  // One line of text, centred in the room there is.
  if (r.Height() > h) {
    // Example: 15 pixels of room and a 13-pixel line move the top down by 1, leaving the odd pixel
    // below. With less room than one line, the rectangle stays as it was.
    r.Top += (r.Height() - h) / 2;
    r.Bottom = r.Top + h;
  }
  return r;
}

int TTeEdit::GetPasswordCellWidth() const {
  const QFontMetrics fm(TextFont(false));
  // 10 is what pkNone gets. pkChar measures its character ('*' when none is set), and the shape
  // kinds use the width of W. The result is at least 1, so no cell is zero wide.
  int w = 10;
  if (passwordKind_ == pkChar) w = fm.horizontalAdvance(passwordChar_.isNull() ? QChar(u'*') : passwordChar_);
  else if (passwordKind_ != pkNone) w = fm.horizontalAdvance(QChar(u'W'));
  return std::max(1, w);
}

QString TTeEdit::DisplayText() const {
  // The input method's preedit sits at the caret, so display indices past the caret are shifted by
  // its length.
  if (preedit_.isEmpty()) return state_.Text();
  QString t = state_.Text();
  t.insert(state_.Caret(), preedit_);
  return t;
}

int TTeEdit::TextWidthOf(int from, int to) const {
  if (to <= from) return 0;
  // Password text has fixed cells: 3 characters at 8 pixels give 24. Otherwise the substring is
  // measured as a whole.
  if (passwordKind_ != pkNone) return (to - from) * GetPasswordCellWidth();
  return QFontMetrics(TextFont(false)).horizontalAdvance(DisplayText().mid(from, to - from));
}

int TTeEdit::CharX(int index) const {
  const TRect r = GetTextRect();
  // firstVisible_ is 1-based. Characters before the first visible one get negative offsets and lie
  // left of the text rectangle.
  const int first = firstVisible_ - 1;
  int x = r.Left + (index >= first ? TextWidthOf(first, index) : -TextWidthOf(index, first));
  const int whole = TextWidthOf(0, int(DisplayText().size()));
  // Alignment applies only when the whole text fits. A 60-pixel text in a 100-pixel rectangle
  // moves 40 right when right-justified, or 20 when centred. Once the text overflows, it is
  // left-aligned and scrolled.
  if (whole < r.Width()) {
    const int free = r.Width() - whole;
    if (alignment_ == taRightJustify) x += free;
    else if (alignment_ == taCenter) x += free / 2;
  }
  return x;
}

int TTeEdit::IndexAtX(int x) const {
  const int n = int(DisplayText().size());
  int i = firstVisible_ - 1;
  // Walks from the first visible character, so an x left of it returns that character's index.
  int left = CharX(i);
  while (i < n) {
    const int w = TextWidthOf(i, i + 1);
    // A click lands before a character when it is left of the character's midpoint, rounded up.
    // For a 7-pixel character starting at 10 the boundary is 14, so x 13 gives i and x 14 gives i
    // + 1.
    if (x < left + w / 2 + (w % 2)) break;
    left += w;
    ++i;
  }
  // The walk runs over the display text, preedit included, but the result is clamped into the
  // committed text.
  return std::clamp(i, 0, int(state_.Text().size()));
}

void TTeEdit::ScrollToCaret() {
  // Counted in display positions, so the caret sits after the preedit.
  const int caret = state_.Caret() + int(preedit_.size());
  const TRect r = GetTextRect();
  // Scrolling left leaves one character before the caret in view: a caret at 5 when the first
  // visible index is 7 sets firstVisible_ to 5, which is index 4. Scrolling right then advances
  // the first character until the span up to the caret fits.
  if (caret < firstVisible_ - 1) firstVisible_ = std::max(1, caret);
  while (firstVisible_ - 1 < caret && TextWidthOf(firstVisible_ - 1, caret) > r.Width()) ++firstVisible_;
  // Example of the right scroll: 10-pixel characters, a 50-pixel rectangle and the caret at 8 from
  // index 0 advance the first index to 3, where 50 pixels just fit. The clamp keeps firstVisible_
  // between 1 and the display length.
  firstVisible_ = std::clamp(firstVisible_, 1, std::max(1, int(DisplayText().size())));
}

TRect TTeEdit::GetSelectionRect() const {
  const TRect r = GetTextRect();
  // Without a selection, returns a zero-width rectangle at the text's left edge.
  if (!state_.HasSelection()) return {r.Left, r.Top, r.Left, r.Bottom};
  const int a = std::max(CharX(state_.SelStart()), r.Left);
  const int b = std::min(CharX(state_.SelStart() + state_.SelLength()), r.Right);
  // Both ends are clipped to the text rectangle. A selection scrolled fully out of view yields
  // zero width rather than a reversed rectangle.
  return {a, r.Top, std::max(a, b), r.Bottom};
}

QSize TTeEdit::sizeHint() const {
  // The same 121 x 21 the constructor sizes to. With AutoSize, the height is the fixed one
  // FitHeight set.
  const QSize base(121, 21);
  if (!autoSize_) return base;
  return {base.width(), height()};
}

void TTeEdit::FitHeight() {
  if (!autoSize_) return;
  const int pq = QFontMetrics(TextFont(false)).height();
  int top;
  if (TteTheme* theme = EditTheme())
    top = theme->EditContentRect(kescEdit, EditInfo({0, 0, 100, 100}, kesNormal), ThemeObject()).Top;
  else
    top = FrameClientRect(Frame(), 100, 100).Top;
  // The top inset, measured on a 100 x 100 probe, is taken to be the bottom inset too: a top of 4
  // and a 13-pixel line give 21.
  const int h = 2 * top + pq;
  // The constraint, not the current height, decides: a control made 21 high that fits
  // 21 still needs its height fixed, or a layout shrinks it.
  if (minimumHeight() != h || maximumHeight() != h) {
    setFixedHeight(h);
    updateGeometry();
  }
}

void TTeEdit::ThemeChanged(int code, intptr_t lParam) {
  // The base reacts first. The edit also refits its height for codes 0, 3 and 4, and re-scrolls
  // for codes 0, 3, 4 and 5, since fonts and insets may have changed.
  TTeControl::ThemeChanged(code, lParam);
  if (code == 0 || code == 3 || code == 4) FitHeight();
  if (code == 0 || code == 3 || code == 4 || code == 5) {
    ScrollToCaret();
    update();
  }
}

void TTeEdit::changeEvent(QEvent* event) {
  TTeControl::changeEvent(event);
  // A font change alters the line height. An enabled change alters EditState and the text colour.
  if (event->type() == QEvent::FontChange) FitHeight();
  if (event->type() == QEvent::EnabledChange) update();
}

void TTeEdit::resizeEvent(QResizeEvent* event) {
  TTeControl::resizeEvent(event);
  // A new width changes how much text fits before the caret.
  ScrollToCaret();
}

// ---- caret and focus

void TTeEdit::ShowCaret() {
  // caretHidden_ is separate from the focus-driven caretShown_, and painting needs both in their
  // visible states.
  caretHidden_ = false;
  update();
}

void TTeEdit::HideCaret() {
  caretHidden_ = true;
  update();
}

void TTeEdit::FocusEnter() {
  TTeControl::FocusEnter();
  caretShown_ = true;
  // Setting blinkOn_ and restarting the timer show the caret at once. Focus always puts the caret
  // at 0; with AutoSelect all text is selected with the caret at 0, so the view starts at the
  // first character.
  blinkOn_ = true;
  blink_.start();
  state_.SetCaret(0);
  if (autoSelect_) state_.Select(int(state_.Text().size()), -int(state_.Text().size()));
  ScrollToCaret();
  update();
}

void TTeEdit::FocusLeave() {
  TTeControl::FocusLeave();
  caretShown_ = false;
  blink_.stop();
  // Ends any drag selection, so a later move does not extend it.
  selecting_ = false;
  update();
}

void TTeEdit::MouseEnter() {
  TTeControl::MouseEnter();
  // Repaints because hovering changes EditState to hot.
  update();
}

void TTeEdit::MouseLeave() {
  TTeControl::MouseLeave();
  update();
}

// ---- keys

void TTeEdit::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers m = event->modifiers();
  const bool shift = m & Qt::ShiftModifier, ctrl = m & Qt::ControlModifier;
  const QString before = state_.Text();
  const int caret = state_.Caret();
  // Any key shows the caret at once, without waiting for the blink.
  blinkOn_ = true;
  switch (event->key()) {
    case Qt::Key_Backspace:
      // Editing keys go through TryEdit, so CanChange can refuse them. The movement keys below
      // change only the caret and selection on state_ directly.
      if (!ReadOnly()) TryEdit([](TTeEditText& s) { s.Backspace(); });
      break;
    case Qt::Key_Delete:
      if (ReadOnly()) break;
      // Shift+Delete with a selection cuts. Otherwise Delete removes the selection or the next
      // character.
      if (state_.HasSelection() && shift) CutToClipboard();
      else TryEdit([](TTeEditText& s) { s.DeleteForward(); });
      break;
    case Qt::Key_End:
      state_.SetCaret(int(state_.Text().size()), shift);
      break;
    case Qt::Key_Home:
      state_.SetCaret(0, shift);
      break;
    case Qt::Key_Left:
      // Ctrl jumps by words and Shift extends the selection. SetCaret clamps caret - 1 at 0 and
      // caret + 1 at the end.
      state_.SetCaret(ctrl ? state_.WordLeft(caret) : caret - 1, shift);
      break;
    case Qt::Key_Right:
      state_.SetCaret(ctrl ? state_.WordRight(caret) : caret + 1, shift);
      break;
    case Qt::Key_Insert:
      // Ctrl+Insert copies and Shift+Insert pastes.
      if (ctrl) CopyToClipboard();
      else if (shift) PasteFromClipboard();
      break;
    default:
      // Ctrl shortcuts are taken only without Alt. Any other Ctrl key is ignored, so it can
      // propagate to the parent.
      if (ctrl && !(m & Qt::AltModifier)) {
        switch (event->key()) {
          case Qt::Key_C: CopyToClipboard(); break;
          case Qt::Key_V: PasteFromClipboard(); break;
          case Qt::Key_X: CutToClipboard(); break;
          case Qt::Key_Z: TryEdit([](TTeEditText& s) { s.Undo(); }); break;
          case Qt::Key_A: state_.SelectAll(); break;
          default: event->ignore(); return;
        }
        break;
      }
      {
        const QString text = event->text();
        // Typed text must start with a printable character (not a control code below 32, nor DEL)
        // and come without Alt. Read-only edits ignore it. InsertText calls AfterEdit itself,
        // hence the return.
        if (!text.isEmpty() && text[0].unicode() >= 32 && text[0] != QChar(0x7F) && !(m & Qt::AltModifier)) {
          if (ReadOnly()) {
            event->ignore();
            return;
          }
          InsertText(text);
          return;
        }
      }
      event->ignore();
      return;
  }
  // Every key that breaks out of the switch ends here: scroll to the caret, then TextChanged or a
  // plain repaint.
  AfterEdit(before);
}

// ---- mouse

void TTeEdit::mousePressEvent(QMouseEvent* event) {
  // Other buttons are left to the base class's handling.
  if (event->button() != Qt::LeftButton) {
    TTeControl::mousePressEvent(event);
    return;
  }
  // Starts a drag selection. The click places the caret and collapses any selection.
  selecting_ = true;
  if (!hasFocus()) setFocus(Qt::MouseFocusReason);
  state_.SetCaret(IndexAtX(event->position().toPoint().x()));
  blinkOn_ = true;
  ScrollToCaret();
  update();
}

void TTeEdit::mouseMoveEvent(QMouseEvent* event) {
  // Acts only while a drag that began with a left press is still held.
  if (!selecting_ || !(event->buttons() & Qt::LeftButton)) return;
  const int x = event->position().toPoint().x();
  int at = IndexAtX(x);
  // Past the right edge of the text, the caret goes one character further. Holding the mouse there
  // scrolls the view one character per move, up to the text's end.
  if (x > GetTextRect().Right) at = std::min(int(state_.Text().size()), at + 1);
  state_.SetCaret(at, true);
  ScrollToCaret();
  update();
}

void TTeEdit::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    // OnClick fires only for a release inside the control that ends a drag. Focus loss and the
    // context menu clear selecting_ and so suppress it.
    const bool was = selecting_;
    selecting_ = false;
    if (was && rect().contains(event->position().toPoint()) && OnClick) OnClick(*this);
  }
}

void TTeEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // The word under the caret, which the press of this click put under the mouse.
  state_.SetCaret(IndexAtX(event->position().toPoint().x()));
  // The selection covers the space-free run at the click, e.g. "ab" for a click anywhere in "ab
  // cd" before the space.
  const auto [a, b] = state_.WordAt(state_.Caret());
  state_.Select(a, b - a);
  ScrollToCaret();
  update();
  if (OnDblClick) OnDblClick(*this);
}

// ---- context menu

TTePopupMenu* TTeEdit::ContextMenu() {
  // Built on first use and owned by the edit.
  if (!contextMenu_) BuildContextMenu();
  return contextMenu_.get();
}

void TTeEdit::BuildContextMenu() {
  contextMenu_ = std::make_unique<TTePopupMenu>();
  TTeItem& root = contextMenu_->Items();
  // Entries hold a QPointer, so an entry run after the edit is gone does nothing.
  QPointer<TTeEdit> self(this);
  const auto act = [self](void (TTeEdit::*f)()) {
    return [self, f](TTeItem&) {
      if (self) (self.data()->*f)();
    };
  };
  // contextMenuEvent enables entries by index: 0 Undo, 2 Cut, 3 Copy, 4 Paste, 5 Delete, 7 Select
  // All, with separators at 1 and 6. Any change to this order must be matched there.
  root.Add(QStringLiteral("Undo"), act(&TTeEdit::Undo));
  root.AddSeparator();
  root.Add(QStringLiteral("Cut"), act(&TTeEdit::CutToClipboard));
  root.Add(QStringLiteral("Copy"), act(&TTeEdit::CopyToClipboard));
  root.Add(QStringLiteral("Paste"), act(&TTeEdit::PasteFromClipboard));
  root.Add(QStringLiteral("Delete"), act(&TTeEdit::ClearSelection));
  root.AddSeparator();
  root.Add(QStringLiteral("Select All"), act(&TTeEdit::SelectAll));
}

void TTeEdit::contextMenuEvent(QContextMenuEvent* event) {
  // (A PopupMenu of the edit's own opens before this, in the control base.)
  event->accept();
  TTePopupMenu* menu = ContextMenu();
  // What each entry can do now.
  TTeItem& root = menu->Items();
  const bool sel = state_.HasSelection(), ro = ReadOnly(), pw = passwordKind_ != pkNone;
  // Copy ignores ReadOnly but not the password mode. Select All needs only some text.
  root.Items(0)->Enabled = !ro && state_.CanUndo();
  root.Items(2)->Enabled = !ro && sel;
  root.Items(3)->Enabled = !pw && sel;
  root.Items(4)->Enabled = !ro && !QGuiApplication::clipboard()->text().isEmpty();
  root.Items(5)->Enabled = !ro && sel;
  root.Items(7)->Enabled = !state_.Text().isEmpty();
  // The menu takes the edit's theme link and menu options on each opening.
  menu->SetThemeLink(ThemeLink());
  menu->PopupMenuOptions().Assign(contextMenuOptions_);
  // The mouse is no longer the selection's.
  selecting_ = false;
  // Releases any mouse grab so the popup receives the mouse.
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
  menu->Popup(event->globalPos().x(), event->globalPos().y(), this);
}

// ---- input methods

void TTeEdit::inputMethodEvent(QInputMethodEvent* event) {
  // A read-only edit ignores composition.
  if (ReadOnly()) {
    event->ignore();
    return;
  }
  const QString before = state_.Text();
  if (event->replacementLength() > 0) {
    // Qt gives the replacement start relative to the caret. The range, clamped into the text, is
    // selected so the commit string replaces it.
    const int start = std::clamp(state_.Caret() + event->replacementStart(), 0, int(before.size()));
    state_.Select(start, event->replacementLength());
  }
  // The preedit is stored before the commit, so the scroll inside InsertText already accounts for
  // it. It is shown at the caret but is never part of the text.
  preedit_ = event->preeditString();
  if (!event->commitString().isEmpty()) {
    // The commit goes the way of typed text: line breaks dropped, case applied, and MaxLength and
    // CanChange checked.
    InsertText(event->commitString());
  } else {
    ScrollToCaret();
    update();
  }
  event->accept();
}

QVariant TTeEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
  switch (query) {
    case Qt::ImEnabled: return !ReadOnly();
    case Qt::ImCursorRectangle: {
      const TRect r = GetTextRect();
      // A 1-pixel caret rectangle after any preedit, as high as the text line.
      return QRect(CharX(state_.Caret() + int(preedit_.size())), r.Top, 1, r.Height());
    }
    case Qt::ImFont: return QVariant(font());
    case Qt::ImCursorPosition: return state_.Caret();
    case Qt::ImAnchorPosition: return state_.Anchor();
    // Password edits expose neither their text nor their selection to the input method. Their
    // hints ask for hidden, non-predictive, sensitive input.
    case Qt::ImSurroundingText: return passwordKind_ != pkNone ? QString() : state_.Text();
    case Qt::ImCurrentSelection: return passwordKind_ != pkNone ? QString() : state_.SelText();
    // A MaxLength of zero or less means no limit and is reported as an empty QVariant.
    case Qt::ImMaximumTextLength: return MaxLength() > 0 ? QVariant(MaxLength()) : QVariant();
    case Qt::ImHints:
      return int(passwordKind_ != pkNone ? Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData
                                         : Qt::ImhNone);
    default: return TTeControl::inputMethodQuery(query);
  }
}

// ---- painting

void TTeEdit::PaintFrame(TCanvas& canvas) {
  if (EditTheme()) return;  // the theme paints the whole control
  TTeControl::PaintFrame(canvas);
}

void TTeEdit::PaintBackground(TCanvas& canvas) {
  // When themed, the theme paints the whole control, frame included. The classic path fills only
  // the frame's client rectangle in Color.
  if (TteTheme* theme = EditTheme()) {
    theme->PaintEdit(kescEdit, canvas, EditInfo({0, 0, width(), height()}, EditState()), ThemeObject());
    return;
  }
  FillRectColor(canvas, GetFrameClientRect(), ColorToRGB(Color()));
}

void TTeEdit::PaintContent(TCanvas& canvas) {
  // When themed, only PaintBackground runs, so the base's frame painting is skipped.
  if (EditTheme()) {
    PaintBackground(canvas);
  } else {
    TTeControl::PaintContent(canvas);
  }
  const TRect textRect = GetTextRect();
  const auto savedClip = canvas.SavedClip();
  // Selection, text and caret are clipped to the text rectangle, and the clip is restored at the
  // end.
  canvas.IntersectClipRect(textRect);
  // A selection shows while the edit has focus, or always when HideSelection is off.
  const bool showSelection = state_.HasSelection() && (Focused() || !hideSelection_);
  if (showSelection) {
    const TRect sel = GetSelectionRect();
    if (TteTheme* theme = EditTheme())
      theme->PaintEdit(kescEdit, canvas, EditInfo(sel, kesSelection), ThemeObject());
    else
      FillRectColor(canvas, sel, GetSysColor(COLOR_HIGHLIGHT));
  }
  canvas.Font = TextFont(false);
  canvas.Brush.Style = TBrushStyle::bsClear;
  // Text is drawn twice: all of it in the normal font, then the selected span again in the
  // selected font, clipped to the selection, over the highlight.
  PaintTextRun(canvas, textRect);
  if (showSelection) PaintSelectedText(canvas, textRect);
  // The caret: one pixel wide, as high as the text.
  if (caretShown_ && Focused() && blinkOn_ && !caretHidden_) {
    const int x = CharX(state_.Caret() + int(preedit_.size()));
    // The caret takes the normal text colour and sits at the display position after any preedit.
    FillRectColor(canvas, {x, textRect.Top, x + 1, textRect.Bottom}, TextFont(false).Color);
  }
  canvas.RestoreClip(savedClip);
}

void TTeEdit::PaintTextRun(TCanvas& canvas, const TRect& textRect) {
  const QString shown = DisplayText();
  const int first = firstVisible_ - 1;
  if (passwordKind_ != pkNone) {
    const int cw = GetPasswordCellWidth();
    // One cell per display character from the first visible one, preedit included. The loop stops
    // at the first cell starting at or past the right edge.
    for (int i = first; i < shown.size(); ++i) {
      const int x = CharX(i);
      if (x >= textRect.Right) break;
      PaintPasswordCell(canvas, {x, textRect.Top, x + cw, textRect.Bottom}, false);
    }
    return;
  }
  // The right side reaches at least the end of the text, so DrawText does not cut the run; the
  // clip set by PaintContent limits it instead.
  TRect r{CharX(first), textRect.Top, std::max(textRect.Right, CharX(int(shown.size()))), textRect.Bottom};
  canvas.DrawText(shown.mid(first), r, DT_SINGLELINE | DT_NOPREFIX | DT_LEFT);
  if (!preedit_.isEmpty()) {
    // The text the input method is composing, underlined.
    const int a = CharX(state_.Caret()), b = CharX(state_.Caret() + int(preedit_.size()));
    // The underline sits on the bottom pixel row of the text rectangle.
    const int y = textRect.Bottom - 1;
    FillRectColor(canvas, {a, y, b, y + 1}, canvas.Font.Color);
  }
}

void TTeEdit::PaintSelectedText(TCanvas& canvas, const TRect& textRect) {
  const TRect sel = GetSelectionRect();
  if (sel.IsEmpty()) return;
  const auto saved = canvas.SavedClip();
  canvas.IntersectClipRect(sel);
  // Switches to the selected font; the canvas font is put back to the normal one before returning.
  canvas.Font = TextFont(true);
  if (passwordKind_ != pkNone) {
    const int cw = GetPasswordCellWidth();
    // One cell per selected character, each placed by CharX.
    for (int i = state_.SelStart(); i < state_.SelStart() + state_.SelLength(); ++i) {
      const int x = CharX(i);
      PaintPasswordCell(canvas, {x, textRect.Top, x + cw, textRect.Bottom}, true);
    }
  } else {
    const int first = firstVisible_ - 1;
    TRect r{CharX(first), textRect.Top, std::max(textRect.Right, CharX(int(DisplayText().size()))), textRect.Bottom};
    canvas.DrawText(DisplayText().mid(first), r, DT_SINGLELINE | DT_NOPREFIX | DT_LEFT);
  }
  canvas.RestoreClip(saved);
  canvas.Font = TextFont(false);
}

void TTeEdit::PaintPasswordCell(TCanvas& canvas, const TRect& cell, bool selected) {
  const auto saved = canvas.SavedClip();
  canvas.IntersectClipRect(cell);
  const TColor color = TextFont(selected).Color;
  // Shapes are inset 2 pixels left and right and 3 pixels top and bottom: a 10 x 15 cell gives 6 x
  // 9.
  const TRect in{cell.Left + 2, cell.Top + 3, cell.Right - 2, cell.Bottom - 3};
  canvas.Brush.Style = TBrushStyle::bsSolid;
  canvas.Brush.Color = ColorToRGB(color);
  canvas.Pen.Color = ColorToRGB(color);
  switch (passwordKind_) {
    case pkChar: {
      TRect r = cell;
      canvas.Brush.Style = TBrushStyle::bsClear;
      canvas.DrawText(passwordChar_.isNull() ? QStringLiteral("*") : QString(passwordChar_), r,
                      DT_SINGLELINE | DT_NOPREFIX | DT_LEFT);
      break;
    }
    case pkRect: FillRectColor(canvas, in, color); break;
    case pkRoundRect: canvas.RoundRect(in, 2, 2); break;
    case pkCircle: {
      // The largest centred square in the inset: for 6 x 9, s is 6 and the square starts 1 pixel
      // down.
      const int s = std::min(in.Width(), in.Height());
      const int x = in.Left + (in.Width() - s) / 2, y = in.Top + (in.Height() - s) / 2;
      canvas.Ellipse({x, y, x + s, y + s});
      break;
    }
    case pkTriangle:
      // Apex at the top centre and base on the bottom row, with right - 1 and bottom - 1 as the
      // last pixels.
      canvas.Polygon({{(in.Left + in.Right) / 2, in.Top}, {in.Right - 1, in.Bottom - 1}, {in.Left, in.Bottom - 1}});
      break;
    default: break;
  }
  // Sets the brush back to clear, so following text draws without a background.
  canvas.Brush.Style = TBrushStyle::bsClear;
  canvas.RestoreClip(saved);
}
