// Several jobs at once, folders, the batch's report and the settings of the
// window's "More" group, against the fake transcoder.
#include "batch_report.h"
#include "ini_file.h"
#include "transcoder_commands.h"
#include "workflow_fixture.h"

namespace {

// A conversion that reports about half its length, then waits at a gate.
QByteArray HalfThenWait(const QString& gate, const QByteArray& before = {}) {
  return before + "C say size= 1kB time=00:00:41.00 bitrate=1\nC wait " + gate.toUtf8() + "\nC write\nC exit 0\n";
}

// Each conversion's input and output, as the fake was given them.
QHash<QString, QString> OutputsByInput(const std::vector<QStringList>& calls) {
  QHash<QString, QString> out;
  for (const QStringList& c : calls)
    if (c.contains("-vn")) out.insert(c[c.indexOf("-i") + 1], c.back());
  return out;
}

TEST(BatchReport, TextsOfTheTimeTakenLeftAndTheSummary) {
  struct Case {
    qint64 ms;
    const char* text;
  };
  for (const Case& c : {Case{0, "0:00"}, Case{499, "0:00"}, Case{61499, "1:01"}, Case{3599499, "59:59"},
                        Case{3600000, "1:00:00"}, Case{36061000, "10:01:01"}})
    EXPECT_EQ(DurationText(c.ms), c.text) << c.ms;
  EXPECT_EQ(BatchSummaryText({1, 2, 3, 4}, 75000), "1 done, 2 failed, 3 skipped, 4 stopped in 1:15");
  // Too little known (just started, or nothing done yet): nothing said.
  EXPECT_EQ(TimeLeftText(1500, 0.5), "");
  EXPECT_EQ(TimeLeftText(60000, 0.001), "");
  EXPECT_EQ(TimeLeftText(10000, 0.25), "about 0:30 left");
  for (const auto& [text, share] : std::vector<std::pair<QString, double>>{
           {"", 0}, {"0%", 0}, {"49.9%", 0.499}, {"49,9%", 0.499}, {"Done", 1}, {"Error", 1}, {"Abort", 1}})
    EXPECT_DOUBLE_EQ(RowShare(text), share) << text.toStdString();
}

// Two jobs at once: both rows run together, each shows its own percentage and
// the batch's bar is their sum; output names go by the list's order, not by
// which job ends first; the end says how the rows ended and where they went.
TEST_F(WorkflowTest, SeveralJobsRunRowsAtOnceAndNameOutputsInListOrder) {
  Start();
  ctl->Jobs = 2;
  for (const char* d : {"x", "y", "z"}) QDir().mkpath(inDir + d);
  const QString gateX = Gate("x"), gateY = Gate("y");
  ctl->AddVideoFile(Clip("x/clip.mp4", HalfThenWait(gateX)));
  ctl->AddVideoFile(Clip("y/clip.mp4", HalfThenWait(gateY)));
  ctl->AddVideoFile(Clip("z/clip.mp4"));
  ctl->btnConvertClick();
  ASSERT_TRUE(WaitFor([&] { return Reached(gateX) && Reached(gateY); })) << "the two jobs did not run at once";
  const QString half = QLocale().toString(41.0 / 83 * 100, 'f', 1) + "%";
  ASSERT_TRUE(WaitFor([&] { return view.rows[0].progress == half && view.rows[1].progress == half; }))
      << States().join(' ').toStdString();
  EXPECT_EQ(view.rows[2].progress, "");
  EXPECT_EQ(view.progressValues.back(), 32);  // (0.494 + 0.494 + 0) / 3
  EXPECT_TRUE(view.running);
  EXPECT_TRUE(view.status.startsWith("Batch converting")) << view.status.toStdString();
  EXPECT_FALSE(ctl->FormClose());  // busy while its jobs run
  // A file dropped meanwhile waits, then joins this batch.
  ctl->DropFiles({Clip("late.mp4")});
  EXPECT_EQ(view.rows.size(), 3u);

  // The second row's job ends first, the first row's last.
  Open(gateY);
  ASSERT_TRUE(WaitFor([&] { return view.rows[1].progress == "Done" && view.rows[2].progress == "Done"; }));
  Open(gateX);
  ASSERT_TRUE(WaitFor([&] { return !ctl->Busy(); }));
  EXPECT_EQ(States(), (QStringList{"Done", "Done", "Done", "Done"}));
  const QHash<QString, QString> outputs = OutputsByInput(Calls());
  EXPECT_EQ(outputs.value(inDir + "x/clip.mp4"), outDir + "clip.MP3");
  EXPECT_EQ(outputs.value(inDir + "y/clip.mp4"), outDir + "clip(1).MP3");
  EXPECT_EQ(outputs.value(inDir + "z/clip.mp4"), outDir + "clip(2).MP3");
  EXPECT_EQ(view.progressValues.back(), 100);
  EXPECT_FALSE(view.running);
  EXPECT_EQ(EndStatus(), "4 done, 0 failed, 0 skipped, 0 stopped; files in " + outDir);
  EXPECT_TRUE(ctl->FormClose());
}

// Stop with two jobs running: both end, each partial output is removed, the
// row no job reached stays as it was, and the end says so.
TEST_F(WorkflowTest, StopEndsEveryRunningJobAndRemovesEveryPartialOutput) {
  Start();
  ctl->Jobs = 2;
  const QString gate = Gate("never");  // never opened
  for (const char* name : {"a.mp4", "b.mp4", "c.mp4"}) ctl->AddVideoFile(Clip(name, HalfThenWait(gate, "C write\n")));
  ctl->btnConvertClick();
  ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(outDir + "a.MP3") && QFileInfo::exists(outDir + "b.MP3"); }));
  ctl->btnStopConvertClick();
  EXPECT_FALSE(ctl->Busy());
  EXPECT_FALSE(view.running);
  EXPECT_EQ(EndStatus(), "0 done, 0 failed, 0 skipped, 3 stopped; files in " + outDir);
  ASSERT_TRUE(WaitFor([&] { return States() == QStringList({"Abort", "Abort", ""}); }))
      << States().join(' ').toStdString();
  EXPECT_EQ(OutFiles(), QStringList());
  EXPECT_TRUE(ctl->FormClose());

  // The next batch, with one job, runs as ever.
  for (const char* name : {"a.mp4", "b.mp4", "c.mp4"}) Clip(name);
  ctl->Jobs = 1;
  RunBatch();
  EXPECT_EQ(States(), (QStringList{"Done", "Done", "Done"}));
  EXPECT_EQ(EndStatus(), "3 done, 0 failed, 0 skipped, 0 stopped; files in " + outDir);
}

