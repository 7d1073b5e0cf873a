// sonolift-batch: the extraction workflow without a window. Every argument is
// added as the window would add it, then the batch runs to its end; Ctrl-C,
// SIGTERM and SIGHUP act as Stop.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <QHash>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

#include "app_error.h"
#include "console_view.h"
#include "file_names.h"
#include "list_file.h"
#include "main_form.h"
#include "media_kind.h"
#include "output_parser.h"
#include "probe_service.h"
#include "side_by_side.h"
#include "termination_signals.h"
#include "transcoder_commands.h"
#include "ui_thread.h"

namespace {

// True when the file's first bytes are those of a video container.
bool LooksLikeVideoFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  return LooksLikeVideoContainer(f.read(kVideoSignatureBytes));
}

[[noreturn]] void UsageError(const QString& text) {
  std::fprintf(stderr, "sonolift-batch: %s\nTry 'sonolift-batch --help'.\n", text.toLocal8Bit().constData());
  std::exit(2);
}

// Position of value in list (letter case ignored); a usage error otherwise.
int Choose(const QString& option, const QString& value, const QStringList& list) {
  for (int i = 0; i < list.size(); ++i)
    if (list[i].compare(value.trimmed(), Qt::CaseInsensitive) == 0) return i;
  UsageError(QStringLiteral("invalid value '%1' for %2; allowed: %3").arg(value, option, list.join(u' ')));
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Sonolift"));
  QCoreApplication::setApplicationVersion(QStringLiteral(SONOLIFT_VERSION));
  CompileOutputPatterns();

  QCommandLineParser cli;
  cli.setApplicationDescription(QStringLiteral("Extracts the audio track of video files in a batch."));
  cli.addPositionalArgument(QStringLiteral("FILE"),
                            QStringLiteral("a video file, a list file (extension .lst in any letter case), or a "
                                           "folder: every video file below it, in name order (a video that cannot "
                                           "be converted is named and fails, other files pass in silence)"),
                            QStringLiteral("FILE..."));
  const QCommandLineOption format({"f", "format"}, FormatList().join(u' ') + QStringLiteral(" (any letter case)"), "F");
  const QCommandLineOption rate({"r", "rate"}, "11025 22050 44100", "HZ");
  const QCommandLineOption bitrate({"b", "bitrate"}, "16 24 32 48 56 96 112 128 160 192 224 256 320 (kbit/s)", "K");
  const QCommandLineOption mono("mono", "mono output");
  const QCommandLineOption stereo("stereo", "stereo output");
  const QCommandLineOption outputDir({"o", "output-dir"}, "an existing directory", "D");
  const QCommandLineOption naming({"n", "naming"}, "input | number", "M");
  const QCommandLineOption overwrite("overwrite", "replace existing output files");
  const QCommandLineOption noOverwrite("no-overwrite", "choose a free name instead of replacing");
  const QCommandLineOption jobsOption({"j", "jobs"}, "run up to N conversions at once (0: one per processor)", "N");
  const QCommandLineOption copyAudio("copy-audio",
                                     "keep the source's audio stream as it is where the format's container holds its "
                                     "codec (rate, bit rate and channels are then the source's); convert otherwise");
  const QCommandLineOption keepTree("keep-tree",
                                    "write the outputs of a folder's files into the same sub-folders of the output "
                                    "directory");
  const QCommandLineOption skipExisting("skip-existing", "leave files whose output name exists (reported as skipped)");
  const QCommandLineOption noCopyAudio("no-copy-audio", "always convert (the default without settings)");
  const QCommandLineOption noSkipExisting("no-skip-existing", "convert files whose output name exists");
  const QCommandLineOption audioStream("audio-stream",
                                       "take the input's N-th audio stream, counted from 1 (default: the one FFmpeg "
                                       "picks, the one with most channels); a file without it fails",
                                       "N");
  const QCommandLineOption help({"h", "help"}, "show this help");
  const QCommandLineOption version("version", "print the version");
  cli.addOptions({format, rate, bitrate, mono, stereo, outputDir, naming, overwrite, noOverwrite, jobsOption, copyAudio, keepTree,
                  skipExisting, noCopyAudio, noSkipExisting, audioStream, help, version});
  // File names exactly as given: Qt's own decoding would lose the bytes of
  // names that are not UTF-8.
  if (!cli.parse(QStringList{QStringLiteral("sonolift-batch")} + DecodeArguments(argc, argv)))
    UsageError(cli.errorText());
  const TStartOptions startOptions = DefaultStartOptions();
  if (cli.isSet(help)) {
    const QString settings =
        QStringLiteral("\nOptions not given take the values the window saved in its settings file, here\n  %1\n"
                       "(SONOLIFT_INI names another). Nothing is written back. Without a settings file they are\n"
                       "MP3, 44100 Hz, 128 kbit/s, stereo, named after the input, no overwrite, into the\n"
                       "documents folder. --copy-audio, --jobs and --skip-existing default to the keys CopyAudio\n"
                       "(0/1), Jobs (1 or more) and SkipExisting (0/1) of its section [Sonolift].\n"
                       "Exit status: 0 when every file was accepted and converted, 1 otherwise, 2 for a usage\n"
                       "error, 128 + the signal's number after Ctrl-C (130), SIGTERM or SIGHUP, which stop the\n"
                       "running job and remove its partial output.\n")
            .arg(PrintableFileName(startOptions.SettingsFile));
    std::fputs((cli.helpText() + settings).toUtf8().constData(), stdout);
    return 0;
  }
  if (cli.isSet(version)) {
    std::printf("Sonolift %s\n", SONOLIFT_VERSION);
    return 0;
  }
  if (cli.isSet(mono) && cli.isSet(stereo)) UsageError(QStringLiteral("--mono and --stereo exclude each other"));
  if (cli.isSet(overwrite) && cli.isSet(noOverwrite))
    UsageError(QStringLiteral("--overwrite and --no-overwrite exclude each other"));
  if (cli.isSet(copyAudio) && cli.isSet(noCopyAudio))
    UsageError(QStringLiteral("--copy-audio and --no-copy-audio exclude each other"));
  if (cli.isSet(skipExisting) && cli.isSet(noSkipExisting))
    UsageError(QStringLiteral("--skip-existing and --no-skip-existing exclude each other"));

  int formatIx = -1, rateIx = -1, bitRateIx = -1, namingIx = -1;
  if (cli.isSet(format)) formatIx = Choose("--format", cli.value(format), FormatList());
  if (cli.isSet(rate)) rateIx = Choose("--rate", cli.value(rate), SampleRateList());
  if (cli.isSet(bitrate)) bitRateIx = Choose("--bitrate", cli.value(bitrate), BitRateList());
  if (cli.isSet(naming)) namingIx = Choose("--naming", cli.value(naming), {"input", "number"});
  int jobs = 0;  // 0 until known: the option's, else the settings'
  if (cli.isSet(jobsOption)) {
    bool ok = false;
    jobs = cli.value(jobsOption).trimmed().toInt(&ok);
    if (!ok || jobs < 0 || jobs > 64)
      UsageError(QStringLiteral("invalid value '%1' for --jobs; allowed: 0 to 64").arg(cli.value(jobsOption)));
    if (jobs == 0) jobs = std::max(1, QThread::idealThreadCount());
  }
  if (cli.isSet(audioStream)) {
    bool ok = false;
    const int n = cli.value(audioStream).trimmed().toInt(&ok);
    if (!ok || n < 1 || n > 999)
      UsageError(QStringLiteral("invalid value '%1' for --audio-stream; allowed: 1 to 999").arg(cli.value(audioStream)));
    // The transcoder front takes it from its environment, counted from 0 as FFmpeg counts.
    qputenv(kAudioStreamVariable, QByteArray::number(n - 1));
  }
  QString dir;
  if (cli.isSet(outputDir)) {
    dir = cli.value(outputDir);
    if (!IsDirectory(dir))
      UsageError(QStringLiteral("output directory '%1' does not exist").arg(PrintableFileName(dir)));
    dir = AbsoluteFileName(dir);
  }

  const QStringList files = cli.positionalArguments();
  if (files.isEmpty()) UsageError(QStringLiteral("no FILE given"));

  const bool haveSettings = PathExists(startOptions.SettingsFile);
  TConsoleView view(::isatty(STDOUT_FILENO));
  TfrmMain controller(view, startOptions);
  view.SetController(&controller);
  SetApplicationErrorHandler([&view](const QString& text) { view.ShowMessage(text); });
  controller.FormCreate({});
  SetApplicationErrorHandler([&view](const QString& text) { view.ShowMessage(text); });

  // The window's first-run choices (11025 Hz at 16 kbit/s) are no one's wish
  // on a command line: without saved settings, CD rate and 128 kbit/s.
  if (!haveSettings) {
    view.SetSampleRateIndex(int(SampleRateList().indexOf(QStringLiteral("44100"))));
    view.SetBitRateIndex(int(BitRateList().indexOf(QStringLiteral("128"))));
    view.SetMono(false);
  }
  if (formatIx >= 0) view.SetFormatIndex(formatIx);
  if (rateIx >= 0) view.SetSampleRateIndex(rateIx);
  if (bitRateIx >= 0) view.SetBitRateIndex(bitRateIx);
  if (cli.isSet(mono) || cli.isSet(stereo)) view.SetMono(cli.isSet(mono));
  // The output settings go through the Options page, as in the window.
  controller.btnOptionClick();
  if (!dir.isEmpty()) view.SetDirectoryText(dir);
  if (namingIx >= 0) view.SetNamingIndex(namingIx);
  if (cli.isSet(overwrite) || cli.isSet(noOverwrite)) view.SetOverWriteChecked(cli.isSet(overwrite));
  controller.btnBatchClick();
  if (controller.CurrentPage() != TPage::Batch) return 1;
  // Every probe of the batch goes to one prober kept loaded, where the front uses ours at all.
  if (qEnvironmentVariableIsEmpty("SONOLIFT_FFMPEG"))
    videoenc::startProbeService(EncodeFileName(controller.ProgramDir() + QStringLiteral("videoenc-probe")).toStdString());

  // The jobs of a batch run side by side (--jobs), made before the signal
  // handler that stops them.
  std::unique_ptr<TSideBySide> sideBySide;
  int stoppedBy = 0;  // the signal that stopped us
  WatchTerminationSignals([&](int signal) {
    if (stoppedBy) return;
    stoppedBy = signal;
    // A batch stops as with Stop; files being added are abandoned at once.
    RunGuarded([&] {
      if (sideBySide) sideBySide->Stop();  // null until the options are read
      if (controller.Busy())
        controller.btnStopConvertClick();
      else
        controller.AbortAdding();  // nothing when no file is being added
    });
  });

  // Outputs of files found in folders go into their sub-folder when asked.
  QHash<int, QString> subfolders;
  if (cli.isSet(keepTree)) controller.OutputSubfolder = [&](int row) { return subfolders.value(row); };
  // The settings' defaults (the window's "More" options) are the
  // controller's already; the options override them.
  if (cli.isSet(skipExisting) || cli.isSet(noSkipExisting)) controller.SkipExisting = cli.isSet(skipExisting);
  if (cli.isSet(copyAudio) || cli.isSet(noCopyAudio)) controller.CopyAudio = cli.isSet(copyAudio);
  if (jobs == 0) jobs = controller.Jobs;
  controller.Jobs = 1;  // the jobs side by side are ours, below

  // The jobs start on the first rows while later files are still being
  // added (probed), and wait when they have caught up with the adding. Side
  // by side (--jobs) rows end in any order and the live line shows them all;
  // one job at a time prints its lines as it always has, every file's first.
  view.SetParallel(jobs > 1);
  view.HoldFinishedLines(jobs == 1);
  view.StartClock();
  sideBySide = std::make_unique<TSideBySide>(
      view, controller, startOptions, jobs, [&view](int row, const QString& text, const TfrmMain& worker) {
        view.SetRowProgressOf(row, text, worker.OutputFile(), worker.JobNote());
      });
  view.OnRowAdded = [&] { sideBySide->Wake(); };

  bool allAccepted = true;
  for (const QString& file : files) {
    if (stoppedBy) break;
    if (IsDirectory(file)) {
      for (const TFoundFile& found : FilesBelow(file)) {
        if (stoppedBy) break;
        // Known before the row exists: a job side by side may start on it at once.
        const int row = view.RowCount();
        subfolders.insert(row, found.subfolder);
        bool added = true;
        RunGuarded([&] { added = controller.AddFoundFile(found.path); });
        if (view.RowCount() == row) subfolders.remove(row);
        // A video that cannot be converted is said and counted as failed, as
        // a file named on the command line is; other files pass silently.
        if (!added && !stoppedBy && LooksLikeVideoFile(found.path))
          view.ShowMessage(QStringLiteral("Unsupported or bad video file: ") + found.path + u'!');
      }
      continue;
    }
    if (!IsRegularFile(file)) {
      view.ShowMessage(QStringLiteral("No such file: ") + file);
      allAccepted = false;
      continue;
    }
    RunGuarded([&] {
      if (UpperExtension(file) == u".LST")
        controller.LoadFileList(file);
      else
        controller.AddVideoFile(file);
    });
  }
  if (view.Rejected() > 0 || view.Failures() > 0) allAccepted = false;
  view.OnRowAdded = nullptr;
  view.HoldFinishedLines(false);
  if (stoppedBy || view.RowCount() == 0) {
    while (sideBySide->Running()) ProcessUiEventsWaiting();
    view.EndLiveLine();
    view.PrintSummary();
    return stoppedBy ? 128 + stoppedBy : 1;
  }

  sideBySide->Wake();
  while (sideBySide->Running()) ProcessUiEventsWaiting();
  view.EndLiveLine();

  view.PrintSummary();
  if (stoppedBy) return 128 + stoppedBy;
  bool allDone = view.Failures() == 0;
  for (int i = 0; i < view.RowCount(); ++i)
    if (view.RowProgress(i) != u"Done" && view.RowProgress(i) != u"Skipped") allDone = false;
  return allAccepted && allDone ? 0 : 1;
}
