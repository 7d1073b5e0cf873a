// The skinned push button: state numbers, content layout, glyph preparation, the
// theme and classic painting, and the dialog roles.
#include "te_button.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QPainter>
#include <functional>

#include "round_even.h"
#include "te_kind_glyphs.h"

// ---- pure parts

void TTeFontOptions::ApplyTo(TFont& font) const {
  // Flags only switch styles on; a false flag leaves the font's own bold, italic, underline or
  // strike-out as it was, so options can add a style but never remove one.
  if (Bold) font.setBold(true);
  if (Italic) font.setItalic(true);
  if (Underline) font.setUnderline(true);
  if (StrikeOut) font.setStrikeOut(true);
  // SizeDelta goes to whichever unit the font is set in: point size if positive, else pixel size,
  // never below 1. Example: 9 pt with delta -12 gives 1 pt; a font with neither size positive is
  // left unchanged.
  if (SizeDelta != 0) {
    if (font.pointSize() > 0) font.setPointSize(std::max(1, font.pointSize() + SizeDelta));
    else if (font.pixelSize() > 0) font.setPixelSize(std::max(1, font.pixelSize() + SizeDelta));
  }
  if (!FontName.isEmpty()) font.setFamily(FontName);
  if (FontColor != clNone) font.Color = FontColor;
}

// The order of the checks is the precedence. A disabled button that is held down still reports
// disabled, and hot beats focused. Example: enabled, not pressed, hot and focused gives kbsHot.
uint8_t ButtonFaceState(const TTeButtonStateInput& in) {
  if (!in.Enabled) return kbsDisabled;
  if (in.Pressed) return kbsPressed;
  if (in.Hot) return kbsHot;
  if (in.Focused) return kbsFocused;
  if (in.ActiveDefault) return kbsDefault;
  return kbsNormal;
}

uint8_t ButtonTextState(const TTeButtonStateInput& in) {
  // Only kbsDefault is folded, so an idle default button draws its caption in the normal text
  // state and font.
  const uint8_t s = ButtonFaceState(in);
  return s == kbsDefault ? uint8_t(kbsNormal) : s;
}

int ButtonTextFont(uint8_t textState) {
  // Every state without a case here, kbsNormal and kbsDefault included, uses the normal text font.
  switch (textState) {
    case kbsPressed: return kfButtonTextPressed;
    case kbsHot: return kfButtonTextHot;
    case kbsFocused: return kfButtonTextFocused;
    case kbsDisabled: return kfButtonTextDisabled;
    default: return kfButtonTextNormal;
  }
}

// Example: a 75 x 25 button, a 30 x 13 caption, a 16 x 16 glyph on the left, spacing 4, centred.
// bw = 30 + 16 + 4 = 50 and bh = 16, so x = 12 and y = 4. The glyph strip runs from 12 to 32, and
// the text starts at 32.
TTeButtonLayout ButtonContentLayout(const TTeButtonLayoutInput& in) {
  const int gw = in.Glyph.width(), gh = in.Glyph.height();
  // A glyph with a zero width or height counts as none: no spacing is added, and Glyph stays a
  // default rectangle.
  const bool glyph = gw > 0 && gh > 0;
  const bool vertical = in.Layout == blGlyphTop || in.Layout == blGlyphBottom;
  int bw = in.Caption.width(), bh = in.Caption.height();
  if (glyph) {
    if (vertical) {
      bh += gh + in.Spacing;
      bw = std::max(bw, gw);
    } else {
      bw += gw + in.Spacing;
      bh = std::max(bh, gh);
    }
  }
  // Content wider than the button gives a negative x when centred. Left and right justify use a
  // fixed 4-pixel margin instead.
  int x = (in.Width - bw) / 2;
  if (in.Alignment == taLeftJustify) x = 4;
  if (in.Alignment == taRightJustify) x = in.Width - 4 - bw;
  int y = (in.Height - bh) / 2;
  // While pressed, the whole content moves one pixel right and down, so caption and glyph appear
  // to sink.
  if (in.Pressed) {
    ++x;
    ++y;
  }
  TTeButtonLayout out;
  out.Content = Bounds(x, y, bw, bh);
  out.Text = out.Content;
  if (!glyph) return out;
  TRect strip = out.Content;
  // The strip is the glyph plus the spacing, so the text rectangle begins only after the gap.
  const int sw = gw + in.Spacing, sh = gh + in.Spacing;
  switch (in.Layout) {
    case blGlyphLeft: strip.Right = strip.Left + sw; out.Text.Left = strip.Right; break;
    case blGlyphRight: strip.Left = strip.Right - sw; out.Text.Right = strip.Left; break;
    case blGlyphTop: strip.Bottom = strip.Top + sh; out.Text.Top = strip.Bottom; break;
    case blGlyphBottom: strip.Top = strip.Bottom - sh; out.Text.Bottom = strip.Top; break;
  }
  out.Glyph = CenteredBox(strip, gw, gh);
  return out;
}

