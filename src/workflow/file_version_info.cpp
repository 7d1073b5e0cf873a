// Version information reader over the program's own version section.
#include "file_version_info.h"

#include <QMimeDatabase>

#include "version_resource.h"

// Type 3 indexes the 11 driver names with subtype 0 to 10, and type 4 indexes the 4 font names
// with 0 to 3. A subtype past either table, or any type without a case, gives an empty string.
QString FileTypeText(quint32 type, quint32 subtype) {
  static const char* const drivers[] = {"Unknown Driver",  "Printer Driver", "Keyboard Driver",   "Language Driver",
                                        "Display Driver",  "Mouse Driver",   "Network Driver",    "System Driver",
                                        "InstallableDriver", "Sound Driver", "Communications Driver"};
  static const char* const fonts[] = {"Unknown Font", "Raster Font", "Vector Font", "Truetype Font"};
  switch (type) {
    case 0: return QStringLiteral("Unknown");
    case 1: return QStringLiteral("Application");
    case 2: return QStringLiteral("DLL");
    case 3: return subtype <= 10 ? QString::fromLatin1(drivers[subtype]) : QString();
    case 4: return subtype <= 3 ? QString::fromLatin1(fonts[subtype]) : QString();
    case 5:
      // The subtype is shown as eight uppercase hex digits, zero-padded: 0x2A becomes "0000002A".
      return QStringLiteral("Virtual Defice Identifier = ") +
             QStringLiteral("%1").arg(subtype, 8, 16, QLatin1Char('0')).toUpper();
    case 7: return QStringLiteral("Static-link Library");
    default: return QString();
  }
}

QString ShellTypeName(const QString& path) {
  const QMimeType mime = QMimeDatabase().mimeTypeForFile(path);
  // The MIME comment is cut to at most 80 characters.
  return mime.isValid() ? mime.comment().left(80) : QString();
}

// The strings come first because GetFileVersionStrings overwrites the whole record; a
// ShellTypeName set before that call would be lost.
void GetFileVersionRecord(const QString& path, TFileVersionInfo& info) {
  GetFileVersionStrings(path, info);
  info.ShellTypeName = ShellTypeName(path);
}

void GetFileVersionStrings(const QString& path, TFileVersionInfo& info) {
  // The reset means no field from an earlier call survives when the file is not executable or has
  // no version resource.
  info = TFileVersionInfo();
  if (!IsExecutableFile(path)) return;
  const std::optional<TVersionResource> res = ReadVersionResource(path);
  if (!res) return;

  struct Field {
    const char* key;
    // A pointer to member lets one loop fill each string field by its resource key; a key the
    // resource lacks leaves its field empty.
    QString TFileVersionInfo::*field;
  };
  static const Field fields[] = {
      {"CompanyName", &TFileVersionInfo::CompanyName},         {"FileDescription", &TFileVersionInfo::FileDescription},
      {"FileVersion", &TFileVersionInfo::FileVersion},         {"InternalName", &TFileVersionInfo::InternalName},
      {"LegalCopyRight", &TFileVersionInfo::LegalCopyright},   {"LegalTradeMarks", &TFileVersionInfo::LegalTrademarks},
      {"OriginalFileName", &TFileVersionInfo::OriginalFilename}, {"ProductName", &TFileVersionInfo::ProductName},
      {"ProductVersion", &TFileVersionInfo::ProductVersion},   {"Comments", &TFileVersionInfo::Comments},
      {"SpecialBuild", &TFileVersionInfo::SpecialBuild},       {"PrivateBuild", &TFileVersionInfo::PrivateBuild},
  };
  for (const Field& f : fields)
    if (auto v = res->FindString(QLatin1String(f.key))) info.*(f.field) = *v;

  if (!res->HasFixedInfo) return;
  // Only bits that the mask marks valid count: flags 0x3 with mask 0x1 set IsDebug alone.
  const quint32 flags = res->FileFlags & res->FileFlagsMask;
  info.IsDebug = flags & 0x1;
  info.IsPreRelease = flags & 0x2;
  info.IsSpecialBuild = flags & 0x20;
  info.IsPrivateBuild = flags & 0x8;
  info.IsPatched = flags & 0x4;
  info.IsInfoInferred = flags & 0x10;
  info.FileTypeText = FileTypeText(res->FileType, res->FileSubtype);
}
