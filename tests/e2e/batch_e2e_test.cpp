// sonolift-batch end to end with the real transcoder front on clips that
// FFmpeg generates for the test.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace {

// Exit code and both output streams of one finished batch run, decoded from the local 8-bit
// encoding; -1 is only the value before Batch fills it in.
struct Result {
  int exitCode = -1;
  QString out, err;
};

// The clips are made once for the whole suite and shared by every test, while each test gets a
// fresh work folder and output folder, because the fixture is built anew per test.
class BatchE2E : public ::testing::Test {
 protected:
  // Created in SetUpTestSuite and deleted in TearDownTestSuite. Tests may add their own clips to
  // it through Generate, and those stay for the later tests of the suite.
  static inline QTemporaryDir* clips = nullptr;

  static void SetUpTestSuite() {
    clips = new QTemporaryDir();
    // One short clip per input container the program accepts.
    struct Make {
      const char* name;
      QStringList codec;
    };
    // Each entry names a clip and the video and audio codec options for it; some entries also
    // force the container with -f.
    const Make makes[] = {
        {"clip.avi", {"-c:v", "mpeg4", "-c:a", "libmp3lame"}},
        {"clip.mpg", {"-c:v", "mpeg1video", "-c:a", "mp2", "-f", "mpeg"}},
        {"clip.vob", {"-c:v", "mpeg2video", "-c:a", "ac3", "-f", "vob"}},
        {"clip.wmv", {"-c:v", "wmv2", "-c:a", "wmav2"}},
        {"clip.asf", {"-c:v", "wmv1", "-c:a", "wmav1", "-f", "asf"}},
        {"clip.mov", {"-c:v", "mpeg4", "-c:a", "aac"}},
        {"clip.3gp", {"-c:v", "h263", "-c:a", "aac", "-ac", "1", "-ar", "8000"}},
        {"clip.mp4", {"-c:v", "mpeg4", "-c:a", "aac"}},
        {"clip.rm", {"-c:v", "rv10", "-c:a", "ac3", "-f", "rm"}},
    };
    // Two seconds each. An ASSERT failure inside Generate returns from Generate only, so the loop
    // still goes on to the next clip.
    for (const Make& m : makes) Generate(m.name, 2, m.codec);
  }
  static void TearDownTestSuite() {
    delete clips;
    clips = nullptr;
  }

  // Builds a clip from two generated inputs, a test-pattern video and a 440 Hz sine tone, each
  // lasting seconds; -shortest ends the output with the shorter one. The default picture of
  // 176x144 is why the batch output prints "176X144" for these clips. Waits up to two minutes.
  static void Generate(const QString& name, int seconds, const QStringList& codec,
                       const QString& picture = "size=176x144:rate=25") {
    // -nostdin keeps FFmpeg off the terminal. -y lets a name be generated again over an older
    // file, as "minute clip.mp4" is by two tests in the shared folder.
    QStringList args{"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                     QStringLiteral("testsrc=%1:duration=%2").arg(picture).arg(seconds), "-f", "lavfi", "-i",
                     QStringLiteral("sine=frequency=440:sample_rate=44100:duration=%1").arg(seconds), "-shortest"};
    // The codec options go after both inputs and before the output path, so they apply to the
    // output.
    args << codec << clips->filePath(name);
    QProcess p;
    p.start("ffmpeg", args);
    p.waitForFinished(120000);
    ASSERT_EQ(p.exitCode(), 0) << name.toStdString() << p.readAllStandardError().toStdString();
  }

  // A fresh temporary folder per test. The output folder's name holds a space, so every run also
  // passes a path with a space through the program.
  QTemporaryDir work;
  QString outDir = work.filePath("out dir");

  // The program is only ever given an output folder that already exists.
  void SetUp() override { QDir().mkpath(outDir); }

  // Runs the batch program at the build-time path SONOLIFT_BATCH and waits up to five minutes. The
  // failures are EXPECTs, not ASSERTs, so a timed-out run still returns whatever exit code and
  // output were captured.
  Result Batch(const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The settings file is kept inside the test's own folder, so settings outside the test cannot
    // change a run. Tests that need settings write strings.ini there first; otherwise it does not
    // exist.
    env.insert("SONOLIFT_INI", work.filePath("strings.ini"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(SONOLIFT_BATCH), args);
    EXPECT_TRUE(p.waitForStarted());
    EXPECT_TRUE(p.waitForFinished(300000));
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
            QString::fromLocal8Bit(p.readAllStandardError())};
  }

  // Asks ffprobe for one field of the first audio stream. nw=1:nk=1 drops the section wrapper and
  // the key, so only the bare value remains, for example "22050". The result is empty when there
  // is no audio stream.
  static QString Probe(const QString& file, const QString& entry) {
    QProcess p;
    p.start("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries", "stream=" + entry, "-of",
                        "default=nw=1:nk=1", file});
    p.waitForFinished(30000);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
  }

  // Only files, sorted by name, so subfolders made by --keep-tree are not counted.
  QStringList Outputs() const { return QDir(outDir).entryList(QDir::Files, QDir::Name); }

  // Starts the batch program over an FFmpeg that converts in real time (see
  // SlowFfmpeg); with slowProbes every probe hangs until it is killed.
  void StartSlow(QProcess& p, const QString& mark, const QStringList& args, bool slowProbes = false);
};

TEST_F(BatchE2E, EveryInputContainerGivesItsAudio) {
  // Index 5 is the value after -b. The first run uses 64, which the program refuses.
  QStringList args{"-f", "mp3", "-r", "22050", "-b", "64", "--mono", "-o", outDir};
  // 64 is not in the list: a usage error that names the allowed values.
  Result bad = Batch(args);
  // Status 2 is a usage error; a file that fails gives 1 elsewhere.
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_TRUE(bad.err.contains("16 24 32 48 56 96 112 128 160 192 224 256 320")) << bad.err.toStdString();

  // Replaces the refused bit rate with 96, which is in the allowed list, and appends one clip per
  // container.
  args[5] = "96";
  for (const char* c : {"clip.avi", "clip.mpg", "clip.vob", "clip.wmv", "clip.asf", "clip.mov", "clip.3gp",
                        "clip.mp4", "clip.rm"})
    args << clips->filePath(c);
  const Result r = Batch(args);
  EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
  // Every one of the nine inputs must end with its own Done line.
  EXPECT_EQ(r.out.count(": Done\n"), 9) << r.out.toStdString();
  // "00:00:0" matches any duration under ten seconds, which covers the two-second clips.
  EXPECT_TRUE(r.out.contains(clips->filePath("clip.avi") + ": 176X144 00:00:0")) << r.out.toStdString();
  // Nine inputs named "clip": one clip.MP3, then free names.
  ASSERT_EQ(Outputs().size(), 9);
  EXPECT_TRUE(Outputs().contains("clip.MP3"));
  EXPECT_TRUE(Outputs().contains("clip(8).MP3"));
  // Each output is checked for the codec, the mono layout and the rate asked for, so every
  // container went through the same options.
  for (const QString& f : Outputs()) {
    EXPECT_EQ(Probe(outDir + "/" + f, "codec_name"), "mp3") << f.toStdString();
    EXPECT_EQ(Probe(outDir + "/" + f, "channels"), "1") << f.toStdString();
    EXPECT_EQ(Probe(outDir + "/" + f, "sample_rate"), "22050") << f.toStdString();
  }
}

