// The base theme: construction, reset and shifts, and the default and placeholder
// painting of every element family except the window frame and text.
#include "te_theme.h"

#include "menu_glyphs.h"
#include "te_bitmap.h"

namespace {

// Plain RGB values keep red in the low byte and blue in the high byte, which is why kRed is
// 0x0000FF and kBlue is 0xFF0000.
constexpr TColor kYellow = 0x00FFFF, kRed = 0x0000FF, kBlue = 0xFF0000, kGreen = 0x008000,
                 kNavy = 0x800000, kWhite = 0xFFFFFF, kSilver = 0xC0C0C0, kGrey = 0x808080,
                 kBlack = 0x000000;
// Unlike the plain colours above, these values carry 0xFF in the top byte. PaintButton passes
// colours taken from the table through ColorToRGB before lightening them.
constexpr TColor kBtnHighlight = TColor(0xFF000014), kBtnShadow = TColor(0xFF000010),
                 kBtnFace = TColor(0xFF00000F), kWindowColor = TColor(0xFF000005);

// Binds the class name to the four static functions, so the base theme can be named, configured,
// recognised in a stream and created through the same record that ThemeClass returns.
const TteThemeClass kBaseClass = {
    "TteTheme", &TteTheme::GetThemeKindName, &TteTheme::GetThemeConfig,
    &TteTheme::IsThemeStream, &TteTheme::Create,
};

}  // namespace

// Each helper is created before ResetTheme runs, because the reset writes through colors_,
// sysColors_ and fonts_. The helpers are handed this; options_ is the only one that is not.
TteTheme::TteTheme() {
  colors_ = std::make_unique<TteThemeColors>(this);
  sysColors_ = std::make_unique<TteThemeSysColors>(this);
  fonts_ = std::make_unique<TteThemeFonts>(this);
  metrics_ = std::make_unique<TteThemeMetrics>(this);
  drawing_ = std::make_unique<TteThemeDrawing>(this);
  options_ = std::make_unique<TteThemeOptions>();
  // Virtual dispatch is off inside a constructor, so a subclass resets again in its own.
  TteTheme::ResetTheme();
}

// The helpers are owned through unique_ptr and are freed with the theme.
TteTheme::~TteTheme() = default;

const TteThemeClass& TteTheme::ThemeClass() { return kBaseClass; }

// Setting the current value again does nothing. Any change rebuilds the whole theme from its
// unshifted defaults, so shifts replace one another rather than add up: a hue of 10 followed by a
// hue of 20 ends at 20, not 30.
void TteTheme::SetDeltaHue(int delta) {
  if (delta == deltaHue_) return;
  deltaHue_ = delta;
  ResetTheme();
}

void TteTheme::SetDeltaBrightness(int delta) {
  if (delta == deltaBrightness_) return;
  deltaBrightness_ = delta;
  ResetTheme();
}

// Changes both shifts with a single reset instead of two; it returns early only when neither value
// differs.
void TteTheme::SetDeltaHueBrightness(int hue, int brightness) {
  if (hue == deltaHue_ && brightness == deltaBrightness_) return;
  deltaHue_ = hue;
  deltaBrightness_ = brightness;
  ResetTheme();
}

// ---- general operations

void TteTheme::AssignTo(TteTheme& dest) const { dest.Assign(*this); }
// The base theme writes and reads no extra properties.
void TteTheme::DefineProperties(TteFiler&) {}

// The self-assignment check keeps each helper from being assigned from itself. Only the name,
// colours, system colours, fonts and options are copied; metrics_, drawing_ and the two shift
// deltas of the destination stay as they are.
void TteTheme::Assign(const TteTheme& source) {
  if (&source == this) return;
  Name = source.Name;
  colors_->Assign(*source.colors_);
  sysColors_->Assign(*source.sysColors_);
  fonts_->Assign(*source.fonts_);
  options_->Assign(*source.options_);
}

// The colour table is restored to its unshifted values first, so the hue and brightness applied at
// the end start from unshifted colours. Entries not set below keep whatever that restore gives
// them.
void TteTheme::SetDefaultColors() {
  TteThemeColors& c = *colors_;
  c.RestoreUnshifted();
  c.SetColor(kcCaptionNormal, 0xFF0000);
  c.SetColor(kcCaptionInactive, 0xC0C0C0);
  c.SetColor(kcWindowBorder, 0x808080);
  c.SetColor(kcWindow, 0xC0C0C0);
  // Every button state, both panel states, the disabled edit and the bar dock share the button
  // face colour.
  for (int i : {kcButtonNormal, kcButtonHot, kcButtonPressed, kcButtonFocused, kcButtonDisabled,
                kcPanelNormal, kcPanelDisabled, kcEditDisabled, kcBarDock})
    c.SetColor(i, kBtnFace);
  // The edit states, list, tree and grid share the window colour.
  for (int i : {kcEditNormal, kcEditHot, kcEditFocused, kcList, kcTree, kcGrid})
    c.SetColor(i, kWindowColor);
  c.SetColor(kcEditSelection, TColor(0xFF00000D));
  c.SetColor(kcHint, TColor(0xFF000018));
  // The shifts are applied only after every default is in place, hue first and then brightness, so
  // each default is shifted exactly once.
  c.ApplyHue(deltaHue_);
  c.ApplyBrightness(deltaBrightness_);
}

