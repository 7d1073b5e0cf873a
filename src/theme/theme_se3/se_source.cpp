// Skin-file filters and the skin source: the byte layouts of the four variants.
#include "se_source.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <system_error>
#include <thread>

#include "app_error.h"
#include "te_compress.h"
#include "theme_manager.h"

namespace {

// Written after the signature of a compressed skin, ahead of its compressed body; loading skips
// the same number of bytes.
const QByteArray kMarker("OVLZ");
// Object words: the root count OR these bits says which tables follow.
constexpr uint32_t kAllTables = 0xFF0000;
// Tested only after kAllTables, whose bits include these, so a word with all eight flag bits set
// is never taken for colours and fonts alone.
constexpr uint32_t kColorsAndFonts = 0x0F0000;
// Image words of the binary layout.
constexpr uint32_t kImagesWithFlags = 0xFFF000;
// kImagesWithFlags contains these bits too, so the reader must test it first.
constexpr uint32_t kPlainImages = 0x0F0000;
// More images than any skin has; each costs a record, so this only bounds bookkeeping.
constexpr uint32_t kMaxImages = 1 << 16;
// Root counts live in the low 16 bits of the object word, so a writer refuses more roots than
// this.
constexpr uint32_t kMaxRoots = 0xFFFF;

// Metadata travels as Latin-1 bytes; characters outside Latin-1 do not survive a save.
QByteArray Latin1(const QString& s) { return s.toLatin1(); }
QString FromLatin1(const QByteArray& b) { return QString::fromLatin1(b); }

// The signed value is reinterpreted as unsigned, so the flag tests below treat the top bit as data
// rather than as a sign.
uint32_t ReadWord(QIODevice& stream) { return uint32_t(ReadCheckedInt32(stream)); }

// The five strings come in this fixed order; ReadMeta and WriteMeta must list the fields alike, or
// every later part of the file shifts.
void ReadMeta(QIODevice& stream, TSeSkinSource& s) {
  for (QString* field : {&s.SkinName, &s.SkinVersion, &s.Author, &s.AuthorEMail, &s.AuthorURL})
    *field = FromLatin1(ReadStreamString(stream));
}

void WriteMeta(QIODevice& stream, const TSeSkinSource& s) {
  for (const QString* field : {&s.SkinName, &s.SkinVersion, &s.Author, &s.AuthorEMail, &s.AuthorURL})
    WriteStreamString(stream, Latin1(*field));
}

// Near-magenta and the dark key both become the colour key; then the alpha flag.
void KeyImage(TteBitmap& image) { image.CheckingKeys(0x00FF00FF, 0x007F007F); }

// Keys images read in the common way. A skin's images are keyed on a second thread while
// its objects are read: nothing looks at them before the whole skin is in, and keying
// cannot fail. Few pixels are keyed at once, where a thread would cost more than it saves.
class TImageKeying {
 public:
  // Only records the image and adds its area to the total. Every Add must come before Start,
  // because the worker walks images_ without a lock. Example: a 300×200 image adds 60000 pixels.
  void Add(TteBitmap* image) {
    images_.push_back(image);
    pixels_ += int64_t(image->Width()) * image->Height();
  }
  // Starts the keying; Finish (or the destructor, when reading fails) waits for it.
  void Start() {
    // Below the threshold the images are keyed on this thread before Start returns. Example: two
    // 128×128 images total 32768 pixels, under 65536, so no thread is started.
    if (pixels_ < kThreadPixels) {
      Run();
      return;
    }
    try {
      // The lambda captures this, so the object must stay alive until the thread is joined; Finish
      // and the destructor see to that.
      worker_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
      Run();  // no thread to be had: keyed here
    }
  }
  // Can be called more than once and when no thread was started, since joinable is false after a
  // join or when Run ran inline.
  void Finish() {
    if (worker_.joinable()) worker_.join();
  }
  // If ReadData throws between Start and Finish, this join runs during unwinding, before the
  // source that owns the keyed images is destroyed.
  ~TImageKeying() { Finish(); }