TEST_F(BatchE2E, EveryOutputFormatIsPlayable) {
  struct Case {
    const char* format;
    const char* codec;
  };
  const Case cases[] = {{"MP3", "mp3"},       {"MP4", "aac"},        {"3GP", "amr_nb"}, {"WMA", "wmav2"},
                        {"WAV", "pcm_s16le"}, {"AU", "pcm_s16be"},   {"AIFF", "pcm_s16be"}, {"OGG", "vorbis"},
                        {"FLAC", "flac"},     {"OPUS", "opus"},      {"M4A", "aac"}};
  for (const Case& c : cases) {
    // Every case converts clip.mp4. The output is named after the input's base name, with the
    // format as an upper-case extension, for example clip.WAV.
    const Result r = Batch({"-f", c.format, "-r", "44100", "-b", "128", "--stereo", "-o", outDir, "--overwrite",
                            clips->filePath("clip.mp4")});
    const QString out = outDir + "/clip." + c.format;
    EXPECT_EQ(r.exitCode, 0) << c.format << r.err.toStdString();
    EXPECT_GT(QFileInfo(out).size(), 0) << c.format;
    // The codec FFmpeg reports, which is not always named like the format: for example AU and AIFF
    // both hold pcm_s16be.
    EXPECT_EQ(Probe(out, "codec_name"), c.codec) << c.format;
  }
}

// FLAC ignores the bit rate, Opus the rate (it always codes at 48 kHz); the
// channels follow the choice as for every format.
TEST_F(BatchE2E, NewFormatsGiveTheirCodecRateAndChannels) {
  struct Case {
    const char* format;
    const char* channelsOption;
    const char* codec;
    const char* rate;
    const char* channels;
  };
  // Every case asks for 22050 Hz at 320 kbit/s. The expected values show which of these each
  // format keeps: FLAC and M4A keep 22050, and Opus gives 48000.
  const Case cases[] = {{"flac", "--mono", "flac", "22050", "1"},  {"FLAC", "--stereo", "flac", "22050", "2"},
                        {"opus", "--mono", "opus", "48000", "1"},  {"OPUS", "--stereo", "opus", "48000", "2"},
                        {"m4a", "--mono", "aac", "22050", "1"},    {"M4A", "--stereo", "aac", "22050", "2"}};
  for (const Case& c : cases) {
    const std::string what = std::string(c.format) + " " + c.channelsOption;
    const Result r = Batch({"-f", c.format, "-r", "22050", "-b", "320", c.channelsOption, "-o", outDir, "--overwrite",
                            clips->filePath("clip.avi")});
    EXPECT_EQ(r.exitCode, 0) << what << r.out.toStdString() << r.err.toStdString();
    // A format given in lower case still yields an upper-case extension, for example "flac" gives
    // clip.FLAC.
    const QString out = outDir + "/clip." + QString(c.format).toUpper();
    EXPECT_EQ(Probe(out, "codec_name"), c.codec) << what;
    EXPECT_EQ(Probe(out, "sample_rate"), c.rate) << what;
    EXPECT_EQ(Probe(out, "channels"), c.channels) << what;
  }
}

TEST_F(BatchE2E, RejectedFilesAndListFiles) {
  // A file with a video extension but text content, so it can only be recognised as not a video by
  // reading it.
  const QString junk = work.filePath("not a video.avi");
  QFile f(junk);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("this is text, not a video");
  f.close();
  // A mixed-case list extension; the second run below still reads it as a list and converts its
  // entry.
  const QString list = work.filePath("batch.LsT");
  QFile l(list);
  ASSERT_TRUE(l.open(QIODevice::WriteOnly));
  // A header line, a comment line, an empty line, a clip that exists and one that does not, all
  // with CRLF line ends.
  l.write(("#Sonolift File List\r\n# comment\r\n\r\n" + clips->filePath("clip.mov") + "\r\n" +
           work.filePath("missing.mp4") + "\r\n")
              .toUtf8());
  l.close();

  // Only the bad file: status 1, the error message, and no output written.
  Result r = Batch({"-o", outDir, junk});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.contains("Unsupported or bad video file: " + junk + "!")) << r.err.toStdString();
  EXPECT_TRUE(Outputs().isEmpty());

  // -n number names the outputs 0, 1, … in order. Only the listed clip.mov yields a file; the
  // missing entry and the bad file yield none.
  r = Batch({"-o", outDir, "-f", "wav", "-n", "number", list, junk});
  EXPECT_EQ(r.exitCode, 1);  // one file rejected, the list's file converted
  EXPECT_EQ(Outputs(), QStringList{"0.WAV"});
}

// An FFmpeg that converts in real time (-re), so a job runs for as long as
// its clip lasts on any machine; it notes its pid in $MARK when a conversion
// starts, and every probe in $MARK.probes.
QString SlowFfmpeg(const QString& dir) {
  // The script's case test is on " $* " with spaces around the arguments, so " -vn " matches even
  // as the first or last argument. With -vn the call is a conversion: its pid is appended to
  // $MARK.pids and written to a file named by the pid, which mv then renames to $MARK, so a reader
  // never sees a half-written mark. Every other call counts as a probe: it is appended to
  // $MARK.probes and, with SLOW_PROBE set, replaced by a long sleep.
  const QString path = dir + "/slow-ffmpeg";
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  // exec keeps the shell's pid for FFmpeg, so the pid written to the mark is the running FFmpeg
  // itself, which WaitForOutputOpen and ProcessGone then watch.
  f.write("#!/bin/sh\n"
          "case \" $* \" in\n"
          "  *\" -vn \"*) echo $$ >> \"$MARK.pids\"; echo $$ > \"$MARK.$$\"; mv \"$MARK.$$\" \"$MARK\" ;;\n"
          "  *) echo probe >> \"$MARK.probes\"; [ -n \"$SLOW_PROBE\" ] && exec sleep 600 ;;\n"
          "esac\n"
          "exec ffmpeg -re \"$@\"\n");
  f.close();
  // Executable and readable by the owner only.
  f.setPermissions(QFile::ExeOwner | QFile::ReadOwner | QFile::WriteOwner);
  return path;
}