// System colours get no defaults of their own here: they are restored and then shifted by the same
// deltas as the colour table.
void TteTheme::SetDefaultSysColors() {
  sysColors_->RestoreUnshifted();
  sysColors_->ApplyHue(deltaHue_);
  sysColors_->ApplyBrightness(deltaBrightness_);
}

// Fonts follow the same pattern as colours: restore the unshifted colours, set the defaults, and
// shift at the end.
void TteTheme::SetDefaultFonts() {
  TteThemeFonts& f = *fonts_;
  f.RestoreUnshiftedColors();
  // Every style attribute is set explicitly, so nothing from the font's previous state carries
  // over into the default.
  auto set = [&](int index, int size, TColor color, bool bold) {
    TFont& font = f.GetFont(index);
    font.setFamily(QStringLiteral("Tahoma"));
    SetFontSize(font, size);
    font.Color = color;
    font.setBold(bold);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
  };
  set(kfCaptionTextNormal, 10, kWhite, true);
  // An inactive title is greyed on the silver caption, not silver on silver.
  set(kfCaptionTextInactive, 10, kGrey, true);
  set(kfSmCaptionTextNormal, 8, kWhite, true);
  set(kfSmCaptionTextInactive, 8, kGrey, true);
  // These font indexes, given by number, all get 8-point, regular, black Tahoma.
  for (int i : {4, 5, 6, 7, 10, 11, 12, 13, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 27, 29, 30,
                31, 46})
    set(i, 8, kBlack, false);
  // These indexes get 8-point regular Tahoma in kBtnShadow.
  for (int i : {14, 26, 28, 32, 37, 41, 65}) set(i, 8, kBtnShadow, false);
  set(kfEditBoxTextSelected, 8, kWhite, false);
  // Records the colours just set as the unshifted ones before the hue and brightness shift changes
  // them.
  f.KeepUnshiftedColors();
  f.ApplyHue(deltaHue_);
  f.ApplyBrightness(deltaBrightness_);
}

// The object name is ignored; the font at the given index is copied whole.
void TteTheme::AssignThemeFont(TFont& font, int index, const QString&) {
  font = fonts_->GetFont(index);
}

// The base theme has no file format of its own: no stream is recognised as a theme, and every load
// or save does nothing and returns false.
std::unique_ptr<TteTheme> TteTheme::Create() { return std::make_unique<TteTheme>(); }
QString TteTheme::GetThemeKindName() { return QStringLiteral("Default"); }
TteThemeConfig TteTheme::GetThemeConfig() { return {}; }
bool TteTheme::IsThemeStream(QIODevice&) { return false; }
bool TteTheme::LoadFromStream(QIODevice&) { return false; }
bool TteTheme::SaveToStream(QIODevice&) const { return false; }
bool TteTheme::LoadFromFile(const QString&) { return false; }
bool TteTheme::SaveToFile(const QString&) const { return false; }

// Rebuilds colours, then system colours, then fonts, each from its unshifted values with the
// current shifts applied.
void TteTheme::ResetTheme() {
  SetDefaultColors();
  SetDefaultSysColors();
  SetDefaultFonts();
}

// ---- shared painting helpers

void TteTheme::Placeholder(TCanvas& canvas, const TRect& rect, TColor fill, TColor frame) {
  // An empty rectangle paints nothing. The frame is drawn after the fill so that it stays on top.
  if (rect.IsEmpty()) return;
  FillRectColor(canvas, rect, fill);
  DrawRect(canvas, rect, frame);
}

// States 0 to 4 fill white, yellow, navy, blue and silver. Any other state gets no fill, but the
// blue frame is still drawn.
void TteTheme::PaintItemByState(TCanvas& canvas, const TRect& rect, int state) {
  if (rect.IsEmpty()) return;
  static constexpr TColor kFill[5] = {kWhite, kYellow, kNavy, kBlue, kSilver};
  if (state >= 0 && state < 5) FillRectColor(canvas, rect, kFill[state]);
  DrawRect(canvas, rect, kBlue);
}