  // A thread is worth starting from about this many pixels.
  static constexpr int64_t kThreadPixels = 64 * 1024;

 private:
  void Run() {
    for (TteBitmap* image : images_) KeyImage(*image);
  }
  std::vector<TteBitmap*> images_;
  int64_t pixels_ = 0;
  std::thread worker_;
};

// Reads one image in the common record layout; the variants add flag bytes or keying after it.
std::unique_ptr<TteBitmap> ReadImageRecord(QIODevice& stream) {
  auto image = std::make_unique<TteBitmap>();
  image->LoadFromStream(stream);
  return image;
}

// The oldest image entries: a name, then a counted platform bitmap file.
std::unique_ptr<TteBitmap> ReadLegacyImage(QIODevice& stream) {
  const QByteArray name = ReadStreamString(stream);
  const QByteArray file = ReadCheckedBytes(stream, ReadCheckedInt32(stream));
  // A bitmap file opens with a 14-byte file header tagged "BM"; the rest, from the info header on,
  // goes to LoadFromDib. Data shorter than that header, or with another tag, is rejected before it
  // is sliced.
  constexpr qsizetype kFileHeaderSize = 14;
  auto image = std::make_unique<TteBitmap>();
  if (file.size() < kFileHeaderSize || !file.startsWith("BM") ||
      !image->LoadFromDib(QByteArrayView(file).sliced(kFileHeaderSize)))
    throw EAppError(QStringLiteral("Bitmap image is not valid"));
  // Legacy images are keyed on the second colour of KeyImage alone, then checked for alpha, in
  // that order.
  image->CheckingTransparent(0x007F007F);
  image->CheckingAlpha();
  image->Name = FromLatin1(name);
  return image;
}

// The object word: the root count, and which tables follow after the roots.
struct TObjectWord {
  uint32_t Count;
  bool AllTables;
  bool ColorsAndFonts;
};

// Example: 0xFF0003 has every kAllTables bit and gives 3 roots plus all three tables; 0x0F0005
// gives 5 roots with colours and fonts; a bare 7 gives 7 roots and no tables. The first mask keeps
// the top byte, so a damaged word can yield a huge count, which is left to the caller's
// CheckCount.
TObjectWord DecodeObjectWord(uint32_t w) {
  if ((w & kAllTables) == kAllTables) return {w & 0xFF00FFFF, true, false};
  if ((w & kColorsAndFonts) == kColorsAndFonts) return {w & ~kColorsAndFonts, false, true};
  return {w, false, false};
}

// Reads the tables in the order WriteTables writes them. A word without table bits comes from an
// older skin, whose tables are derived from its roots, so this must run after every root is added.
void ReadTables(QIODevice& stream, TSeSkinSource& s, const TObjectWord& word) {
  if (word.AllTables) {
    s.Colors.ReadFromStream(stream);
    s.SysColors.ReadFromStream(stream);
    s.Fonts.ReadFromStream(stream);
  } else if (word.ColorsAndFonts) {
    s.Colors.ReadFromStream(stream);
    s.Fonts.ReadFromStream(stream);
  } else {
    s.DeriveTables();
  }
}

void WriteTables(QIODevice& stream, const TSeSkinSource& s) {
  s.Colors.WriteToStream(stream);
  s.SysColors.WriteToStream(stream);
  s.Fonts.WriteToStream(stream);
}

// Both writers set all table bits and then write all three tables, so files written here load
// through the AllTables branch.
uint32_t RootWord(const TSeSkinSource& s) {
  if (s.Objects.size() > kMaxRoots) throw EAppError(QStringLiteral("Too many root objects for a skin file"));
  return uint32_t(s.Objects.size()) | kAllTables;
}

// A count above limit fails as a stream read error before any loop runs on it.
void CheckCount(uint32_t count, uint32_t limit) {
  if (count > limit) StreamReadError();
}

// There is one function-local static per filter type, so each Class() returns the same object on
// every call; that is what lets the registry find and erase it by address. Only the first call's
// name is used.
template <typename Filter>
const TSeSkinFilterClass& FilterClass(const char* name) {
  static const TSeSkinFilterClass cls{name, [] { return std::unique_ptr<TSeSkinFilter>(new Filter); }};
  return cls;
}

}  // namespace

