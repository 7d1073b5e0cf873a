// What the workflow keeps safe whatever the user gives it: names that look
// like arguments, relative paths, overwrite beside other inputs, Stop, drops
// during probes, failed reads of lists and names that are not UTF-8.
#include <QDir>
#include <QTimer>
#include <QRandomGenerator>

#include <cstdio>

#include "app_error.h"
#include "file_names.h"
#include "transcoder_commands.h"
#include "workflow_fixture.h"

namespace {

// Keeps, in order, the calls that carry "-vn", which these tests count as conversions; the other
// calls, such as probes, are left out.
std::vector<QStringList> ConversionsIn(const std::vector<QStringList>& calls) {
  std::vector<QStringList> out;
  for (const QStringList& c : calls)
    if (c.contains("-vn")) out.push_back(c);
  return out;
}

// Calls fn each time the event loop runs a 20 ms timer, until it returns true.
struct Poll {
  QTimer timer;
  // The timer is a member and the callback captures this, so a Poll must not move once built.
  // AtGate's unique_ptr keeps it in place, and destroying the Poll destroys the timer, which ends
  // the polling even if fn never returned true.
  explicit Poll(std::function<bool()> fn) {
    timer.callOnTimeout([this, fn] {
      if (fn()) timer.stop();
    });
    timer.start(20);
  }
};

// Runs action once the fake waits at the gate (see the fixture), then lets
// it go on: the action runs inside whatever wait keeps the event loop going.
std::unique_ptr<Poll> AtGate(const QString& gate, std::function<void()> action) {
  // The lambda holds copies of gate and action. Each tick before gate + ".started" exists returns
  // false, so polling goes on.
  return std::make_unique<Poll>([gate, action] {
    if (!QFileInfo::exists(gate + ".started")) return false;
    // The action runs while the transcoder still waits, so it meets the controller in the middle
    // of that call.
    action();
    // Only after the action is the gate file created, which releases the wait; returning true
    // stops the timer, so the action runs once.
    QFile open(gate);
    open.open(QIODevice::WriteOnly);
    return true;
  });
}

}  // namespace

// Each name carries quotes, a tab, outer blanks or pieces shaped like transcoder options. If a
// piece escaped its argument, the conversion would have more than ten arguments or a different
// last one, or a stray file such as victim.wav would appear in the working folder.
TEST_F(WorkflowTest, FileNamesReachTheTranscoderWholeAndAddNoArgument) {
  // The program's folder has a quote in its name too.
  const QString quoted = tmp.path() + "/prog \"q\" dir/";
  // The fixture finds the program through programDir, so programDir must point at the renamed
  // folder before Start.
  ASSERT_TRUE(QDir().rename(programDir, quoted));
  programDir = quoted;
  const QStringList names{"p\" -y -f wav \"victim.wav\" \"q.avi", "x\" \"y.mp4", "\"quoted\" \"both\".avi",
                          "x\" -i \"y.avi", "tab\there.mp4", " blank at both ends .mp4 "};
  Start();
  for (const QString& n : names) ctl->AddVideoFile(Clip(n));
  ASSERT_EQ(view.rows.size(), size_t(names.size())) << view.messages.join("\n").toStdString();
  RunBatch();
  EXPECT_EQ(States(), QStringList(QList<QString>(names.size(), "Done")));

  // There is one conversion per name, in list order, so conversions[i] belongs to names[i].
  const std::vector<QStringList> conversions = ConversionsIn(Calls());
  ASSERT_EQ(conversions.size(), size_t(names.size()));
  QStringList outputs;
  for (int i = 0; i < names.size(); ++i) {
    const QStringList& c = conversions[size_t(i)];
    // The expected output is built by the same OutputBaseName call with index i, so it follows
    // whatever that function makes of quotes and blanks.
    const QString output = outDir + OutputBaseName(names[i], 0, i) + ".MP3";
    outputs << OutputBaseName(names[i], 0, i) + ".MP3";
    EXPECT_EQ(c.size(), 10) << c.join("|").toStdString();
    EXPECT_EQ(c.last(), output);
    // For names IsScriptType accepts, the conversion reads a generated .avs script at index 2.
    // Other names must arrive there as the whole absolute path.
    if (IsScriptType(names[i])) {
      EXPECT_TRUE(c[2].endsWith(".avs")) << c[2].toStdString();
    } else {
      EXPECT_EQ(c[2], inDir + names[i]);
    }
  }
  outputs.sort();
  EXPECT_EQ(OutFiles(), outputs);
  QStringList inputs = names;
  inputs.sort();
  // The input folder is unchanged: no input was overwritten or renamed, and no new file joined it.
  EXPECT_EQ(QDir(inDir).entryList(QDir::Files, QDir::Name), inputs);
  // These relative names resolve against the current folder, which is where a leaked output
  // argument would have written.
  for (const char* stray : {"victim.wav", "q.avi", "y.mp4", "y.avi"}) EXPECT_FALSE(QFileInfo::exists(stray)) << stray;
}