// The check mark, radio dot and sub-menu arrow are drawn by the shared menu code; only when it
// declines does the image kind get handled here.
void TteTheme::PaintItemGlyph(TCanvas& canvas, const TteItemGlyphInfo& glyph) {
  const TRect& r = glyph.Rect;
  if (PaintMenuMarkGlyph(canvas, r, glyph.GlyphKind)) return;
  switch (glyph.GlyphKind) {
    case kgkImage:
      // The image is centred in the glyph rectangle at its own size. A missing or empty bitmap
      // draws nothing.
      if (glyph.Bitmap && !glyph.Bitmap->Empty()) {
        const TRect box = CenteredBox(r, glyph.Bitmap->Width(), glyph.Bitmap->Height());
        glyph.Bitmap->Draw(canvas, box, glyph.Bitmap->BoundsRect());
      }
      break;
    default:
      break;
  }
}

// ---- hint, label, panel

bool TteTheme::HasHint(uint8_t, const QString&) { return false; }
// Insets the given rectangle by 10 and 13 to give the hint's content area.
TRect TteTheme::HintContentRect(uint8_t, const TRect& rect, const QString&) {
  return Inset(rect, 10, 13);
}
void TteTheme::PaintHint(uint8_t, TCanvas& canvas, const TRect& rect, const QString&) {
  Placeholder(canvas, rect, kYellow, kRed);
}
bool TteTheme::HasLabel(uint8_t, const QString&) { return false; }
bool TteTheme::IsLabelTransparent(uint8_t, const QString&) { return true; }
void TteTheme::PaintLabelText(uint8_t, TCanvas& canvas, uint8_t, const TteTextInfo& text,
                              const QString&) {
  PaintText(canvas, text);
}
bool TteTheme::HasPanel(uint8_t, const QString&) { return false; }
bool TteTheme::IsPanelTransparent(uint8_t, const QString&) { return false; }
TRect TteTheme::PanelContentRect(uint8_t, const TRect& rect, const QString&) { return rect; }

// Kind 0 is a silver fill with a highlight-then-shadow 3D frame. Kind 1 puts a black outline
// around it and draws the 3D colours reversed one pixel inside. Any other kind paints nothing.
void TteTheme::PaintPanel(uint8_t kind, TCanvas& canvas, const TRect& rect, const QString&) {
  if (rect.IsEmpty()) return;
  if (kind == 0) {
    FillRectColor(canvas, rect, kSilver);
    DrawFrame3D(canvas, rect, kBtnHighlight, kBtnShadow);
  } else if (kind == 1) {
    FillRectColor(canvas, rect, kSilver);
    DrawRect(canvas, rect, kBlack);
    DrawFrame3D(canvas, Inset(rect, 1, 1), kBtnShadow, kBtnHighlight);
  }
}

void TteTheme::PaintPanelPart(uint8_t, TCanvas&, const TteStateWordInfo&, const QString&) {}
void TteTheme::PaintPanelText(uint8_t, TCanvas& canvas, const TRect&, const TteTextInfo& text,
                              const QString&) {
  PaintText(canvas, text);
}

// ---- button, check box

bool TteTheme::HasButton(uint8_t, const QString&) { return false; }
bool TteTheme::IsButtonTransparent(uint8_t, const QString&) { return false; }

// An empty rectangle or a disabled button paints nothing at all.
void TteTheme::PaintButton(uint8_t, TCanvas& canvas, const TteButtonInfo& info, const QString&) {
  TRect r = info.Rect;
  if (r.IsEmpty() || info.State == kbsDisabled) return;
  // Hot takes ButtonNormal and every state without its own colour ButtonFocused; with
  // the base defaults all of them are the button face.
  const TColor e = ColorToRGB(colors_->GetColor(info.State == kbsPressed ? kcButtonPressed
                                                : info.State == kbsHot   ? kcButtonNormal
                                                                         : kcButtonFocused));
  // The edge colours are the fill lightened by 30 and darkened by 30, so they follow whatever
  // colour the table holds after the shift.
  const TColor light = LightenColor(e, 30), dark = LightenColor(e, -30);
  // The black outline takes the outer pixel; everything after it works inside.
  DrawRect(canvas, r, kBlack);
  r = Inset(r, 1, 1);
  // A pressed button gets a second, dark-then-light frame one pixel further in, and its fill
  // shrinks by one more pixel on each side.
  if (info.State == kbsPressed) {
    DrawFrame3D(canvas, r, dark, light);
    r = Inset(r, 1, 1);
  }
  // The pen is reset so that the state lines below do not inherit a pen left over from earlier
  // painting.
  canvas.Pen = TPen{};
  if (info.State == kbsHot) {
    canvas.Pen.Color = light;
    // The light line runs up the left edge and then along the top. For r = {10, 10, 50, 30} it
    // goes from (10, 29) to (10, 10) to (50, 10), and the fill then starts at (11, 11).
    canvas.MoveTo(r.Left, r.Bottom - 1);
    canvas.LineTo(r.Left, r.Top);
    canvas.LineTo(r.Right, r.Top);
    // Only the lit edges step in; the fill reaches the right and bottom.
    r.Left += 1;
    r.Top += 1;
  }
  if (info.State == kbsFocused) {
    // The fill stops short of the two dark lines so that they stay visible.
    canvas.Pen.Color = dark;
    // The dark line runs along the bottom row and then up the right column. For r = {10, 10, 50,
    // 30} it goes from (10, 29) to (49, 29) to (49, 9).
    canvas.MoveTo(r.Left, r.Bottom - 1);
    canvas.LineTo(r.Right - 1, r.Bottom - 1);
    canvas.LineTo(r.Right - 1, r.Top - 1);
    r.Right -= 1;
    r.Bottom -= 1;
  }
  // The insets can leave nothing of a very small button, in which case the fill is skipped.
  if (!r.IsEmpty()) FillRectColor(canvas, r, e);
}