// ---- filters

void TSeSkinFilter::LoadFromStream(QIODevice& stream) {
  // A stream without the five-byte signature is rewound and read from its first byte as data; only
  // a failed seek is an error.
  const qint64 start = stream.pos();
  if (ReadCheckedBytes(stream, 5) != Signature() && !stream.seek(start)) StreamReadError();
  ReadData(stream);
}

void TSeSkinFilter::SaveToStream(QIODevice& stream) {
  const QByteArray signature = Signature();
  WriteCheckedBytes(stream, signature.constData(), signature.size());
  WriteData(stream);
}

void TSeSkinFilterCompressed::LoadFromStream(QIODevice& stream) {
  const qint64 start = stream.pos();
  if (ReadCheckedBytes(stream, 5) != Signature() && !stream.seek(start)) StreamReadError();
  ReadCheckedBytes(stream, kMarker.size());  // the marker is not checked
  // Metadata, images, objects and tables all come from the decompressed body; the signature and
  // marker before it are stored plain.
  TDecompressionStream body(stream);
  body.SetMaxSize(kMaxBodySize);
  if (!body.open(QIODevice::ReadOnly)) StreamReadError();
  ReadData(body);
}

void TSeSkinFilterCompressed::SaveToStream(QIODevice& stream) {
  const QByteArray signature = Signature();
  WriteCheckedBytes(stream, signature.constData(), signature.size());
  WriteCheckedBytes(stream, kMarker.constData(), kMarker.size());
  // Level 1 selects the fastest compression, and any other level selects the default.
  TCompressionStream body(Level() == 1 ? kclFastest : kclDefault, stream);
  if (!body.open(QIODevice::WriteOnly)) throw EAppError(QStringLiteral("Stream write error"));
  WriteData(body);
  // The compressed body is ended only after WriteData has written the tables, its last part.
  body.Finish();
}

// Images are read first and handed to TImageKeying as they arrive. Keying starts only after the
// last record, so the worker never sees the list grow, and it runs while the roots and tables are
// parsed.
void TSeSkinFilter::ReadData(QIODevice& stream) {
  TSeSkinSource& s = *source_;
  ReadMeta(stream, s);
  const uint32_t images = ReadWord(stream);
  CheckCount(images, kMaxImages);
  TImageKeying keying;
  for (uint32_t i = 0; i < images; ++i) {
    std::unique_ptr<TteBitmap> image = ReadImageRecord(stream);
    keying.Add(image.get());
    s.Bitmaps.Add(std::move(image));
  }
  keying.Start();
  const TObjectWord word = DecodeObjectWord(ReadWord(stream));
  // The same limits object is passed to every root below, so its bookkeeping spans the whole skin.
  CheckCount(word.Count, TSeReadLimits::kMaxObjects);
  TSeReadLimits limits;
  for (uint32_t i = 0; i < word.Count; ++i) {
    const QByteArray className = ReadStreamString(stream);
    const QByteArray text = ReadStreamString(stream);
    // Each root here is a class name plus a text form. AddRoot drops the null returned for an
    // unknown class.
    s.AddRoot(ReadSkinObject(className, text, false, nullptr, limits));
  }
  ReadTables(stream, s, word);
  // Waits for the keying thread before Read binds and prepares the source.
  keying.Finish();
}

