// TTeEdit: the skinned single-line edit that keeps its own text, caret, selection,
// clipboard, undo stack, password display and context menu (a skinned popup menu),
// and takes text from input methods through Qt's input-method events.
// TTeEditText is its text state as a value, so that the editing rules are tested
// without a widget.
#pragma once

#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "te_button.h"
#include "te_control.h"
#include "te_form_options.h"

class TTePopupMenu;

enum TEditCharCase : uint8_t { ecNormal = 0, ecUpperCase = 1, ecLowerCase = 2 };
enum TPasswordKind : uint8_t { pkNone = 0, pkChar, pkRect, pkRoundRect, pkCircle, pkTriangle };

// One undo record: kind 0 text removed (Text), kind 1 text inserted (Length); Pos is
// 1-based; Chain: undone together with the record below it.
struct TEditAction {
  int Kind = 0;
  bool Chain = false;
  int Pos = 1;
  QString Text;
  int Length = 0;
};

// The undo records, merged as typing and deleting go on.
class TEditActionStack {
 public:
  // A removal directly before or at the position of the top removal record is added
  // to it (in front when it lies before it).
  void PushRemoval(int pos, const QString& text, bool mayMerge = true);
  // An insertion continuing the top insertion record only lengthens it (not when
  // chained to a removal).
  void PushInsertion(int pos, int length, bool chain);
  bool Empty() const { return records_.empty(); }
  int Count() const { return int(records_.size()); }
  const TEditAction& Top() const { return records_.back(); }
  TEditAction Pop();
  void Clear() { records_.clear(); }

 private:
  std::vector<TEditAction> records_;
};

// What a single-line editor makes of text that comes in: each run of line breaks is
// dropped (a path or a name never holds one).
QString SingleLineText(const QString& text);

// The text, caret, selection and undo stack of an edit.
class TTeEditText {
 public:
  const QString& Text() const { return text_; }
  // Replaces the text without undo; the caret goes to the end of what remains valid.
  void SetText(const QString& text);
  int Caret() const { return caret_; }
  int Anchor() const { return anchor_; }
  int SelStart() const { return std::min(anchor_, caret_); }
  int SelLength() const { return std::abs(caret_ - anchor_); }
  QString SelText() const { return text_.mid(SelStart(), SelLength()); }
  bool HasSelection() const { return caret_ != anchor_; }
  // Moves the caret (clamped); with extend the selection runs from the anchor to it,
  // otherwise the selection is cleared.
  void SetCaret(int pos, bool extend = false);
  void Select(int start, int length);
  void SelectAll() { Select(0, int(text_.size())); }
  // The start of the word before pos / past the end of the word after pos (words are
  // separated by spaces).
  int WordLeft(int pos) const;
  int WordRight(int pos) const;
  // The word around pos: [start, end).
  std::pair<int, int> WordAt(int pos) const;

  int MaxLength = 0;  // 0: unlimited
  bool ReadOnly = false;
  TEditCharCase CharCase = ecNormal;

  // Replaces the selection by s (undo records as the rules say). False when nothing
  // changed (read-only, or longer than MaxLength: then only the selection goes).
  bool Insert(const QString& s);
  bool DeleteSelection();
  // Without a selection: the character before / after the caret.
  bool Backspace();
  bool DeleteForward();
  bool Undo();
  bool CanUndo() const { return !undo_.Empty(); }
  const TEditActionStack& UndoStack() const { return undo_; }
  void ClearUndo() { undo_.Clear(); }
  // CharCase applied.
  QString Cased(const QString& s) const;

 private:
  QString text_;
  int caret_ = 0;
  int anchor_ = 0;
  TEditActionStack undo_;
};

class TTeEdit : public TTeControl {
  Q_OBJECT
 public:
  explicit TTeEdit(QWidget* parent = nullptr);
  ~TTeEdit() override;

  // ---- text
  virtual QString Text() const { return state_.Text(); }
  // Sets the text when CanChange allows it, applying CharCase; fires OnChange when it
  // differs. The undo history is cleared (its records speak of the old text).
  void SetText(const QString& text);
  const TTeEditText& State() const { return state_; }
  int SelStart() const { return state_.SelStart(); }
  int SelLength() const { return state_.SelLength(); }
  QString SelText() const { return state_.SelText(); }
  void SetSelStart(int start);
  void SetSelLength(int length);
  void SelectAll();
  void SetCaretPos(int pos, bool extend = false);
  int CaretPos() const { return state_.Caret(); }
  void CutToClipboard();
  void CopyToClipboard();
  void PasteFromClipboard();
  void ClearSelection();
  void Undo();
  // Inserts text at the caret as typing does.
  void InsertText(const QString& text);

