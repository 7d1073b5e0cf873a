// The skinned labels.
#include "te_label.h"

#include <QEvent>
#include <QMouseEvent>

#include "te_accessibility.h"

// Builds the DrawText flags for a label's options. Tabs always expand, and tlTop adds no vertical
// flag. For example, WordWrap with taCenter, tlCenter and ShowAccelChar on gives DT_EXPANDTABS |
// DT_WORDBREAK | DT_CENTER | DT_VCENTER. Turning ShowAccelChar off adds DT_NOPREFIX, so "&" is
// drawn instead of underlining the next letter.
uint32_t LabelTextFlags(const TTeLabelTextOptions& o) {
  uint32_t flags = DT_EXPANDTABS;
  if (o.WordWrap) flags |= DT_WORDBREAK;
  flags |= o.Alignment == taRightJustify ? DT_RIGHT : o.Alignment == taCenter ? DT_CENTER : DT_LEFT;
  if (o.Layout == tlCenter) flags |= DT_VCENTER;
  if (o.Layout == tlBottom) flags |= DT_BOTTOM;
  if (!o.ShowAccelChar) flags |= DT_NOPREFIX;
  if (o.RightToLeft) flags |= DT_RTLREADING;
  return flags;
}

TTeLabel::TTeLabel(QWidget* parent) : TTeGraphicControl(parent) {
  // RightToLeft is taken from Qt's layout direction from the start; changeEvent keeps it in step
  // afterwards.
  options_.RightToLeft = layoutDirection() == Qt::RightToLeft;
  resize(65, 17);
  // With the default AutoSize on, this refits the 65 by 17 starting size to the empty caption,
  // which measures as one space.
  AdjustBounds();
}

void TTeLabel::SetCaption(const QString& caption) {
  if (caption_ == caption) return;
  // The old caption's accessible form is taken before caption_ changes. The focus control is
  // renamed only if its name still equals that form, so a name given to it elsewhere is left
  // alone.
  const QString spoken = AccessibleCaption(caption_);
  caption_ = caption;
  // The shortcut is rebuilt before refitting because it comes from the new caption's mnemonic.
  UpdateShortcut();
  AdjustBounds();
  update();
  NameChanged(this);
  // The control named after this label follows its caption.
  if (focusControl_ && focusControl_->accessibleName() == spoken) focusControl_->setAccessibleName(AccessibleCaption(caption_));
}

void TTeLabel::SetFocusControl(QWidget* control) {
  focusControl_ = control;
  // Only an empty accessible name is filled in. A control that already has a name keeps it.
  if (control && control->accessibleName().isEmpty()) control->setAccessibleName(AccessibleCaption(caption_));
}

void TTeLabel::SetAlignment(TAlignment alignment) {
  if (options_.Alignment == alignment) return;
  options_.Alignment = alignment;
  update();
}

void TTeLabel::SetLayout(TTextLayout layout) {
  if (options_.Layout == layout) return;
  options_.Layout = layout;
  update();
}

void TTeLabel::SetWordWrap(bool wrap) {
  if (options_.WordWrap == wrap) return;
  options_.WordWrap = wrap;
  // Wrapping changes the measured height, so the size is refitted before repainting.
  AdjustBounds();
  update();
}

void TTeLabel::SetShowAccelChar(bool show) {
  if (options_.ShowAccelChar == show) return;
  options_.ShowAccelChar = show;
  // ShowAccelChar changes both the shortcut and the measurement: DT_NOPREFIX is set, and a lone
  // "&" no longer measures as a space.
  UpdateShortcut();
  AdjustBounds();
  update();
}

void TTeLabel::SetAutoSize(bool on) {
  if (autoSize_ == on) return;
  autoSize_ = on;
  AdjustBounds();
  // Turning AutoSize off keeps the current size, because AdjustBounds returns early.
  // updateGeometry makes layouts switch sizeHint back to the base class's.
  updateGeometry();
}

void TTeLabel::SetTransparent(bool transparent) {
  if (transparent_ == transparent) return;
  transparent_ = transparent;
  update();
}

void TTeLabel::SetFontOptions(const TTeFontOptions& options) {
  if (fontOptions_ == options) return;
  fontOptions_ = options;
  AdjustBounds();
  update();
}

void TTeLabel::SetShowGlyph(bool show) {
  if (showGlyph_ == show) return;
  showGlyph_ = show;
  AdjustBounds();
  update();
}