// Names given relative to the current folder must reach the script and every call as absolute
// paths, while the row shows the name as typed.
TEST_F(WorkflowTest, RelativePathsReachScriptsAndCommandsAbsolute) {
  Start();
  Clip("rel.avi");
  Clip("rel.mp4");
  const QString before = QDir::currentPath();
  // The relative names resolve only while inDir is current. The old folder is restored right after
  // the batch, before this test's assertions.
  ASSERT_TRUE(QDir::setCurrent(inDir));
  const QString here = QDir::currentPath() + "/";
  ctl->AddVideoFile("rel.avi");
  ctl->AddVideoFile("rel.mp4");
  RunBatch();
  QDir::setCurrent(before);
  EXPECT_EQ(States(), (QStringList{"Done", "Done"}));
  EXPECT_EQ(view.rows[0].file, "rel.avi");  // shown as given

  // Only rel.avi goes through a script. The log is split on line feeds, and each written line must
  // name that file by its absolute path and end in a carriage return.
  const QList<QByteArray> scripts = ReadText(scriptLog).split('\n');
  ASSERT_GE(scripts.size(), 2);
  for (const QByteArray& line : scripts) {
    if (!line.isEmpty()) {
      EXPECT_EQ(line, "DirectShowSource(\"" + here.toUtf8() + "rel.avi\", fps=30, convertfps=true)\r");
    }
  }
  // Every call, probes included, must give an input after "-i" that begins with a slash.
  for (const QStringList& c : Calls()) {
    const qsizetype i = c.indexOf("-i");
    ASSERT_GE(i, 0);
    EXPECT_TRUE(c[i + 1].startsWith(u'/')) << c[i + 1].toStdString();
  }
}

// The output folder is the input folder and overwrite is on. song.mp4 would become song.MP3, which
// is itself an input, and song.MP3's own output would be itself. Both outputs take numbered names
// instead, song(1).MP3 and song(2).MP3, and the input keeps its bytes.
TEST_F(WorkflowTest, OverwriteNeverReplacesAnInputOfTheBatch) {
  WriteText(settingsFile, "[Common]\r\nstrOutputDir=" + inDir.toUtf8() + "\r\nbOverWrite=-1\r\n");
  Start();
  const QString mp4 = Clip("song.mp4"), mp3 = Clip("song.MP3");
  const QByteArray original = ReadText(mp3);
  ctl->AddVideoFile(mp4);
  ctl->AddVideoFile(mp3);
  RunBatch();
  EXPECT_EQ(States(), (QStringList{"Done", "Done"}));
  EXPECT_EQ(ReadText(mp3), original);
  EXPECT_EQ(ReadText(inDir + "song(1).MP3"), "audio data");
  EXPECT_EQ(ReadText(inDir + "song(2).MP3"), "audio data");
}

// The drop arrives while the first job waits at its gate. Opening the gate lets the batch go on:
// the readable file joins and is converted, and the unreadable list gives exactly one message.
TEST_F(WorkflowTest, AListThatCannotBeReadDuringABatchIsShownAndTheBatchGoesOn) {
  Start();
  const QString gate = StartGatedJob("a");
  ASSERT_TRUE(Reached(gate));
  ctl->DropFiles({inDir + "gone.lst", Clip("b.mp4")});
  Open(gate);
  ASSERT_TRUE(WaitFor([&] { return !ctl->Busy(); })) << "the batch never ended";
  WaitIdle();
  EXPECT_EQ(States(), (QStringList{"Done", "Done"}));
  ASSERT_EQ(view.messages.size(), 1);
  EXPECT_TRUE(view.messages[0].startsWith("Cannot open file \"" + inDir + "gone.lst\"")) << view.messages[0].toStdString();
  // Both rows count as done; the failed list counts as no row.
  EXPECT_EQ(EndStatus(), "2 done, 0 failed, 0 skipped, 0 stopped; files in " + outDir);
}

