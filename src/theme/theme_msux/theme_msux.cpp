// The packed visual-style theme: its stream and files, the build of its element
// objects with the SysMetrics values, and the colour and font set-up it overrides.
#include "theme_msux.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

#include "menu_glyphs.h"
#include "pe_resources.h"
#include "te_compress.h"
#include "theme_manager.h"

namespace {

// Far more than any theme carries; a count beyond it is a corrupt stream, and the
// bound keeps a stream of empty image entries from making millions of objects.
constexpr int32_t kMaxImages = 65536;

// The class record handed out by ThemeClass: the kind name, the config, the stream test and the
// factory, all static members.
const TteThemeClass kMsStylesClass = {
    "TTeThemeMsStyles", &TTeThemeMsStyles::GetThemeKindName, &TTeThemeMsStyles::GetThemeConfig,
    &TTeThemeMsStyles::IsThemeStream, &TTeThemeMsStyles::Create,
};

// Length-prefixed with a signed 32-bit count, the form WriteBodyString writes.
QByteArray ReadBodyString(QIODevice& stream) {
  return ReadCheckedBytes(stream, ReadCheckedInt32(stream));
}

void WriteBodyString(QIODevice& stream, const QByteArray& text) {
  WriteInt32LE(stream, int32_t(text.size()));
  WriteCheckedBytes(stream, text.constData(), text.size());
}

void WriteByte(QIODevice& stream, bool value) {
  // Stored as one byte; ReadBody takes any nonzero byte as true.
  const char byte = value ? 1 : 0;
  WriteCheckedBytes(stream, &byte, 1);
}

// Shifts a platform colour by hue and then brightness; "no colour" stays no colour.
TColor ShiftColor(TColor color, int hue, int brightness) {
  // Hue moves first, then brightness; a zero delta skips its step.
  if (color == clNone) return color;
  if (hue != 0) color = ChangeHueColor(color, hue);
  if (brightness != 0) color = ChangeBrightnessColor(color, brightness);
  return color;
}

// Face and size only, so the font's styles and colour stay; the caption fonts get their colours
// separately.
void SetFaceAndSize(TFont& font, const TmsuxFont& f) {
  font.setFamily(f.Face);
  SetFontSize(font, f.Size);
}

// Everything in TmsuxFont except colour, which this type does not set.
void SetWholeFont(TFont& font, const TmsuxFont& f) {
  SetFaceAndSize(font, f);
  font.setBold(f.Bold);
  font.setItalic(f.Italic);
  font.setUnderline(f.Underline);
  font.setStrikeOut(f.StrikeOut);
}

}  // namespace

const QByteArray& TTeThemeMsStyles::Magic() {
  // These bytes open every packed stream, uncompressed; IsThemeStream and LoadFromStream compare
  // against them and the compressed body follows.
  static const QByteArray magic = QByteArrayLiteral("OVMSSTL");
  return magic;
}

TTeThemeMsStyles::TTeThemeMsStyles() {
  // These three fonts get defaults first, so they hold a usable font when SetDefaultFonts returns
  // early for an empty theme.
  for (TFont* f : {&MenuFont, &StatusFont, &MsgBoxFont}) *f = DefaultThemeFont();
  ResetTheme();
}

TTeThemeMsStyles::~TTeThemeMsStyles() = default;

const TteThemeClass& TTeThemeMsStyles::ThemeClass() { return kMsStylesClass; }
std::unique_ptr<TteTheme> TTeThemeMsStyles::Create() { return std::make_unique<TTeThemeMsStyles>(); }
QString TTeThemeMsStyles::GetThemeKindName() { return QStringLiteral("Microsoft msstyles"); }

TteThemeConfig TTeThemeMsStyles::GetThemeConfig() {
  TteThemeConfig config;
  config.CanSave = true;
  config.CanLoad = true;
  // Pairs of description and pattern separated by '|'.
  config.Filter = GetThemeKindName() +
                  QStringLiteral(" (*.msstyles)|*.msstyles|RurerOraver themes (*.theme)|*.theme");
  config.Extension = QStringLiteral("msstyles");
  return config;
}

// Only the leading magic is checked; the body is not looked at.
bool TTeThemeMsStyles::IsThemeStream(QIODevice& stream) { return StreamStartsWith(stream, Magic()); }

// ---- stream and files

void TTeThemeMsStyles::ReadBody(QIODevice& stream) {
  TDecompressionStream body(stream);
  // The decompressed body is capped at kMaxBodySize, however small the compressed input.
  body.SetMaxSize(kMaxBodySize);
  Name = QString::fromLatin1(ReadBodyString(body));
  const int32_t iniSize = ReadCheckedInt32(body);
  // The INI size is checked before its bytes are read.
  if (iniSize > kMaxIniSize) StreamReadError();
  ini_.SetText(QString::fromLatin1(ReadCheckedBytes(body, iniSize)));
  // What loads must save and load again, so the text as written back is bounded too.
  // It is dropped, so that the rebuild after the failure does not meet it again.
  if (ini_.TextSize() > kMaxIniSize) {
    ini_.Clear();
    StreamReadError();
  }
  const int32_t count = ReadCheckedInt32(body);
  // A negative count or one above kMaxImages throws before any image is made.
  if (count < 0 || count > kMaxImages) StreamReadError();
  for (int32_t i = 0; i < count; ++i) {
    auto image = std::make_unique<TteBitmap>();
    try {
      image->LoadFromStream(body);
    } catch (const EAppError&) {
      // The bitmap reader only sees a short read; say why when the zlib data was bad.
      body.CheckError();
      throw;
    }
    // The entry's own name wins over the one inside the bitmap record.
    image->Name = QString::fromLatin1(ReadBodyString(body));
    // Flags follow the name in the order WriteStream writes them: transparency, then alpha
    // blending.
    image->Transparent = ReadCheckedByte(body) != 0;
    image->AlphaBlend = ReadCheckedByte(body) != 0;
    // Images keep stream order, so a save writes them back in the same order.
    images_.Add(std::move(image));
  }
}

bool TTeThemeMsStyles::LoadFromStream(QIODevice& stream) {
  // Old content goes first, so a failed read leaves only what this stream supplied.
  ClearContent();
  // A packed theme carries all its images; none are fetched from an earlier library.
  SourceFileName.clear();
  try {
    // A stream without the magic reads nothing: the theme is rebuilt empty and the call still
    // returns true.
    if (ReadCheckedBytes(stream, Magic().size()) == Magic()) ReadBody(stream);
  } catch (const EAppError&) {
    // Rebuild from what was read so far, so the theme stays whole, then report.
    pristine_.reset();
    ResetTheme();
    throw;
  }
  // The same as on failure: a fresh load never rebuilds from an older pristine copy.
  pristine_.reset();
  ResetTheme();
  return true;
}

bool TTeThemeMsStyles::SaveToStream(QIODevice& stream) const {
  // Saves always use the fastest compression level.
  WriteStream(stream, kclFastest);
  return true;
}

void TTeThemeMsStyles::WriteStream(QIODevice& stream, TCompressionLevel level) const {
  // The magic goes out uncompressed; everything after it passes through the compression stream in
  // the order ReadBody reads it.
  WriteCheckedBytes(stream, Magic().constData(), Magic().size());
  TCompressionStream body(level, stream);
  WriteBodyString(body, Name.toLatin1());
  WriteBodyString(body, ini_.Text().toLatin1());
  // The image count is written as a signed 32-bit value, as ReadBody reads it.
  WriteInt32LE(body, images_.Count());
  for (int i = 0; i < images_.Count(); ++i) {
    const TteBitmap& image = *images_.Items(i);
    image.SaveToStream(body);
    WriteBodyString(body, image.Name.toLatin1());
    WriteByte(body, image.Transparent);
    WriteByte(body, image.AlphaBlend);
  }
  // Finish completes the compressed data; the last part of the body depends on it.
  body.Finish();
}