void TTeLabel::SetGlyphThemeObject(const QString& name) {
  if (glyphThemeObject_ == name) return;
  glyphThemeObject_ = name;
  AdjustBounds();
  update();
}

void TTeLabel::SetGlyphSpace(int space) {
  if (glyphSpace_ == space) return;
  glyphSpace_ = space;
  AdjustBounds();
  update();
}

void TTeLabel::SetActiveGlyph(bool on) {
  // There is no equality check here, so every call repaints and resets mouse tracking.
  activeGlyph_ = on;
  setMouseTracking(on);  // the glyph is hot without a button held
  update();
}

TRect TTeLabel::GlyphRect() const {
  // No glyph gives an empty rectangle. Otherwise it is the height-by-height square at the left
  // edge, shrunk by 1.
  return HasGlyph() ? Inset(TRect{0, 0, height(), height()}, 1) : TRect{};
}

// For example, height 17 and the default GlyphSpace of 5 start the text at x 22. Without a glyph
// the text starts at 0.
int TTeLabel::TextLeft() const { return HasGlyph() ? height() + glyphSpace_ : 0; }

uint8_t TTeLabel::GlyphState() const {
  // With ActiveGlyph the glyph's own press and hover flags decide the state. With HotTrack the
  // label-wide press flag and MouseIn decide it. Press wins over hot in both.
  if (activeGlyph_) return glyphPressed_ ? kbsPressed : glyphHot_ ? kbsHot : kbsNormal;
  if (hotTrack_) return labelPressed_ ? kbsPressed : MouseIn() ? kbsHot : kbsNormal;
  return kbsNormal;
}

void TTeLabel::mousePressEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  if (e->button() == Qt::LeftButton) {
    // A press outside the glyph rectangle does not press an active glyph. A press without
    // ActiveGlyph marks the whole label only under HotTrack.
    if (activeGlyph_ && GlyphRect().Contains(p.x(), p.y())) glyphPressed_ = true;
    else if (!activeGlyph_ && hotTrack_) labelPressed_ = true;
    update();
  }
  TTeGraphicControl::mousePressEvent(e);
}

void TTeLabel::mouseMoveEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  // The glyph becomes hot only with ActiveGlyph. SetActiveGlyph turned on mouse tracking, so these
  // moves arrive without a button held.
  const bool hot = activeGlyph_ && GlyphRect().Contains(p.x(), p.y());
  if (hot != glyphHot_) {
    glyphHot_ = hot;
    update();
  }
  TTeGraphicControl::mouseMoveEvent(e);
}

void TTeLabel::mouseReleaseEvent(QMouseEvent* e) {
  // Releasing the left button clears both pressed flags wherever the pointer is, so no click test
  // is made here.
  if (e->button() == Qt::LeftButton && (glyphPressed_ || labelPressed_)) {
    glyphPressed_ = labelPressed_ = false;
    update();
  }
  TTeGraphicControl::mouseReleaseEvent(e);
}

void TTeLabel::UpdateShortcut() {
  // Any earlier shortcut is destroyed first, so at most one exists per label.
  delete accel_;
  accel_ = nullptr;
  if (!options_.ShowAccelChar) return;
  const QKeySequence key = QKeySequence::mnemonic(caption_);
  // A caption without a mnemonic letter gets no shortcut.
  if (key.isEmpty()) return;
  accel_ = new QShortcut(key, this);
  accel_->setContext(Qt::WindowShortcut);
  connect(accel_, &QShortcut::activated, this, [this] {
    // focusControl_ is a QPointer, so a destroyed control reads as null and the shortcut does
    // nothing. Disabled and unfocusable controls are skipped too.
    if (focusControl_ && focusControl_->isEnabled() && focusControl_->focusPolicy() != Qt::NoFocus)
      focusControl_->setFocus(Qt::ShortcutFocusReason);
  });
}

TteTheme* TTeLabel::LabelTheme() const {
  // Null when the theme (the link's or the current one) has no label object, which selects the
  // classic drawing path everywhere.
  return ThemeHasLabel(0, ThemeObject(), ThemeLink()) ? Theme() : nullptr;
}