// Mirrors ReadData step by step; the image count goes out as a plain count without flag bits,
// which is how ReadData takes it.
void TSeSkinFilter::WriteData(QIODevice& stream) {
  const TSeSkinSource& s = *source_;
  WriteMeta(stream, s);
  WriteInt32LE(stream, s.Bitmaps.Count());
  for (int i = 0; i < s.Bitmaps.Count(); ++i) s.Bitmaps.Items(i)->SaveToStream(stream);
  WriteInt32LE(stream, int32_t(RootWord(s)));
  for (const auto& root : s.Objects) {
    WriteStreamString(stream, root->ClassName());
    WriteStreamString(stream, WriteComponentText(root->ToComponent()));
  }
  WriteTables(stream, s);
}

// The word after the metadata picks one of three image layouts: flagged records, plain records
// keyed inline, or legacy bitmap files.
void TSeSkinFilterMaxCompression::ReadData(QIODevice& stream) {
  TSeSkinSource& s = *source_;
  ReadMeta(stream, s);
  const uint32_t v = ReadWord(stream);
  if ((v & kImagesWithFlags) == kImagesWithFlags) {
    // The word keeps bits 24-31 of a count no writer sets: such a word is damage.
    const uint32_t count = v & 0xFF000FFF;
    CheckCount(count, kMaxImages);
    for (uint32_t i = 0; i < count; ++i) {
      std::unique_ptr<TteBitmap> image = ReadImageRecord(stream);
      image->Transparent = ReadCheckedByte(stream) != 0;
      image->AlphaBlend = ReadCheckedByte(stream) != 0;
      s.Bitmaps.Add(std::move(image));
    }
  } else if ((v & kPlainImages) == kPlainImages) {
    // Example: 0x0F0003 gives 3 images, keyed here one by one with no thread.
    const uint32_t count = v & ~kPlainImages;
    CheckCount(count, ::kMaxImages);
    for (uint32_t i = 0; i < count; ++i) {
      std::unique_ptr<TteBitmap> image = ReadImageRecord(stream);
      KeyImage(*image);
      s.Bitmaps.Add(std::move(image));
    }
  } else {
    // Any other word is a plain count of legacy entries.
    CheckCount(v, ::kMaxImages);
    for (uint32_t i = 0; i < v; ++i) s.Bitmaps.Add(ReadLegacyImage(stream));
  }
  const TObjectWord word = DecodeObjectWord(ReadWord(stream));
  CheckCount(word.Count, TSeReadLimits::kMaxObjects);
  TSeReadLimits limits;
  for (uint32_t i = 0; i < word.Count; ++i) {
    const QByteArray className = ReadStreamString(stream);
    // Each root is a class name, a 32-bit length and a binary component form of that many bytes.
    const QByteArray form = ReadCheckedBytes(stream, ReadCheckedInt32(stream));
    s.AddRoot(ReadSkinObject(className, form, true, nullptr, limits));
  }
  ReadTables(stream, s, word);
}

void TSeSkinFilterMaxCompression::WriteData(QIODevice& stream) {
  const TSeSkinSource& s = *source_;
  // A larger count would run into the flag bits and read back as another count.
  if (s.Bitmaps.Count() > kMaxImages)
    throw EAppError(QStringLiteral("A maximum compressed skin holds at most %1 images").arg(kMaxImages));
  WriteMeta(stream, s);
  // This writer uses only the flagged layout, so transparency and alpha are stored rather than
  // recomputed on load.
  WriteInt32LE(stream, int32_t(uint32_t(s.Bitmaps.Count()) | kImagesWithFlags));
  for (int i = 0; i < s.Bitmaps.Count(); ++i) {
    const TteBitmap& image = *s.Bitmaps.Items(i);
    image.SaveToStream(stream);
    const char flags[2] = {char(image.Transparent), char(image.AlphaBlend)};
    WriteCheckedBytes(stream, flags, 2);
  }
  WriteInt32LE(stream, int32_t(RootWord(s)));
  for (const auto& root : s.Objects) {
    WriteStreamString(stream, root->ClassName());
    const QByteArray form = WriteComponentBinary(root->ToComponent());
    // The length prefix lets the reader take each form as one counted block.
    WriteInt32LE(stream, int32_t(form.size()));
    WriteCheckedBytes(stream, form.constData(), form.size());
  }
  WriteTables(stream, s);
}