std::optional<int> GlyphCountOf(const QSize& glyph) {
  // The original divided by the height before asking whether there was a glyph at
  // all; an empty glyph is no glyph and leaves NumGlyphs alone.
  if (glyph.width() <= 0 || glyph.height() <= 0) return std::nullopt;
  // The width must be a whole multiple of the height. A 40 x 16 image gives nothing, and NumGlyphs
  // stays as it was.
  if (glyph.width() % glyph.height() != 0) return std::nullopt;
  const int n = glyph.width() / glyph.height();
  // Example: 32 x 16 gives 2 cells, but 96 x 16 (six cells) falls back to a single glyph.
  return n < 5 ? n : 1;
}

namespace {

// HSL lightness in 0..1. Rounding below sends halves to the even neighbour, as the
// original did.
double Lightness(QRgb c) {
  // (max + min) / 2 / 255 folded into one division. Example: (255, 0, 0) gives 0.5.
  const int mx = std::max({qRed(c), qGreen(c), qBlue(c)});
  const int mn = std::min({qRed(c), qGreen(c), qBlue(c)});
  return (mx + mn) / 510.0;
}

TteColor Grey(int level) { return MakeTeColor(level, level, level); }

}  // namespace

void PrepareButtonGlyph(const QImage& source, QRgb transparent, const TTeGlyphOptions& options,
                        TteBitmap& out) {
  out.Clear();
  // NumGlyphs below 1 counts as 1. The cell width drops any leftover columns of the integer
  // division.
  const int cells = std::max(1, options.NumGlyphs);
  const int cw = source.width() / cells, ch = source.height();
  if (cw <= 0 || ch <= 0) return;
  int cell = 0;
  // Disabled wins over pressed. With two cells a pressed, enabled button still shows cell 0,
  // because cell 2 does not exist.
  if (!options.Enabled && cells > 1) cell = 1;
  else if (options.Pressed && cells > 2) cell = 2;
  // After conversion every scan line can be read as 32-bit QRgb words, whatever the source format
  // was.
  const QImage src = source.convertToFormat(QImage::Format_RGB32);
  out.SetSize(cw, ch);
  // The output starts all key colour, so pixels skipped as transparent below stay see-through.
  out.Fill(kTeColorKey);
  out.Transparent = true;
  // Grey only while the mouse is away; hovering shows the glyph's own colours.
  const bool grey = options.BlackAndWhite && !options.MouseIn;
  // Dimming applies only with a single cell. A separate disabled cell is shown as drawn. Dimmed
  // pixels range from grey 160 (black) to 210 (white).
  const bool dim = cells == 1 && !options.Enabled;
  // Alpha is masked off both the key and each pixel, so the match is on RGB alone.
  const QRgb key = transparent & 0xFFFFFF;
  for (int y = 0; y < ch; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(src.constScanLine(y)) + cell * cw;
    for (int x = 0; x < cw; ++x) {
      const QRgb p = row[x] & 0xFFFFFF;
      if (p == key) continue;
      TteColor c = 0xFF000000u | p;
      // Example: pure red has lightness 0.5, and 127.5 rounds to the even 128.
      if (grey) c = Grey(int(RoundHalfEven(Lightness(c) * 255)));
      if (dim) c = Grey((160 + int(RoundHalfEven(Lightness(c) * 50))) % 256);
      out.SetPixel(x, y, c);
    }
  }
}

// ---- the button