TFont TTeLabel::LabelFont(TteTheme* theme) const {
  TFont font;
  if (theme) {
    // Disabled takes precedence over hot. The hot font is used only under HotTrack while the mouse
    // is in.
    const int index = !isEnabled() ? kfStaticTextDisabled
                      : (hotTrack_ && MouseIn()) ? kfStaticTextHot
                                                 : kfStaticTextNormal;
    font = theme->Fonts().GetObjectFont(index, ThemeObject());
  } else {
    font = TFont{this->font()};
    font.Color = ColorToRGB(FontColor());
  }
  // The label's font options are applied on top of both the theme font and the widget font.
  fontOptions_.ApplyTo(font);
  return font;
}

void TTeLabel::DrawLabelText(TCanvas& canvas, TRect& r, uint32_t flags) {
  QString text = caption_;
  const bool measuring = flags & DT_CALCRECT;
  // An empty caption, or just "&" when it is a prefix, would measure zero high. It measures as a
  // space instead, so an auto-sized label keeps one line's height.
  if (measuring && (text.isEmpty() || (options_.ShowAccelChar && text == QLatin1String("&"))))
    text = QStringLiteral(" ");
  TteTheme* theme = TextTheme();
  canvas.Font = LabelFont(theme);
  canvas.Brush.Style = TBrushStyle::bsClear;
  if (measuring) {
    canvas.DrawText(text, r, flags);
    return;
  }
  // A theme that draws labels places and paints the text itself, so the block placement below is
  // only for the classic look.
  if (theme) {
    theme->PaintLabelText(0, canvas, isEnabled() ? klsEnabled : klsDisabled, TextInfo(r, text, flags),
                          ThemeObject());
    return;
  }
  // The canvas places only single lines vertically; the label places its text block
  // itself, as the themes' text painter does: moved down by the room left over, or by
  // half of it.
  TRect box = r;
  // For example, r 40 high and text measuring 16 leaves a room of 24. DT_VCENTER moves the box
  // down 12 and DT_BOTTOM moves it down 24; the box is then 16 high. Single-line text keeps its
  // flags and the canvas places it.
  const uint32_t vertical = flags & (DT_VCENTER | DT_BOTTOM);
  if (vertical && !(flags & DT_SINGLELINE)) {
    flags &= ~uint32_t(DT_VCENTER | DT_BOTTOM);
    TRect measured{r.Left, r.Top, r.Right, r.Top};
    canvas.DrawText(text, measured, flags | DT_CALCRECT);
    const int room = r.Height() - measured.Height();
    box.Top += (vertical & DT_VCENTER) ? room / 2 : room;
    box.Bottom = box.Top + measured.Height();
  }
  DrawClassicText(canvas, text, box, flags, isEnabled());
}

void TTeLabel::AdjustBounds() {
  if (!autoSize_) return;
  // Measurement uses a 1 by 1 scratch image as the canvas, so nothing is drawn on screen.
  QImage scratch(1, 1, QImage::Format_ARGB32);
  TCanvas canvas(&scratch);
  const int left = TextLeft();
  // The wrapping width is the current width less the glyph part, never negative.
  TRect r{0, 0, std::max(0, width() - left), 0};
  DrawLabelText(canvas, r, LabelTextFlags(options_) | DT_CALCRECT);
  // The right edge is taken before the size changes. For example, x 10 and width 65 give 75, and a
  // new width of 40 then puts the label at x 35.
  const int right = x() + width();
  const QSize size(left + r.Width(), r.Height());
  if (size != autoExtent_) {
    autoExtent_ = size;
    updateGeometry();
  }
  // Right-aligned text keeps the right edge; right to left, left-aligned text does.
  const bool rightAligned = options_.Alignment == taRightJustify ? !options_.RightToLeft
                            : options_.Alignment == taLeftJustify ? options_.RightToLeft
                                                                  : false;
  if (rightAligned)
    setGeometry(right - size.width(), y(), size.width(), size.height());
  else
    resize(size);
}

QSize TTeLabel::sizeHint() const {
  // autoExtent_ stays invalid until AdjustBounds has measured once, and the base hint is used
  // until then.
  return autoSize_ && autoExtent_.isValid() ? autoExtent_ : TTeGraphicControl::sizeHint();
}