const TSeSkinFilterClass& TSeSkinFilterUncompressed::Class() {
  return FilterClass<TSeSkinFilterUncompressed>("TSeSkinFilterUncompressed");
}
const TSeSkinFilterClass& TSeSkinFilterCompressed::Class() {
  return FilterClass<TSeSkinFilterCompressed>("TSeSkinFilterCompressed");
}
const TSeSkinFilterClass& TSeSkinFilterUltraCompressed::Class() {
  return FilterClass<TSeSkinFilterUltraCompressed>("TSeSkinFilterUltraCompressed");
}
const TSeSkinFilterClass& TSeSkinFilterMaxCompression::Class() {
  return FilterClass<TSeSkinFilterMaxCompression>("TSeSkinFilterMaxCompression");
}

// ---- registry

namespace {
// The built-in filters come first and registered ones are appended after them, so lookups that
// stop at the first match prefer a built-in.
std::vector<const TSeSkinFilterClass*>& Registry() {
  static std::vector<const TSeSkinFilterClass*> filters{
      &TSeSkinFilterUncompressed::Class(), &TSeSkinFilterCompressed::Class(),
      &TSeSkinFilterUltraCompressed::Class(), &TSeSkinFilterMaxCompression::Class()};
  return filters;
}
}  // namespace

// Registering a class twice adds two entries; UnregisterSkinFilter removes every entry for it.
void RegisterSkinFilter(const TSeSkinFilterClass& filterClass) { Registry().push_back(&filterClass); }

void UnregisterSkinFilter(const TSeSkinFilterClass& filterClass) {
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), &filterClass), r.end());
}

const std::vector<const TSeSkinFilterClass*>& SkinFilters() { return Registry(); }

// A filter of each class is created just to ask for its extension, which is compared without
// regard to case. A name without a suffix finds nothing.
const TSeSkinFilterClass* FindSkinFilterByFile(const QString& fileName) {
  const QString ext = QFileInfo(fileName).suffix();
  if (ext.isEmpty()) return nullptr;
  for (const TSeSkinFilterClass* cls : Registry())
    if (cls->Create()->GetExtension().compare(ext, Qt::CaseInsensitive) == 0) return cls;
  return nullptr;
}

const TSeSkinFilterClass* FindSkinFilterByStream(QIODevice& stream) {
  // peek leaves the bytes in place, so the chosen filter still reads the signature itself. A
  // stream shorter than five bytes, or one with no matching signature, yields null.
  const QByteArray head = stream.peek(5);
  if (head.size() < 5) return nullptr;
  for (const TSeSkinFilterClass* cls : Registry())
    if (cls->Create()->Signature() == head) return cls;
  return nullptr;
}

// Each filter contributes "description (*.ext)|*.ext", and the entries are joined with "|" into
// one list of alternating text and pattern.
QString SkinFilterString() {
  QStringList items;
  for (const TSeSkinFilterClass* cls : Registry()) {
    const std::unique_ptr<TSeSkinFilter> f = cls->Create();
    items << QStringLiteral("%1 (*.%2)|*.%2").arg(f->GetDescription(), f->GetExtension());
  }
  return items.join(QLatin1Char('|'));
}

// ---- TSeSkinSource

TSeSkinSource::TSeSkinSource() = default;
TSeSkinSource::~TSeSkinSource() = default;

// Only the objects and images are removed; the metadata and the three tables stay until they are
// overwritten.
void TSeSkinSource::Clear() {
  Objects.clear();
  Bitmaps.Clear();
}