// Skip-existing and copy-audio hold for every job of a batch with several.
TEST_F(WorkflowTest, SeveralJobsSkipDoneFilesAndKeepTheAudioAsOneJobDoes) {
  Start();
  ctl->Jobs = 2;
  ctl->SkipExisting = true;
  ctl->CopyAudio = true;
  WriteText(outDir + "a.MP3", "old");
  const QByteArray mp3Audio = "P Duration: 00:00:09.00\nP Stream #0:0: Video: h264, 160x120\nP Stream #0:1: Audio: mp3\n";
  for (const char* name : {"a.mp4", "b.mp4", "c.mp4"}) ctl->AddVideoFile(Clip(name, "C write\nC exit 0\n", mp3Audio));
  ctl->AddVideoFile(Clip("d.mp4"));  // aac: converted
  RunBatch();
  EXPECT_EQ(States(), (QStringList{"Skipped", "Done", "Done", "Done"}));
  EXPECT_EQ(ReadText(outDir + "a.MP3"), "old");
  int copied = 0, converted = 0;
  for (const QStringList& c : Calls()) {
    if (!c.contains("-vn")) continue;
    if (c.contains("copy")) ++copied;
    if (c.contains("-ab")) ++converted;
  }
  EXPECT_EQ(copied, 2);
  EXPECT_EQ(converted, 1);
  EXPECT_EQ(EndStatus(), "3 done, 0 failed, 1 skipped, 0 stopped; files in " + outDir);
}