namespace {

// One entry per TBitBtnKind, indexed by the enum value, so kKinds must keep the enum's order.
struct KindInfo {
  const char* Caption;
  int ModalResult;
};
// Captions and modal results of the predefined kinds (bkCustom first).
constexpr KindInfo kKinds[] = {
    {"", 0},        {"OK", 1},      {"Cancel", 2},  {"&Help", 0},   {"&Yes", 6},    {"&No", 7},
    {"&Close", 0},  {"Abort", 3},   {"&Retry", 4},  {"&Ignore", 5}, {"&All", 8},
};

}  // namespace

TTeButton::TTeButton(QWidget* parent) : TTeSkinned<QPushButton>(parent) {
  SetPerformance(kspDoubleBuffer);
  resize(75, 25);
  setFocusPolicy(Qt::StrongFocus);
  // A focused button takes Enter anywhere, not only in a dialog.
  setAutoDefault(true);
  // Every click goes through Click, which handles the window, the dialog result and then OnClick
  // or the action.
  connect(this, &QAbstractButton::clicked, this, [this] { Click(); });
}

// Like the other simple setters, it repaints only when the value really changes.
void TTeButton::SetAlignment(TAlignment alignment) {
  if (alignment_ == alignment) return;
  alignment_ = alignment;
  update();
}

void TTeButton::SetLayout(TButtonLayout layout) {
  if (layout_ == layout) return;
  layout_ = layout;
  update();
}

void TTeButton::SetSpacing(int spacing) {
  if (spacing_ == spacing) return;
  spacing_ = spacing;
  update();
}

void TTeButton::SetWordWrap(bool wrap) {
  if (wordWrap_ == wrap) return;
  wordWrap_ = wrap;
  update();
}

void TTeButton::SetTransparent(bool transparent) {
  if (transparent_ == transparent) return;
  transparent_ = transparent;
  update();
}

void TTeButton::SetBlackAndWhiteGlyph(bool on) {
  if (blackAndWhite_ == on) return;
  blackAndWhite_ = on;
  update();
}

void TTeButton::SetFontOptions(const TTeFontOptions& options) {
  if (fontOptions_ == options) return;
  fontOptions_ = options;
  update();
}

// The glyph always replaces the old one and repaints. NumGlyphs changes only when the new size
// implies a count, so an empty or odd-sized image keeps the previous count.
void TTeButton::SetGlyph(const QImage& glyph) {
  glyph_ = glyph;
  if (const auto n = GlyphCountOf(glyph_.size())) numGlyphs_ = *n;
  update();
}

void TTeButton::SetNumGlyphs(int count) {
  // Example: 0 becomes 1 and 7 becomes 4. The comparison is made after clamping, so a value that
  // clamps to the current count does nothing.
  count = std::clamp(count, 1, 4);
  if (numGlyphs_ == count) return;
  numGlyphs_ = count;
  update();
}

void TTeButton::SetImages(const TteImageList* images) {
  if (images_ == images) return;
  images_ = images;
  update();
}

void TTeButton::SetImageIndex(int index) {
  if (imageIndex_ == index) return;
  imageIndex_ = index;
  update();
}

void TTeButton::SetDefault(bool on) {
  if (default_ == on) return;
  default_ = on;
  // Both QPushButton's own default flag and the focus watch follow. ActiveDefault depends on which
  // widget has focus, so every focus change must repaint.
  setDefault(on);
  FollowFocus(on);
  update();
}

void TTeButton::FollowFocus(bool follow) {
  // The old connection is always dropped first, so at most one focus watch exists.
  QObject::disconnect(focusWatch_);
  if (follow)
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this] { update(); });
}

bool TTeButton::ActiveDefault() const {
  if (!default_) return false;
  // Another button with the focus takes the default role while it has it.
  const QWidget* focus = window()->focusWidget();
  // Only another TTeButton that really holds the focus takes the role. Focus in an edit or any
  // other widget keeps this button the active default.
  return !(focus && focus != this && focus->hasFocus() && qobject_cast<const TTeButton*>(focus));
}