void TteTheme::PaintButtonText(uint8_t, TCanvas& canvas, const TteButtonInfo&,
                               const TteTextInfo& text, const QString&) {
  PaintText(canvas, text);
}

void TteTheme::PaintButtonGlyph(uint8_t, TCanvas& canvas, const TteButtonInfo&,
                                const TteGlyphInfo& glyph, const QString&) {
  // The glyph is drawn at its own size with its top-left corner at the rectangle's top-left; it is
  // not centred.
  if (glyph.Bitmap && !glyph.Bitmap->Empty())
    glyph.Bitmap->Draw(canvas, glyph.Rect.Left, glyph.Rect.Top);
}

bool TteTheme::HasCheckBox(uint8_t, const QString&) { return false; }
bool TteTheme::IsCheckBoxTransparent(uint8_t, const QString&) { return true; }
void TteTheme::PaintCheckBox(uint8_t, TCanvas&, const TteCheckBoxInfo&, const QString&) {}
void TteTheme::PaintCheckBoxText(uint8_t, TCanvas& canvas, const TteCheckBoxInfo&,
                                 const TteTextInfo& text, const QString&) {
  PaintText(canvas, text);
}
// The base check box is 13 by 13.
TPoint TteTheme::CheckBoxSize(uint8_t, const QString&) { return {13, 13}; }

// ---- splitter, scroll bar

bool TteTheme::HasSplitter(uint8_t, const QString&) { return false; }
bool TteTheme::IsSplitterTransparent(uint8_t, const QString&) { return false; }
void TteTheme::PaintSplitter(uint8_t, TCanvas& canvas, const TRect& rect, const QString&) {
  Placeholder(canvas, rect, kYellow, kRed);
}
bool TteTheme::HasScrollBar(uint8_t, const QString&) { return false; }
bool TteTheme::IsScrollBarTransparent(uint8_t, const QString&) { return false; }
void TteTheme::PaintScrollBar(uint8_t, TCanvas&, const TRect&, const QString&) {}

void TteTheme::PaintScrollBarPart(uint8_t, TCanvas& canvas, const TteScrollPartInfo& info,
                                  const QString&) {
  const TRect& r = info.Rect;
  if (r.IsEmpty()) return;
  // Disabled fills silver, pressed blue, hot red, and every other state grey.
  const TColor fill = info.State == kssDisabled ? kSilver
                      : info.State == kssPressed ? kBlue
                      : info.State == kssHot     ? kRed
                                                 : kGrey;
  Placeholder(canvas, r, fill, kBlack);
  const TRect inner = Inset(r, 5, 4);
  if (inner.IsEmpty()) return;
  // Parts numbered up to 3 get a navy rounded frame of radius 5 inside the placeholder, the two
  // thumbs a square one, and any other part the placeholder only.
  if (info.Part <= 3)
    DrawRoundRect(canvas, inner, 5, kNavy);
  else if (info.Part == kspHorzThumb || info.Part == kspVertThumb)
    DrawRect(canvas, inner, kNavy);
}

void TteTheme::PaintScrollBarTrack(uint8_t, TCanvas& canvas, const TteScrollPartInfo& info,
                                   const QString&) {
  // The track uses its own numbering: states 1, 2 and 3 fill blue, red and silver, and anything
  // else fills grey.
  const TColor fill = info.State == 1 ? kBlue : info.State == 2 ? kRed
                      : info.State == 3 ? kSilver : kGrey;
  Placeholder(canvas, info.Rect, fill, kBlack);
}