void TTeLabel::PaintControl(TCanvas& canvas) {
  const TRect whole{0, 0, width(), height()};
  TteTheme* theme = LabelTheme();
  // A theme with labels decides transparency. Without one, the Transparent property does.
  const bool seeThrough = theme ? theme->IsLabelTransparent(0, ThemeObject()) : transparent_;
  if (seeThrough) DrawParentBackground(this, canvas);
  else FillRectColor(canvas, whole, ColorToRGB(Color()));
  // The glyph uses Theme() rather than LabelTheme(), so it is painted by the theme even when that
  // theme has no label object.
  if (HasGlyph())
    if (TteTheme* any = Theme())
      any->PaintButton(kbkPushButton, canvas, ButtonInfo(GlyphRect(), GlyphState()), glyphThemeObject_);
  TRect r{TextLeft(), 0, width(), height()};
  DrawLabelText(canvas, r, LabelTextFlags(options_));
}

void TTeLabel::ThemeChanged(int code, intptr_t) {
  switch (code) {
    case ktcReplaced:
    case ktcBecameCurrent:
    case ktcRemoved:
      // A new or removed theme can change the label font, so the size is refitted. A look change
      // only repaints.
      AdjustBounds();
      ApplyObjectBounds(true);
      break;
    case ktcLookChanged:
      update();
      break;
    default:
      break;
  }
}

void TTeLabel::MouseEnter() {
  TTeGraphicControl::MouseEnter();
  if (hotTrack_) update();
}

void TTeLabel::MouseLeave() {
  TTeGraphicControl::MouseLeave();
  // No move event follows the mouse leaving, so the glyph's hot flag is cleared here.
  glyphHot_ = false;
  if (hotTrack_ || activeGlyph_) update();
}

void TTeLabel::changeEvent(QEvent* e) {
  // A new widget font changes the classic measurement, so the label is refitted.
  if (e->type() == QEvent::FontChange) AdjustBounds();
  if (e->type() == QEvent::LayoutDirectionChange) {
    options_.RightToLeft = layoutDirection() == Qt::RightToLeft;
    AdjustBounds();
    update();
  }
  TTeGraphicControl::changeEvent(e);
}

TTeAdvancedLabel::TTeAdvancedLabel(QWidget* parent) : TTeLabel(parent) {}

void TTeAdvancedLabel::SetAlwaysUseDefaultFont(bool on) {
  if (alwaysDefault_ == on) return;
  alwaysDefault_ = on;
  AdjustBounds();
  update();
}

void TTeAdvancedLabel::SetAlwaysGetFontColorFromTheme(bool on) {
  if (colorFromTheme_ == on) return;
  colorFromTheme_ = on;
  update();
}

void TTeAdvancedLabel::SetDefaultFont(const TFont& font) {
  defaultFont_ = font;
  AdjustBounds();
  update();
}

void TTeAdvancedLabel::SetDefaultDisabledFont(const TFont& font) {
  defaultDisabledFont_ = font;
  // Unlike the other font setters, this only repaints and does not refit.
  update();
}

TteTheme* TTeAdvancedLabel::TextTheme() const {
  // ThemeHasLabel is asked with no link, and the application's current theme is returned, whatever
  // ThemeLink the label has.
  return ThemeHasLabel(0, ThemeObject(), nullptr) ? ThemeManager().CurrentTheme() : nullptr;
}

bool TTeAdvancedLabel::ObjectPresent() const {
  // Worked out when asked, so it is never stale after a theme or object change.
  if (ThemeObject().compare(QLatin1String("default"), Qt::CaseInsensitive) == 0) return true;
  // SkinFileLacksObject is false for any theme that is not a skin-file theme, so the object then
  // counts as present.
  return !SkinFileLacksObject(ThemeManager().CurrentTheme(), ThemeObject());
}

TFont TTeAdvancedLabel::LabelFont(TteTheme* theme) const {
  // The default fonts ignore the label's FontOptions. With AlwaysGetFontColorFromTheme only the
  // colour comes from the theme's static-text font, and only when a theme is given.
  if (alwaysDefault_ || !ObjectPresent()) {
    TFont font = isEnabled() ? defaultFont_ : defaultDisabledFont_;
    if (colorFromTheme_ && theme)
      font.Color = theme->Fonts().GetObjectFont(isEnabled() ? kfStaticTextNormal : kfStaticTextDisabled,
                                                ThemeObject()).Color;
    return font;
  }
  // Without a theme the widget font is used, coloured by FontColor.
  if (!theme) {
    TFont font{this->font()};
    font.Color = ColorToRGB(FontColor());
    return font;
  }
  // Unlike the base label, the advanced label has no hot font.
  return theme->Fonts().GetObjectFont(isEnabled() ? kfStaticTextNormal : kfStaticTextDisabled, ThemeObject());
}
