// List-file reader and writer. Paths are stored as the exact bytes of the
// file names, so every name the file system gives back reads back the same.
#include "list_file.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include "app_error.h"
#include "file_names.h"
#include "transcoder_commands.h"

namespace {
// A line longer than any path the system allows is not a path; it is read
// in pieces and ignored rather than held whole.
constexpr qsizetype kMaxLine = 64 * 1024;

// Builds the message from the printable file name and the system's text for the errno code.
QString OpenError(const QString& path, int code) {
  return QStringLiteral("Cannot open file \"%1\". %2")
      .arg(PrintableFileName(path), QString::fromLocal8Bit(std::strerror(code)));
}
}  // namespace

TListRead ReadFileList(const QString& path, const std::function<bool(const QString&)>& onPath) {
  // The file is opened by the bytes of its encoded name, so a name that does not decode cleanly
  // still opens. O_CLOEXEC keeps the descriptor out of child processes.
  const int fd = ::open(EncodeFileName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw EAppError(OpenError(path, errno));
  QFile f;
  // With AutoCloseHandle, QFile closes the descriptor once it owns it. If the adoption fails, the
  // descriptor is closed here, and EIO stands in for the missing errno.
  if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    throw EAppError(OpenError(path, EIO));
  }

  TListRead result;
  QByteArray line;
  bool tooLong = false;
  bool lastWasCr = false;
  bool first = true;
  // false when reading ends here: the file is no list, or onPath asked to stop
  auto finish = [&]() -> bool {
    // Only the first line decides whether the file is a list; once it is rejected, finish returns
    // false and reading stops.
    if (first) {
      // The header must match byte for byte; an overlong first line never matches.
      result.HasHeader = !tooLong && line == kListHeader;
      // Not a list: none of its lines is taken.
      if (!result.HasHeader) {
        first = false;
        return false;
      }
    }
    first = false;
    // Empty, "#" and overlong lines are passed over. The header itself starts with '#', so it is
    // never handed to onPath.
    const bool take = !tooLong && !line.isEmpty() && !line.startsWith('#');
    // The line buffer and the overlong flag are reset before onPath runs, so the next line starts
    // clean even when onPath stops the read.
    const QByteArray taken = line;
    line.clear();
    tooLong = false;
    if (take && !onPath(DecodeFileName(taken))) {
      result.Stopped = true;
      return false;
    }
    return true;
  };
  char buf[16384];
  qint64 n;
  while ((n = f.read(buf, sizeof buf)) > 0) {
    for (qint64 i = 0; i < n; ++i) {
      const char c = buf[i];
      // Drops the LF of a CR LF pair so it does not end a second, empty line: "a\r\nb" yields "a"
      // and "b".
      if (c == '\n' && lastWasCr) {
        lastWasCr = false;
        continue;
      }
      lastWasCr = c == '\r';
      if (c == '\r' || c == '\n') {
        if (!finish()) return result;
        continue;
      }
      // Bytes past kMaxLine are dropped, and the flag makes finish ignore the whole line.
      if (line.size() >= kMaxLine) {
        tooLong = true;
        continue;
      }
      line += c;
    }
  }
  if (n < 0) throw EAppError(QStringLiteral("Cannot read file \"%1\". %2").arg(PrintableFileName(path), f.errorString()));
  // Ends a last line that has no line break. When first is still set (an empty file), finish runs
  // so that HasHeader comes out false.
  if (!line.isEmpty() || tooLong || first) finish();
  return result;
}

void WriteFileList(const QString& path, const QStringList& paths) {
  QByteArray text = QByteArray(kListHeader) + "\r\n";
  for (const QString& p : paths) {
    // Every path is checked before anything is written, so a bad name leaves the existing file
    // untouched.
    if (p.contains(u'\n') || p.contains(u'\r'))
      throw EAppError(QStringLiteral("Cannot save the list: the file name \"%1\" contains a line break, which a "
                                     "list file cannot hold. Remove that file from the list and save again.")
                          .arg(PrintableFileName(p)));
    text += EncodeFileName(p) + "\r\n";
  }
  QSaveFile f(path);
  // Lets QSaveFile write the file in place when no temporary file can be created beside it.
  f.setDirectWriteFallback(true);
  if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size() || !f.commit())
    throw EAppError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, f.errorString()));
}

QString MissingListEntryText(const QString& listFile, const QString& entry) {
  return QStringLiteral("No such file: %1 (listed in %2)").arg(PrintableFileName(entry), PrintableFileName(listFile));
}

QString NotAListText(const QString& listFile) {
  return QStringLiteral("Not a Sonolift list file (its first line is not \"%1\"): %2")
      .arg(QLatin1String(kListHeader), PrintableFileName(listFile));
}

std::vector<TFoundFile> FilesBelow(const QString& root) {
  std::vector<TFoundFile> found;
  // Recursive walk in which rel accumulates the subfolder path relative to the root.
  std::function<void(const QString&, const QString&)> walk = [&](const QString& dir, const QString& rel) {
    DIR* d = ::opendir(EncodeFileName(dir).constData());
    if (!d) return;
    std::vector<QByteArray> names;
    while (const dirent* e = ::readdir(d))
      if (e->d_name[0] != '.') names.emplace_back(e->d_name);
    ::closedir(d);
    // Sorting the raw names gives byte order within each folder.
    std::sort(names.begin(), names.end());
    for (const QByteArray& n : names) {
      const QString name = DecodeFileName(n);
      const QString path = dir + u'/' + name;
      struct stat st;
      // lstat reports a link to a folder as a link, not a folder, so the walk never descends
      // through it.
      if (::lstat(EncodeFileName(path).constData(), &st) != 0) continue;
      if (S_ISDIR(st.st_mode))
        walk(path, rel.isEmpty() ? name : rel + u'/' + name);
      else if (IsRegularFile(path) && UpperExtension(name) != u".LST")
        found.push_back({path, rel});
    }
  };
  // Trailing slashes are stripped so that child paths get a single separator; a root of "/" stays
  // as it is.
  QString start = AbsoluteFileName(root);
  while (start.size() > 1 && start.endsWith(u'/')) start.chop(1);
  walk(start, QString());
  return found;
}