// ---- progress bar, track bar

bool TteTheme::HasProgressBar(uint8_t, const QString&) { return false; }
bool TteTheme::IsProgressBarTransparent(uint8_t, const QString&) { return false; }
TRect TteTheme::ProgressBarContentRect(uint8_t, const TteProgressInfo& info, const QString&) {
  return info.Rect;
}
void TteTheme::PaintProgressBar(uint8_t, TCanvas&, const TteProgressInfo&, const QString&) {}
bool TteTheme::HasTrackBar(uint8_t, const QString&) { return false; }
bool TteTheme::IsTrackBarTransparent(uint8_t, const QString&) { return true; }
void TteTheme::PaintTrackBar(uint8_t, TCanvas& canvas, const TRect& rect, const QString&) {
  Placeholder(canvas, rect, kBlue, kRed);
}
void TteTheme::PaintTrackBarTrack(uint8_t, TCanvas&, const TteStateWordInfo&, const QString&) {}
void TteTheme::PaintTrackBarThumb(uint8_t, TCanvas& canvas, const TteStateWordInfo& info,
                                  const QString&) {
  Placeholder(canvas, info.Rect, kYellow, kBlue);
}
// A zero thumb size from the base theme.
TPoint TteTheme::TrackBarThumbSize(uint8_t, const TteStateWordInfo&, const QString&) {
  return {0, 0};
}

// ---- header, status bar

bool TteTheme::HasHeader(uint8_t, const QString&) { return false; }
bool TteTheme::IsHeaderTransparent(uint8_t, const QString&) { return false; }
void TteTheme::PaintHeader(uint8_t, TCanvas& canvas, const TRect& rect, const QString&) {
  Placeholder(canvas, rect, kWhite, kBlack);
}

void TteTheme::PaintHeaderSection(uint8_t, TCanvas& canvas, const TteHeaderSectionInfo& info,
                                  const QString&) {
  // Seven states are covered; a State of 7 or more paints nothing rather than reading past the
  // table.
  static constexpr TColor kFill[7] = {kSilver, kGrey, kGreen, kBlue, kYellow, kRed, kGrey};
  if (info.State < 7) Placeholder(canvas, info.Rect, kFill[info.State], kBlack);
}

void TteTheme::PaintHeaderSectionText(uint8_t, TCanvas& canvas, const TteHeaderSectionInfo&,
                                      const TteTextInfo& text, const QString&) {
  PaintText(canvas, text);
}

void TteTheme::PaintHeaderSectionGlyph(uint8_t, TCanvas& canvas, const TteHeaderSectionInfo&,
                                       const TteGlyphInfo& glyph, const QString&) {
  // Unlike the button and tab glyphs, which are placed at their own size, this one is drawn into
  // Rect from the bitmap's whole bounds.
  if (glyph.Bitmap && !glyph.Bitmap->Empty())
    glyph.Bitmap->Draw(canvas, glyph.Rect, glyph.Bitmap->BoundsRect());
}

bool TteTheme::HasStatusBar(uint8_t, const QString&) { return false; }
bool TteTheme::IsStatusBarTransparent(uint8_t, const QString&) { return false; }
TRect TteTheme::StatusBarContentRect(uint8_t, const TRect& rect, const QString&) {
  return Inset(rect, 5, 2);
}
void TteTheme::PaintStatusBar(uint8_t, TCanvas& canvas, const TRect& rect, const QString&) {
  Placeholder(canvas, rect, kSilver, kBlack);
}
void TteTheme::PaintStatusPanel(uint8_t, TCanvas& canvas, const TteStatusPanelInfo& info,
                                const QString&) {
  Placeholder(canvas, info.Rect, kGrey, kBlack);
}
void TteTheme::PaintStatusPanelText(uint8_t, TCanvas& canvas, const TteStatusPanelInfo&,
                                    const TteTextInfo& text, const QString&) {
  PaintText(canvas, text);
}
void TteTheme::PaintStatusPanelGlyph(uint8_t, TCanvas& canvas, const TteStatusPanelInfo&,
                                     const TteGlyphInfo& glyph, const QString&) {
  if (glyph.Bitmap && !glyph.Bitmap->Empty())
    glyph.Bitmap->Draw(canvas, glyph.Rect, glyph.Bitmap->BoundsRect());
}

// ---- edit, group box