// Makes a deep copy: each image is copied into a new bitmap and each root is cloned. The early
// return matters, because Clear would otherwise empty the source being copied.
void TSeSkinSource::Assign(const TSeSkinSource& source) {
  if (&source == this) return;
  Clear();
  SkinName = source.SkinName;
  SkinVersion = source.SkinVersion;
  Author = source.Author;
  AuthorEMail = source.AuthorEMail;
  AuthorURL = source.AuthorURL;
  for (int i = 0; i < source.Bitmaps.Count(); ++i) {
    auto copy = std::make_unique<TteBitmap>();
    copy->Assign(*source.Bitmaps.Items(i));
    Bitmaps.Add(std::move(copy));
  }
  // Clones are bound to this source's images, never to the other's. The images are
  // copies, so the links' transparency flags, copied with them, still hold.
  for (const auto& root : source.Objects) Objects.push_back(root->Clone(nullptr));
  BindSkinTrees(Objects, &Bitmaps, false);
  Fonts.Assign(source.Fonts);
  Colors.Assign(source.Colors);
  SysColors.Assign(source.SysColors);
}

void TSeSkinSource::AddRoot(std::unique_ptr<TSeSkinObject> root) {
  if (root) Objects.push_back(std::move(root));  // null: a record of an unknown class
}

// Objects and images are moved out of other, leaving its lists moved-from; metadata and tables are
// copied.
void TSeSkinSource::TakeContent(TSeSkinSource& other) {
  SkinName = other.SkinName;
  SkinVersion = other.SkinVersion;
  Author = other.Author;
  AuthorEMail = other.AuthorEMail;
  AuthorURL = other.AuthorURL;
  Objects = std::move(other.Objects);
  Bitmaps = std::move(other.Bitmaps);
  // The images moved with their list object's contents; bind the trees to ours.
  BindSkinTrees(Objects, &Bitmaps, false);
  Colors.Assign(other.Colors);
  SysColors.Assign(other.SysColors);
  Fonts.Assign(other.Fonts);
}

// Everything is read into a separate source and taken over only at the end, so a read that throws
// leaves this source as it was.
void TSeSkinSource::Read(QIODevice& stream, const TSeSkinFilterClass& filterClass) {
  TSeSkinSource fresh;
  std::unique_ptr<TSeSkinFilter> filter = filterClass.Create();
  filter->SetSource(&fresh);
  filter->LoadFromStream(stream);
  // Bound and prepared once every image and object is in.
  BindSkinTrees(fresh.Objects, &fresh.Bitmaps, true);
  fresh.ClearClientMasks();
  TakeContent(fresh);
}

void TSeSkinSource::LoadFromStream(QIODevice& stream, const TSeSkinFilterClass& fallback) {
  // A stream with a known signature picks its own filter. Otherwise fallback reads it, and the
  // first bytes are then taken as data.
  const TSeSkinFilterClass* cls = FindSkinFilterByStream(stream);
  Read(stream, cls ? *cls : fallback);
}

void TSeSkinSource::SaveToStream(QIODevice& stream, const TSeSkinFilterClass& filterClass) {
  std::unique_ptr<TSeSkinFilter> filter = filterClass.Create();
  filter->SetSource(this);
  filter->SaveToStream(stream);
}

bool TSeSkinSource::LoadFromFile(const QString& fileName) {
  // Returns false for an empty name, an unknown extension or a file that cannot be opened; read
  // errors after that throw.
  if (fileName.isEmpty()) return false;
  QString path = fileName;
  // A missing relative path without a drive letter is looked up under the program directory.
  // Example: "skins/a.x", absent from the working directory, becomes ProgramDir + "/skins/a.x".
  // That path is used even if it is missing too, and the open then fails.
  if (!QFileInfo::exists(path) && !(path.size() > 1 && path[1] == QLatin1Char(':')) &&
      QFileInfo(path).isRelative() && !ThemeManager().ProgramDir.isEmpty())
    path = ThemeManager().ProgramDir + QLatin1Char('/') + fileName;
  const TSeSkinFilterClass* cls = FindSkinFilterByFile(path);
  if (!cls) return false;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  Read(file, *cls);
  return true;
}