namespace {
bool IsThemeFile(const QString& fileName) {
  // Only a ".theme" suffix, in any case, counts as a packed file: LoadFromFile treats every other
  // name as a resource library and SaveToFile refuses it.
  return QFileInfo(fileName).suffix().compare(QLatin1String("theme"), Qt::CaseInsensitive) == 0;
}

// A list of names the library keeps as resource 1 of its type; empty when absent.
QStringList ReadNameList(const TPeResourceReader& library, const char* type) {
  const std::optional<QByteArrayView> data = library.Find(type, 1);
  // The list is resource 1 of the named type.
  return data ? ReadResourceStrings(*data) : QStringList();
}

// A library's INI text is UTF-16; the theme keeps 8-bit text, so anything past Latin-1
// becomes "?". A leading byte-order mark and trailing zeros are not text. The library
// writes "key = value" where the theme reads "key=value".
QString IniTextFromResource(QByteArrayView utf16) {
  // An odd trailing byte is left out by the division.
  qsizetype units = utf16.size() / 2;
  auto unit = [&](qsizetype i) { return qFromLittleEndian<char16_t>(utf16.data() + i * 2); };
  while (units > 0 && unit(units - 1) == 0) --units;
  QString text;
  text.reserve(units);
  // A leading 0xFEFF unit is skipped.
  for (qsizetype i = (units > 0 && unit(0) == 0xFEFF) ? 1 : 0; i < units; ++i) {
    const char16_t c = unit(i);
    // Characters below 0x100 are kept as they are, e.g. 'é' (0xE9); 0x20AC and anything else
    // higher becomes '?'.
    text.append(QChar(c < 0x100 ? c : u'?'));
  }
  // Only a single space on each side is removed: "key  =  value" keeps its extra spaces.
  return text.replace(QLatin1String(" = "), QLatin1String("="));
}
}  // namespace

bool TTeThemeMsStyles::LoadFromFile(const QString& fileName) {
  if (IsThemeFile(fileName)) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return false;
    // FileName changes only once the file has opened.
    FileName = fileName;
    return LoadFromStream(file);
  }
  TPeResourceReader library;
  if (!library.Open(fileName)) return false;
  Name = QFileInfo(fileName).completeBaseName();
  ColorNames = ReadNameList(library, "COLORNAMES");
  SizeNames = ReadNameList(library, "SIZENAMES");
  FileResNames = ReadNameList(library, "FILERESNAMES");
  // All three name lists are needed to pick the INI resource.
  if (ColorNames.isEmpty() || SizeNames.isEmpty() || FileResNames.isEmpty()) return false;
  // Index = sizes × colour scheme + size: with three sizes, scheme 1 and size 2 give index 5. The
  // product is formed in 64 bits so it cannot overflow.
  const int64_t index = int64_t(SizeNames.size()) * ColorSchemeIndex + SizeIndex;
  // Negative indexes or one past the list fail here, before any content is touched.
  if (ColorSchemeIndex < 0 || SizeIndex < 0 || index >= FileResNames.size()) return false;
  const std::optional<QByteArrayView> text = library.Find("TEXTFILE", FileResNames[index]);
  // Two bytes a character; the same bound as a packed stream's, so the theme can be
  // saved packed and loaded again.
  if (!text || text->size() / 2 > kMaxIniSize) return false;
  // The INI is built in a local first, so every failure so far leaves the current theme untouched.
  TmsuxIni ini;
  ini.SetText(IniTextFromResource(*text));
  if (ini.TextSize() > kMaxIniSize) return false;

  // The library's images replace the old ones: a stale image of the same name would
  // otherwise be bound instead of the library's.
  ClearContent();
  ini_ = std::move(ini);
  // A non-empty SourceFileName lets BuildObjects fetch the images the INI names from this library,
  // since images_ is now empty.
  SourceFileName = fileName;
  FileName = fileName;
  pristine_.reset();
  ResetTheme();
  return true;
}