// True only when the file opened and every byte was written.
bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Waits, without a time guess, until a file appears (bounded so that a fault fails).
bool WaitForFile(const QString& path) {
  // At most 6000 tries of 20 ms, about two minutes, before giving up.
  for (int i = 0; i < 6000 && !QFileInfo::exists(path); ++i) QThread::msleep(20);
  return QFileInfo::exists(path);
}

// Starts the batch program with a shell script of the test's as its FFmpeg; MARK names the script's
// mark files, and a settings file is given when asked.
void StartWithFfmpegScript(QProcess& p, const QString& script, const QByteArray& text, const QString& mark,
                           const QStringList& args, const QString& ini = QString()) {
  // On failure the ASSERT returns before the program is started, and the caller's waitForFinished
  // then fails.
  ASSERT_TRUE(WriteFile(script, text));
  QFile::setPermissions(script, QFile::ExeOwner | QFile::ReadOwner | QFile::WriteOwner);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Without ini, SONOLIFT_INI is taken from the system environment unchanged, unlike in Batch and
  // StartSlow.
  if (!ini.isEmpty()) env.insert("SONOLIFT_INI", ini);
  env.insert("SONOLIFT_FFMPEG", script);
  env.insert("MARK", mark);
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(SONOLIFT_BATCH), args);
}

// True once the process holds a file in dir open (its output, named or not).
bool WaitForOutputOpen(pid_t pid, const QString& dir) {
  for (int i = 0; i < 6000; ++i) {
    // Each entry in /proc/<pid>/fd is a link to an open file. The targets are resolved paths, so
    // the callers pass a canonical folder, and the trailing "/" keeps a folder that merely shares
    // the prefix from matching. Polls for about two minutes.
    const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
    for (const QString& fd : QDir(fds).entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
      if (QFile::symLinkTarget(fds + "/" + fd).startsWith(dir + "/")) return true;
    QThread::msleep(20);
  }
  return false;
}

// Gone, or a zombie nobody reaps yet: either way it no longer runs.
bool ProcessGone(pid_t pid) {
  for (int i = 0; i < 3000; ++i) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // The stat file is missing once the process is fully gone.
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray text = stat.readAll();
    // The state letter comes after the last ')' and one space; the last ')' is used because the
    // command name inside the parentheses may hold ')' itself. For "1234 (ffmpeg) Z", close is 12
    // and the letter is at 14.
    const qsizetype close = text.lastIndexOf(')');
    if (close > 0 && text.mid(close + 2, 1) == "Z") return true;
    QThread::msleep(20);
  }
  return false;
}

// The same environment as Batch, plus the slow script as FFmpeg. This only starts the program: the
// caller decides when to signal it and when to wait.
void BatchE2E::StartSlow(QProcess& p, const QString& mark, const QStringList& args, bool slowProbes) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("SONOLIFT_INI", work.filePath("strings.ini"));
  env.insert("SONOLIFT_FFMPEG", SlowFfmpeg(work.path()));
  env.insert("MARK", mark);
  if (slowProbes) env.insert("SLOW_PROBE", "1");
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(SONOLIFT_BATCH), args);
  ASSERT_TRUE(p.waitForStarted());
}

TEST_F(BatchE2E, SignalsStopTheJobAndLeaveNothingBehind) {
  // One minute at one frame per second, so under -re each job runs for about a minute.
  Generate("minute clip.mp4", 60, {"-c:v", "mpeg4", "-c:a", "aac"}, "size=32x32:rate=1");
  struct Case {
    int signal;
    int exitCode;  // -1: killed, no exit code of its own
  };
  // The caught signals end with 128 plus the signal number: 2 gives 130, 15 gives 143 and 1 gives
  // 129. SIGKILL cannot be caught, so that case checks only that FFmpeg is gone and nothing is
  // left behind.
  const Case cases[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}, {SIGKILL, -1}};
  for (const Case& c : cases) {
    // A mark per signal, so a mark left by an earlier case cannot satisfy WaitForFile.
    const QString mark = work.filePath(QStringLiteral("mark%1").arg(c.signal));
    QProcess p;
    StartSlow(p, mark, {"-f", "mp3", "-o", outDir, clips->filePath("minute clip.mp4")});
    ASSERT_TRUE(WaitForFile(mark)) << "the conversion never started";
    QFile m(mark);
    ASSERT_TRUE(m.open(QIODevice::ReadOnly));
    const pid_t ffmpeg = pid_t(m.readAll().trimmed().toInt());
    ASSERT_GT(ffmpeg, 0);
    // Waiting until FFmpeg holds a file in the output folder puts the signal in the middle of
    // writing, so removal of a partial output is what gets checked.
    ASSERT_TRUE(WaitForOutputOpen(ffmpeg, QDir(outDir).canonicalPath())) << "FFmpeg never opened its output";
    // The job lasts a minute: the program is certainly still there.
    ASSERT_EQ(p.state(), QProcess::Running);
    ASSERT_GT(p.processId(), 0);
    ::kill(pid_t(p.processId()), c.signal);
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    // Only a signal the program catches lets it print the Abort line and exit with its own code.
    if (c.exitCode >= 0) {
      EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << c.signal;
      EXPECT_EQ(p.exitCode(), c.exitCode) << c.signal;
      EXPECT_TRUE(out.contains(": Abort")) << c.signal << out.toStdString();
    }
    EXPECT_TRUE(ProcessGone(ffmpeg)) << "FFmpeg outlived the program after signal " << c.signal;
    // Hidden files are listed too, so a leftover partial output under a dot name still fails the
    // check.
    EXPECT_TRUE(QDir(outDir).entryList(QDir::Files | QDir::Hidden).isEmpty())
        << c.signal << " " << QDir(outDir).entryList(QDir::Files | QDir::Hidden).join(" ").toStdString();
  }
}