// A folder dropped, or picked in the add dialog, adds every video file below
// it in name order; files that are no video pass in silence, hidden ones and
// lists are left out.
TEST_F(WorkflowTest, AFolderAddsEveryVideoBelowItInNameOrder) {
  QDir().mkpath(inDir + "f/a");
  Clip("f/b.mp4");
  Clip("f/a/z.mp4");
  Clip("f/.hidden.mp4");
  WriteText(inDir + "f/notes.txt", "just text\n");
  WriteText(inDir + "f/list.lst", "#Sonolift File List\r\n" + Clip("listed.mp4").toUtf8() + "\r\n");
  Start();
  ctl->DropFiles({inDir + "f"});
  ASSERT_TRUE(WaitFor([&] { return view.rows.size() == 2; }));
  EXPECT_EQ(view.rows[0].file, inDir + "f/a/z.mp4");
  EXPECT_EQ(view.rows[1].file, inDir + "f/b.mp4");
  EXPECT_EQ(view.messages, QStringList());

  view.rows.clear();
  view.openAnswer = QStringList{inDir + "f/", Clip("single.mp4")};
  ctl->btnAddFileClick();
  ASSERT_EQ(view.rows.size(), 3u);
  EXPECT_EQ(view.rows[0].file, inDir + "f/a/z.mp4");
  EXPECT_EQ(view.rows[2].file, inDir + "single.mp4");
  EXPECT_EQ(view.messages, QStringList());
}

TEST_F(WorkflowTest, InformationCountsTheAudioStreamsWhenThereAreSeveral) {
  Start();
  ctl->AddVideoFile(Clip("two.mkv", "C write\nC exit 0\n",
                         "P Duration: 00:00:09.00\nP Stream #0:0: Video: h264, 160x120\n"
                         "P Stream #0:1(eng): Audio: aac, 44100 Hz\nP Stream #0:2(deu): Audio: ac3, 48000 Hz\n"));
  ctl->AddVideoFile(Clip("one.mp4"));
  ASSERT_EQ(view.rows.size(), 2u);
  EXPECT_EQ(view.rows[0].info, "160X120 00:00:09, 2 audio streams");
  EXPECT_EQ(view.rows[1].info, "320X240 00:01:23");
}

// The "More" settings live in their own section, never in "Common"; values
// out of range come back within it.
TEST_F(WorkflowTest, MoreSettingsAreKeptInTheirOwnSection) {
  Start();
  EXPECT_FALSE(ctl->CopyAudio);
  EXPECT_EQ(ctl->Jobs, 1);
  EXPECT_FALSE(ctl->SkipExisting);
  ctl->CopyAudio = true;
  ctl->Jobs = TfrmMain::MaxJobs();
  ctl->SkipExisting = true;
  ctl->FormDestroy();
  const TIniFile ini(settingsFile);
  EXPECT_EQ(ini.ReadInteger("Sonolift", "CopyAudio", -1), 1);
  EXPECT_EQ(ini.ReadInteger("Sonolift", "Jobs", -1), TfrmMain::MaxJobs());
  EXPECT_EQ(ini.ReadInteger("Sonolift", "SkipExisting", -1), 1);
  for (const char* key : {"CopyAudio", "Jobs", "SkipExisting"})
    EXPECT_EQ(ini.ReadString("Common", key, "absent"), "absent") << key;

  Start();
  EXPECT_TRUE(ctl->CopyAudio);
  EXPECT_EQ(ctl->Jobs, TfrmMain::MaxJobs());
  EXPECT_TRUE(ctl->SkipExisting);
  for (const auto& [stored, read] : std::vector<std::pair<const char*, int>>{
           {"0", 1}, {"-3", 1}, {"1000", TfrmMain::MaxJobs()}, {"two", 1}}) {
    WriteText(settingsFile, "[Common]\r\nstrOutputDir=" + outDir.toUtf8() + "\r\n[Sonolift]\r\nJobs=" + stored + "\r\n");
    Start();
    EXPECT_EQ(ctl->Jobs, read) << stored;
  }
}

// A new user (no settings file yet) starts from the settings shipped beside
// the program; a file of the user's own always wins.
TEST_F(WorkflowTest, AFirstRunStartsFromTheSettingsShippedBesideTheProgram) {
  ASSERT_TRUE(QFile::copy(QStringLiteral(SHIPPED_SETTINGS), programDir + "strings.ini"));
  QFile::remove(settingsFile);
  view.mono = true;
  Start();
  EXPECT_EQ(FormatList().value(view.format), "MP3");
  EXPECT_EQ(SampleRateList().value(view.rate), "44100");
  EXPECT_EQ(BitRateList().value(view.bitRate), "128");
  EXPECT_FALSE(view.mono);
  EXPECT_FALSE(QFileInfo::exists(settingsFile));  // read, not written, until the end

  WriteText(settingsFile, "[Common]\r\ncbAudioSampleRate=0\r\ncbAudioBitRate=0\r\n");
  Start();
  EXPECT_EQ(SampleRateList().value(view.rate), "11025");
  EXPECT_EQ(BitRateList().value(view.bitRate), "16");
}

}  // namespace
