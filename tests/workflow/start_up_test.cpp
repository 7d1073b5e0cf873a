// Start-up, settings, closing, pages and version information.
#include <QStandardPaths>
#include <QTemporaryDir>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "app_error.h"
#include "file_version_info.h"
#include "file_names.h"
#include "ini_file.h"
#include "workflow_fixture.h"

namespace {
// The expected fallback output folder: the writable documents location with a trailing "/", in the
// same form the tests expect OutputDir() to return.
QString Docs() { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/"; }
}  // namespace

// With no settings file, every stored choice takes its default: the first entry of each list,
// overwrite and mono off, naming mode 0, and the documents folder as output.
TEST_F(WorkflowTest, FirstStartTakesTheDefaults) {
  // Removing the settings file the fixture wrote makes this start a first start.
  QFile::remove(settingsFile);
  Start();
  EXPECT_EQ(view.format, 0);
  EXPECT_EQ(view.rate, 0);
  EXPECT_EQ(view.bitRate, 0);
  EXPECT_FALSE(view.mono);
  EXPECT_FALSE(ctl->OverWrite());
  EXPECT_EQ(ctl->NamingMode(), 0);
  EXPECT_EQ(ctl->OutputDir(), Docs());
  // The caption joins the fixed name and the compiled-in version macro with one blank.
  EXPECT_EQ(view.caption, "Sonolift " SONOLIFT_VERSION);
  EXPECT_EQ(ctl->CurrentPage(), TPage::None);
  // The program file's type name is there when asked for.
  EXPECT_EQ(ctl->VersionInfo().ProductVersion, SONOLIFT_VERSION);
  EXPECT_FALSE(ctl->VersionInfo().ShellTypeName.isEmpty());
}

// Each case writes a settings file, starts, and checks what was read. It then closes and checks
// what FormDestroy wrote back.
TEST_F(WorkflowTest, StoredValuesAreClampedReadAndWrittenBackInTheirForms) {
  struct Case {
    QByteArray stored;
    int naming;
    bool overWrite, mono;
    QString writtenOverWrite, writtenMono;
  };
  // nNaming 7 is clamped to 1, and -3 or a non-number to 0. Any nonzero integer in bOverWrite
  // reads as true and is written back as "-1". ckMono is written back as "1" or "0". " 2 " reads
  // as true, so blanks around a number are accepted.
  const Case cases[] = {
      {"nNaming=7\r\nbOverWrite=1\r\nckMono=5\r\n", 1, true, true, "-1", "1"},
      {"nNaming=-3\r\nbOverWrite=-1\r\nckMono=0\r\n", 0, true, false, "-1", "0"},
      {"nNaming=abc\r\nbOverWrite=x\r\nckMono= 2 \r\n", 0, false, true, "0", "1"},
  };
  for (const Case& c : cases) {
    // The section is spelt in lower case and the folder is stored without its trailing separator.
    // cbAudioBitRate=99 lies beyond its list, while format 7 and rate 2 are in range.
    WriteText(settingsFile, "[common]\r\n" + c.stored + "strOutputDir=" + outDir.left(outDir.size() - 1).toUtf8() +
                                "\r\ncbFileFormat=7\r\ncbAudioSampleRate=2\r\ncbAudioBitRate=99\r\n");
    // A fresh fake view for each case, so values shown in the previous round cannot satisfy this
    // round's checks.
    view = TFakeView();
    Start();
    EXPECT_EQ(ctl->NamingMode(), c.naming) << c.stored.constData();
    EXPECT_EQ(ctl->OverWrite(), c.overWrite) << c.stored.constData();
    EXPECT_EQ(view.mono, c.mono) << c.stored.constData();
    EXPECT_EQ(ctl->OutputDir(), outDir);  // separator appended
    EXPECT_EQ(view.format, 7);
    EXPECT_EQ(view.rate, 2);
    EXPECT_EQ(view.bitRate, 0);  // out of the list: the first entry
    // Closing writes the settings, so the file is only read after FormDestroy.
    ctl->FormDestroy();
    TIniFile ini(settingsFile);
    EXPECT_EQ(ini.ReadString("Common", "bOverWrite", ""), c.writtenOverWrite);
    // Lookups ignore case, so "COMMON" and "CKMONO" find values written under other spellings.
    EXPECT_EQ(ini.ReadString("COMMON", "CKMONO", ""), c.writtenMono);
    EXPECT_EQ(ini.ReadString("Common", "strOutputDir", ""), outDir);
    EXPECT_EQ(ini.ReadString("Common", "cbFileFormat", ""), "7");
    // One section, however the stored file spelt it.
    EXPECT_EQ(ReadText(settingsFile).count("ommon]"), 1);
  }
}

// A stored output folder that no longer exists is dropped in favour of the documents folder.
TEST_F(WorkflowTest, DeletedOutputDirectoryFallsBackToDocuments) {
  WriteText(settingsFile, "[Common]\nstrOutputDir=" + tmp.path().toUtf8() + "/gone\n");
  Start();
  EXPECT_EQ(ctl->OutputDir(), Docs());
}

// A bad clip given as the only argument yields no rows. Start-up reports it with the full path and
// asks the view to terminate.
TEST_F(WorkflowTest, ArgumentsAddFilesAndEndTheProgramWhenNoneIsAccepted) {
  Start({BadClip("bad.mp4")});
  EXPECT_TRUE(view.terminated);
  EXPECT_EQ(view.messages, QStringList{"Unsupported or bad video file: " + inDir + "bad.mp4!"});
  EXPECT_TRUE(view.rows.empty());

  // The list extension is matched without regard to case. Each spelling loads the one clip it
  // names and switches to the batch page.
  for (const char* ext : {".lst", ".Lst", ".LST"}) {
    view = TFakeView();
    const QString list = inDir + "list" + ext;
    // A list file is a header line followed by one path per line, here with CRLF line ends.
    WriteText(list, "#Sonolift File List\r\n" + Clip("a.mp4").toUtf8() + "\r\n");
    Start({list});
    EXPECT_FALSE(view.terminated) << ext;
    ASSERT_EQ(view.rows.size(), 1u) << ext;
    EXPECT_EQ(view.shownPage, TPage::Batch);
    EXPECT_EQ(view.info, "Batch conversion");
    EXPECT_FALSE(ctl->Busy());  // arguments never start a batch
  }
}

// A missing path is reported in argument order, whether it is a clip or a list. The program ends
// only when no argument yields a row, so one good clip keeps it running.
TEST_F(WorkflowTest, ArgumentsNamingNothingAreSaid) {
  const QString a = Clip("a.mp4");
  Start({inDir + "gone.mp4", a, inDir + "gone.lst"});
  EXPECT_EQ(view.messages, (QStringList{"No such file: " + inDir + "gone.mp4", "No such file: " + inDir + "gone.lst"}));
  ASSERT_EQ(view.rows.size(), 1u);
  EXPECT_FALSE(view.terminated);

  view = TFakeView();
  Start({inDir + "gone.mp4"});
  EXPECT_EQ(view.messages, QStringList{"No such file: " + inDir + "gone.mp4"});
  EXPECT_TRUE(view.terminated);
}

// Leaving the options page validates the typed folder first. A missing folder is reported with its
// path, the field gets focus and the page stays.
TEST_F(WorkflowTest, OptionsPageCommitsOnlyAnExistingDirectory) {
  Start();
  ctl->btnOptionClick();
  EXPECT_EQ(view.directory, outDir);
  EXPECT_EQ(view.info, "Set options to control Sonolift");
  // This sets the text as if the user had typed it, without any button.
  view.directory = tmp.path() + "/missing";
  ctl->btnBatchClick();
  // The text, and below it the folder that is not there.
  const QString said = "Please make sure the directory exists\n\n" + tmp.path() + "/missing";
  EXPECT_EQ(view.messages, QStringList{said});
  EXPECT_TRUE(view.focusedDirectory);
  EXPECT_EQ(ctl->CurrentPage(), TPage::Options);
  EXPECT_FALSE(ctl->FormClose());  // leaving through closing is refused too
  ctl->btnOptionClick();           // same page: nothing happens, what was typed stays
  // Two messages: one from the batch button and one from the refused close. The same-page click
  // added none.
  EXPECT_EQ(view.messages.size(), 2);
  EXPECT_EQ(view.directory, tmp.path() + "/missing");
  view.directory.clear();
  ctl->btnBatchClick();  // an empty field: the text alone
  EXPECT_EQ(view.messages.last(), "Please make sure the directory exists");

  // On commit a trailing separator is appended, so the stored folder equals inDir.
  view.directory = inDir.left(inDir.size() - 1);  // no trailing separator
  view.overWrite = true;
  view.naming = 1;
  ctl->btnBatchClick();
  EXPECT_EQ(ctl->OutputDir(), inDir);
  EXPECT_TRUE(ctl->OverWrite());
  EXPECT_EQ(ctl->NamingMode(), 1);
  EXPECT_TRUE(ctl->FormClose());
}

// Browsing only writes the chosen folder into the field. OutputDir keeps its old value until the
// page is left with a valid folder.
TEST_F(WorkflowTest, DirectoryChoiceFillsTheFieldWithoutCommitting) {
  Start();
  ctl->btnOptionClick();
  // This is the answer the fake folder dialog returns.
  view.directoryAnswer = inDir;
  ctl->btnDirClick();
  EXPECT_EQ(view.directory, inDir);
  EXPECT_EQ(ctl->OutputDir(), outDir);
}

// While programDir holds no help.chm, help opens the local HTML page. Once the file exists it is
// opened instead, so the check runs on each click.
TEST_F(WorkflowTest, HelpOpensTheLocalPageWhenThereIsNoHelpFile) {
  Start();
  ctl->btnHelpClick();
  EXPECT_EQ(view.info, "Get help information");
  ASSERT_EQ(view.opened.size(), 1);
  EXPECT_TRUE(view.opened[0].endsWith("help.html"));
  WriteText(programDir + "help.chm", "x");
  ctl->btnHelpClick();
  EXPECT_EQ(view.opened[1], programDir + "help.chm");
  // The folder button opens the current output folder.
  ctl->btnFolderClick();
  EXPECT_EQ(view.opened[2], outDir);
}

// GetFileVersionRecord fills both the embedded version strings and the shell's type name.
// GetFileVersionStrings fills the strings alone.
TEST(VersionInfo, ReadsTheProgramsOwnSectionAndNothingFromOtherFiles) {
  TFileVersionInfo info;
  GetFileVersionRecord(QCoreApplication::applicationFilePath(), info);
  EXPECT_EQ(info.ProductVersion, SONOLIFT_VERSION);
  EXPECT_EQ(info.CompanyName, "Quillmoor Software");
  EXPECT_EQ(info.FileTypeText, "Application");
  EXPECT_FALSE(info.IsDebug);

  // What the program reads of itself at start: the same strings, no type name.
  TFileVersionInfo strings;
  GetFileVersionStrings(QCoreApplication::applicationFilePath(), strings);
  EXPECT_TRUE(strings.ShellTypeName.isEmpty());
  EXPECT_EQ(strings.ProductVersion, info.ProductVersion);
  EXPECT_EQ(strings.CompanyName, info.CompanyName);
  EXPECT_EQ(strings.FileTypeText, info.FileTypeText);

  // /bin/sh has no embedded version strings, so they stay empty. The shell type name is still
  // filled.
  GetFileVersionRecord("/bin/sh", info);  // an executable without our section
  EXPECT_TRUE(info.ProductVersion.isEmpty());
  EXPECT_FALSE(info.ShellTypeName.isEmpty());
  // ShellTypeName called on its own returns the same text as the record's field.
  EXPECT_EQ(ShellTypeName("/bin/sh"), info.ShellTypeName);

  // The mapping is checked on (type, subtype) pairs. Type 3 names subtype 9 but not 11. Type 5
  // prints its subtype as eight hex digits, so 0xAB gives 000000AB. Type 6 gives empty text.
  EXPECT_EQ(FileTypeText(3, 9), "Sound Driver");
  EXPECT_EQ(FileTypeText(3, 11), "");
  EXPECT_EQ(FileTypeText(5, 0xAB), "Virtual Defice Identifier = 000000AB");
  EXPECT_EQ(FileTypeText(6, 0), "");
}

namespace {
// Runs fn without the power to ignore file permissions, so that a folder
// without write permission is one for root too (this thread only).
void WithoutPermissionOverride(const std::function<void()>& fn) {
  // Version 3 of the capability interface uses two data structs holding 32 bits each. Pid 0
  // targets the calling thread.
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved[2] = {}, lowered[2] = {};
  // If capget fails, fn runs with the thread's permissions unchanged.
  const bool haveCaps = ::syscall(SYS_capget, &header, saved) == 0;
  if (haveCaps) {
    lowered[0] = saved[0];
    lowered[1] = saved[1];
    // Both capabilities have numbers below 32, so they sit in the first struct. Only effective
    // bits are cleared; the permitted set keeps them, so capset can raise them again afterwards.
    lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    ::syscall(SYS_capset, &header, lowered);
  }
  fn();
  // Restores the effective set saved before fn ran.
  if (haveCaps) ::syscall(SYS_capset, &header, saved);
}
}  // namespace

// While the program folder accepts new files, DefaultSettingsFile returns the file there.
// Otherwise it returns a copy under XDG_CONFIG_HOME, seeded from the shipped file.
TEST(SettingsPlace, ChosenByWhetherTheProgramsFolderTakesNewFiles) {
  QTemporaryDir tmp;
  const QString prog = tmp.path() + "/prog/";
  QDir().mkpath(prog);
  const QByteArray shipped = "[Common]\nnNaming=1\n";
  QFile f(prog + "strings.ini");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(shipped);
  f.close();
  // Both variables are saved and restored at the end. The config home points inside tmp, so no
  // real user config is touched.
  const QByteArray oldIni = qgetenv("SONOLIFT_INI"), oldConfig = qgetenv("XDG_CONFIG_HOME");
  qunsetenv("SONOLIFT_INI");
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(tmp.path() + "/config"));