TEST_F(BatchE2E, SideBySideJobsGiveWhatOneAtATimeGives) {
  // Inputs whose names clash in the output folder.
  const QString in = work.filePath("in");
  for (const char* d : {"/x", "/y"}) QDir().mkpath(in + d);
  // The two clip.mp4 files, clip.avi and clip.mov all share the base name clip, so their outputs
  // clash in one folder; other.mpg does not.
  const QStringList inputs{in + "/x/clip.mp4", in + "/y/clip.mp4", in + "/clip.avi", in + "/clip.mov", in + "/other.mpg"};
  // Copies the shared clip with the same extension, for example in/x/clip.mp4 from clip.mp4 and
  // other.mpg from clip.mpg.
  for (const QString& f : inputs) QFile::copy(clips->filePath("clip" + f.mid(f.lastIndexOf('.'))), f);
  struct Case {
    QStringList options;
    bool oldOutput;  // a clip.MP3 is there before the batch
  };
  // Default naming, numbered naming, overwriting over an old clip.MP3, and default naming over an
  // old clip.MP3.
  const Case cases[] = {{{}, false}, {{"-n", "number"}, false}, {{"--overwrite"}, true}, {{}, true}};
  for (const Case& c : cases) {
    QStringList results[2], files[2];
    // j 0 runs one job at a time, and j 1 runs two side by side, each in its own emptied folder.
    for (int j = 0; j < 2; ++j) {
      const QString out = work.filePath(QStringLiteral("out-%1").arg(j));
      QDir(out).removeRecursively();
      QDir().mkpath(out);
      if (c.oldOutput) {
        QFile old(out + "/clip.MP3");
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
      }
      const Result r = Batch(QStringList{"-j", j == 0 ? "1" : "2", "-o", out} + c.options + inputs);
      EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
      // Result lines contain " -> ". The folder is replaced by OUT so that lines from the two
      // folders can be compared; line is a copy, so the replacement does not touch r.out.
      for (QString line : r.out.split('\n'))
        if (line.contains(" -> ")) results[j] << line.replace(out, "OUT");
      for (const QString& f : QDir(out).entryList(QDir::Files, QDir::Name))
        files[j] << f + (QFileInfo(out + "/" + f).size() > 100 ? " audio" : " old");
    }
    const std::string what = c.options.join(" ").toStdString() + (c.oldOutput ? " with an old output" : "");
    EXPECT_EQ(results[0].size(), inputs.size()) << what;
    // QStringList equality compares order too, so the side-by-side run must also report in the
    // same order.
    EXPECT_EQ(results[1], results[0]) << what;
    EXPECT_EQ(files[1], files[0]) << what;
  }
}

TEST_F(BatchE2E, CtrlCStopsEveryJobRunningSideBySide) {
  Generate("minute clip.mp4", 60, {"-c:v", "mpeg4", "-c:a", "aac"}, "size=32x32:rate=1");
  // Two minute-long inputs fill both job slots; the short third clip can only start after one of
  // them.
  QFile::copy(clips->filePath("minute clip.mp4"), clips->filePath("second minute.mp4"));
  const QString mark = work.filePath("mark");
  QProcess p;
  StartSlow(p, mark, {"-j", "2", "-o", outDir, clips->filePath("minute clip.mp4"), clips->filePath("second minute.mp4"),
                      clips->filePath("clip.mp4")});
  std::vector<pid_t> ffmpegs;
  // Re-reads the whole pid file each time, until two conversions have written their pid; about two
  // minutes at most.
  for (int i = 0; i < 6000 && ffmpegs.size() < 2; ++i) {
    ffmpegs.clear();
    QFile pids(mark + ".pids");
    if (pids.open(QIODevice::ReadOnly))
      for (const QByteArray& line : pids.readAll().split('\n'))
        if (line.toInt() > 0) ffmpegs.push_back(pid_t(line.toInt()));
    if (ffmpegs.size() < 2) QThread::msleep(20);
  }
  ASSERT_EQ(ffmpegs.size(), 2u) << "two conversions never ran at once";
  for (pid_t f : ffmpegs) ASSERT_TRUE(WaitForOutputOpen(f, QDir(outDir).canonicalPath()));
  ASSERT_EQ(p.state(), QProcess::Running);
  ::kill(pid_t(p.processId()), SIGINT);
  ASSERT_TRUE(p.waitForFinished(120000));
  const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
  EXPECT_EQ(p.exitCode(), 130) << out.toStdString();
  // One Abort line for each of the two running conversions.
  EXPECT_EQ(out.count(": Abort\n"), 2) << out.toStdString();
  // The third file may or may not have been added when Ctrl-C came: adding
  // goes on while the first jobs run.
  EXPECT_TRUE(out.contains(QRegularExpression("\n0 done, 0 failed, 0 skipped, [23] stopped"))) << out.toStdString();
  // Every FFmpeg started must be gone after SIGINT.
  for (pid_t f : ffmpegs) EXPECT_TRUE(ProcessGone(f));
  EXPECT_TRUE(QDir(outDir).entryList(QDir::Files | QDir::Hidden).isEmpty())
      << QDir(outDir).entryList(QDir::Files | QDir::Hidden).join(" ").toStdString();
}

// FFmpeg's checksum of the first audio stream's packets, as stored.
QString AudioPacketsHash(const QString& file) {
  QProcess p;
  // -c copy feeds the stored packets to the streamhash muxer without decoding, so two files agree
  // only when the audio packets are identical.
  p.start("ffmpeg", {"-nostdin", "-v", "error", "-i", file, "-map", "0:a:0", "-c", "copy", "-f", "streamhash", "-hash",
                     "md5", "-"});
  p.waitForFinished(60000);
  // Keeps everything from the third comma-separated field on, that is, the hash part of the line.
  return QString::fromLatin1(p.readAllStandardOutput()).trimmed().section(',', 2);
}

