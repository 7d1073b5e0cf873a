// List files (".lst"): a header line, then one input path per line.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

inline constexpr char kListHeader[] = "#Sonolift File List";

struct TListRead {
  bool HasHeader = false;  // the first line is the header
  bool Stopped = false;    // onPath asked to stop
};

// Calls onPath for every line that is not a comment ("#...") or empty, taken
// whole, until it returns false. A file whose first line is not the header is
// no list: nothing of it is taken and HasHeader is false. Lines end with CR LF, LF or CR. Names are
// decoded reversibly (file_names.h). Raises EAppError when the file cannot be
// opened or read.
TListRead ReadFileList(const QString& path, const std::function<bool(const QString&)>& onPath);

// Writes the header and the paths, each line ended by CR LF; replaces the
// file as a whole. A path with a line break cannot be held by the format:
// then nothing is written and EAppError says which. Raises EAppError when the
// file cannot be written.
void WriteFileList(const QString& path, const QStringList& paths);

// What is said of a list entry that names no file, and of a file that is no
// list (its first line is not the header); names printable.
QString MissingListEntryText(const QString& listFile, const QString& entry);
QString NotAListText(const QString& listFile);

struct TFoundFile {
  QString path;
  QString subfolder;  // relative to the folder given, "" for its top
};

// Every file below a folder, in name order (byte order of the relative
// paths), hidden files and folders left out; links to folders are not
// followed, so no loop can catch the walk. List files are left out.
std::vector<TFoundFile> FilesBelow(const QString& root);