bool TteTheme::HasEdit(uint8_t, const QString&) { return false; }
bool TteTheme::IsEditTransparent(uint8_t, const QString&) { return false; }
TRect TteTheme::EditContentRect(uint8_t, const TteEditInfo& info, const QString&) {
  return Inset(info.Rect, 3, 3);
}
void TteTheme::PaintEdit(uint8_t, TCanvas& canvas, const TteEditInfo& info, const QString&) {
  Placeholder(canvas, info.Rect, kBlue, kRed);
}
void TteTheme::PaintEditButton(uint8_t, TCanvas& canvas, const TteEditButtonInfo& info,
                               const QString&) {
  Placeholder(canvas, info.Rect, kGreen, kYellow);
}
bool TteTheme::HasGroupBox(uint8_t, const QString&) { return false; }
bool TteTheme::IsGroupBoxTransparent(uint8_t, const QString&) { return true; }
TRect TteTheme::GroupBoxContentRect(uint8_t, const TteGroupBoxInfo& info, const QString&) {
  return info.Rect;
}
void TteTheme::PaintGroupBox(uint8_t, TCanvas& canvas, const TteGroupBoxInfo& info,
                             const QString&) {
  // The frame is inset by 5 and then its top edge moves down 4 more. An inset that leaves nothing
  // draws no frame.
  TRect r = Inset(info.Rect, 5, 5);
  r.Top += 4;
  if (!r.IsEmpty()) DrawRect(canvas, r, kBlack);
}
void TteTheme::PaintGroupBoxText(uint8_t, TCanvas& canvas, const TteGroupBoxInfo&,
                                 const TteTextInfo& text, const QString&) {
  PaintText(canvas, text);
}

// ---- text area

bool TteTheme::HasTextArea(uint8_t, const QString&) { return false; }
bool TteTheme::IsTextAreaTransparent(uint8_t, const QString&) { return false; }
TRect TteTheme::TextAreaContentRect(uint8_t, const TteRectByteInfo& info, const QString&) {
  return info.Rect;
}
void TteTheme::PaintTextArea(uint8_t, TCanvas& canvas, const TteRectByteInfo& info,
                             const QString&) {
  Placeholder(canvas, info.Rect, kBlue, kRed);
}
bool TteTheme::HasTextAreaPart(uint8_t, const QString&) { return false; }
bool TteTheme::IsTextAreaPartTransparent(uint8_t, const QString&) { return false; }
TRect TteTheme::TextAreaPartContentRect(uint8_t, const TteRectByteInfo& info, const QString&) {
  return info.Rect;
}
void TteTheme::PaintTextAreaPart(uint8_t, TCanvas&, const TteRectByteInfo&, const QString&) {}

// ---- menu

bool TteTheme::HasMenu(uint8_t, const QString&) { return false; }
bool TteTheme::IsMenuTransparent(uint8_t, const QString&) { return false; }
TRect TteTheme::MenuContentRect(uint8_t, const TRect& rect, const QString&) {
  return Inset(rect, 3, 5);
}
void TteTheme::PaintMenu(uint8_t, TCanvas& canvas, const TRect& rect, const QString&) {
  Placeholder(canvas, rect, kWhite, kRed);
}

void TteTheme::PaintMenuItem(uint8_t, TCanvas& canvas, const TteMenuItemInfo& info,
                             const QString&) {
  const TRect& r = info.Rect;
  if (r.IsEmpty()) return;
  // Item states 0 to 3 fill silver, yellow, grey and white, and every item gets a red frame.
  // Separators draw a band instead, and any other item kind paints nothing.
  if (info.ItemKind == kmikItem) {
    static constexpr TColor kFill[4] = {kSilver, kYellow, kGrey, kWhite};
    if (info.State < 4) FillRectColor(canvas, r, kFill[info.State]);
    DrawRect(canvas, r, kRed);
  } else if (info.ItemKind == kmikSeparator) {
    // A one-pixel band on the middle row.
    const int mid = r.Top + r.Height() / 2;
    const TRect band{r.Left + 3, mid, r.Right - 3, mid + 1};
    if (!band.IsEmpty()) FillRectColor(canvas, band, kRed);
  }
}

void TteTheme::PaintMenuItemText(uint8_t, TCanvas& canvas, const TteMenuItemInfo&,
                                 const TteTextInfo& text, const QString&) {
  PaintText(canvas, text);
}
void TteTheme::PaintMenuItemGlyph(uint8_t, TCanvas& canvas, const TteMenuItemInfo&,
                                  const TteItemGlyphInfo& glyph, const QString&) {
  PaintItemGlyph(canvas, glyph);
}

// ---- dock, tool bar, scroll box