void TSeSkinSource::SaveToFile(const QString& fileName, const TSeSkinFilterClass& fallback) {
  const TSeSkinFilterClass* cls = FindSkinFilterByFile(fileName);
  // QSaveFile writes to a temporary file and replaces the target only on commit, so an exception
  // from SaveToStream leaves an existing file untouched. An unknown extension saves with fallback.
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly))
    throw EAppError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
  SaveToStream(file, cls ? *cls : fallback);
  if (!file.commit())
    throw EAppError(QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, file.errorString()));
}

// A backslash splits a root name from a child path. A root named with the whole string wins first;
// otherwise the first root matching the head answers, and its FindChild result is returned even
// when null. Example: "form\title" looks up "title" under the root "form". Case is ignored
// throughout.
TSeSkinObject* TSeSkinSource::FindObject(const QString& name) const {
  const qsizetype slash = name.indexOf(QLatin1Char('\\'));
  const QString head = slash >= 0 ? name.left(slash) : name;
  for (const auto& root : Objects) {
    if (root->Name.compare(name, Qt::CaseInsensitive) == 0) return root.get();
    if (slash >= 0 && root->Name.compare(head, Qt::CaseInsensitive) == 0)
      return root->FindChild(name.mid(slash + 1));
  }
  return nullptr;
}

// Any index outside 0..ObjectCount()-1 gives null.
TSeSkinObject* TSeSkinSource::ObjectAt(int index) const {
  return index >= 0 && index < ObjectCount() ? Objects[size_t(index)].get() : nullptr;
}

// The images are shifted first, then every object tree, by the same delta.
void TSeSkinSource::SetHue(int delta) {
  for (int i = 0; i < Bitmaps.Count(); ++i) Bitmaps.Items(i)->ChangeHue(delta);
  for (auto& root : Objects) root->ChangeHue(delta);
}

void TSeSkinSource::SetBrightness(int delta) {
  for (int i = 0; i < Bitmaps.Count(); ++i) Bitmaps.Items(i)->ChangeBrightness(delta);
  for (auto& root : Objects) root->ChangeBrightness(delta);
}

// For each root, only the first client found among its children is unmasked; the search for that
// root stops there.
void TSeSkinSource::ClearClientMasks() {
  for (auto& root : Objects) {
    for (const auto& child : root->Children()) {
      if (TSeSkinObject* client = child->FindByKind(skClient)) {
        client->Masked = false;
        break;
      }
    }
  }
}

// ---- tables of old skins