TEST_F(WorkflowTest, StopEndsABatchAndNeverRejectsAFileBeingAdded) {
  Start();
  // Idle: Stop while a file is probed does nothing to it.
  const QString g1 = Gate("idle");
  // This is the probe's output: a five-second duration and an mp3 audio stream. The "W" line
  // before it makes the probe wait at the gate.
  const QByteArray probe = "P Duration: 00:00:05.00\nP Stream #0:1: Audio: mp3\n";
  bool stopped = false;
  {
    // This Poll lives only inside the block, so it cannot fire during the second part. The Stop
    // lands inside AddVideoFile's wait, and the row is still added.
    const auto stop = AtGate(g1, [&] {
      ctl->btnStopConvertClick();
      stopped = true;
    });
    ctl->AddVideoFile(Clip("idle.mp4", "C write\nC exit 0\n", "W " + g1.toUtf8() + "\n" + probe));
  }
  EXPECT_TRUE(stopped);
  EXPECT_EQ(view.rows.size(), 1u);

  // During a batch: a file dropped meanwhile is probed between jobs; Stop
  // there ends the batch and still adds the file.
  const QString g2 = Gate("drop");
  // The second part starts from an empty list, so row 0 is the gated job and row 1 the drop.
  ctl->btnClearClick();
  const QString job = StartGatedJob("a");
  ASSERT_TRUE(Reached(job));
  ctl->DropFiles({Clip("b.mp4", "C write\nC exit 0\n", "W " + g2.toUtf8() + "\n" + probe)});
  // The drop's probe runs inside the job's end, so it is answered from the
  // event loop it keeps running.
  const auto stop = AtGate(g2, [&] { ctl->btnStopConvertClick(); });
  // Opening the job's gate ends the job. The drop's probe then waits at g2, so the Stop lands
  // between jobs.
  Open(job);
  ASSERT_TRUE(WaitFor([&] { return view.rows.size() == 2 && !ctl->Probing(); }));
  WaitIdle();
  EXPECT_FALSE(ctl->Busy());
  // a is converted, while b is added but never converted, and no error is shown.
  EXPECT_EQ(States(), (QStringList{"Done", ""}));
  EXPECT_TRUE(view.messages.isEmpty()) << view.messages.join("\n").toStdString();
}

// x.avi is first added with a plain clip. Its probe script is then replaced, so the probe the
// batch makes waits at the gate.
TEST_F(WorkflowTest, StopDuringAScriptProbeStartsNoSecondProbe) {
  Start();
  const QString x = Clip("x.avi");
  ctl->AddVideoFile(x);
  const QString gate = Gate("script");
  Clip("x.avi", "C write\nC exit 0\n",
       "W " + gate.toUtf8() + "\nA nothing\nP Duration: 00:00:05.00\nP Stream #0:1: Audio: mp3\n");
  // This is counted after the add, so only the batch's calls are compared.
  const size_t callsBefore = Calls().size();
  bool stopped = false;
  const auto stop = AtGate(gate, [&] {
    ctl->btnStopConvertClick();
    stopped = true;
  });
  ctl->btnConvertClick();
  ASSERT_TRUE(WaitFor([&] { return stopped; }));
  WaitIdle();
  const std::vector<QStringList> calls = Calls();
  // Exactly one call follows the Stop: the waiting probe, whose argument 1 is the .avs script. No
  // second probe and no conversion follow.
  ASSERT_EQ(calls.size(), callsBefore + 1) << "a probe after Stop";
  EXPECT_TRUE(calls.back()[1].endsWith(".avs"));
  EXPECT_EQ(States(), QStringList{""});
}

// The job waits at a gate that is never opened. Probing another file then leaves the controller
// idle and the job's row at Error, and ProbeFile still returns true.
TEST_F(WorkflowTest, AProbeThatEndsARunningConversionLetsThatJobEnd) {
  Start();
  const QString gate = StartGatedJob("a");
  ASSERT_TRUE(Reached(gate));
  EXPECT_TRUE(ctl->ProbeFile(Clip("b.mp4")));
  EXPECT_FALSE(ctl->Busy());
  EXPECT_EQ(States(), QStringList{"Error"});
}