bool TteTheme::HasDock(uint8_t, const QString&) { return false; }
TRect TteTheme::DockContentRect(uint8_t, const TRect& rect, const QString&) { return rect; }
void TteTheme::PaintDock(uint8_t, TCanvas&, const TRect&, const QString&) {}
bool TteTheme::HasTool(uint8_t, const QString&) { return false; }
TRect TteTheme::ToolContentRect(uint8_t, const TRect& rect, const QString&) {
  TRect r = Inset(rect, 2, 2);
  r.Left += 9;  // room for the grabber
  return r;
}
void TteTheme::PaintTool(uint8_t, TCanvas& canvas, const TRect& rect, const QString&) {
  Placeholder(canvas, rect, kGreen, kBlue);
}
void TteTheme::PaintToolButton(uint8_t, TCanvas&, const TteToolButtonInfo&, const QString&) {}
void TteTheme::PaintToolButtonText(uint8_t, TCanvas& canvas, const TteToolButtonInfo&,
                                   const TteTextInfo& text, const QString&) {
  PaintText(canvas, text);
}
void TteTheme::PaintToolButtonGlyph(uint8_t, TCanvas& canvas, const TteToolButtonInfo&,
                                    const TteItemGlyphInfo& glyph, const QString&) {
  PaintItemGlyph(canvas, glyph);
}
bool TteTheme::HasScrollBox(uint8_t, const QString&) { return false; }
TRect TteTheme::ScrollBoxContentRect(uint8_t, const TRect& rect, const QString&) {
  return Inset(rect, 3, 3);
}
void TteTheme::PaintScrollBox(uint8_t, TCanvas& canvas, const TRect& rect, const QString&) {
  Placeholder(canvas, rect, kYellow, kRed);
}

// ---- collapse panel

bool TteTheme::HasCollapsePanel(uint8_t, const QString&) { return false; }
bool TteTheme::IsCollapsePanelTransparent(uint8_t, const QString&) { return false; }
TRect TteTheme::CollapsePanelContentRect(uint8_t, const TRect& rect, const QString&) {
  return rect;
}
void TteTheme::PaintCollapsePanel(uint8_t, TCanvas&, const TRect&, const QString&) {}
void TteTheme::PaintCollapsePanelCaption(uint8_t, TCanvas& canvas, const TteRectByteInfo& info,
                                         const QString&) {
  Placeholder(canvas, info.Rect, kGreen, kBlack);
}
void TteTheme::PaintCollapsePanelButton(uint8_t, TCanvas& canvas, const TteStateWordInfo& info,
                                        const QString&) {
  Placeholder(canvas, info.Rect, kRed, kBlue);
}
void TteTheme::PaintCollapsePanelPart(uint8_t, TCanvas& canvas, const TteStateWordInfo& info,
                                      const QString&) {
  Placeholder(canvas, info.Rect, kGreen, kYellow);
}
void TteTheme::PaintCollapsePanelText(uint8_t, TCanvas& canvas, const TteTextInfo& text,
                                      const QString&) {
  PaintText(canvas, text);
}

// ---- tab

bool TteTheme::HasTab(uint8_t, const QString&) { return false; }
bool TteTheme::IsTabTransparent(uint8_t, const QString&) { return true; }
TRect TteTheme::TabContentRect(uint8_t, const TRect& rect, const QString&) { return rect; }
void TteTheme::PaintTabPage(uint8_t, TCanvas& canvas, const TRect& rect, const QString&) {
  Placeholder(canvas, rect, kSilver, kYellow);
}
void TteTheme::PaintTab(uint8_t, TCanvas& canvas, const TteTabInfo& info, const QString&) {
  if (!info.Rect.IsEmpty()) DrawRect(canvas, info.Rect, kBlue);
}
void TteTheme::PaintTabScrollButton(uint8_t, TCanvas& canvas, const TteStateWordInfo& info,
                                    const QString&) {
  Placeholder(canvas, info.Rect, kYellow, kRed);
}
void TteTheme::PaintTabText(uint8_t, TCanvas& canvas, const TteTabInfo&, const TteTextInfo& text,
                            const QString&) {
  PaintText(canvas, text);
}
void TteTheme::PaintTabGlyph(uint8_t, TCanvas& canvas, const TteTabInfo&,
                             const TteGlyphInfo& glyph, const QString&) {
  if (glyph.Bitmap && !glyph.Bitmap->Empty())
    glyph.Bitmap->Draw(canvas, glyph.Rect.Left, glyph.Rect.Top);
}

// ---- list