TEST_F(BatchE2E, CopyAudioKeepsTheStreamWhereTheFormatHoldsItAndConvertsElsewhere) {
  struct Case {
    const char* input;
    const char* format;
    bool copies;
  };
  // Opus and FLAC audio in Matroska give the OPUS and FLAC formats a source their own codec can
  // hold.
  Generate("opus.mkv", 2, {"-c:v", "mpeg4", "-c:a", "libopus"});
  Generate("flac.mkv", 2, {"-c:v", "mpeg4", "-c:a", "flac"});
  const Case cases[] = {{"clip.mp4", "MP4", true},  {"clip.avi", "MP3", true},  {"clip.wmv", "WMA", true},
                        {"clip.mp4", "MP3", false}, {"clip.mpg", "OGG", false}, {"clip.mov", "WAV", false},
                        {"clip.mp4", "M4A", true},  {"opus.mkv", "OPUS", true}, {"flac.mkv", "FLAC", true},
                        {"clip.avi", "M4A", false}, {"clip.mp4", "FLAC", false}};
  for (const Case& c : cases) {
    // Emptied per case, so Outputs holds this case's single file.
    QDir(outDir).removeRecursively();
    QDir().mkpath(outDir);
    const Result r = Batch({"--copy-audio", "-f", c.format, "-r", "22050", "-o", outDir, clips->filePath(c.input)});
    const std::string what = std::string(c.input) + " to " + c.format;
    EXPECT_EQ(r.exitCode, 0) << what << r.out.toStdString() << r.err.toStdString();
    ASSERT_EQ(Outputs().size(), 1) << what;
    const QString out = outDir + "/" + Outputs().first();
    EXPECT_TRUE(r.out.contains(c.copies ? ": Done (audio copied: " : ": Done (converted: ")) << what << r.out.toStdString();
    if (c.copies) {
      EXPECT_EQ(AudioPacketsHash(out), AudioPacketsHash(clips->filePath(c.input))) << what;
      // A copied stream keeps its source rate, so the 22050 Hz asked for must not appear.
      EXPECT_NE(Probe(out, "sample_rate"), "22050") << what;  // the source's rate, not the one asked
    } else {
      EXPECT_EQ(Probe(out, "sample_rate"), "22050") << what;
    }
  }
}

TEST_F(BatchE2E, CtrlCWhileAListLoadsStopsAtOnce) {
  const QString mark = work.filePath("mark-list");
  const QString list = work.filePath("three.lst");
  QFile l(list);
  ASSERT_TRUE(l.open(QIODevice::WriteOnly));
  l.write(("#Sonolift File List\r\n" + clips->filePath("clip.mp4") + "\r\n" + clips->filePath("clip.mov") + "\r\n" +
           clips->filePath("clip.mpg") + "\r\n")
              .toUtf8());
  l.close();
  QProcess p;
  // Every probe hangs, so the program is still probing the list's first file when the signal
  // comes.
  StartSlow(p, mark, {"-o", outDir, list}, /*slowProbes=*/true);
  // The probe mark appears as soon as the first probe has started.
  ASSERT_TRUE(WaitForFile(mark + ".probes"));
  ASSERT_EQ(p.state(), QProcess::Running);
  ::kill(pid_t(p.processId()), SIGINT);
  ASSERT_TRUE(p.waitForFinished(120000));
  EXPECT_EQ(p.exitCode(), 130);
  QFile probes(mark + ".probes");
  ASSERT_TRUE(probes.open(QIODevice::ReadOnly));
  // One line means no second probe began after the signal.
  EXPECT_EQ(probes.readAll().count('\n'), 1) << "probing went on after Ctrl-C";
}

TEST_F(BatchE2E, NamesAndRelativePathsConvertTheFileTheUserMeant) {
  // A longer decoy of the same name in the temporary folder, where scripts are written.
  Generate("decoy.avi", 7, {"-c:v", "mpeg4", "-c:a", "libmp3lame"});
  const QString decoys = work.filePath("tmp");
  QDir().mkpath(decoys);
  QFile::copy(clips->filePath("decoy.avi"), decoys + "/clip.avi");
  const QString here = work.filePath("here");
  QDir().mkpath(here);
  // Names holding quotes, spaces and option-like text such as -y, -f and -i. Each one must still
  // be handled as a single file name.
  const QStringList names{"clip.avi", "p\" -y -f wav \"victim.wav\" \"q.avi", "x\" \"y.mp4", "x\" -i \"y.avi",
                          "\"quoted\" \"both\".avi"};
  for (const QString& n : names) ASSERT_TRUE(QFile::copy(clips->filePath("clip.avi"), here + "/" + n)) << n.toStdString();
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("SONOLIFT_INI", work.filePath("strings.ini"));
  // The program's temporary folder holds the decoy clip.avi, so a lookup by bare name there would
  // pick up the wrong file.
  env.insert("TMPDIR", decoys);
  p.setProcessEnvironment(env);
  // The names are relative to this folder.
  p.setWorkingDirectory(here);
  p.start(QStringLiteral(SONOLIFT_BATCH), QStringList{"-f", "wav", "-o", outDir, "-n", "number"} + names);
  ASSERT_TRUE(p.waitForFinished(300000));
  const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
  EXPECT_EQ(p.exitCode(), 0) << out.toStdString() << p.readAllStandardError().toStdString();
  EXPECT_EQ(out.count(": Done\n"), names.size()) << out.toStdString();
  QStringList sorted = names;
  sorted.sort();
  // Only the five inputs are here, sorted as entryList sorts them, so nothing was written next to
  // them.
  EXPECT_EQ(QDir(here).entryList(QDir::Files, QDir::Name), sorted);  // nothing written beside them
  EXPECT_EQ(Outputs(), (QStringList{"0.WAV", "1.WAV", "2.WAV", "3.WAV", "4.WAV"}));
  // The two-second clip beside us, not the seven-second decoy.
  EXPECT_LT(Probe(outDir + "/0.WAV", "duration").toDouble(), 4.0);
}

