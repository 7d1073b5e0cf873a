// Colour, system-colour and font tables of a theme, their text conversions and
// their stream forms (used by the skin-file container).
#include "theme_tables.h"

#include <QIODevice>
#include <QStringList>
#include <QtEndian>

#include "app_error.h"
#include "te_bitmap.h"
#include "te_compress.h"
#include "te_theme.h"

namespace {

constexpr const char* kColorTableNames[kThemeColorCount] = {
    "CaptionNormal", "CaptionInactive", "WindowBorder", "Window", "Border", "PanelNormal",
    "PanelDisabled", "ButtonNormal", "ButtonHot", "ButtonPressed", "ButtonFocused",
    "ButtonDisabled", "EditNormal", "EditHot", "EditFocused", "EditDisabled", "EditSelection",
    "Hint", "List", "Tree", "Grid", "BarDock",
};

constexpr TteSysColorEntry kSysColorTable[kThemeSysColorTableSize] = {
    {TColor(0xFF00000A), "clActiveBorder"}, {TColor(0xFF000002), "clActiveCaption"},
    {TColor(0xFF00000C), "clAppWorkSpace"}, {TColor(0xFF000001), "clBackground"},
    {TColor(0xFF00000F), "clBtnFace"}, {TColor(0xFF000014), "clBtnHighlight"},
    {TColor(0xFF000010), "clBtnShadow"}, {TColor(0xFF000012), "clBtnText"},
    {TColor(0xFF000009), "clCaptionText"}, {TColor(0x20000000), "clDefault"},
    {TColor(0xFF000002), "clActiveCaption"}, {TColor(0xFF000011), "clGrayText"},
    {TColor(0xFF00000D), "clHighlight"}, {TColor(0xFF00000E), "clHighlightText"},
    {TColor(0xFF00000B), "clInactiveBorder"}, {TColor(0xFF000003), "clInactiveCaption"},
    {TColor(0xFF000013), "clInactiveCaptionText"}, {TColor(0xFF000018), "clInfoBk"},
    {TColor(0xFF000017), "clInfoText"}, {TColor(0xFF000004), "clMenu"},
    {TColor(0xFF000007), "clMenuText"}, {TColor(0xFF000000), "clScrollBar"},
    {TColor(0xFF000015), "cl3DDkShadow"}, {TColor(0xFF000016), "cl3DLight"},
    {TColor(0xFF000005), "clWindow"}, {TColor(0xFF000006), "clWindowFrame"},
    {TColor(0xFF000008), "clWindowText"},
};

constexpr const char* kFontNames[kThemeFontCount] = {
    "CaptionTextNormal", "CaptionTextInactive", "SmCaptionTextNormal", "SmCaptionTextInactive",
    "StaticTextNormal", "StaticTextHot", "StaticTextFocused", "StaticTextDisabled",
    "PanelTextNormal", "PanelTextDisabled", "ButtonTextNormal", "ButtonTextPressed",
    "ButtonTextHot", "ButtonTextFocused", "ButtonTextDisabled", "CheckBoxTextNormal",
    "CheckBoxTextPressed", "CheckBoxTextHot", "CheckBoxTextFocused", "CheckBoxTextDisabled",
    "RadioButtonTextNormal", "RadioButtonTextPressed", "RadioButtonTextHot",
    "RadioButtonTextFocused", "RadioButtonTextDisabled", "GroupBoxTextNormal",
    "GroupBoxTextDisabled", "WindowTextNormal", "WindowTextDisabled", "EditBoxTextNormal",
    "EditBoxTextFocused", "EditBoxTextHot", "EditBoxTextDisabled", "EditBoxTextSelected",
    "MenuItemTextNormal", "MenuItemTextSelected", "MenuItemTextHot", "MenuItemTextDisabled",
    "ToolItemTextNormal", "ToolItemTextSelected", "ToolItemTextHot", "ToolItemTextDisabled",
    "HeaderSectionTextNormal", "HeaderSectionTextPressed", "HeaderSectionTextDraggedOut",
    "HeaderSectionTextDragging", "HeaderSectionTextHot", "HeaderSectionTextUnderDrag",
    "HeaderSectionTextDisabled", "StatusPanelTextNormal", "StatusPanelTextDisabled",
    "TabTextInactiveNormal", "TabTextInactiveHot", "TabTextInactiveDisabled",
    "TabTextActiveNormal", "TabTextActiveHot", "TabTextActiveDisabled", "ListItemTextNormal",
    "ListItemTextHot", "ListItemTextSelected", "ListItemTextFocused", "ListItemTextDisabled",
    "PopupMenuItemTextNormal", "PopupMenuItemTextSelected", "PopupMenuItemTextHot",
    "PopupMenuItemTextDisabled",
};

// A short write, including the -1 that QIODevice::write returns on error, differs from size and
// throws, so a caller never goes on writing after a partial entry.
void WriteBytes(QIODevice& stream, const char* data, qint64 size) {
  if (stream.write(data, size) != size) throw EAppError(QStringLiteral("Stream write error"));
}

uint8_t ReadByte(QIODevice& stream) { return ReadCheckedByte(stream); }
// The checked signed read is reinterpreted bit for bit, so a stored count above INT32_MAX arrives
// as a large unsigned value rather than a negative one.
uint32_t ReadUInt32(QIODevice& stream) { return uint32_t(ReadCheckedInt32(stream)); }

// Writes the least significant byte first whatever the host order, e.g. 0x00000102 is written as
// the bytes 02 01 00 00.
void WriteUInt32(QIODevice& stream, uint32_t v) {
  uchar b[4];
  qToLittleEndian(v, b);
  WriteBytes(stream, reinterpret_cast<const char*>(b), 4);
}

// One "name", ":", "value" entry; only the value matters when reading.
QString ReadEntryValue(QIODevice& stream) {
  ReadStreamString(stream);
  ReadStreamString(stream);
  // Each byte becomes one character, the reverse of the toLatin1 in WriteEntry.
  return QString::fromLatin1(ReadStreamString(stream));
}

// Writes the layout ReadEntryValue expects: three length-prefixed strings holding the name, ":"
// and the value.
void WriteEntry(QIODevice& stream, const char* name, const QString& value) {
  WriteStreamString(stream, QByteArray(name));
  WriteStreamString(stream, QByteArrayLiteral(":"));
  WriteStreamString(stream, value.toLatin1());
}

// Goes through TteColor at alpha 255, moves hue or brightness by delta and converts back; all
// three tables shift through here.
TColor Shift(TColor c, int delta, bool hue) {
  const TteColor te = ColorToTeColor(c, 255);
  return TeColorToColor(hue ? ChangeHue(te, delta) : ChangeBrightness(te, delta));
}

// Marked noreturn so callers can use it as the failing branch without a return after it; the
// message quotes the text as given, before trimming.
[[noreturn]] void NotANumber(const QString& text) {
  throw EAppError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

// A number that ends at a space, parenthesis, comma, colon, semicolon or equals sign.
int ReadNumberField(const QString& field) {
  // Trimming first keeps a leading space from ending the number at once. For " 12 pt" the trimmed
  // text is "12 pt", the scan stops at the space and 12 is returned; "(10)" stops at index 0, the
  // empty text fails toInt and throws.
  const QString trimmed = field.trimmed();
  qsizetype end = 0;
  while (end < trimmed.size() && !QStringLiteral(" (),:;=").contains(trimmed[end])) ++end;
  bool ok = false;
  const int v = trimmed.left(end).toInt(&ok);
  if (!ok) NotANumber(field);
  return v;
}

}  // namespace

// A value that equals a ColorNames entry gives that name, the first match winning; any other value
// gives "$" and eight upper-case hex digits, e.g. 0x1A2B becomes "$00001A2B".
QString ColorToString(TColor color) {
  for (const TColorName& n : ColorNames())
    if (n.Color == color) return QString::fromLatin1(n.Name);
  return QStringLiteral("$%1").arg(uint32_t(color), 8, 16, QLatin1Char('0')).toUpper();
}

// Names are tried on the text as given; only the numeric forms are trimmed, then read as hex after
// "$" or "0x" (any case) and as decimal otherwise.
TColor StringToColor(const QString& text) {
  TColor named = clNone;
  if (ColorFromName(text.toStdString(), named)) return named;
  const QString t = text.trimmed();
  bool ok = false;
  qlonglong v = 0;
  if (t.startsWith(QLatin1Char('$')))
    v = t.mid(1).toLongLong(&ok, 16);
  else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
    v = t.mid(2).toLongLong(&ok, 16);
  else
    v = t.toLongLong(&ok, 10);
  // The range admits both signed and unsigned 32-bit spellings, so "-1" and "$FFFFFFFF" both end
  // as 0xFFFFFFFF after the uint32_t cast; anything outside, or text that is no number, throws.
  if (!ok || v < INT32_MIN || v > qlonglong(UINT32_MAX)) NotANumber(text);
  return TColor(uint32_t(v));
}

void SetFontSize(TFont& font, int points) {
  // Points are scaled to pixels at kThemeFontDpi through MulDiv; the floor of 1 means zero or
  // negative sizes still give a one-pixel font.
  font.setPixelSize(std::max(1, MulDiv(points, kThemeFontDpi, 72)));
}

int FontSize(const TFont& font) {
  // A pixel size is scaled back to points; a font with only a point size rounds that instead, so a
  // set-then-read round trip can differ by rounding.
  if (font.pixelSize() > 0) return MulDiv(font.pixelSize(), 72, kThemeFontDpi);
  return qRound(font.pointSizeF());
}

// The same face and size are the fallbacks FontFromDescription uses for blank fields, so a blank
// description and a fresh slot agree on both.
TFont DefaultThemeFont() {
  TFont f;
  f.setFamily(QStringLiteral("Tahoma"));
  SetFontSize(f, 8);
  f.Color = TColor(0xFF000008);  // clWindowText
  return f;
}

QString FontToDescription(const TFont& font) {
  // ColorToRGB resolves system-colour constants first, so the text always carries concrete red,
  // green and blue components.
  const TColor rgb = ColorToRGB(font.Color);
  // We keep no character set; 1 is the platform's "default character set".
  QString s = QStringLiteral("%1,%2,1,%3,%4,%5")
                  .arg(font.family())
                  .arg(FontSize(font))
                  .arg(GetRValue(rgb))
                  .arg(GetGValue(rgb))
                  .arg(GetBValue(rgb));
  // Style words follow the six fixed fields in a fixed order, e.g. a bold italic font ends in
  // ",bold,italic".
  if (font.bold()) s += QStringLiteral(",bold");
  if (font.italic()) s += QStringLiteral(",italic");
  if (font.underline()) s += QStringLiteral(",underline");
  if (font.strikeOut()) s += QStringLiteral(",strikeout");
  return s;
}

void FontFromDescription(TFont& font, const QString& description) {
  // Fields end at a comma or a semicolon; empty ones count.
  QStringList f;
  qsizetype start = 0;
  for (qsizetype i = 0; i < description.size(); ++i) {
    if (description[i] == QLatin1Char(',') || description[i] == QLatin1Char(';')) {
      // sliced keeps empty fields, so positions stay aligned: "Arial,,1" gives the three fields
      // "Arial", "" and "1".
      f.append(description.sliced(start, i - start));
      start = i + 1;
    }
  }
  // The text after the last separator is always added, so an empty description still yields one
  // empty field and every default applies.
  f.append(description.sliced(start));
  // A field that is missing or only whitespace counts as absent and takes its default; field 2 is
  // never read.
  auto has = [&](int i) { return i < f.size() && !f[i].trimmed().isEmpty(); };
  // Each field is converted before anything is stored, so a bad one leaves the font alone.
  const QString face = has(0) ? f[0] : QStringLiteral("Tahoma");
  const int size = has(1) ? ReadNumberField(f[1]) : 8;
  const int r = has(3) ? ReadNumberField(f[3]) : 0;
  const int g = has(4) ? ReadNumberField(f[4]) : 0;
  const int b = has(5) ? ReadNumberField(f[5]) : 0;
  bool styles[4] = {false, false, false, false};
  static const char* const kStyles[4] = {"bold", "italic", "underline", "strikeout"};
  // Style words are taken from field 6 onward, in any order and case; unknown words are skipped.
  for (int i = 6; i < f.size(); ++i)
    for (int s = 0; s < 4; ++s)
      if (f[i].trimmed().compare(QLatin1String(kStyles[s]), Qt::CaseInsensitive) == 0)
        styles[s] = true;
  font.setFamily(face);
  SetFontSize(font, size);
  font.Color = RGB(r, g, b);
  // Each style is set from the description alone, so a style it does not name is cleared from the
  // font.
  font.setBold(styles[0]);
  font.setItalic(styles[1]);
  font.setUnderline(styles[2]);
  font.setStrikeOut(styles[3]);
}

void WriteStreamString(QIODevice& stream, const QByteArray& text) {
  // A four-byte little-endian length, then the raw bytes with no terminator.
  WriteUInt32(stream, uint32_t(text.size()));
  WriteBytes(stream, text.constData(), text.size());
}

QByteArray ReadStreamString(QIODevice& stream) {
  // The count is not trusted: the checked read grows only as far as bytes arrive.
  return ReadCheckedBytes(stream, qint64(ReadUInt32(stream)));
}

const char* ThemeColorName(int index) {
  // An index outside the table yields an empty name rather than throwing.
  return index >= 0 && index < kThemeColorCount ? kColorTableNames[index] : "";
}

const char* ThemeFontName(int index) {
  return index >= 0 && index < kThemeFontCount ? kFontNames[index] : "";
}

const TteSysColorEntry& ThemeSysColorEntry(int index) {
  // Clamped rather than rejected: -5 reads entry 0 and an index past the end reads the last entry.
  return kSysColorTable[std::clamp(index, 0, kThemeSysColorTableSize - 1)];
}

// GetObjectFont uses this to skip the theme's per-object lookup for the object named "default", in
// any case.
bool IsDefaultObject(const QString& objectName) {
  return objectName.compare(QLatin1String("default"), Qt::CaseInsensitive) == 0;
}

// ---- TteThemeColors

TColor TteThemeColors::GetColor(int index) const {
  // Out-of-range indexes read as clNone.
  return index >= 0 && index < kThemeColorCount ? colors_[size_t(index)] : clNone;
}

// The colour goes into both arrays, so it also becomes the base a later rebuild starts from; an
// out-of-range index is ignored.
void TteThemeColors::SetColor(int index, TColor color) {
  if (index < 0 || index >= kThemeColorCount) return;
  colors_[size_t(index)] = color;
  unshifted_[size_t(index)] = color;
}

void TteThemeColors::Assign(const TteThemeColors& source) {
  // Copies both the shown colours and their unshifted base, so the copy can be shifted again from
  // the same base.
  colors_ = source.colors_;
  unshifted_ = source.unshifted_;
}

void TteThemeColors::ApplyHue(int delta) {
  if (delta == 0) return;
  // Only colors_ moves; unshifted_ keeps the base. A second call shifts the already shifted
  // colours again.
  for (TColor& c : colors_) c = Shift(c, delta, true);
}

void TteThemeColors::ApplyBrightness(int delta) {
  if (delta == 0) return;
  for (TColor& c : colors_) c = Shift(c, delta, false);
}

void TteThemeColors::ReadFromStream(QIODevice& stream) {
  // The byte is the last index, not a count: 21 means entries 0 to 21, i.e. 22 entries.
  const int last = ReadByte(stream);
  for (int i = 0; i <= last; ++i) {
    const QString value = ReadEntryValue(stream);
    // Entries beyond the table are still read so the stream stays aligned, then dropped. A bad
    // value throws from StringToColor with earlier slots already set.
    if (i < kThemeColorCount) SetColor(i, StringToColor(value));
  }
}

void TteThemeColors::WriteToStream(QIODevice& stream) const {
  // Written as the last index, matching what ReadFromStream expects.
  const char last = char(kThemeColorCount - 1);
  WriteBytes(stream, &last, 1);
  for (int i = 0; i < kThemeColorCount; ++i)
    WriteEntry(stream, kColorTableNames[i], ColorToString(colors_[size_t(i)]));
}

// ---- TteThemeSysColors

TteThemeSysColors::TteThemeSysColors(TteTheme* theme) : theme_(theme) {
  for (int i = 0; i < kThemeSysColorCount; ++i)
    unshifted_[size_t(i)] = ColorToRGB(kSysColorTable[i].Constant);
  current_ = unshifted_;
}

int TteThemeSysColors::IndexOf(TColor constant) const {
  // Linear search over the same slots; the first entry holding the constant wins, and a constant
  // outside them gives -1.
  for (int i = 0; i < kThemeSysColorCount; ++i)
    if (kSysColorTable[i].Constant == constant) return i;
  return -1;
}

TColor TteThemeSysColors::GetSysColor(TColor constant) const {
  const int i = IndexOf(constant);
  // Unknown constants read as clNone.
  return i < 0 ? clNone : current_[size_t(i)];
}

void TteThemeSysColors::SetSysColor(TColor constant, TColor color) {
  const int i = IndexOf(constant);
  if (i < 0) return;
  current_[size_t(i)] = color;
  // Sets both arrays, so RestoreUnshifted-style rebuilds keep the value; an unknown constant is
  // ignored.
  unshifted_[size_t(i)] = color;
}

TColor TteThemeSysColors::Substitute(int index) const {
  // Looks up by slot index rather than by constant; out-of-range indexes give clNone.
  return index >= 0 && index < kThemeSysColorCount ? current_[size_t(index)] : clNone;
}

void TteThemeSysColors::Assign(const TteThemeSysColors& source) {
  current_ = source.current_;
  unshifted_ = source.unshifted_;
}

void TteThemeSysColors::ApplyHue(int delta) {
  if (delta == 0) return;
  for (TColor& c : current_) c = Shift(c, delta, true);
}

void TteThemeSysColors::ApplyBrightness(int delta) {
  if (delta == 0) return;
  for (TColor& c : current_) c = Shift(c, delta, false);
}

void TteThemeSysColors::ReadFromStream(QIODevice& stream) {
  // Unlike the colour and font tables, this table stores a four-byte count, not a last index.
  const uint32_t n = ReadUInt32(stream);
  for (uint32_t i = 0; i < n; ++i) {
    const QString value = ReadEntryValue(stream);
    // Surplus entries are read and dropped so the stream stays aligned.
    if (i < uint32_t(kThemeSysColorCount)) {
      current_[i] = StringToColor(value);
      unshifted_[i] = current_[i];
    }
  }
}

void TteThemeSysColors::WriteToStream(QIODevice& stream) const {
  // Writes the count and names from the first kThemeSysColorCount table entries, the same slot
  // order ReadFromStream fills.
  WriteUInt32(stream, kThemeSysColorCount);
  for (int i = 0; i < kThemeSysColorCount; ++i)
    WriteEntry(stream, kSysColorTable[i].Name, ColorToString(current_[size_t(i)]));
}

// ---- TteThemeFonts

TteThemeFonts::TteThemeFonts(TteTheme* theme) : theme_(theme) {
  // Every slot and the scratch font start from DefaultThemeFont.
  for (TFont& f : fonts_) f = DefaultThemeFont();
  scratch_ = DefaultThemeFont();
  // Records the default colours as the unshifted base before any shift.
  KeepUnshiftedColors();
}

void TteThemeFonts::RestoreUnshiftedColors() {
  for (int i = 0; i < kThemeFontCount; ++i) fonts_[size_t(i)].Color = unshifted_[size_t(i)];
}

void TteThemeFonts::KeepUnshiftedColors() {
  for (int i = 0; i < kThemeFontCount; ++i) unshifted_[size_t(i)] = fonts_[size_t(i)].Color;
}

TFont& TteThemeFonts::GetFont(int index) {
  return fonts_[size_t(std::clamp(index, 0, kThemeFontCount - 1))];
}

const TFont& TteThemeFonts::GetFont(int index) const {
  return fonts_[size_t(std::clamp(index, 0, kThemeFontCount - 1))];
}

// For any object other than "default", the slot is copied into scratch_ and the theme adjusts it;
// the returned reference is to scratch_, so the next such call overwrites it.
const TFont& TteThemeFonts::GetObjectFont(int index, const QString& objectName) {
  if (!theme_ || IsDefaultObject(objectName)) return GetFont(index);
  scratch_ = GetFont(index);
  theme_->AssignThemeFont(scratch_, index, objectName);
  return scratch_;
}

void TteThemeFonts::Assign(const TteThemeFonts& source) {
  fonts_ = source.fonts_;
  // The source's current colours become this table's new base, unlike AssignUnshifted which takes
  // the source's base.
  KeepUnshiftedColors();
}

void TteThemeFonts::AssignUnshifted(const TteThemeFonts& source) {
  fonts_ = source.fonts_;
  // Fonts are copied whole, then their colours are put back to the source's unshifted ones before
  // they are kept as this table's base.
  for (int i = 0; i < kThemeFontCount; ++i) fonts_[size_t(i)].Color = source.unshifted_[size_t(i)];
  KeepUnshiftedColors();
}

void TteThemeFonts::ApplyHue(int delta) {
  // Unlike the other tables a zero delta still runs, turning each colour into plain RGB through
  // ColorToRGB.
  for (TFont& f : fonts_) f.Color = delta == 0 ? ColorToRGB(f.Color) : Shift(f.Color, delta, true);
}

void TteThemeFonts::ApplyBrightness(int delta) {
  for (TFont& f : fonts_)
    f.Color = delta == 0 ? ColorToRGB(f.Color) : Shift(f.Color, delta, false);
}

void TteThemeFonts::ReadFromStream(QIODevice& stream) {
  const int last = ReadByte(stream);
  for (int i = 0; i <= last; ++i) {
    const QString value = ReadEntryValue(stream);
    if (i < kThemeFontCount) {
      // A bad number makes FontFromDescription throw before it stores anything, so this slot keeps
      // its old font and base colour.
      FontFromDescription(fonts_[size_t(i)], value);
      unshifted_[size_t(i)] = fonts_[size_t(i)].Color;
    }
  }
}

void TteThemeFonts::WriteToStream(QIODevice& stream) const {
  // Last index as one byte, as for the colour table.
  const char last = char(kThemeFontCount - 1);
  WriteBytes(stream, &last, 1);
  for (int i = 0; i < kThemeFontCount; ++i)
    WriteEntry(stream, kFontNames[i], FontToDescription(fonts_[size_t(i)]));
}