void TSeSkinSource::DeriveTables() {
  // DeriveTables fills the colour and font tables of skins stored without them from named objects,
  // so every root must already be in. This helper copies the object's colour, or that of its first
  // part of the given kind, into each listed entry; a missing object or part leaves those entries
  // unchanged.
  auto color = [&](const char* name, std::initializer_list<int> entries, TSeKind part = skNone) {
    TSeSkinObject* o = FindObject(QLatin1String(name));
    if (o && part != skNone) o = o->FindByKind(part);
    if (!o) return;
    for (int e : entries) Colors.SetColor(e, o->Color);
  };
  color("form", {kcWindow});
  color("form", {kcCaptionNormal, kcCaptionInactive}, skTitle);
  color("form", {kcWindowBorder}, skLeft);
  color("listbox", {kcList, kcTree});
  color("grid", {kcGrid});
  // The border entry is set to 0 outright. The edit selection, and the hint when there is no hint
  // object, take SysColor values.
  Colors.SetColor(kcBorder, 0);
  color("container", {kcPanelNormal, kcPanelDisabled});
  color("button", {kcButtonNormal, kcButtonHot, kcButtonPressed, kcButtonFocused, kcButtonDisabled});
  color("edit", {kcEditNormal, kcEditHot, kcEditFocused, kcEditDisabled});
  Colors.SetColor(kcEditSelection, SysColor(13));
  if (TSeSkinObject* hint = FindObject(QStringLiteral("hint")))
    Colors.SetColor(kcHint, hint->Color);
  else
    Colors.SetColor(kcHint, SysColor(24));

  struct TFontSpec {
    int Index, State;
  };
  // Each spec copies the object's font for one state number into one font entry; a null object
  // leaves those entries as they were.
  auto fonts = [&](TSeSkinObject* o, std::initializer_list<TFontSpec> specs) {
    if (!o) return;
    for (const TFontSpec& s : specs) Fonts.GetFont(s.Index) = o->FontForState(uint8_t(s.State)).ToFont();
  };
  // Looks up a root by name, then its child by name; the result is null if either is missing.
  auto child = [&](const char* root, const char* name) -> TSeSkinObject* {
    TSeSkinObject* o = FindObject(QLatin1String(root));
    return o ? o->FindChild(QLatin1String(name)) : nullptr;
  };
  TSeSkinObject* form = FindObject(QStringLiteral("form"));
  fonts(form ? form->FindByKind(skTitle) : nullptr,
        {{kfCaptionTextNormal, 7}, {kfCaptionTextInactive, 0}});
  fonts(child("button", "text"), {{kfButtonTextNormal, 0}, {kfButtonTextPressed, 6},
                                  {kfButtonTextHot, 5}, {kfButtonTextFocused, 7},
                                  {kfButtonTextDisabled, 8}});
  fonts(child("checkbox", "text"), {{kfCheckBoxTextNormal, 0}, {kfCheckBoxTextPressed, 6},
                                    {kfCheckBoxTextHot, 5}, {kfCheckBoxTextFocused, 7},
                                    {kfCheckBoxTextDisabled, 8}});
  fonts(child("radiobutton", "text"),
        {{kfRadioButtonTextNormal, 0}, {kfRadioButtonTextPressed, 6}, {kfRadioButtonTextHot, 5},
         {kfRadioButtonTextFocused, 7}, {kfRadioButtonTextDisabled, 8}});
  fonts(child("groupbox", "caption"), {{kfGroupBoxTextNormal, 0}, {kfGroupBoxTextDisabled, 8}});
  // The window text fonts take the default theme font in black rather than any object's font.
  for (int i : {kfWindowTextNormal, kfWindowTextDisabled}) {
    TFont& f = Fonts.GetFont(i);
    f = DefaultThemeFont();
    f.Color = clBlack;
  }
  if (TSeSkinObject* text = child("edit", "text")) {
    fonts(text, {{kfEditBoxTextNormal, 0}, {kfEditBoxTextFocused, 7}, {kfEditBoxTextHot, 5},
                 {kfEditBoxTextSelected, 0}, {kfEditBoxTextDisabled, 8}});
    // The selected edit font is copied from state 0 above, and then only its colour changes.
    Fonts.GetFont(kfEditBoxTextSelected).Color = clWhite;
  }
  fonts(child("listbox", "item"), {{kfListItemTextNormal, 0}, {kfListItemTextHot, 0},
                                   {kfListItemTextSelected, 7}, {kfListItemTextFocused, 0},
                                   {kfListItemTextDisabled, 8}});
  fonts(child("menubar", "item"), {{kfMenuItemTextNormal, 0}, {kfMenuItemTextHot, 5},
                                   {kfMenuItemTextSelected, 7}, {kfMenuItemTextDisabled, 8}});
  fonts(child("menubar", "toolbaritem"), {{kfToolItemTextNormal, 0}, {kfToolItemTextHot, 5},
                                          {kfToolItemTextSelected, 7}, {kfToolItemTextDisabled, 8}});
  if (TSeSkinObject* item = child("popupmenu", "item")) {
    fonts(item, {{kfPopupMenuItemTextNormal, 0}, {kfPopupMenuItemTextHot, 5},
                 {kfPopupMenuItemTextSelected, 7}, {kfPopupMenuItemTextDisabled, 8}});
    // The disabled popup font keeps its state-8 face and takes this fixed colour.
    Fonts.GetFont(kfPopupMenuItemTextDisabled).Color = 0x808080;
  }
  // Runs only after every font entry has been set.
  Fonts.KeepUnshiftedColors();
}