void TTeButton::SetCancel(bool on) {
  if (cancel_ == on) return;
  cancel_ = on;
  // The old shortcut is deleted on every change, and a new one is made only when turning on.
  delete escape_;
  escape_ = nullptr;
  if (on) {
    escape_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape_->setContext(Qt::WindowShortcut);
    connect(escape_, &QShortcut::activated, this, [this] {
      // A hidden or disabled cancel button ignores Escape.
      if (isEnabled() && isVisible()) click();
    });
  }
}

void TTeButton::SetKind(TBitBtnKind kind) {
  kind_ = kind;
  // bkCustom only records the kind; caption, glyph, modal result and Default stay as they were.
  if (kind == bkCustom) {
    update();
    return;
  }
  // Every other kind overwrites Default (true only for OK and Yes), the caption, the modal result
  // and the glyph, and sets two cells directly without GlyphCountOf.
  SetDefault(kind == bkOK || kind == bkYes);
  SetCaption(QString::fromLatin1(kKinds[kind].Caption));
  modalResult_ = kKinds[kind].ModalResult;
  glyph_ = KindGlyph(kind);
  numGlyphs_ = 2;
  update();
}

void TTeButton::Click() {
  if (kind_ == bkClose) {
    window()->close();
  } else if (auto* dialog = qobject_cast<QDialog*>(window())) {
    dialog->setResult(modalResult_);
    if (modalResult_ != 0) dialog->done(modalResult_);
  }
  // Its own OnClick, else the linked action's.
  if (OnClick) OnClick(*this);
  else if (QAction* a = action_.data()) a->trigger();
}

void TTeButton::MouseEnter() {
  TTeControlBase::MouseEnter();
  update();
}

void TTeButton::MouseLeave() {
  TTeControlBase::MouseLeave();
  update();
}

TTeButtonStateInput TTeButton::StateInput() const {
  // The values are given in the field order of TTeButtonStateInput.
  return {isEnabled(), isDown(), MouseIn(), Focused(), ActiveDefault()};
}

// ---- painting

bool TTeButton::PrepareGlyph() {
  TTeGlyphOptions options{numGlyphs_, isEnabled(), isDown(), blackAndWhite_, MouseIn()};
  // The prepared glyph depends only on its source image and these options: while they
  // stay as they were at the last paint, so does the glyph (as a style keeps its pixmaps).
  GlyphSource source{numGlyphs_, options.Enabled, options.Pressed, blackAndWhite_, options.MouseIn};
  // An image is identified by its cache key, and Glyph takes precedence over the image list.
  if (!glyph_.isNull()) {
    source.Image = glyph_.cacheKey();
  } else if (images_ && images_->Strip) {
    source.List = images_;
    source.Image = images_->Strip->cacheKey();
    source.ImageWidth = images_->Width;
    source.Index = imageIndex_;
  }
  // A cache hit needs a source image. With only an action icon or nothing at all, preparedFor_
  // becomes empty and the glyph is rebuilt on every paint.
  if (source.Image != 0 && preparedFor_ == source) return !glyphBitmap_.Empty();
  preparedFor_ = source.Image != 0 ? std::optional(source) : std::nullopt;
  // An image drawn over the key colour, which then leaves it see-through.
  const auto fromCell = [&](int w, int h, const std::function<void(QPainter&)>& draw) {
    QImage cell(w, h, QImage::Format_RGB32);
    cell.fill(QColor(255, 0, 255));
    QPainter p(&cell);
    draw(p);
    p.end();
    PrepareButtonGlyph(cell, qRgb(255, 0, 255), options, glyphBitmap_);
  };
  if (!glyph_.isNull() && glyph_.width() > 0 && glyph_.height() > 0) {
    // The bottom-left pixel names the transparent colour.
    PrepareButtonGlyph(glyph_, glyph_.pixel(0, glyph_.height() - 1), options, glyphBitmap_);
  } else if (images_ && images_->Strip && !images_->Strip->isNull()) {
    // A Width of 0 means square cells as tall as the strip. Example: a 64 x 16 strip with Width 0
    // holds 4 images of 16 x 16.
    const int iw = images_->Width > 0 ? images_->Width : images_->Strip->height();
    const int ih = images_->Strip->height();
    const int count = iw > 0 ? images_->Strip->width() / iw : 0;
    // Any index outside 0 to count - 1, the default -1 included, shows no glyph.
    if (imageIndex_ < 0 || imageIndex_ >= count)
      glyphBitmap_.Clear();
    else
      fromCell(iw, ih, [&](QPainter& p) { p.drawImage(QPoint(0, 0), *images_->Strip, QRect(imageIndex_ * iw, 0, iw, ih)); });
  } else if (QAction* a = action_.data(); a && !a->icon().isNull()) {
    // The linked action's image.
    const QPixmap pixmap = a->icon().pixmap(16, 16);
    fromCell(pixmap.width(), pixmap.height(), [&](QPainter& p) { p.drawPixmap(0, 0, pixmap); });
  } else {
    glyphBitmap_.Clear();
  }
  return !glyphBitmap_.Empty();
}