bool TTeThemeMsStyles::SaveToFile(const QString& fileName) const {
  if (!IsThemeFile(fileName)) return false;
  QBuffer buffer;
  // The whole stream is built in memory before the file is opened, so the file is truncated only
  // when the content is ready.
  buffer.open(QIODevice::WriteOnly);
  SaveToStream(buffer);
  QFile file(fileName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  // A partial write counts as failure.
  return file.write(buffer.data()) == buffer.data().size();
}

void TTeThemeMsStyles::Assign(const TteTheme& source) {
  const auto* other = dynamic_cast<const TTeThemeMsStyles*>(&source);
  if (!other) {
    // Another kind of theme falls back to the base class's Assign.
    TteTheme::Assign(source);
    return;
  }
  // Self-assignment returns at once rather than writing and reloading its own content.
  if (other == this) return;
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  // Copying by a stream round trip gives this theme its own INI and images and rebuilds it through
  // LoadFromStream, the same path a file load takes.
  other->WriteStream(buffer, kclNone);
  buffer.seek(0);
  LoadFromStream(buffer);
}

// ---- the build

TmsuxThemeObject* TTeThemeMsStyles::Object(TmsuxSection section) const {
  // Out-of-range sections, and any section before a build, give null.
  return section >= 0 && section < kMsuxSectionCount ? objects_[size_t(section)].get() : nullptr;
}

// Case-insensitive linear search by section name; no match gives null.
TmsuxThemeObject* TTeThemeMsStyles::FindObject(const QString& section) const {
  for (int i = 0; i < kMsuxSectionCount; ++i)
    if (section.compare(QLatin1String(MsuxSectionName(i)), Qt::CaseInsensitive) == 0)
      return objects_[size_t(i)].get();
  return nullptr;
}

int TTeThemeMsStyles::ObjectCount() const { return kMsuxSectionCount; }

void TTeThemeMsStyles::ClearContent() {
  // The cached region is dropped with the content it may have come from.
  lastRegion_.reset();
  // Element objects point into the image list: they go first.
  for (auto& object : objects_) object.reset();
  images_.Clear();
  ini_.Clear();
}

bool TTeThemeMsStyles::IsEmptyTheme() const {
  const TmsuxThemeObject* button = Object(kmsButtonPushbutton);
  // Empty when there are no images or the push-button element is missing or undefined; the
  // SetDefault methods stop early on this.
  return images_.Count() == 0 || !button || !button->IsDefined();
}

QString TTeThemeMsStyles::SysMetric(const char* key, const char* def) const {
  // Reads the SysMetrics INI section, returning def when the key is absent.
  return ini_.ReadString(QStringLiteral("SysMetrics"), QLatin1String(key), QLatin1String(def));
}

void TTeThemeMsStyles::BuildObjects() {
  lastRegion_.reset();
  // Old objects are dropped before the store is made, since they point into images_.
  for (auto& object : objects_) object.reset();
  TmsuxImageStore store;
  // The store works on images_ itself, so images fetched from a library are kept there for later
  // rebuilds.
  store.Images = &images_;
  // A theme from a library fetches the images its INI names from there. The library is
  // read once per build, on the first image the list lacks; a rebuild from the pristine
  // copy finds them all in the list and does not read it at all.
  std::optional<TPeResourceReader> library;
  if (!SourceFileName.isEmpty())
    store.LoadMissing = [this, &library](const QString& upperName) {
      // A library that cannot be read any more finds nothing: every image stays empty.
      if (!library) library.emplace().Open(SourceFileName);
      auto image = std::make_unique<TteBitmap>();
      try {
        // The store passes the name it is missing; the returned image goes back to the store
        // whether or not it has pixels.
        image->LoadFromResource(*library, upperName);
      } catch (const EAppError&) {
        // Pixels that cannot be had leave the image empty, like a missing one.
        image->Clear();
      }
      return image;
    };
  // One object for every section, each read from the INI section of that name; after a build no
  // slot is null.
  for (int i = 0; i < kMsuxSectionCount; ++i) {
    auto object = std::make_unique<TmsuxThemeObject>();
    object->LoadFromIni(ini_, QLatin1String(MsuxSectionName(i)), store);
    objects_[size_t(i)] = std::move(object);
  }
}

// The content as the packed stream carries it: text in 8 bits, each image with its
// size, pixels, name and flags. Kept as it is rather than packed, as it never leaves
// memory: a copy costs a copy of the pixels.
struct TTeThemeMsStyles::Pristine {
  // Name as Latin-1 text, as a packed stream would store it.
  QString Name;
  TmsuxIni Ini;  // written out as text when restored
  // Deep copies owned by the snapshot; RestorePristineCopy copies them again, so the snapshot
  // itself is never shifted.
  std::vector<std::unique_ptr<TteBitmap>> Images;
};

namespace {
// Round trip through 8-bit text, so the copy holds what a write to and read from a packed stream
// would give.
QString AsLatin1(const QString& text) { return QString::fromLatin1(text.toLatin1()); }
}  // namespace

void TTeThemeMsStyles::KeepPristineCopy() {
  auto copy = std::make_shared<Pristine>();
  copy->Name = AsLatin1(Name);
  copy->Ini = ini_;
  copy->Images.reserve(size_t(images_.Count()));
  for (int i = 0; i < images_.Count(); ++i) {
    auto image = std::make_unique<TteBitmap>();
    // Assign copies the pixels, so later shifts of images_ leave the copy as it was.
    image->Assign(*images_.Items(i));
    image->Name = AsLatin1(image->Name);
    copy->Images.push_back(std::move(image));
  }
  // Any earlier snapshot is replaced.
  pristine_ = std::move(copy);
}

void TTeThemeMsStyles::RestorePristineCopy() {
  // Called only when pristine_ is set; the old content is cleared before the snapshot is copied
  // in.
  ClearContent();
  // The bounds a packed stream is read with hold here too.
  Name = pristine_->Name;
  const QString iniText = AsLatin1(pristine_->Ini.Text());
  // Checked both before and after SetText, as ReadBody checks the INI text.
  if (iniText.size() > kMaxIniSize) StreamReadError();
  ini_.SetText(iniText);
  if (ini_.TextSize() > kMaxIniSize) {
    ini_.Clear();
    StreamReadError();
  }
  // The same image bound as ReadBody.
  if (qsizetype(pristine_->Images.size()) > kMaxImages) StreamReadError();
  for (const std::unique_ptr<TteBitmap>& kept : pristine_->Images) {
    auto image = std::make_unique<TteBitmap>();
    // Each image is copied again, so the snapshot stays unshifted for the next rebuild.
    image->Assign(*kept);
    images_.Add(std::move(image));
  }
}

void TTeThemeMsStyles::ResetTheme() {
  // Every rebuild starts from the unshifted data, so shifts never add up.
  if (pristine_) RestorePristineCopy();
  // Rebuilt objects bind to the images just restored.
  BuildObjects();
  FinishBuild();
}

void TTeThemeMsStyles::FinishBuild() {
  // Metrics come from SysMetrics; the default text and the second argument carry the same number.
  CaptionBarHeight = ParseInt(SysMetric("CaptionBarHeight", "25"), 25);
  SMCaptionBarHeight = ParseInt(SysMetric("SMCaptionBarHeight", "17"), 17);
  BorderWidth = ParseInt(SysMetric("BorderWidth", "4"), 4);
  SMBorderWidth = ParseInt(SysMetric("SMBorderWidth", "3"), 3);
  // Both deltas come from the base theme; the shift below runs only when either is nonzero.
  const int hue = DeltaHue(), brightness = DeltaBrightness();
  if (hue != 0 || brightness != 0) {
    // Until a first shift the images are as built: the copy to rebuild from is
    // taken then, not for every theme that is never shifted.
    if (!pristine_) KeepPristineCopy();
    for (int i = 0; i < images_.Count(); ++i) {
      // Images are shifted in place; only the pristine copy still holds the unshifted pixels.
      images_.Items(i)->ChangeHue(hue);
      images_.Items(i)->ChangeBrightness(brightness);
    }
    for (auto& object : objects_) {
      // Undefined elements keep their colours.
      if (!object->IsDefined()) continue;
      object->FillColor = ShiftColor(object->FillColor, hue, brightness);
      object->BorderColor = ShiftColor(object->BorderColor, hue, brightness);
      object->TextColor = ShiftColor(object->TextColor, hue, brightness);
    }
  }
  // The base reset runs last, once images and element colours are final.
  TteTheme::ResetTheme();
}

std::unique_ptr<TTeThemeMsStyles> TTeThemeMsStyles::CopyBuilt() const {
  // A shifted theme gives null: its pixels differ from the pristine copy, so the caller has to
  // build instead.
  if (DeltaHue() != 0 || DeltaBrightness() != 0) return nullptr;
  auto copy = std::make_unique<TTeThemeMsStyles>();
  // Drops what the copy's constructor built, so only the content set below remains.
  copy->ClearContent();
  copy->Name = Name;
  copy->FileName = FileName;
  copy->SourceFileName = SourceFileName;
  copy->ColorSchemeIndex = ColorSchemeIndex;
  copy->SizeIndex = SizeIndex;
  copy->ColorNames = ColorNames;
  copy->SizeNames = SizeNames;
  copy->FileResNames = FileResNames;
  copy->ini_ = ini_;
  // Maps each of this theme's images to its copy, so the elements' links can be re-pointed.
  std::unordered_map<const TteBitmap*, TteBitmap*> images;
  for (int i = 0; i < images_.Count(); ++i) {
    auto image = std::make_unique<TteBitmap>();
    // Shared until either theme changes its pixels (a colour shift).
    image->AssignShared(*images_.Items(i));
    images.emplace(images_.Items(i), image.get());
    copy->images_.Add(std::move(image));
  }
  for (size_t i = 0; i < objects_.size(); ++i) {
    if (!objects_[i]) continue;
    const TmsuxThemeObject& from = *objects_[i];
    // The copied element still points into this theme's images until the loop below re-points it.
    auto object = std::make_unique<TmsuxThemeObject>(from);
    // The five image links of an element; each one and LastLink move over to the copy.
    TteBitmapLink TmsuxThemeObject::* const links[] = {
        &TmsuxThemeObject::ImageFile, &TmsuxThemeObject::ImageFile1, &TmsuxThemeObject::ImageFile2,
        &TmsuxThemeObject::ImageFile3, &TmsuxThemeObject::GlyphImageFile};
    object->LastLink = nullptr;
    for (TteBitmapLink TmsuxThemeObject::* link : links) {
      // LastLink follows to the same member of the copy; if it pointed to none of the five it
      // stays null.
      if (from.LastLink == &(from.*link)) object->LastLink = &(*object.*link);
      TteBitmap*& bitmap = (*object.*link).Bitmap;
      if (!bitmap) continue;
      const auto found = images.find(bitmap);
      // An image the list does not own cannot be copied here: build instead.
      if (found == images.end()) return nullptr;
      bitmap = found->second;
    }
    copy->objects_[i] = std::move(object);
  }
  // The pristine snapshot is shared; this file only reads it after KeepPristineCopy makes it.
  copy->pristine_ = pristine_;
  // FinishBuild reads SysMetrics into the copy and runs the base reset without a new BuildObjects.
  copy->FinishBuild();
  return copy;
}

void TTeThemeMsStyles::SetDefaultColors() {
  TteTheme::SetDefaultColors();
  if (IsEmptyTheme()) return;
  // The push-button element's fill hint becomes the ButtonNormal colour.
  Colors().SetColor(kcButtonNormal, Object(kmsButtonPushbutton)->FillColorHint);
  const TColor list = Object(kmsListview)->FillColor;
  // List, tree, grid and bar dock all take the list-view element's fill.
  for (int i : {kcList, kcTree, kcGrid, kcBarDock}) Colors().SetColor(i, list);
}

void TTeThemeMsStyles::SetDefaultSysColors() {
  TteTheme::SetDefaultSysColors();
  if (IsEmptyTheme()) return;
  const int hue = DeltaHue(), brightness = DeltaBrightness();
  TteThemeSysColors& sys = SysColors();
  // The base has shifted the table already: start again from the unshifted values so
  // that the shift below is the only one.
  sys.RestoreUnshifted();
  const struct {
    TColor Constant;
    const char* Key;
  } kSubstitutes[] = {
      {SysColor(COLOR_WINDOW), "Window"},       {SysColor(COLOR_BTNFACE), "BtnFace"},
      {SysColor(COLOR_HIGHLIGHT), "Highlight"}, {SysColor(COLOR_BTNSHADOW), "BtnShadow"},
      {SysColor(COLOR_HIGHLIGHTTEXT), "HighlightText"},
  };
  // SetSysColor writes both the current and unshifted arrays, so each substitute is set unshifted
  // and moved once by the two calls below; a missing key gives "100 100 100".
  for (const auto& s : kSubstitutes) sys.SetSysColor(s.Constant, ParseColor(SysMetric(s.Key, "100 100 100")));
  // The three menu colours are members outside the table, so they are shifted here, hue then
  // brightness like the table.
  MenuColor = ShiftColor(ParseColor(SysMetric("Menu", "100 100 100")), hue, brightness);
  MenuBarColor = ShiftColor(ParseColor(SysMetric("MenuBar", "100 100 100")), hue, brightness);
  MenuHilightColor = ShiftColor(ParseColor(SysMetric("MenuHilight", "100 100 100")), hue, brightness);
  sys.ApplyHue(hue);
  sys.ApplyBrightness(brightness);
}

void TTeThemeMsStyles::SetDefaultFonts() {
  TteTheme::SetDefaultFonts();
  if (IsEmptyTheme()) return;
  TteThemeFonts& fonts = Fonts();
  const TmsuxFont caption = ParseFont(SysMetric("CaptionFont", "Tahoma,10"));
  // Both caption slots take face and size only; their colours come from the two keys below.
  for (int i : {kfCaptionTextNormal, kfCaptionTextInactive}) SetFaceAndSize(fonts.GetFont(i), caption);
  fonts.GetFont(kfCaptionTextNormal).Color = ParseColor(SysMetric("CaptionText", "255 255 255"));
  fonts.GetFont(kfCaptionTextInactive).Color =
      ParseColor(SysMetric("InactiveCaptionText", "255 255 255"));
  SetWholeFont(MenuFont, ParseFont(SysMetric("MenuFont", "Tahoma, 8")));
  SetWholeFont(StatusFont, ParseFont(SysMetric("StatusFont", "Tahoma, 8")));
  // The message-box font is kept in a local so it can serve the button fonts below too.
  const TmsuxFont msgBox = ParseFont(SysMetric("MsgBoxFont", "Tahoma, 8"));
  SetWholeFont(MsgBoxFont, msgBox);
  const TColor highlightText = ParseColor(SysMetric("HighlightText", "100 100 100"));
  for (int i : {kfMenuItemTextSelected, kfMenuItemTextHot, kfPopupMenuItemTextSelected,
                kfPopupMenuItemTextHot})
    fonts.GetFont(i).Color = highlightText;
  // Button text colour comes from the push-button element, which already carries the build's
  // shift.
  const TColor buttonText = Object(kmsButtonPushbutton)->TextColor;
  for (int i : {kfButtonTextNormal, kfButtonTextHot, kfButtonTextPressed, kfButtonTextFocused,
                kfButtonTextDisabled}) {
    SetWholeFont(fonts.GetFont(i), msgBox);
    fonts.GetFont(i).Color = buttonText;
  }
  // The disabled button is set after the loop so it gets the disabled element's text colour.
  fonts.GetFont(kfButtonTextDisabled).Color = Object(kmsButtonPushbuttonDisabled)->TextColor;
}

// ---- element painting

namespace {

// Frame by state; 0 paints nothing (a state the controls never send).
template <size_t N>
int FrameOf(const int (&frames)[N], uint8_t state) {
  // A state past the table gives 0, so PaintElement paints nothing; e.g. state 7 with a five-entry
  // table.
  return state < N ? frames[state] : 0;
}

// Puts an element's fill colour back however the paint ends.
class FillColorSwap {
 public:
  FillColorSwap(TmsuxThemeObject& object, TColor color) : object_(object), saved_(object.FillColor) {
    // The old colour is saved before being replaced; the destructor puts it back even when Paint
    // throws.
    object.FillColor = color;
  }
  ~FillColorSwap() { object_.FillColor = saved_; }
  FillColorSwap(const FillColorSwap&) = delete;
  FillColorSwap& operator=(const FillColorSwap&) = delete;

 private:
  TmsuxThemeObject& object_;
  TColor saved_;
};

}  // namespace

void TTeThemeMsStyles::PaintElement(TmsuxSection section, TCanvas& canvas, const TRect& rect,
                                    int frame) {
  // Frame 0 or below, or a missing element, paints nothing.
  if (frame <= 0) return;
  if (TmsuxThemeObject* object = Object(section)) object->Paint(canvas, rect, frame);
}

TColor TTeThemeMsStyles::ThemeSysColor(int index) const {
  // The index is turned into its system constant and looked up in the current, shifted table.
  return SysColors().GetSysColor(SysColor(index));
}

bool TTeThemeMsStyles::HasButton(uint8_t kind, const QString&) {
  static constexpr TmsuxSection kByKind[] = {kmsSpinUp, kmsSpinDown, kmsSpinUphorz, kmsSpinDownhorz};
  // Kinds 4 to 7 are the spin arrows; every other kind asks for the push button.
  return Object(kind >= 4 && kind <= 7 ? kByKind[kind - 4] : kmsButtonPushbutton) != nullptr;
}

bool TTeThemeMsStyles::IsButtonTransparent(uint8_t, const QString&) {
  const TmsuxThemeObject* button = Object(kmsButtonPushbutton);
  return button && button->Transparent;
}

void TTeThemeMsStyles::PaintButton(uint8_t kind, TCanvas& canvas, const TteButtonInfo& info,
                                   const QString&) {
  // The horizontal spin pair is the other way round here from HasButton; both
  // elements always exist, so the two answers still agree.
  static constexpr TmsuxSection kByKind[] = {kmsSpinUp, kmsSpinDown, kmsSpinDownhorz, kmsSpinUphorz};
  // State indexes this table; states above 11 give frame 0 and nothing is painted.
  static constexpr int kFrames[] = {1, 2, 3, 4, 5, 2, 5, 2, 3, 4, 3, 3};
  PaintElement(kind >= 4 && kind <= 7 ? kByKind[kind - 4] : kmsButtonPushbutton, canvas, info.Rect,
               FrameOf(kFrames, info.State));
}

bool TTeThemeMsStyles::HasCheckBox(uint8_t, const QString&) {
  return Object(kmsButtonCheckbox) != nullptr;
}

bool TTeThemeMsStyles::IsCheckBoxTransparent(uint8_t, const QString&) { return true; }

void TTeThemeMsStyles::PaintCheckBox(uint8_t kind, TCanvas& canvas, const TteCheckBoxInfo& info,
                                     const QString&) {
  static constexpr int kFrames[] = {5, 6, 7, 8, 5, 1, 2, 3, 4, 1, 9, 10, 11, 12, 9};
  // Kind 0 is the check box and kind 1 the radio button; any other kind paints nothing.
  if (kind > 1) return;
  PaintElement(kind == 0 ? kmsButtonCheckbox : kmsButtonRadiobutton, canvas, info.Rect,
               FrameOf(kFrames, info.State));
}

bool TTeThemeMsStyles::HasScrollBar(uint8_t, const QString&) {
  return Object(kmsScrollBarArrowBtn) != nullptr;
}

bool TTeThemeMsStyles::IsScrollBarTransparent(uint8_t, const QString&) { return false; }

// Paints nothing: scroll bars are drawn only through PaintScrollBarPart and PaintScrollBarTrack.
void TTeThemeMsStyles::PaintScrollBar(uint8_t, TCanvas&, const TRect&, const QString&) {}

void TTeThemeMsStyles::PaintScrollBarPart(uint8_t kind, TCanvas& canvas,
                                          const TteScrollPartInfo& info, const QString&) {
  static constexpr int kFrames[] = {1, 3, 2, 4};
  const int frame = FrameOf(kFrames, info.State);
  // Only kind 0 is painted, and only for states 0 to 3.
  if (kind != 0 || frame == 0) return;
  // Parts 8 and 9 are the thumbs; part 8 is horizontal.
  if (info.Part == 8 || info.Part == 9) {
    PaintScrollThumb(info.Part == 8, canvas, info.Rect, frame);
    return;
  }
  // The arrow strip holds four states for each of the four directions.
  const int offset = info.Part == 1 ? 4 : info.Part == 4 ? 8 : info.Part == 5 ? 12 : 0;
  PaintElement(kmsScrollBarArrowBtn, canvas, info.Rect, frame + offset);
}

void TTeThemeMsStyles::PaintScrollThumb(bool horizontal, TCanvas& canvas, const TRect& rect,
                                        int frame) {
  TmsuxThemeObject* thumb = Object(horizontal ? kmsScrollBarThumbBtnHorz : kmsScrollBarThumbBtnVert);
  TmsuxThemeObject* gripper = Object(horizontal ? kmsScrollBarGripperHorz : kmsScrollBarGripperVert);
  if (!thumb || !gripper) return;
  // The frame the thumb would show decides whether it fits.
  const TteBitmapLink* shown = thumb->FrameLink(rect, frame);
  // With no frame link the needed length is 0 and the thumb is painted normally.
  const TRect f = shown ? shown->Rect() : TRect{};
  // Computed in 64 bits so wide coordinates cannot overflow.
  const int64_t room = horizontal ? int64_t(rect.Right) - rect.Left : int64_t(rect.Bottom) - rect.Top;
  const int64_t need = horizontal ? int64_t(f.Right) - f.Left : int64_t(f.Bottom) - f.Top;
  if (!rect.IsEmpty() && room < need) {
    // Too small for the thumb's corners: paint it at its own length and squeeze the
    // picture. Unpainted pixels are left see-through, so a keyed thumb shows the track.
    TteBitmap squeezed;
    // The bitmap has the thumb's own length along the scroll direction and the rect's size across
    // it; e.g. a 16-pixel frame in a 10-pixel rect is painted 16 long, then drawn into the 10.
    squeezed.SetSize(horizontal ? int32_t(need) : rect.Width(), horizontal ? rect.Height() : int32_t(need));
    squeezed.Fill(0x00000000);
    thumb->Paint(squeezed.Canvas(), squeezed.BoundsRect(), frame);
    squeezed.AlphaBlend = true;
    squeezed.Draw(canvas, rect);
  } else {
    thumb->Paint(canvas, rect, frame);
  }
  const TteBitmapLink& grip = gripper->ImageFile;
  if (!grip.IsValid()) return;
  // A count below one shows the whole image, as the frame choice does.
  const int32_t n = std::max(gripper->ImageCount, 1);
  // One frame's size from the strip: a 40-pixel-wide strip of four horizontal frames gives 10.
  const int64_t gw = gripper->ImageLayoutHorizontal ? grip.Bitmap->Width() / n : grip.Bitmap->Width();
  const int64_t gh = gripper->ImageLayoutHorizontal ? grip.Bitmap->Height() : grip.Bitmap->Height() / n;
  // The gripper is drawn only when it is strictly smaller than the rect both ways.
  if (gw < int64_t(rect.Right) - rect.Left && gh < int64_t(rect.Bottom) - rect.Top)
    gripper->Paint(canvas, rect, frame);
}

bool TTeThemeMsStyles::HasProgressBar(uint8_t, const QString&) {
  return Object(kmsProgress) != nullptr;
}

bool TTeThemeMsStyles::IsProgressBarTransparent(uint8_t, const QString&) { return false; }

void TTeThemeMsStyles::PaintProgressBar(uint8_t, TCanvas& canvas, const TteProgressInfo& info,
                                        const QString&) {
  static constexpr TmsuxSection kByPart[] = {kmsProgressBarVert, kmsProgressBar,
                                             kmsProgressChunkVert, kmsProgressChunk,
                                             kmsProgressChunkVert, kmsProgressChunk};
  // Parts 0 to 5 map to the bar or chunk elements; other parts paint nothing.
  if (info.Part < std::size(kByPart)) PaintElement(kByPart[info.Part], canvas, info.Rect, 1);
}

bool TTeThemeMsStyles::HasHeader(uint8_t, const QString&) {
  const TmsuxThemeObject* header = Object(kmsHeader);
  return header && header->IsDefined();
}

void TTeThemeMsStyles::PaintHeader(uint8_t, TCanvas& canvas, const TRect& rect, const QString&) {
  PaintElement(kmsHeader, canvas, rect, 1);
}

void TTeThemeMsStyles::PaintHeaderSection(uint8_t, TCanvas& canvas,
                                          const TteHeaderSectionInfo& info, const QString&) {
  // State 2 and states 0 and 6 share frame 1; states above 6 paint nothing.
  static constexpr int kFrames[] = {1, 3, 1, 2, 2, 3, 1};
  PaintElement(kmsHeaderHeaderitem, canvas, info.Rect, FrameOf(kFrames, info.State));
}

bool TTeThemeMsStyles::HasEdit(uint8_t, const QString&) {
  const TmsuxThemeObject* edit = Object(kmsEdit);
  return edit && edit->IsDefined();
}

TRect TTeThemeMsStyles::EditContentRect(uint8_t, const TteEditInfo& info, const QString&) {
  // A fixed four-pixel inset whatever the kind.
  return Inset(info.Rect, 4);
}

void TTeThemeMsStyles::PaintEdit(uint8_t kind, TCanvas& canvas, const TteEditInfo& info,
                                 const QString&) {
  // Kinds 4 to 6 are combo boxes.
  PaintEditState(kind >= 4 && kind <= 6, canvas, info.Rect, info.State);
}

void TTeThemeMsStyles::PaintEditState(bool combo, TCanvas& canvas, const TRect& rect, int state) {
  TmsuxThemeObject* element = Object(combo ? kmsCombobox : kmsEdit);
  if (!element) return;
  // States 0 to 3 all show frame 1 of the element.
  if (state >= 0 && state <= 3) {
    element->Paint(canvas, rect, 1);
    return;
  }
  // Disabled and read-only boxes keep the element's picture and borrow the fill
  // colour of the section describing that state.
  TmsuxSection fillFrom;
  if (combo) {
    // A combo box has only the disabled variant, state 4; its other states paint nothing.
    if (state != 4) return;
    fillFrom = kmsComboboxDisabled;
  } else if (state == 4 || state == 5) {
    fillFrom = state == 4 ? kmsEditEdittextDisabled : kmsEditEdittextReadonly;
  } else {
    // State 6 of an edit box paints only the highlight fill; states above 6 paint nothing.
    if (state == 6) FillRectColor(canvas, rect, ThemeSysColor(COLOR_HIGHLIGHT));
    return;
  }
  const TmsuxThemeObject* source = Object(fillFrom);
  if (!source) return;
  // The borrowed fill lasts only for this Paint and is restored when swap leaves scope.
  FillColorSwap swap(*element, source->FillColor);
  element->Paint(canvas, rect, 1);
}

bool TTeThemeMsStyles::IsDefined(TmsuxSection section) const {
  const TmsuxThemeObject* object = Object(section);
  return object && object->IsDefined();
}

void TTeThemeMsStyles::PaintScrollBarTrack(uint8_t, TCanvas& canvas, const TteScrollPartInfo& info,
                                           const QString&) {
  // Part 0 is vertical and part 1 horizontal; the upper track element serves both, and other parts
  // paint nothing.
  if (info.Part <= 1)
    PaintElement(info.Part == 0 ? kmsScrollBarUpperTrackVert : kmsScrollBarUpperTrackHorz, canvas,
                 info.Rect, 1);
}

bool TTeThemeMsStyles::HasTrackBar(uint8_t, const QString&) { return IsDefined(kmsTrackBar); }
bool TTeThemeMsStyles::IsTrackBarTransparent(uint8_t, const QString&) { return true; }
// Paints nothing: only the track and thumb are drawn.
void TTeThemeMsStyles::PaintTrackBar(uint8_t, TCanvas&, const TRect&, const QString&) {}

void TTeThemeMsStyles::PaintTrackBarTrack(uint8_t, TCanvas& canvas, const TteStateWordInfo& info,
                                          const QString&) {
  // Low 0 is the vertical track, 1 the horizontal one; other values paint nothing.
  if (info.Low <= 1)
    PaintElement(info.Low == 0 ? kmsTrackBarTrackVert : kmsTrackBarTrack, canvas, info.Rect, 1);
}

namespace {

// Thumbs by part: vertical, pointing right, left, plain, down, up.
constexpr TmsuxSection kThumbs[] = {kmsTrackBarThumbVert,   kmsTrackBarThumbRight,
                                    kmsTrackBarThumbLeft,   kmsTrackBarThumb,
                                    kmsTrackBarThumbBottom, kmsTrackBarThumbTop};

}  // namespace

void TTeThemeMsStyles::PaintTrackBarThumb(uint8_t, TCanvas& canvas, const TteStateWordInfo& info,
                                          const QString&) {
  static constexpr int kFrames[] = {1, 2, 3, 4, 5};
  // Low picks the thumb, High the state; a High of 5 or more gives frame 0 and paints nothing.
  if (info.Low < std::size(kThumbs))
    PaintElement(kThumbs[info.Low], canvas, info.Rect, FrameOf(kFrames, info.High));
}

TPoint TTeThemeMsStyles::TrackBarThumbSize(uint8_t, const TteStateWordInfo& info, const QString&) {
  if (info.Low >= std::size(kThumbs)) return {};
  TmsuxThemeObject* thumb = Object(kThumbs[info.Low]);
  // Only true-size thumbs report a size; others give an empty point.
  if (!thumb || thumb->SizingType != kstTrueSize) return {};
  // The probe rect only lets FrameLink pick frame 1; the result is that frame's own size.
  const TteBitmapLink* shown = thumb->FrameLink({0, 0, 10, 10}, 1);
  if (!shown) return {};
  const TRect f = shown->Rect();
  return {f.Width(), f.Height()};
}

bool TTeThemeMsStyles::HasStatusBar(uint8_t, const QString&) { return IsDefined(kmsStatus); }

TRect TTeThemeMsStyles::StatusBarContentRect(uint8_t, const TRect& rect, const QString&) {
  // A fixed two-pixel inset.
  return Inset(rect, 2);
}

void TTeThemeMsStyles::PaintStatusBar(uint8_t, TCanvas& canvas, const TRect& rect, const QString&) {
  PaintElement(kmsStatus, canvas, rect, 1);
}

void TTeThemeMsStyles::PaintStatusPanel(uint8_t, TCanvas& canvas, const TteStatusPanelInfo& info,
                                        const QString&) {
  static constexpr TmsuxSection kByKind[] = {kmsStatusPane, kmsStatusPane, kmsStatusGripperpane,
                                             kmsStatusGripper};
  // Kinds 0 and 1 both use the plain pane; kinds past 3 paint nothing.
  if (info.PanelKind < std::size(kByKind)) PaintElement(kByKind[info.PanelKind], canvas, info.Rect, 1);
}

void TTeThemeMsStyles::PaintEditButton(uint8_t, TCanvas& canvas, const TteEditButtonInfo& info,
                                       const QString&) {
  // States 0 and 3 share frame 1; states above 4 paint nothing.
  static constexpr int kFrames[] = {1, 2, 3, 1, 4};
  PaintElement(kmsComboboxDropDownButton, canvas, info.Rect, FrameOf(kFrames, info.State));
}

bool TTeThemeMsStyles::HasTextArea(uint8_t, const QString&) { return IsDefined(kmsEdit); }
bool TTeThemeMsStyles::IsTextAreaTransparent(uint8_t, const QString&) { return false; }

TRect TTeThemeMsStyles::TextAreaContentRect(uint8_t, const TteRectByteInfo& info, const QString&) {
  return Inset(info.Rect, 2);
}

void TTeThemeMsStyles::PaintTextArea(uint8_t, TCanvas& canvas, const TteRectByteInfo& info,
                                     const QString&) {
  // A text area has no hot state of its own: its states are the edit box's from 1 on.
  PaintEditState(false, canvas, info.Rect, int(info.Value) + 1);
}

bool TTeThemeMsStyles::HasTextAreaPart(uint8_t, const QString&) { return true; }
bool TTeThemeMsStyles::IsTextAreaPartTransparent(uint8_t, const QString&) { return false; }

TRect TTeThemeMsStyles::TextAreaPartContentRect(uint8_t, const TteRectByteInfo& info,
                                                const QString&) {
  return Inset(info.Rect, 2);
}

void TTeThemeMsStyles::PaintTextAreaPart(uint8_t, TCanvas& canvas, const TteRectByteInfo& info,
                                         const QString&) {
  // Fills with the button face and, when the edit element exists, outlines in its border colour.
  FillRectColor(canvas, info.Rect, ThemeSysColor(COLOR_BTNFACE));
  if (const TmsuxThemeObject* edit = Object(kmsEdit)) DrawRect(canvas, info.Rect, edit->BorderColor);
}

bool TTeThemeMsStyles::HasTab(uint8_t, const QString&) { return IsDefined(kmsTab); }

TRect TTeThemeMsStyles::TabContentRect(uint8_t, const TRect& rect, const QString&) {
  return Inset(rect, 1);
}

void TTeThemeMsStyles::PaintTabPage(uint8_t, TCanvas& canvas, const TRect& rect, const QString&) {
  PaintElement(kmsTabPane, canvas, rect, 1);
}

void TTeThemeMsStyles::PaintTab(uint8_t, TCanvas& canvas, const TteTabInfo& info, const QString&) {
  static constexpr int kFrames[] = {1, 2, 4, 5, 5, 4};
  // Tab kind 1 uses the left-edge item; every other kind the plain item.
  PaintElement(info.TabKind == 1 ? kmsTabToptabitemleftedge : kmsTabToptabitem, canvas, info.Rect,
               FrameOf(kFrames, info.State));
}

void TTeThemeMsStyles::PaintTabScrollButton(uint8_t, TCanvas& canvas, const TteStateWordInfo& info,
                                            const QString&) {
  static constexpr int kFrames[] = {1, 2, 3, 4};
  const int frame = FrameOf(kFrames, info.High);
  if (frame == 0) return;
  // Low is the arrow's direction; the strip holds four states per direction.
  const int offset = info.Low == 2 ? 4 : info.Low == 1 ? 8 : info.Low == 4 ? 12 : 0;
  PaintElement(kmsScrollBarArrowBtn, canvas, info.Rect, frame + offset);
}

void TTeThemeMsStyles::PaintFace(TCanvas& canvas, const TRect& rect, bool sunken) {
  const TColor face = ThemeSysColor(COLOR_BTNFACE);
  FillRectColor(canvas, rect, face);
  // Light and dark are the face lightened by 30 and by -30; a sunken face swaps which edge gets
  // which.
  const TColor light = LightenColor(face, 30), dark = LightenColor(face, -30);
  DrawFrame3D(canvas, rect, sunken ? dark : light, sunken ? light : dark);
}

bool TTeThemeMsStyles::HasPanel(uint8_t, const QString&) { return true; }

TRect TTeThemeMsStyles::PanelContentRect(uint8_t, const TRect& rect, const QString&) {
  return Inset(rect, 2);
}

void TTeThemeMsStyles::PaintPanel(uint8_t, TCanvas& canvas, const TRect& rect, const QString&) {
  PaintFace(canvas, rect, false);
}

bool TTeThemeMsStyles::HasSplitter(uint8_t, const QString&) { return true; }

void TTeThemeMsStyles::PaintSplitter(uint8_t, TCanvas& canvas, const TRect& rect, const QString&) {
  FillRectColor(canvas, rect, ThemeSysColor(COLOR_BTNFACE));
}

bool TTeThemeMsStyles::HasGroupBox(uint8_t, const QString&) { return IsDefined(kmsButtonGroupbox); }

bool TTeThemeMsStyles::IsGroupBoxTransparent(uint8_t, const QString&) {
  const TmsuxThemeObject* box = Object(kmsButtonGroupbox);
  return box && box->Transparent;
}

void TTeThemeMsStyles::PaintGroupBox(uint8_t, TCanvas& canvas, const TteGroupBoxInfo& info,
                                     const QString&) {
  QImage saved;
  TRect under;
  if (!info.EraseRect.IsEmpty()) {
    const TPoint origin = canvas.Origin();
    // The erase rect is clipped to the device area, offset by the canvas origin into the same
    // coordinates.
    under = IntersectRect(info.EraseRect, canvas.DeviceRect().Offset(origin.X, origin.Y));
    if (!under.IsEmpty()) saved = canvas.Grab(under);
  }
  PaintElement(kmsButtonGroupbox, canvas, info.Rect, 1);
  // What was under the erase rect is copied back, so the group box picture never covers that area.
  if (!saved.isNull()) canvas.StretchCopy(under, saved, {0, 0, saved.width(), saved.height()});
}

bool TTeThemeMsStyles::HasMenu(uint8_t, const QString&) { return true; }
bool TTeThemeMsStyles::IsMenuTransparent(uint8_t, const QString&) { return false; }

TRect TTeThemeMsStyles::MenuContentRect(uint8_t kind, const TRect& rect, const QString&) {
  // Kind 0 gets the whole rect; other kinds lose two pixels on each side.
  return kind == 0 ? rect : Inset(rect, 2);
}

void TTeThemeMsStyles::PaintMenu(uint8_t kind, TCanvas& canvas, const TRect& rect, const QString&) {
  // Kinds above 1 paint nothing; kind 1 adds a highlight outline.
  if (kind > 1) return;
  FillRectColor(canvas, rect, MenuColor);
  if (kind == 1) DrawRect(canvas, rect, MenuHilightColor);
}

bool TTeThemeMsStyles::HasDock(uint8_t, const QString&) { return true; }

TRect TTeThemeMsStyles::DockContentRect(uint8_t, const TRect& rect, const QString&) { return rect; }

void TTeThemeMsStyles::PaintDock(uint8_t, TCanvas& canvas, const TRect& rect, const QString&) {
  PaintElement(kmsRebar, canvas, rect, 1);
}

bool TTeThemeMsStyles::HasTool(uint8_t, const QString&) { return IsDefined(kmsRebar); }

void TTeThemeMsStyles::PaintTool(uint8_t kind, TCanvas& canvas, const TRect& rect, const QString&) {
  if (kind == 2) {
    // Kind 2 is painted as a bordered menu; other kinds get a raised 3D frame on the button face
    // colour.
    PaintMenu(1, canvas, rect, QStringLiteral("default"));
    return;
  }
  const TColor face = ThemeSysColor(COLOR_BTNFACE);
  DrawFrame3D(canvas, rect, LightenColor(face, 30), LightenColor(face, -30));
}

void TTeThemeMsStyles::PaintToolButton(uint8_t, TCanvas& canvas, const TteToolButtonInfo& info,
                                       const QString&) {
  static constexpr int kFrames[] = {1, 2, 3, 4, 5, 5, 6, 3};
  TmsuxSection section;
  switch (info.ButtonKind) {
    // Kinds 0, 6, 7 and 8 share the plain button element.
    case 0: case 6: case 7: case 8: section = kmsToolbarButton; break;
    case 1: section = kmsToolbarSeparator; break;
    case 3: section = kmsToolbarSplitbutton; break;
    case 4: section = kmsToolbarSplitbuttondropdown; break;
    case 5: section = kmsToolbarDropdownbutton; break;
    // Band grippers have one look whatever the state.
    case 13: PaintElement(kmsRebarGripper, canvas, info.Rect, 1); return;
    case 14: PaintElement(kmsRebarGrippervert, canvas, info.Rect, 1); return;
    // Kind 2, kinds 9 to 12 and any other unlisted kind paint nothing.
    default: return;
  }
  PaintElement(section, canvas, info.Rect, FrameOf(kFrames, info.State));
}

bool TTeThemeMsStyles::HasScrollBox(uint8_t, const QString&) { return true; }

TRect TTeThemeMsStyles::ScrollBoxContentRect(uint8_t, const TRect& rect, const QString&) {
  return Inset(rect, 2);
}

void TTeThemeMsStyles::PaintScrollBox(uint8_t, TCanvas& canvas, const TRect& rect, const QString&) {
  PaintFace(canvas, rect, true);
}

bool TTeThemeMsStyles::HasCollapsePanel(uint8_t, const QString&) { return IsDefined(kmsExplorerbar); }

bool TTeThemeMsStyles::IsCollapsePanelTransparent(uint8_t, const QString&) {
  const TmsuxThemeObject* head = Object(kmsExplorerbarNormalGroupHead);
  return head && head->Transparent;
}

TRect TTeThemeMsStyles::CollapsePanelContentRect(uint8_t, const TRect& rect, const QString&) {
  return rect;
}

void TTeThemeMsStyles::PaintCollapsePanel(uint8_t, TCanvas& canvas, const TRect& rect,
                                          const QString&) {
  PaintElement(kmsExplorerbarSpecialGroupBackground, canvas, rect, 1);
}

void TTeThemeMsStyles::PaintCollapsePanelCaption(uint8_t, TCanvas& canvas,
                                                 const TteRectByteInfo& info, const QString&) {
  // Grown by one on every side so the head covers the panel's border line too.
  PaintElement(kmsExplorerbarNormalGroupHead, canvas, Inset(info.Rect, -1), 1);
}

void TTeThemeMsStyles::PaintCollapsePanelButton(uint8_t, TCanvas& canvas,
                                                const TteStateWordInfo& info, const QString&) {
  static constexpr int kFrames[] = {1, 2, 3, 1};
  TmsuxSection section;
  switch (info.Low) {
    case 1: section = kmsExplorerbarNormalGroupCollapse; break;
    case 2: section = kmsExplorerbarNormalGroupExpand; break;
    case 3:
      // Falls back to the window close button when the theme does not define a header close
      // button.
      section = IsDefined(kmsExplorerbarHeaderclose) ? kmsExplorerbarHeaderclose : kmsWindowCloseButton;
      break;
    default: return;
  }
  PaintElement(section, canvas, info.Rect, FrameOf(kFrames, info.High));
}

void TTeThemeMsStyles::PaintItemFill(TCanvas& canvas, const TRect& rect, uint8_t state) {
  if (state > 4) return;
  // States 2 and 3 use the highlight colour, 0, 1 and 4 the window colour; higher states paint
  // nothing.
  FillRectColor(canvas, rect, ThemeSysColor(state == 2 || state == 3 ? COLOR_HIGHLIGHT : COLOR_WINDOW));
}

bool TTeThemeMsStyles::HasList(uint8_t, const QString&) { return IsDefined(kmsEdit); }

void TTeThemeMsStyles::PaintList(uint8_t, TCanvas& canvas, const TRect& rect, const QString&) {
  PaintElement(kmsListview, canvas, rect, 1);
}

void TTeThemeMsStyles::PaintListItem(uint8_t, TCanvas& canvas, const TteListItemInfo& info,
                                     const QString&) {
  PaintItemFill(canvas, info.Rect, info.State);
}

bool TTeThemeMsStyles::HasTree(uint8_t, const QString&) { return IsDefined(kmsEdit); }

void TTeThemeMsStyles::PaintTree(uint8_t, TCanvas& canvas, const TRect& rect, const QString&) {
  PaintElement(kmsListview, canvas, rect, 1);
}

void TTeThemeMsStyles::PaintTreeItem(uint8_t, TCanvas& canvas, const TteListItemInfo& info,
                                     const QString&) {
  PaintItemFill(canvas, info.Rect, info.State);
}

bool TTeThemeMsStyles::HasGrid(uint8_t, const QString&) { return IsDefined(kmsEdit); }

void TTeThemeMsStyles::PaintGrid(uint8_t, TCanvas& canvas, const TRect& rect, const QString&) {
  PaintElement(kmsListview, canvas, rect, 1);
}

void TTeThemeMsStyles::PaintGridCell(uint8_t, TCanvas& canvas, const TteStateWordInfo& info,
                                     const QString&) {
  // High 1 gives a raised face; otherwise Low picks the fill colour and values past 4 paint
  // nothing.
  if (info.High == 1) {
    PaintFace(canvas, info.Rect, false);
    return;
  }
  static constexpr int kSys[] = {COLOR_WINDOW, COLOR_BTNFACE, COLOR_HIGHLIGHT, COLOR_HIGHLIGHT,
                                 COLOR_WINDOW};
  if (info.Low < std::size(kSys)) FillRectColor(canvas, info.Rect, ThemeSysColor(kSys[info.Low]));
}

void TTeThemeMsStyles::PaintMenuItem(uint8_t, TCanvas& canvas, const TteMenuItemInfo& info,
                                     const QString&) {
  const TRect& r = info.Rect;
  // States 1 and 2 count as lit.
  const bool lit = info.State == 1 || info.State == 2;
  switch (info.ItemKind) {
    case kmikItem:
      FillRectColor(canvas, r, lit ? MenuHilightColor : MenuColor);
      return;
    case kmikSeparator: {
      FillRectColor(canvas, r, MenuColor);
      // The line is the middle row of an odd height; an even height has no middle row.
      const int32_t half = int32_t((int64_t(r.Bottom) - r.Top) / 2);
      const TRect line{r.Left + 5, r.Top + half, r.Right - 5, r.Bottom - half};
      if (!line.IsEmpty()) FillRectColor(canvas, line, MenuHilightColor);
      return;
    }
    case kmikScrollUp:
    case kmikScrollDown:
      FillRectColor(canvas, r, MenuColor);
      if (lit) DrawRoundRect(canvas, r, 3, MenuHilightColor);
      // The arrow is a 14 by 14 box centred in the item, drawn in mid grey.
      DrawMaskedFrameControl(canvas, CenteredBox(r, 14, 14), DFC_SCROLL,
                             info.ItemKind == kmikScrollUp ? DFCS_SCROLLUP : DFCS_SCROLLDOWN,
                             RGB(128, 128, 128));
      return;
    case kmikMinimize:
    case kmikRestore:
    case kmikClose: {
      // States 1 and 2 share frame 2; states above 3 paint nothing.
      static constexpr int kFrames[] = {1, 2, 2, 3};
      const TmsuxSection section = info.ItemKind == kmikMinimize  ? kmsWindowMDIMinButton
                                   : info.ItemKind == kmikRestore ? kmsWindowMDIRestoreButton
                                                                  : kmsWindowMDICloseButton;
      PaintElement(section, canvas, r, FrameOf(kFrames, info.State));
      return;
    }
    default:
      return;
  }
}

void TTeThemeMsStyles::PaintMenuItemGlyph(uint8_t, TCanvas& canvas, const TteMenuItemInfo& info,
                                          const TteItemGlyphInfo& glyph, const QString&) {
  // Check and radio marks are handled first; a true result ends the paint.
  if (PaintMenuMarkGlyph(canvas, glyph.Rect, glyph.GlyphKind)) return;
  switch (glyph.GlyphKind) {
    case kgkImage:
    case kgkIcon: {
      if (!glyph.Bitmap || glyph.Bitmap->Empty()) return;
      const TteBitmap& bitmap = *glyph.Bitmap;
      const TRect box = CenteredBox(glyph.Rect, bitmap.Width(), bitmap.Height());
      if (glyph.GlyphKind == kgkImage && (info.State == 1 || info.State == 2)) {
        // Lifted off a grey shadow. The picture is drawn opaque from a copy: the caller's
        // bitmap is only lent to us.
        TteBitmap opaque;
        opaque.Assign(bitmap);
        opaque.SetAlpha(255);
        // The shadow is offset one pixel right and down and the picture one pixel left and up, so
        // they sit two pixels apart.
        DrawSilhouette(canvas, box.Left + 1, box.Top + 1, RGB(128, 128, 128), opaque);
        opaque.Draw(canvas, box.Left - 1, box.Top - 1);
        return;
      }
      bitmap.Draw(canvas, box.Left, box.Top);
      return;
    }
    default:
      return;
  }
}

void TTeThemeMsStyles::PaintTabText(uint8_t, TCanvas& canvas, const TteTabInfo& info,
                                    const TteTextInfo& text, const QString&) {
  TteTextInfo turned = text;
  // Tab kinds 3 to 5 read downward, 6 to 8 upward; other kinds keep the caller's orientation.
  if (info.TabKind >= 3 && info.TabKind <= 5) turned.Orientation = ktoVerticalDown;
  else if (info.TabKind >= 6 && info.TabKind <= 8) turned.Orientation = ktoVerticalUp;
  PaintText(canvas, turned);
}

void TTeThemeMsStyles::PaintListItemCheck(uint8_t, TCanvas& canvas, const TteListItemInfo&,
                                          const TteListCheckInfo& check, const QString&) {
  switch (check.CheckKind) {
    // Checked, unchecked and mixed marks are frames 5, 1 and 9 of the check box element.
    case klckChecked: PaintElement(kmsButtonCheckbox, canvas, check.Rect, 5); return;
    case klckUnchecked: PaintElement(kmsButtonCheckbox, canvas, check.Rect, 1); return;
    case klckMixed: PaintElement(kmsButtonCheckbox, canvas, check.Rect, 9); return;
    case klckBitmap:
      // A missing or empty bitmap draws nothing; otherwise it is centred at its own size.
      if (check.Bitmap && !check.Bitmap->Empty()) {
        const TRect box = CenteredBox(check.Rect, check.Bitmap->Width(), check.Bitmap->Height());
        check.Bitmap->Draw(canvas, box.Left, box.Top);
      }
      return;
    default:
      return;
  }
}
