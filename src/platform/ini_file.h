// TIniFile: a settings file read and written key by key, like the classic
// profile-string functions: every write goes to disk at once, section and key
// order and comments are kept, and names compare without regard to case.
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

// One value to write: its section, key and text.
struct TIniValue {
  QString Section;
  QString Key;
  QString Value;
};

class TIniFile {
 public:
  explicit TIniFile(QString fileName);

  // The file as it is now, read once: every read of the copy answers from those
  // bytes (a missing or unreadable file reads as empty). For reading many keys
  // in a row; the copy is not written to.
  static TIniFile Snapshot(const QString& fileName);

  const QString& FileName() const { return fileName_; }

  // Missing file, section or key gives the default.
  QString ReadString(const QString& section, const QString& key, const QString& def) const;
  // A value that is not a whole number (after trimming blanks) gives the default.
  int ReadInteger(const QString& section, const QString& key, int def) const;

  // Raises EAppError when the file cannot be written.
  void WriteString(const QString& section, const QString& key, const QString& value);
  void WriteInteger(const QString& section, const QString& key, int value);
  // Several values, in one reading and one writing of the file; the same
  // file as writing them one by one gives.
  void WriteStrings(const std::vector<TIniValue>& values);

 private:
  QString fileName_;
  // Set for a snapshot: the bytes its reads answer from.
  std::shared_ptr<const QByteArray> bytes_;
};

// Reads a whole number the way the settings file means it: optional blanks,
// an optional sign, decimal digits, within 32 bits. Returns false otherwise.
bool ParseIniInteger(const QString& text, int& value);