void TTeButton::SetAction(QAction* action) {
  if (action_ == action) return;
  // All of the old action's connections to this button are removed before the new one is linked.
  if (action_) disconnect(action_, nullptr, this, nullptr);
  action_ = action;
  if (action) connect(action, &QAction::changed, this, &TTeButton::UpdateFromAction);
  // It is called at once, so the button shows the new action's state without waiting for its
  // changed signal.
  UpdateFromAction();
}

void TTeButton::UpdateFromAction() {
  QAction* a = action_.data();
  // The QPointer is null once the action is gone, and then nothing is copied.
  if (!a) return;
  SetCaption(a->text());
  setEnabled(a->isEnabled());
  setVisible(a->isVisible());
  setToolTip(a->toolTip());
  update();
}

QSize TTeButton::MeasureCaption(const TFont& font, int wrapWidth, int wrapHeight) const {
  // A word-wrapped caption takes the wrap box, empty or not.
  if (wordWrap_) return {wrapWidth, wrapHeight};
  const QString caption = text();
  // An empty caption measures 0 x 0 and is not cached.
  if (caption.isEmpty()) return {0, 0};
  // The extent depends on the font and the caption alone: the last one is kept.
  if (measured_ && measured_->Font == font && measured_->Caption == caption) return measured_->Extent;
  QImage scratch(1, 1, QImage::Format_ARGB32);
  TCanvas canvas(&scratch);
  canvas.Font = font;
  TRect r{0, 0, 0, 0};
  // DT_CALCRECT only fills r with the text's extent; the 1 x 1 scratch image is never drawn on.
  canvas.DrawText(caption, r, DT_CALCRECT | DT_SINGLELINE);
  measured_ = MeasuredCaption{font, caption, {r.Width(), r.Height()}};
  return measured_->Extent;
}

TTeButton::Look TTeButton::Gather() {
  Look look;
  const TTeButtonStateInput in = StateInput();
  look.State = ButtonFaceState(in);
  look.TextState = ButtonTextState(in);
  // The theme is used only if it has a push-button part for this object. Otherwise Theme stays
  // null and every paint step takes the classic path.
  look.Theme = ThemeHasButton(kbkPushButton, ThemeObject(), ThemeLink()) ? Theme() : nullptr;
  look.Font = look.Theme ? look.Theme->Fonts().GetObjectFont(ButtonTextFont(look.TextState), ThemeObject())
                         : PaintFont();
  // Font options are laid over either the theme's state font or the control's own font.
  fontOptions_.ApplyTo(look.Font);
  look.HasGlyph = PrepareGlyph();
  const QSize glyph = look.HasGlyph ? QSize(glyphBitmap_.Width(), glyphBitmap_.Height()) : QSize();
  // The wrap box is the button less spacing, glyph and a 10-pixel margin. Example: 100 x 40 with a
  // 16 x 16 glyph and spacing 4 gives 70 x 10.
  const QSize caption = MeasureCaption(look.Font, width() - spacing_ - glyph.width() - 10,
                                       height() - spacing_ - glyph.height() - 10);
  look.Layout = ButtonContentLayout(
      {width(), height(), caption, glyph, spacing_, layout_, alignment_, in.Pressed});
  return look;
}

// Each of these runs a full Gather, preparing the glyph and measuring the caption, without
// touching look_.
TRect TTeButton::GetContentRect() { return Gather().Layout.Content; }
TRect TTeButton::GetTextRect() { return Gather().Layout.Text; }
TRect TTeButton::GetGlyphRect() { return Gather().Layout.Glyph; }