  EXPECT_EQ(DefaultSettingsFile(prog), prog + "strings.ini");
  // The file itself is writable but its folder is not: the writer could not
  // replace it, so the user's own place is taken, starting from the shipped file.
  QFile::setPermissions(prog, QFile::ReadOwner | QFile::ExeOwner);
  QString chosen;
  WithoutPermissionOverride([&] { chosen = DefaultSettingsFile(prog); });
  // Write permission is restored before any ASSERT can return early, so the temporary folder can
  // still be removed.
  QFile::setPermissions(prog, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_EQ(chosen, tmp.path() + "/config/sonolift/strings.ini");
  QFile own(chosen);
  ASSERT_TRUE(own.open(QIODevice::ReadOnly));
  // The user's copy matches the shipped file byte for byte.
  EXPECT_EQ(own.readAll(), shipped);

  qputenv("SONOLIFT_INI", oldIni);
  if (oldConfig.isEmpty()) qunsetenv("XDG_CONFIG_HOME"); else qputenv("XDG_CONFIG_HOME", oldConfig);
}

// Reading accepts blanks around "=", but writing drops them: every written line is key=value.
TEST_F(WorkflowTest, SettingsAreWrittenKeyEqualsValueAndReadEitherWay) {
  WriteText(settingsFile, "[Common]\nstrOutputDir = " + outDir.toUtf8() + "\nnNaming = 1\n");
  Start();
  EXPECT_EQ(ctl->OutputDir(), outDir);
  EXPECT_EQ(ctl->NamingMode(), 1);
  ctl->FormDestroy();
  const QByteArray written = ReadText(settingsFile);
  EXPECT_TRUE(written.contains("\nnNaming=1\n")) << written.constData();
  EXPECT_TRUE(written.contains("\nstrOutputDir=" + outDir.toUtf8() + "\n")) << written.constData();
  EXPECT_FALSE(written.contains(" = ")) << written.constData();
}

TEST_F(WorkflowTest, AnOutputFolderWhoseNameIsNotUtf8IsKept) {
  // The raw bytes are appended after the encoded temporary path. Only their not being UTF-8
  // matters here.
  const QByteArray raw = QFile::encodeName(tmp.path()) + "/d\xe9j\xe0";
  // mkdir takes the raw bytes directly, since going through QString would re-encode them.
  ASSERT_EQ(::mkdir(raw.constData(), 0755), 0);
  const QString dir = DecodeFileName(raw) + "/";
  WriteText(settingsFile, "[Common]\nstrOutputDir=" + raw + "\n");
  Start();
  EXPECT_EQ(ctl->OutputDir(), dir);
  ctl->FormDestroy();
  // The folder is written back as the original raw bytes plus "/", not as its decoded form.
  EXPECT_TRUE(ReadText(settingsFile).contains("strOutputDir=" + raw + "/\n"));
  ::rmdir(raw.constData());
}

// Writing a list with WriteStrings must give the same bytes as writing each value with
// WriteString. Section and key matching ignore case, a repeated key keeps its last value, new
// sections are added, and comments stay.
TEST(SettingsFile, ManyValuesInOneWritingGiveTheFileOfOneByOneWrites) {
  QTemporaryDir tmp;
  const QByteArray start = "; kept\n[Common]\nnNaming = 1\nother=x\n\n[Sonolift]\nJobs=3\n";
  const std::vector<TIniValue> values = {{"common", "nNaming", "0"},    {"Sonolift", "Jobs", "2"},
                                         {"New", "Key", "v"},           {"Common", "strOutputDir", "/a b/"},
                                         {"COMMON", "NNAMING", "-1"}};
  const QString oneByOne = tmp.filePath("one.ini"), together = tmp.filePath("all.ini");
  for (const QString& f : {oneByOne, together}) {
    QFile file(f);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(start);
  }
  TIniFile one(oneByOne);
  for (const TIniValue& v : values) one.WriteString(v.Section, v.Key, v.Value);
  TIniFile(together).WriteStrings(values);
  QFile a(oneByOne), b(together);
  ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
  const QByteArray written = b.readAll();
  EXPECT_EQ(a.readAll(), written);
  EXPECT_TRUE(written.contains("; kept")) << written.constData();
  // "common"/"nNaming" was written first and "COMMON"/"NNAMING" last, so -1 is the value read.
  EXPECT_EQ(TIniFile(together).ReadInteger("Common", "nNaming", 5), -1);

  // Values the file already holds: it is not written again (the same file, not a
  // renamed copy); one value more and it is.
  const auto inode = [&] {
    struct stat st {};
    return ::stat(QFile::encodeName(together).constData(), &st) == 0 ? st.st_ino : ino_t(0);
  };
  const ino_t first = inode();
  TIniFile(together).WriteStrings(values);
  EXPECT_EQ(inode(), first);
  // One value already present and one new one make the file be written again.
  TIniFile(together).WriteStrings({{"Common", "nNaming", "-1"}, {"New", "More", "w"}});
  EXPECT_NE(inode(), first);
  EXPECT_EQ(TIniFile(together).ReadString("New", "More", ""), "w");

  // No values: the file is left as it is, a missing one is not made.
  TIniFile(tmp.filePath("none.ini")).WriteStrings({});
  EXPECT_FALSE(QFile::exists(tmp.filePath("none.ini")));
  // A file that cannot be written is said.
  EXPECT_THROW(TIniFile(tmp.filePath("no/such/folder.ini")).WriteStrings(values), EAppError);
}

// Snapshot reads the file once. Later writes to the path do not change its answers, while a fresh
// TIniFile sees them.
TEST(SettingsFile, ASnapshotAnswersFromTheFileAsItWasRead) {
  QTemporaryDir tmp;
  const QString path = tmp.filePath("s.ini");
  TIniFile(path).WriteStrings({{"Common", "nNaming", "1"}, {"Common", "strOutputDir", "/x/"}});
  const TIniFile snapshot = TIniFile::Snapshot(path);
  TIniFile(path).WriteString("Common", "nNaming", "0");
  EXPECT_EQ(snapshot.ReadInteger("Common", "nNaming", 7), 1);
  // The snapshot also matches sections and keys without regard to case.
  EXPECT_EQ(snapshot.ReadString("common", "STROUTPUTDIR", ""), "/x/");
  EXPECT_EQ(snapshot.ReadString("Common", "missing", "def"), "def");
  EXPECT_EQ(TIniFile(path).ReadInteger("Common", "nNaming", 7), 0);
  // A missing file reads as empty: every key gives its default.
  EXPECT_EQ(TIniFile::Snapshot(tmp.filePath("gone.ini")).ReadInteger("Common", "nNaming", 7), 7);
}