// The drop arrives while a's probe waits. If the waiting drop kept posting calls or timers to the
// application, the count would reach 10 over the ten 20 ms ticks.
TEST_F(WorkflowTest, AFileDroppedDuringAProbeWaitsWithoutSpinning) {
  Start();
  // Counts what the controller posts to itself while the drop waits.
  struct Counter : QObject {
    int posted = 0;
    bool eventFilter(QObject* o, QEvent* e) override {
      // Only events delivered to the application object are counted; the Poll's own timer events
      // go to its QTimer. Returning false lets every event through.
      if (o == QCoreApplication::instance() && (e->type() == QEvent::MetaCall || e->type() == QEvent::Timer)) ++posted;
      return false;
    }
  } counter;
  const QString gate = Gate("a");
  // ticks stays -1 until the gate is reached. Then the drop happens once, and ten ticks later,
  // about 200 ms, the filter is removed and the gate opens.
  int ticks = -1;
  Poll poll([&] {
    if (ticks < 0) {
      if (!Reached(gate)) return false;
      ctl->DropFiles({Clip("b.mp4")});
      QCoreApplication::instance()->installEventFilter(&counter);
    }
    if (++ticks < 10) return false;
    QCoreApplication::instance()->removeEventFilter(&counter);
    Open(gate);
    return true;
  });
  // This add blocks in a's gated probe, and the Poll above runs inside that wait.
  ctl->AddVideoFile(Clip("a.mp4", "C write\nC exit 0\n",
                         "W " + gate.toUtf8() + "\nP Duration: 00:00:05.00\nP Stream #0:1: Audio: mp3\n"));
  ASSERT_TRUE(WaitFor([&] { return view.rows.size() == 2; }));
  EXPECT_LT(counter.posted, 10) << "the drop spun while the probe ran";
}

TEST_F(WorkflowTest, ListProblemsAreNotedAndAnAbortedLoadStopsAtOnce) {
  Start();
  // Without its header a file is no list: said, and none of its lines taken.
  const QString list = inDir + "plain.lst";
  // This list has no header line, so it is noted and none of its entries is taken, not even the
  // existing one.mp4.
  WriteText(list, Clip("one.mp4").toUtf8() + "\r\n" + inDir.toUtf8() + "missing.mp4\r\n");
  ctl->LoadFileList(list);
  EXPECT_EQ(view.notes, (QStringList{"no header " + list}));
  EXPECT_TRUE(view.rows.empty());
  EXPECT_TRUE(view.messages.isEmpty());
  view.notes.clear();
  const QString headed = inDir + "headed.lst";
  // With the header, the existing entry is added and the missing one is noted by its path.
  WriteText(headed, "#Sonolift File List\r\n" + Clip("one.mp4").toUtf8() + "\r\n" + inDir.toUtf8() + "missing.mp4\r\n");
  ctl->LoadFileList(headed);
  EXPECT_EQ(view.notes, (QStringList{"missing " + inDir + "missing.mp4"}));
  EXPECT_EQ(view.rows.size(), 1u);

  const QString gate = Gate("list");
  QByteArray text = "#Sonolift File List\r\n";
  // All three entries wait at the same gate, and once AtGate opens it the rest would pass at once.
  // So exactly one new call and no new row show that the load stopped at the first probe.
  for (const char* n : {"l1.mp4", "l2.mp4", "l3.mp4"})
    text += Clip(n, "C write\nC exit 0\n", "W " + gate.toUtf8() + "\nP Duration: 00:00:05.00\nP Stream #0:1: Audio: mp3\n")
                .toUtf8() +
            "\r\n";
  WriteText(inDir + "three.lst", text);
  const size_t callsBefore = Calls().size();
  const auto abort = AtGate(gate, [&] { ctl->AbortAdding(); });
  ctl->LoadFileList(inDir + "three.lst");
  EXPECT_EQ(Calls().size(), callsBefore + 1);
  EXPECT_EQ(view.rows.size(), 1u);
  EXPECT_TRUE(view.messages.isEmpty()) << view.messages.join("\n").toStdString();
  ctl->AddVideoFile(Clip("later.mp4"));  // adding works again afterwards
  EXPECT_EQ(view.rows.size(), 2u);

  // A single add abandoned the same way; the next one is taken.
  const QString single = Gate("single");
  // An aborted single add leaves two rows, and the next add is taken.
  const auto again = AtGate(single, [&] { ctl->AbortAdding(); });
  ctl->AddVideoFile(Clip("single.mp4", "C write\nC exit 0\n",
                         "W " + single.toUtf8() + "\nP Duration: 00:00:05.00\nP Stream #0:1: Audio: mp3\n"));
  EXPECT_EQ(view.rows.size(), 2u);
  ctl->AddVideoFile(Clip("after.mp4"));
  EXPECT_EQ(view.rows.size(), 3u);
  EXPECT_TRUE(view.messages.isEmpty()) << view.messages.join("\n").toStdString();
}