TEST_F(BatchE2E, NamesThatAreNotUtf8AndListProblems) {
  const QString dir = work.filePath("raw");
  QDir().mkpath(dir);
  // Byte 0xE9 on its own is not valid UTF-8, so the name cannot round-trip through a UTF-8
  // QString.
  const QByteArray raw = QFile::encodeName(dir) + "/caf\xe9.mp4";
  // A hard link gives the raw name without copying the clip.
  ASSERT_EQ(::link(QFile::encodeName(clips->filePath("clip.mp4")).constData(), raw.constData()), 0);
  // The shell hands the program the name's own bytes.
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("SONOLIFT_INI", work.filePath("strings.ini"));
  p.setProcessEnvironment(env);
  p.setWorkingDirectory(dir);
  // The glob hands the raw bytes to the program, with $0 as the program and $1 as the output
  // folder.
  p.start("/bin/sh", {"-c", "exec \"$0\" -o \"$1\" caf*.mp4", QStringLiteral(SONOLIFT_BATCH), outDir});
  ASSERT_TRUE(p.waitForFinished(300000));
  const QString out = QString::fromUtf8(p.readAllStandardOutput());
  EXPECT_EQ(p.exitCode(), 0) << out.toStdString() << p.readAllStandardError().toStdString();
  // The byte the program cannot decode is printed as the escape \xe9.
  EXPECT_TRUE(out.contains("caf\\xe9.mp4: 176X144")) << out.toStdString();
  // The output keeps the input's raw byte in its name, checked through the bytes with access().
  EXPECT_EQ(::access((QFile::encodeName(outDir) + "/caf\xe9.MP3").constData(), F_OK), 0);

  // A list without its header is refused whole: said, nothing of it converted, status 1.
  const QString list = work.filePath("plain.lst");
  QFile l(list);
  ASSERT_TRUE(l.open(QIODevice::WriteOnly));
  l.write(raw + "\r\n" + QFile::encodeName(work.filePath("missing.mp4")) + "\r\n");
  l.close();
  const Result r = Batch({"-o", outDir, "--overwrite", list});
  EXPECT_EQ(r.exitCode, 1) << r.out.toStdString() << r.err.toStdString();
  EXPECT_FALSE(r.out.contains("caf\\xe9.mp4 -> ")) << r.out.toStdString();
  // The list is refused before its entries are checked, so the missing entry is never reported.
  EXPECT_FALSE(r.err.contains("No such file")) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains("Not a Sonolift list file (its first line is not \"#Sonolift File List\"): " + list))
      << r.err.toStdString();
  // With its header, and a missing entry and one relative to the list's folder: the
  // missing one said, status 1, the others converted.
  ASSERT_TRUE(l.open(QIODevice::WriteOnly | QIODevice::Truncate));
  // "raw/caf\xe9.mp4" is relative and is resolved against the list's own folder.
  l.write(QByteArray("#Sonolift File List\r\nraw/caf\xe9.mp4\r\n") +
          QFile::encodeName(work.filePath("missing.mp4")) + "\r\n");
  l.close();
  const Result headed = Batch({"-o", outDir, "--overwrite", list});
  EXPECT_EQ(headed.exitCode, 1) << headed.out.toStdString() << headed.err.toStdString();
  EXPECT_TRUE(headed.out.contains("caf\\xe9.mp4 -> ")) << headed.out.toStdString();
  EXPECT_TRUE(headed.err.contains("No such file: " + work.filePath("missing.mp4") + " (listed in " + list + ")"))
      << headed.err.toStdString();

  const Result help = Batch({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  // The help text names the settings file in use, here the one given by SONOLIFT_INI.
  EXPECT_TRUE(help.out.contains(work.filePath("strings.ini"))) << help.out.toStdString();
  // Qt's own removal of the folders cannot name these.
  ::unlink(raw.constData());
  ::unlink((QFile::encodeName(outDir) + "/caf\xe9.MP3").constData());
}

TEST_F(BatchE2E, AListThatCannotBeReadIsAFailure) {
  // A folder anyone may enter, holding a list nobody may read; root runs the
  // program as nobody so that the permission holds.
  char templ[] = "/tmp/sonolift-unreadable-XXXXXX";
  // mkdtemp replaces the trailing X characters in templ and creates the folder.
  ASSERT_TRUE(::mkdtemp(templ));
  const QString dir = QString::fromLocal8Bit(templ);
  QFile::setPermissions(dir, QFileDevice::Permissions(0x7777));
  const QString list = dir + "/secret.lst";
  QFile l(list);
  ASSERT_TRUE(l.open(QIODevice::WriteOnly));
  l.write("#Sonolift File List\r\n");
  l.close();
  // The list keeps no permissions at all, so opening it fails for anyone but root.
  QFile::setPermissions(list, {});
  QStringList command{QStringLiteral(SONOLIFT_BATCH), "-o", dir, list};
  // As root, setpriv runs the program under another user, so the missing permission actually
  // applies.
  if (::geteuid() == 0) command = QStringList{"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"} + command;
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("SONOLIFT_INI", dir + "/strings.ini");
  p.setProcessEnvironment(env);
  // takeFirst makes the first word of the command the program and the rest its arguments.
  p.start(command.takeFirst(), command);
  ASSERT_TRUE(p.waitForFinished(60000));
  const QString err = QString::fromLocal8Bit(p.readAllStandardError());
  // Removed before any check, so a skip or a failure below does not leave the folder behind.
  QDir(dir).removeRecursively();
  // A message naming setpriv means the wrapper itself failed, so the test cannot run here and is
  // skipped rather than failed.
  if (err.contains("setpriv")) GTEST_SKIP() << err.toStdString();
  EXPECT_EQ(p.exitCode(), 1) << err.toStdString();
  EXPECT_TRUE(err.contains("Permission denied")) << err.toStdString();
}

TEST_F(BatchE2E, FoldersKeepTheirTreeAndExistingOutputsAreSkipped) {
  // Videos by content, not by extension: a text file named .mp4 is passed
  // over in silence; hidden folders are left out.
  const QString in = work.filePath("in");
  // A nested folder, whose tree --keep-tree must rebuild, and a hidden folder, which must be left
  // out.
  for (const char* d : {"/a/b", "/.hidden"}) QDir().mkpath(in + d);
  QFile::copy(clips->filePath("clip.mp4"), in + "/one.mp4");
  QFile::copy(clips->filePath("clip.avi"), in + "/a/two.avi");
  QFile::copy(clips->filePath("clip.mov"), in + "/a/b/three.mov");
  QFile::copy(clips->filePath("clip.mp4"), in + "/.hidden/four.mp4");
  // A text file with a video extension; the program tells it apart by content.
  QFile text(in + "/a/notes.mp4");
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("just words");
  text.close();

  // No settings file: 44100 Hz at 128 kbit/s rather than the window's first
  // entries. Two jobs side by side start while the folder is still walked.
  Result r = Batch({"-j", "2", "-o", outDir, "--keep-tree", in});
  EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
  EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
  // The summary must be the last line and end with an elapsed time of the form m:ss.
  EXPECT_TRUE(r.out.contains(QRegularExpression("\n3 done, 0 failed, 0 skipped, 0 stopped in \\d+:\\d\\d\n$")))
      << r.out.toStdString();
  QStringList made;
  for (const char* f : {"one.MP3", "a/two.MP3", "a/b/three.MP3"})
    if (QFileInfo(outDir + "/" + f).size() > 0) made << f;
  EXPECT_EQ(made.size(), 3) << made.join(" ").toStdString();
  // Without a settings file the rate is 44100 Hz and the bit rate 128 kbit/s, as the comment above
  // says.
  EXPECT_EQ(Probe(outDir + "/one.MP3", "sample_rate"), "44100");
  EXPECT_EQ(Probe(outDir + "/one.MP3", "bit_rate"), "128000");

  // Again with --skip-existing: nothing to do, and that is no failure.
  QFile::remove(outDir + "/a/two.MP3");
  r = Batch({"-o", outDir, "--keep-tree", "--skip-existing", in});
  EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
  EXPECT_EQ(r.out.count(": Skipped\n"), 2) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains("1 done, 0 failed, 2 skipped, 0 stopped")) << r.out.toStdString();
  EXPECT_GT(QFileInfo(outDir + "/a/two.MP3").size(), 0);
  // The rebuilt output takes its own name and not a numbered one.
  EXPECT_FALSE(QFileInfo::exists(outDir + "/a/two(1).MP3"));
}

