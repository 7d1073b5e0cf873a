// The transcoder output parser: facts, progress and line handling.
#include "output_parser.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// Collects one run's results: the facts the parser fills, and each progress value as
// FormatProgress prints it. Feed defaults to stderr, and End flushes a last unfinished line.
struct ParseRun {
  TMediaFacts facts;
  TEncoderOutputParser parser;
  std::vector<QString> progress;
  void Feed(const QByteArray& chunk, TEncoderOutputParser::Stream s = TEncoderOutputParser::kStdErr) {
    parser.Feed(s, chunk.constData(), unsigned(chunk.size()), facts,
                [this](double p) { progress.push_back(FormatProgress(p)); });
  }
  void End() {
    parser.Flush(facts, [this](double p) { progress.push_back(FormatProgress(p)); });
  }
};

}  // namespace

TEST(OutputParser, ReadsDurationSizeAndAudioFromFfmpegLines) {
  struct Case {
    const char* text;
    int duration, width, height;
    bool audio;
  };
  // Each case runs in a fresh ParseRun. Durations are whole seconds, so 00:01:23.45 gives 83. Of
  // two video streams the first one's size is kept, and "#0.0" is read like "#0:1".
  const Case cases[] = {
      {"  Duration: 00:01:23.45, start: 0.000000, bitrate: 1234 kb/s\n", 83, 0, 0, false},
      {"Duration: 01:02:03.99\n", 3723, 0, 0, false},
      {"    Stream #0.0: Video: mpeg4, yuv420p, 320x240, 25.00 fps\n    Stream #0:1: Video: h264, 640x480\n", 0, 320,
       240, false},
      {"    Stream #0:1(und): Audio: aac (LC), 44100 Hz, stereo\n", 0, 0, 0, true},
      {"    Stream #0:1: Audio:aac\n", 0, 0, 0, false},  // no blank after the colon
      // File names and metadata that look like FFmpeg's own lines count for nothing.
      {"Input #0, mov,mp4,m4a,3gp,3g2,mj2, from 'clip, 1280x720 Audio: x.mp4':\n", 0, 0, 0, false},
      {"    title           : Duration: 09:00:00 Video: a, 1280x720\n", 0, 0, 0, false},
      {"Duration: N/A, bitrate: N/A\n", 0, 0, 0, false},
      {"Duration: 99999999999:00:00.00\n", 0, 0, 0, false},  // absurd hours are not a duration
  };
  for (const Case& c : cases) {
    ParseRun r;
    r.Feed(c.text);
    r.End();
    EXPECT_EQ(r.facts.Duration, c.duration) << c.text;
    EXPECT_EQ(r.facts.VideoWidth, c.width) << c.text;
    EXPECT_EQ(r.facts.VideoHeight, c.height) << c.text;
    EXPECT_EQ(r.facts.HasAudio, c.audio) << c.text;
  }
}

TEST(OutputParser, ProgressFromTimePositionRoundsHalfToEvenAndCapsAt100) {
  // The C locale fixes '.' as the separator the expected texts use.
  QLocale::setDefault(QLocale::c());
  struct Case {
    const char* line;
    const char* expected;  // nullptr: nothing written
  };
  // Duration is 83 s, and the time rounds half to even to whole seconds. 41.50 gives 42, and 42/83
  // is 50.6%; 40.50 gives 40, and 40/83 is 48.2%; 90/83 is capped at 100.0%. A time with no blank
  // after it, N/A or a negative time gives nothing.
  const Case cases[] = {
      {"size= 123kB time=41.50 bitrate= 128.0kbits/s", "50.6%"},
      {"size= 123kB time=40.50 bitrate= 128.0kbits/s", "48.2%"},  // 40.5 rounds to the even 40
      {"size= 123kB time=00:00:41.50 bitrate= 128.0kbits/s", "50.6%"},
      {"time=90.00 bitrate=1", "100.0%"},
      {"time=41.50", nullptr},  // no blank within reach
      {"size=N/A time=N/A bitrate=N/A", nullptr},
      {"size=0kB time=-00:00:00.02 bitrate=N/A", nullptr},
  };
  for (const Case& c : cases) {
    ParseRun r;
    r.facts.Duration = 83;
    r.Feed(QByteArray(c.line) + "\r");
    r.End();
    if (c.expected) {
      ASSERT_EQ(r.progress.size(), 1u) << c.line;
      EXPECT_EQ(r.progress[0], QString::fromLatin1(c.expected)) << c.line;
    } else {
      EXPECT_TRUE(r.progress.empty()) << c.line;
    }
  }
  // With no duration known, progress is never reported.
  ParseRun noDuration;
  noDuration.Feed("time=10.00 bitrate=1\r");
  EXPECT_TRUE(noDuration.progress.empty());
}