bool TteTheme::HasList(uint8_t, const QString&) { return false; }
bool TteTheme::IsListTransparent(uint8_t, const QString&) { return false; }
TRect TteTheme::ListContentRect(uint8_t, const TRect& rect, const QString&) {
  return Inset(rect, 4, 5);
}
void TteTheme::PaintList(uint8_t, TCanvas& canvas, const TRect& rect, const QString&) {
  // The fill comes from the theme's list colour, which by default is the window colour after the
  // current shift.
  Placeholder(canvas, rect, colors_->GetColor(kcList), kRed);
}
void TteTheme::PaintListPart(uint8_t, TCanvas&, const TRect&, const QString&) {}
void TteTheme::PaintListItem(uint8_t, TCanvas& canvas, const TteListItemInfo& info,
                             const QString&) {
  PaintItemByState(canvas, info.Rect, info.State);
}
void TteTheme::PaintListItemText(uint8_t, TCanvas& canvas, const TteListItemInfo&,
                                 const TteTextInfo& text, const QString&) {
  PaintText(canvas, text);
}

void TteTheme::PaintListItemCheck(uint8_t, TCanvas& canvas, const TteListItemInfo&,
                                  const TteListCheckInfo& check, const QString&) {
  // A bitmap check is centred at its own size, and a missing or empty bitmap draws nothing. Every
  // other kind gets a 16 by 16 red box framed in black.
  if (check.CheckKind == klckBitmap) {
    if (check.Bitmap && !check.Bitmap->Empty()) {
      const TRect box = CenteredBox(check.Rect, check.Bitmap->Width(), check.Bitmap->Height());
      check.Bitmap->Draw(canvas, box.Left, box.Top);
    }
    return;
  }
  const TRect box = CenteredBox(check.Rect, 16, 16);
  Placeholder(canvas, box, kRed, kBlack);
  // A checked box gets a 10 by 10 black square and a mixed one a grey square; any other kind
  // leaves the box empty.
  if (check.CheckKind == klckChecked)
    FillRectColor(canvas, CenteredBox(box, 10, 10), kBlack);
  else if (check.CheckKind == klckMixed)
    FillRectColor(canvas, CenteredBox(box, 10, 10), kGrey);
}

// ---- tree

bool TteTheme::HasTree(uint8_t, const QString&) { return false; }
bool TteTheme::IsTreeTransparent(uint8_t, const QString&) { return false; }
TRect TteTheme::TreeContentRect(uint8_t, const TRect& rect, const QString&) {
  return Inset(rect, 2, 2);
}
void TteTheme::PaintTree(uint8_t, TCanvas& canvas, const TRect& rect, const QString&) {
  Placeholder(canvas, rect, colors_->GetColor(kcTree), kRed);
}
// The tree's state numbers feed straight into PaintItemByState. A selected item in a focused tree
// (state 3) fills blue, and a disabled one (state 4) fills silver.
void TteTheme::PaintTreeItem(uint8_t, TCanvas& canvas, const TteListItemInfo& info,
                             const QString&) {
  PaintItemByState(canvas, info.Rect, info.State);
}
void TteTheme::PaintTreeItemText(uint8_t, TCanvas& canvas, const TteListItemInfo&,
                                 const TteTextInfo& text, const QString&) {
  PaintText(canvas, text);
}
void TteTheme::PaintTreeItemGlyph(uint8_t, TCanvas&, const TteListItemInfo&, const TteGlyphInfo&,
                                  const QString&) {}

// ---- grid

bool TteTheme::HasGrid(uint8_t, const QString&) { return false; }
bool TteTheme::IsGridTransparent(uint8_t, const QString&) { return false; }
TRect TteTheme::GridContentRect(uint8_t, const TRect& rect, const QString&) {
  return Inset(rect, 2, 2);
}
void TteTheme::PaintGrid(uint8_t, TCanvas& canvas, const TRect& rect, const QString&) {
  Placeholder(canvas, rect, kWhite, kRed);
}
void TteTheme::PaintGridCell(uint8_t, TCanvas& canvas, const TteStateWordInfo& info,
                             const QString&) {
  if (info.Rect.IsEmpty()) return;
  // A cell whose high half is 1 gets only a grey outline. Any other cell uses its low half as the
  // item state for PaintItemByState.
  if (info.High == 1)
    DrawRect(canvas, info.Rect, kGrey);
  else
    PaintItemByState(canvas, info.Rect, info.Low);
}
void TteTheme::PaintGridCellText(uint8_t, TCanvas& canvas, const TteStateWordInfo&,
                                 const TteTextInfo& text, const QString&) {
  PaintText(canvas, text);
}
void TteTheme::PaintGridCellGlyph(uint8_t, TCanvas&, const TteStateWordInfo&, const TteGlyphInfo&,
                                  const QString&) {}

// ---- named extras

TRect TteTheme::GetObjectBounds(const QString&) { return kNullRect; }
TColor TteTheme::GetCustomColor(const QString&) { return clNone; }