// A folder's videos that cannot be converted are said and counted as
// failed; files that are no videos at all pass in silence.
TEST_F(BatchE2E, AFoldersRejectedVideosAreReportedAndOtherFilesPassSilently) {
  const QString in = work.filePath("in");
  QDir().mkpath(in);
  QFile::copy(clips->filePath("clip.mp4"), in + "/a good.mp4");
  // Maps only the video, so this clip has no audio stream.
  Generate("silent.mp4", 1, {"-map", "0:v", "-c:v", "mpeg4"});
  QFile::copy(clips->filePath("silent.mp4"), in + "/b silent.mp4");
  QFile whole(clips->filePath("clip.mp4"));
  ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
  // Only the first 64 bytes of a real MP4 file.
  ASSERT_TRUE(WriteFile(in + "/c broken.mp4", whole.read(64)));  // the header's first box and nothing else
  ASSERT_TRUE(WriteFile(in + "/d notes.txt", "just words"));
  QProcess picture;
  // A single-frame JPEG picture, which must pass without a message like any other non-video file.
  picture.start("ffmpeg", {"-nostdin", "-v", "error", "-f", "lavfi", "-i", "testsrc=size=64x48", "-frames:v", "1",
                           in + "/e picture.jpg"});
  ASSERT_TRUE(picture.waitForFinished(60000));
  ASSERT_EQ(picture.exitCode(), 0);

  const Result r = Batch({"-o", outDir, in});
  EXPECT_EQ(r.exitCode, 1) << r.out.toStdString() << r.err.toStdString();
  EXPECT_TRUE(r.err.contains("Unsupported or bad video file: " + in + "/b silent.mp4!\n")) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains("Unsupported or bad video file: " + in + "/c broken.mp4!\n")) << r.err.toStdString();
  // Exactly two error lines, one for each rejected video.
  EXPECT_EQ(r.err.count('\n'), 2) << "only the two videos are said: " << r.err.toStdString();
  EXPECT_TRUE(r.out.contains("1 done, 2 failed, 0 skipped, 0 stopped")) << r.out.toStdString();
  EXPECT_EQ(Outputs(), QStringList{"a good.MP3"});
}

// --copy-audio, --jobs and --skip-existing take their defaults from the
// settings file; the options override them.
TEST_F(BatchE2E, SettingsGiveCopySkipAndJobsDefaultsThatOptionsOverride) {
  // Turns on audio copy, two jobs and skipping of existing outputs by default.
  ASSERT_TRUE(WriteFile(work.filePath("strings.ini"), "[Sonolift]\nCopyAudio=1\nJobs=2\nSkipExisting=1\n"));
  const QString in = work.filePath("in");
  QDir().mkpath(in);
  for (const char* name : {"one.mp4", "two.mp4", "three.mp4"}) QFile::copy(clips->filePath("clip.mp4"), in + "/" + name);
  // An existing one.M4A, so the skip default leaves one of the three files alone.
  ASSERT_TRUE(WriteFile(outDir + "/one.M4A", "made before"));

  Result r = Batch({"-f", "m4a", "-o", outDir, in});
  EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
  EXPECT_EQ(r.out.count(": Done (audio copied: aac)"), 2) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains("2 done, 0 failed, 1 skipped, 0 stopped")) << r.out.toStdString();

  // Every default is overridden, and --overwrite lets one.M4A be replaced.
  r = Batch({"-f", "m4a", "-o", outDir, "--no-copy-audio", "--no-skip-existing", "--jobs", "1", "--overwrite", in});
  EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
  EXPECT_FALSE(r.out.contains("audio copied")) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains("3 done, 0 failed, 0 skipped, 0 stopped")) << r.out.toStdString();
  // Contradictory options are a usage error.
  EXPECT_EQ(Batch({"--copy-audio", "--no-copy-audio", in}).exitCode, 2);
}