  // ---- properties
  bool AutoSelect() const { return autoSelect_; }
  void SetAutoSelect(bool on) { autoSelect_ = on; }
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool on);
  TEditCharCase CharCase() const { return state_.CharCase; }
  void SetCharCase(TEditCharCase c);
  bool HideSelection() const { return hideSelection_; }
  void SetHideSelection(bool on);
  int MaxLength() const { return state_.MaxLength; }
  void SetMaxLength(int n) { state_.MaxLength = std::max(0, n); }
  bool ReadOnly() const { return state_.ReadOnly; }
  void SetReadOnly(bool on);
  TPasswordKind PasswordKind() const { return passwordKind_; }
  void SetPasswordKind(TPasswordKind kind);
  QChar PasswordWideChar() const { return passwordChar_; }
  void SetPasswordWideChar(QChar c);
  TAlignment TextAlignment() const { return alignment_; }
  void SetTextAlignment(TAlignment a);
  TTeFontOptions& FontOptions() { return fontOptions_; }
  void SetFontOptions(const TTeFontOptions& options);
  // A menu of the owner's instead of the built-in context menu.
  // The built-in context menu (built on first use).
  TTePopupMenu* ContextMenu();
  // The options the context menu opens with (transition, shadow, blending); copied.
  const TTePopupMenuOptions& ContextMenuOptions() const { return contextMenuOptions_; }
  void SetContextMenuOptions(const TTePopupMenuOptions& options) { contextMenuOptions_.Assign(options); }

  std::function<void(TTeEdit& sender)> OnChange;
  std::function<void(TTeEdit& sender)> OnClick;
  std::function<void(TTeEdit& sender)> OnDblClick;

  // ---- geometry, overridable
  virtual TRect GetTextRect() const;
  virtual int GetPasswordCellWidth() const;
  virtual TRect GetSelectionRect() const;
  // The x position of a character index / the index at an x position.
  int CharX(int index) const;
  int IndexAtX(int x) const;
  int FirstVisible() const { return firstVisible_; }  // 1-based
  // The theme in force for edits (null: the classic look).
  TteTheme* EditTheme() const;
  // The PaintEdit state: 4 disabled, 5 read-only, 1 mouse over, 2 focused, 0.
  virtual uint8_t EditState() const;
  bool CaretVisible() const { return caretShown_; }

  // ---- painting, overridable
  virtual void PaintTextRun(TCanvas& canvas, const TRect& textRect);
  virtual void PaintSelectedText(TCanvas& canvas, const TRect& textRect);
  virtual void PaintPasswordCell(TCanvas& canvas, const TRect& cell, bool selected);
  virtual bool CanChange(const QString& /*newText*/) { return true; }
  virtual void ShowCaret();
  virtual void HideCaret();

  QSize sizeHint() const override;
  void ThemeChanged(int code, intptr_t lParam) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 protected:
  void PaintContent(TCanvas& canvas) override;
  void PaintBackground(TCanvas& canvas) override;
  void PaintFrame(TCanvas& canvas) override;
  void FocusEnter() override;
  void FocusLeave() override;
  void MouseEnter() override;
  void MouseLeave() override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

  // After an edit: the control text changed (OnChange, repaint).
  virtual void TextChanged();
  // Keeps the caret inside the visible part.
  void ScrollToCaret();
  // The font text is drawn in for the state (theme edit font or the widget's).
  TFont TextFont(bool selected) const;
  // Re-fits the height when AutoSize.
  void FitHeight();
  // Applies an edit of the state: OnChange when the text changed, then repaint.
  void AfterEdit(const QString& before);
  TTeEditText& MutableState() { return state_; }
  bool caretHidden_ = false;  // HideCaret: not shown even when focused

 private:
  void BuildContextMenu();
  // Runs an edit of the text on a copy of the state; kept only when CanChange allows
  // the text it gives (or the text stays as it was). Whether it was kept.
  bool TryEdit(const std::function<void(TTeEditText&)>& edit);
  QString DisplayText() const;  // the text with the pre-edit string at the caret
  int TextWidthOf(int from, int to) const;

  TTeEditText state_;
  bool autoSelect_ = true;
  bool autoSize_ = true;
  bool hideSelection_ = true;
  TPasswordKind passwordKind_ = pkNone;
  QChar passwordChar_;
  TAlignment alignment_ = taLeftJustify;
  TTeFontOptions fontOptions_;
  int firstVisible_ = 1;
  bool selecting_ = false;
  bool caretShown_ = false;
  bool blinkOn_ = true;
  QTimer blink_;
  QString preedit_;
  std::unique_ptr<TTePopupMenu> contextMenu_;
  TTePopupMenuOptions contextMenuOptions_;
};