void TTeButton::PaintBackground(TCanvas& canvas) {
  // look_ is refreshed here once per paint. PaintFace, PaintCaption and PaintGlyph (and their
  // overrides) read it, so they depend on being called after this point.
  look_ = Gather();
  const bool seeThrough = look_.Theme ? look_.Theme->IsButtonTransparent(kbkPushButton, ThemeObject())
                                      : transparent_;
  // With a theme, the theme decides see-through; transparent_ counts only for the classic look.
  if (seeThrough) DrawParentBackground(this, canvas);
  else FillRectColor(canvas, {0, 0, width(), height()}, ColorToRGB(Color()));
  // Order matters: the glyph is drawn last, over the caption and the face.
  PaintFace(canvas);
  PaintCaption(canvas);
  PaintGlyph(canvas);
}

void TTeButton::PaintFace(TCanvas& canvas) {
  TRect r{0, 0, width(), height()};
  if (look_.Theme) {
    look_.Theme->PaintButton(kbkPushButton, canvas, ButtonInfo(r, look_.State), ThemeObject());
    return;
  }
  const TTeButtonStateInput in = StateInput();
  const TColor face = ColorToRGB(Color());
  // Classic look: a focused or active default button gets a black outer line, and the face shrinks
  // by one pixel inside it.
  if (in.Focused || in.ActiveDefault) {
    DrawRect(canvas, r, clBlack);
    r = Inset(r, 1);
  }
  FillRectColor(canvas, r, face);
  // Raised: light top-left and black bottom-right, then an inner face/shadow frame. Pressed: a
  // flat shadow outline.
  if (!in.Pressed) {
    DrawFrame3D(canvas, r, GetSysColor(COLOR_BTNHIGHLIGHT), clBlack);
    DrawFrame3D(canvas, Inset(r, 1), face, GetSysColor(COLOR_BTNSHADOW));
  } else {
    DrawRect(canvas, r, GetSysColor(COLOR_BTNSHADOW));
  }
  // The focus rectangle sits 4 pixels inside the frame's client area.
  if (in.Focused) canvas.DrawFocusRect(Inset(GetFrameClientRect(), 4));
}

void TTeButton::PaintCaption(TCanvas& canvas) {
  if (text().isEmpty()) return;
  const TRect& box = look_.Layout.Text;
  canvas.Font = look_.Font;
  // Measured in the text rectangle's width, centred vertically; centred across for
  // taCenter, else flush with the text rectangle's right edge.
  TRect r{0, 0, box.Width(), 0};
  // Measured against the text rectangle's width, so word wrap breaks at that width.
  canvas.DrawText(text(), r, DT_CALCRECT | (wordWrap_ ? DT_WORDBREAK : DT_SINGLELINE));
  const int tw = r.Width(), th = r.Height();
  const int left = alignment_ == taCenter ? box.Left + (box.Width() - tw) / 2 : box.Right - tw;
  r = Bounds(left, box.Top + (box.Height() - th) / 2, tw, th);
  // DT_CENTER centres each line within the measured rectangle, which already sits where the
  // alignment put it.
  const uint32_t flags = DT_CENTER | (wordWrap_ ? DT_WORDBREAK : DT_SINGLELINE);
  canvas.Brush.Style = TBrushStyle::bsClear;
  if (look_.Theme) {
    look_.Theme->PaintButtonText(kbkPushButton, canvas, ButtonInfo(r, look_.TextState),
                                 TextInfo(r, text(), flags | DT_VCENTER), ThemeObject());
    return;
  }
  DrawClassicText(canvas, text(), r, flags, isEnabled());
}

void TTeButton::PaintGlyph(TCanvas& canvas) {
  if (!look_.HasGlyph) return;
  const TRect& g = look_.Layout.Glyph;
  if (look_.Theme) {
    look_.Theme->PaintButtonGlyph(kbkPushButton, canvas, ButtonInfo(g, look_.State),
                                  GlyphInfo(g, &glyphBitmap_, look_.State), ThemeObject());
    return;
  }
  // Classic look: the bitmap is drawn at the glyph rectangle's top-left, with its key colour left
  // see-through by Transparent.
  glyphBitmap_.Draw(canvas, g.Left, g.Top);
}