// Jobs=2 in the settings runs two conversions at once: each conversion
// waits (bounded, so a fault fails instead of hanging) until the other has
// started, and says whether it saw it.
TEST_F(BatchE2E, JobsFromTheSettingsRunSideBySide) {
  const QString ini = work.filePath("strings.ini");
  ASSERT_TRUE(WriteFile(ini, "[Sonolift]\nJobs=2\n"));
  const QString mark = work.filePath("mark");
  QProcess p;
  // Each conversion appends its pid and then waits, for up to 3000 × 0.02 s, about a minute, until
  // the pid file has two lines. It writes "met" only if it saw two. With one job at a time the
  // first conversion would time out alone, and only the second would write "met".
  StartWithFfmpegScript(p, work.filePath("meeting-ffmpeg"),
                        "#!/bin/sh\n"
                        "case \" $* \" in\n"
                        "  *\" -vn \"*) echo $$ >> \"$MARK.pids\"; i=0\n"
                        "    while [ \"$(wc -l < \"$MARK.pids\")\" -lt 2 ] && [ $i -lt 3000 ]; do sleep 0.02; i=$((i+1)); done\n"
                        "    [ \"$(wc -l < \"$MARK.pids\")\" -ge 2 ] && echo met >> \"$MARK.met\" ;;\n"
                        "esac\n"
                        "exec ffmpeg \"$@\"\n",
                        mark, {"-o", outDir, clips->filePath("clip.mp4"), clips->filePath("clip.avi")}, ini);
  ASSERT_TRUE(p.waitForFinished(300000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  QFile met(mark + ".met");
  ASSERT_TRUE(met.open(QIODevice::ReadOnly)) << "no conversion saw another one running";
  // Both conversions saw the other one running.
  EXPECT_EQ(met.readAll().count('\n'), 2);
}

// One job at a time starts on the first file while later ones are still
// being added: the second file's probe waits (bounded) until the first
// conversion has ended. Its line still comes after every file's line.
TEST_F(BatchE2E, OneJobStartsWhileFilesAreAddedAndItsLineWaitsForTheirs) {
  const QString mark = work.filePath("mark");
  QProcess p;
  // The conversion runs FFmpeg without exec, then marks that it has ended and exits with FFmpeg's
  // status. The probe of clip.avi waits until that mark exists. The -vn case comes first, so
  // clip.avi's own conversion is not held back. Every other call goes straight to FFmpeg.
  StartWithFfmpegScript(p, work.filePath("waiting-ffmpeg"),
                        "#!/bin/sh\n"
                        "case \" $* \" in\n"
                        "  *\" -vn \"*) ffmpeg \"$@\"; s=$?; echo done >> \"$MARK.converted\"; exit $s ;;\n"
                        "  *clip.avi*) i=0\n"
                        "    while [ ! -e \"$MARK.converted\" ] && [ $i -lt 3000 ]; do sleep 0.02; i=$((i+1)); done\n"
                        "    [ -e \"$MARK.converted\" ] && echo met > \"$MARK.met\" ;;\n"
                        "esac\n"
                        "exec ffmpeg \"$@\"\n",
                        mark, {"-o", outDir, clips->filePath("clip.mp4"), clips->filePath("clip.avi")});
  ASSERT_TRUE(p.waitForFinished(300000));
  const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
  EXPECT_EQ(p.exitCode(), 0) << out.toStdString() << p.readAllStandardError().toStdString();
  EXPECT_TRUE(QFileInfo::exists(mark + ".met")) << "the first conversion did not run while the second file was added";
  const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
  // Two lines for the files as they are added, two Done lines and the summary: five in all.
  ASSERT_EQ(lines.size(), 5) << out.toStdString();
  for (int i = 0; i < 2; ++i) EXPECT_FALSE(lines[i].contains(" -> ")) << out.toStdString();
  for (int i = 2; i < 4; ++i) EXPECT_TRUE(lines[i].endsWith(": Done")) << out.toStdString();
  // The first file's Done line comes first.
  EXPECT_TRUE(lines[2].startsWith(clips->filePath("clip.mp4"))) << out.toStdString();
}

// --audio-stream N takes the N-th audio stream, counted from 1.
TEST_F(BatchE2E, TheAudioStreamAskedForIsConverted) {
  const QString in = work.filePath("two streams.mkv");
  QProcess p;
  // Three lavfi inputs are mapped in; the first audio stream gets two channels and the second one.
  p.start("ffmpeg", {"-nostdin", "-v", "error", "-f", "lavfi", "-i", "testsrc=size=64x48:duration=1", "-f", "lavfi",
                     "-i", "sine=duration=1", "-f", "lavfi", "-i", "sine=duration=1", "-map", "0", "-map", "1", "-map",
                     "2", "-ac:a:0", "2", "-ac:a:1", "1", "-c:v", "mpeg4", "-c:a", "pcm_s16le", in});
  ASSERT_TRUE(p.waitForFinished(60000));
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  struct Case {
    QStringList stream;
    int exitCode;
    const char* channels;  // OGG keeps the stream's own layout
  };
  // No option takes the first, stereo stream; 2 takes the mono one. 3 does not exist, which counts
  // as a failed file with status 1, and 0 is a usage error with status 2.
  const Case cases[] = {{{}, 0, "2"}, {{"--audio-stream", "1"}, 0, "2"}, {{"--audio-stream", "2"}, 0, "1"},
                        {{"--audio-stream", "3"}, 1, ""}, {{"--audio-stream", "0"}, 2, ""}};
  for (const Case& c : cases) {
    QDir(outDir).removeRecursively();
    QDir().mkpath(outDir);
    // OGG keeps the stream's own layout, so the channel count shows which stream was taken.
    const Result r = Batch(QStringList{"-f", "ogg", "-o", outDir, in} + c.stream);
    const std::string what = c.stream.join(' ').toStdString();
    EXPECT_EQ(r.exitCode, c.exitCode) << what << r.out.toStdString() << r.err.toStdString();
    if (c.exitCode == 0) {
      EXPECT_EQ(Probe(outDir + "/two streams.OGG", "channels"), c.channels) << what;
    } else {
      EXPECT_TRUE(Outputs().isEmpty()) << what;
    }
  }
}

TEST_F(BatchE2E, TheWindowProgramAnswersHelpAndVersionAndSaysWhyItEnds) {
  struct Case {
    QStringList args;
    int exitCode;
    QString out, err;
    bool display;  // false: no display at all, as over ssh or in a script
  };
  const Case cases[] = {
      {{"--help"}, 0, "Usage: sonolift [FILE...]", "", false},
      {{"--version"}, 0, "Sonolift ", "", false},
      // A list of no files gives no row and no message box: the program ends at once.
      // (Files that are missing or rejected are said in a message box first; the
      // window's tests answer those.)
      {{"--", "--help.lst"}, 1, "", "nothing to do", true},
  };
  {
    // Made in the working folder. After "--" the name is read as a file, not as the --help option.
    // The list holds only its header, so there are no files to convert.
    QFile empty(work.filePath("--help.lst"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.write("#Sonolift File List\r\n");
  }
  for (const Case& c : cases) {
    QProcess p;
    p.setWorkingDirectory(work.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("SONOLIFT_INI", work.filePath("strings.ini"));
    // The offscreen platform gives a display without a screen.
    if (c.display) {
      env.insert("QT_QPA_PLATFORM", "offscreen");
    } else {
      // With every display variable removed, --help and --version must still answer.
      for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) env.remove(name);
    }
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(SONOLIFT_GUI), c.args);
    ASSERT_TRUE(p.waitForFinished(60000)) << c.args.join(" ").toStdString();
    EXPECT_EQ(p.exitCode(), c.exitCode) << c.args.join(" ").toStdString();
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    EXPECT_TRUE(out.contains(c.out)) << out.toStdString();
    EXPECT_TRUE(err.contains(c.err)) << err.toStdString();
  }
}

}  // namespace

// Creates the Qt application object before any test runs.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