TEST_F(WorkflowTest, NamesThatAreNotUtf8RoundTripAndLineBreaksAreRefusedWhole) {
  Start();
  // These bytes are not valid UTF-8. The file is written with fopen on the bytes themselves,
  // bypassing Qt's name encoding; DecodeFileName must give a QString that EncodeFileName turns
  // back into exactly these bytes.
  const QByteArray raw = QFile::encodeName(inDir) + "caf\xe9 \xff\xfe.mp4";
  const QByteArray body = ReadText(Clip("template.mp4"));
  FILE* f = std::fopen(raw.constData(), "wb");
  ASSERT_TRUE(f);
  std::fwrite(body.constData(), 1, size_t(body.size()), f);
  std::fclose(f);
  const QString name = DecodeFileName(raw);
  ctl->AddVideoFile(name);
  ASSERT_EQ(view.rows.size(), 1u) << view.messages.join("\n").toStdString();
  EXPECT_EQ(EncodeFileName(view.rows[0].file), raw);

  const QString list = inDir + "list.lst";
  ctl->SaveFileList(list);
  // The list stores the raw bytes after the header line, each line ended by CR LF.
  EXPECT_EQ(ReadText(list), "#Sonolift File List\r\n" + raw + "\r\n");
  ctl->btnClearClick();
  ctl->LoadFileList(list);
  ASSERT_EQ(view.rows.size(), 1u);
  EXPECT_EQ(view.rows[0].file, name);
  RunBatch();
  EXPECT_EQ(States(), QStringList{"Done"});
  // The output keeps the input's undecodable bytes, with only the extension changed.
  EXPECT_TRUE(IsRegularFile(DecodeFileName(QFile::encodeName(outDir) + "caf\xe9 \xff\xfe.MP3")));

  // A line break would add a path of its own to the list: nothing is written.
  ctl->AddVideoFile(Clip("two\nlines.mp4"));
  ASSERT_EQ(view.rows.size(), 2u);
  // SaveFileList must throw EAppError, and reaching ADD_FAILURE means it saved. The message shows
  // the name with its break escaped and says why it was refused.
  try {
    ctl->SaveFileList(list);
    ADD_FAILURE() << "saved";
  } catch (const EAppError& e) {
    EXPECT_TRUE(e.Message().contains("two\\nlines.mp4")) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains("line break"));
  }
  // The earlier list file is left exactly as it was.
  EXPECT_EQ(ReadText(list), "#Sonolift File List\r\n" + raw + "\r\n");
}

