// TIniFile over SimpleIni.
#include "ini_file.h"

#include <QFile>
#include <QSaveFile>
// Bytes in, bytes out: names and values are UTF-8 and need no conversion.
#define SI_NO_CONVERSION
// The class's code from the header itself, compiled in: no shared library to load
// at every start for it.
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <optional>
#include <string>
#include <string_view>

#include "app_error.h"
#include "file_names.h"

namespace {

// Settings files are small; a file larger than this is not a settings file.
constexpr qint64 kMaxIniBytes = 4 * 1024 * 1024;

// The file's bytes, or nothing when it is missing, unreadable or too large.
std::optional<QByteArray> ReadIniBytes(const QString& fileName) {
  QFile f(fileName);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  if (f.size() > kMaxIniBytes) return std::nullopt;
  return f.readAll();
}

void Configure(CSimpleIniA& ini) {
  ini.SetUnicode(false);
  ini.SetMultiKey(false);
  // key=value, as the file's other readers and writers write it; reading
  // takes blanks around "=" as well.
  ini.SetSpaces(false);
}

bool LoadIniBytes(const QByteArray& bytes, CSimpleIniA& ini) {
  Configure(ini);
  return ini.LoadData(bytes.constData(), static_cast<size_t>(bytes.size())) >= 0;
}

// The file's bytes as ReadIniBytes gave them; no bytes load an empty file.
bool LoadIni(const std::optional<QByteArray>& bytes, CSimpleIniA& ini) {
  if (!bytes) {
    Configure(ini);
    return false;
  }
  return LoadIniBytes(*bytes, ini);
}

}  // namespace

TIniFile::TIniFile(QString fileName) : fileName_(std::move(fileName)) {}

TIniFile TIniFile::Snapshot(const QString& fileName) {
  TIniFile snapshot(fileName);
  snapshot.bytes_ = std::make_shared<const QByteArray>(ReadIniBytes(fileName).value_or(QByteArray()));
  return snapshot;
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
  CSimpleIniA ini;
  if (!(bytes_ ? LoadIniBytes(*bytes_, ini) : LoadIni(ReadIniBytes(fileName_), ini))) return def;
  const char* v = ini.GetValue(section.toUtf8().constData(), key.toUtf8().constData(), nullptr);
  if (!v) return def;
  // Values are file names among others: kept as their bytes, reversibly.
  return DecodeFileName(QByteArray(v));
}

bool ParseIniInteger(const QString& text, int& value) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return false;
  bool ok = false;
  const qlonglong v = t.toLongLong(&ok, 10);
  if (!ok || v < INT32_MIN || v > INT32_MAX) return false;
  value = static_cast<int>(v);
  return true;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int def) const {
  int v = def;
  if (!ParseIniInteger(ReadString(section, key, QString()), v)) return def;
  return v;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  WriteStrings({{section, key, value}});
}

void TIniFile::WriteStrings(const std::vector<TIniValue>& values) {
  if (values.empty()) return;
  CSimpleIniA ini;
  const std::optional<QByteArray> before = ReadIniBytes(fileName_);
  LoadIni(before, ini);  // a missing or unreadable file starts empty
  for (const TIniValue& v : values)
    ini.SetValue(v.Section.toUtf8().constData(), v.Key.toUtf8().constData(), EncodeFileName(v.Value).constData());
  std::string out;
  if (ini.Save(out) < 0) throw EAppError(QStringLiteral("Cannot write ") + fileName_);
  // A file that already reads so is left as it is: no write, no wait for the disk.
  if (before && std::string_view(before->constData(), size_t(before->size())) == out) return;
  // Written to a temporary and renamed, so a full disk never leaves half a file.
  QSaveFile f(fileName_);
  if (!f.open(QIODevice::WriteOnly) || f.write(out.data(), qint64(out.size())) != qint64(out.size()) ||
      !f.commit())
    throw EAppError(QStringLiteral("Cannot write ") + fileName_);
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
  WriteString(section, key, QString::number(value));
}