TEST(OutputParser, BareCarriageReturnsSeparateUpdatesAndCutLinesAreJoined) {
  ParseRun r;
  // A line cut between feeds is joined before it is parsed.
  r.Feed("  Dura");
  r.Feed("tion: 00:00:10.00, start: 0\n");
  EXPECT_EQ(r.facts.Duration, 10);
  // Each bare carriage return ends one update. At a 10 s duration, the times 1, 2 and 3 s give 10,
  // 20 and 30%.
  r.Feed("size= 1kB time=00:00:01.00 bitrate=1\rsize= 2kB time=00:00:02.00 bitrate=1\rsize= 3kB time=00:00:0");
  r.Feed("3.00 bitrate=1\r");
  EXPECT_EQ(r.progress, (std::vector<QString>{"10.0%", "20.0%", "30.0%"}));
  // stdout and stderr keep their unfinished lines apart.
  r.Feed("Stream #0:0: Vid", TEncoderOutputParser::kStdOut);
  // This stderr line, fed between the two stdout halves, does not split the stdout line.
  r.Feed("noise\n", TEncoderOutputParser::kStdErr);
  r.Feed("eo: h264, 160x120\n", TEncoderOutputParser::kStdOut);
  EXPECT_EQ(r.facts.VideoWidth, 160);
  // A zero byte ends the chunk's text.
  r.Feed(QByteArray("Stream #0:1: Audio: aac\n", 24).prepend(QByteArray(1, '\0')));
  EXPECT_FALSE(r.facts.HasAudio);
}

TEST(OutputParser, PercentageUsesTheUsersDecimalSeparator) {
  QLocale::setDefault(QLocale(QLocale::German));
  EXPECT_EQ(FormatProgress(50.6024), "50,6%");
  // The default goes back to C so later tests see '.'. EXPECT does not return, so this reset runs
  // even on failure.
  QLocale::setDefault(QLocale::c());
}

TEST(OutputParser, CountsAudioStreamsAndNamesTheFirstOnesCodec) {
  struct Case {
    const char* text;
    int streams;
    const char* codec;
  };
  const Case cases[] = {
      {"  Stream #0:1(und): Audio: aac (LC) (mp4a / 0x6134706D), 44100 Hz, mono\n", 1, "aac"},
      {"  Stream #0:1: Audio: pcm_s16le ([1][0][0][0] / 0x0001), 8000 Hz\n"
       "  Stream #0:2: Audio: mp3, 44100 Hz\n",
       2, "pcm_s16le"},
      {"  Stream #0:0: Audio: wmav2, 44100 Hz, 1 channels\n", 1, "wmav2"},
      {"  Stream #0:0: Video: h264, 64x48\n", 0, ""},
  };
  // Each text is checked twice, fed line by line and counted whole by CountAudioStreams. The codec
  // named is the first stream's.
  for (const Case& c : cases) {
    ParseRun run;
    run.Feed(c.text);
    EXPECT_EQ(run.facts.AudioStreams, c.streams) << c.text;
    EXPECT_EQ(run.facts.AudioCodec, c.codec) << c.text;
    EXPECT_EQ(CountAudioStreams(c.text), c.streams) << "a whole description at once: " << c.text;
  }
  // CR LF endings are accepted, and a "Title:" line containing "Audio:" is not counted as a
  // stream.
  EXPECT_EQ(CountAudioStreams("  Stream #0:1: Audio: aac\r\n  Stream #0:2: Audio: ac3\r\nTitle: Audio: no\r\n"), 2);
  // A note appears only for more than one stream.
  EXPECT_EQ(AudioStreamsNote(0), "");
  EXPECT_EQ(AudioStreamsNote(1), "");
  EXPECT_EQ(AudioStreamsNote(3), "3 audio streams");
}