TEST(FileNames, EveryByteStringRoundTripsAndPrintsOnOneLine) {
  // The fixed seed makes any failure repeat. Each string has 1 to 23 bytes, each from 1 to 255
  // because bounded excludes its upper end, so no zero byte occurs.
  QRandomGenerator rng(20261211);
  for (int i = 0; i < 20000; ++i) {
    QByteArray bytes(rng.bounded(1, 24), Qt::Uninitialized);
    for (char& c : bytes) c = char(rng.bounded(1, 256));
    const QString name = DecodeFileName(bytes);
    ASSERT_EQ(EncodeFileName(name), bytes) << bytes.toHex().constData();
    const QString printable = PrintableFileName(name);
    // Every printed character is at least 0x20 and never 0x7F, so no control character reaches the
    // text.
    for (QChar c : printable) ASSERT_TRUE(c.unicode() >= 0x20 && c.unicode() != 0x7F) << bytes.toHex().constData();
  }
  // Valid UTF-8 stays what Qt makes of it.
  EXPECT_EQ(DecodeFileName("Grüße 😀.mp4"), QString::fromUtf8("Grüße 😀.mp4"));
  struct Case {
    QByteArray bytes;
    QString printable;
  };
  // Control bytes and invalid UTF-8 print as backslash escapes yet still round-trip. A valid
  // leading byte-order mark is kept as the character U+FEFF.
  const Case cases[] = {{"a\nb", "a\\nb"},
                        {"a\r\tb", "a\\r\\tb"},
                        {"\x1b[2J", "\\x1b[2J"},
                        {"caf\xe9", "caf\\xe9"},
                        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},  // an encoded surrogate is not UTF-8
                        {"\xc0\xaf", "\\xc0\\xaf"},             // nor an overlong slash
                        {"\xef\xbb\xbf" "bom", QChar(0xFEFF) + QStringLiteral("bom")}};  // a leading byte-order mark stays
  for (const Case& c : cases) {
    EXPECT_EQ(PrintableFileName(DecodeFileName(c.bytes)), c.printable) << c.bytes.toHex().constData();
    EXPECT_EQ(EncodeFileName(DecodeFileName(c.bytes)), c.bytes) << c.bytes.toHex().constData();
  }
}

// The list sits in inDir, and its relative entries name sub/, which exists only there; loading
// from outDir shows they resolve against the list's folder. Both relative spellings and the
// absolute one give the same file, taken three times, and the missing entry is noted with its
// resolved path.
TEST_F(WorkflowTest, AListsRelativeEntriesAreTakenFromItsOwnFolder) {
  Start();
  QDir().mkpath(inDir + "sub");
  const QString near = Clip("sub/near.mp4");
  const QString list = inDir + "rel.lst";
  WriteText(list, "#Sonolift File List\r\nsub/near.mp4\r\n./sub/../sub/near.mp4\r\nsub/gone.mp4\r\n" +
                      near.toUtf8() + "\r\n");
  // Started somewhere else, where no "sub" folder is.
  const QString started = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(outDir));
  ctl->LoadFileList(list);
  QDir::setCurrent(started);
  ASSERT_EQ(view.rows.size(), 3u);
  for (const auto& row : view.rows) EXPECT_EQ(row.file, near);
  EXPECT_EQ(view.notes, (QStringList{"missing " + inDir + "sub/gone.mp4"}));
}

// While c.mp4's probe waits, a key press deletes the selected first row. c is still added
// afterwards, behind b.
TEST_F(WorkflowTest, DeleteRemovesRowsWhileAFileIsBeingAdded) {
  Start();
  ctl->AddVideoFile(Clip("a.mp4"));
  ctl->AddVideoFile(Clip("b.mp4"));
  const QString gate = Gate("add");
  view.selected = {0};
  bool deleted = false;
  {
    const auto del = AtGate(gate, [&] {
      ctl->lvFilesKeyDown(46);
      deleted = true;
    });
    ctl->AddVideoFile(
        Clip("c.mp4", "C write\nC exit 0\n", "W " + gate.toUtf8() + "\nP Duration: 00:00:05.00\nP Stream #0:1: Audio: mp3\n"));
  }
  EXPECT_TRUE(deleted);
  ASSERT_EQ(view.rows.size(), 2u);
  EXPECT_EQ(view.rows[0].file, inDir + "b.mp4");
  EXPECT_EQ(view.rows[1].file, inDir + "c.mp4");
}

// The same drop made while idle: the list gives one message and b.mp4 is still added.
TEST_F(WorkflowTest, ADroppedListThatCannotBeReadIsShownAndTheRestOfTheDropGoesOn) {
  Start();
  ctl->DropFiles({inDir + "gone.lst", Clip("b.mp4")});
  ASSERT_TRUE(WaitFor([&] { return view.rows.size() == 1 && !ctl->Probing(); }));
  EXPECT_EQ(view.rows[0].file, inDir + "b.mp4");
  ASSERT_EQ(view.messages.size(), 1);
  EXPECT_TRUE(view.messages[0].startsWith("Cannot open file \"" + inDir + "gone.lst\"")) << view.messages[0].toStdString();
}
