// Command lines to the character, and output base names.
#include "transcoder_commands.h"

#include <gtest/gtest.h>

// Text is the program path, "-vn", the quoted input, the format's options and the quoted output.
// The output name is the same for every case, so only the options differ.
TEST(TranscoderCommands, ComposedExactlyForEveryFormatFamily) {
  const QString dir = "/opt/so lift/";
  struct Case {
    TEncodeChoice choice;
    QString expected;
  };
  // Bit rates are given in kbit/s and written times 1000, so 128 becomes 128000. Mono gives "-ac
  // 1". OGG passes no channel count. 3GP ignores the chosen rate, bit rate and mono flag, writing
  // mono, 8000 Hz and 12200 in both cases shown.
  const Case cases[] = {
      {{"MP3", "44100", "128", false},
       "/opt/so lift/videoenc.dll -vn  -i \"in put.avi\"  -ac 2 -ar 44100 -ab 128000 \"/o/out.MP3\""},
      {{"AIFF", "11025", "16", true},
       "/opt/so lift/videoenc.dll -vn  -i \"in put.avi\"  -ac 1 -ar 11025 -ab 16000 \"/o/out.MP3\""},
      {{"WMA", "44100", "128", true},
       "/opt/so lift/videoenc.dll -vn  -i \"in put.avi\"  -ac 1  -acodec wmav2 -ar 44100 -ab 128000 \"/o/out.MP3\""},
      {{"OGG", "44100", "128", true},
       "/opt/so lift/videoenc.dll -vn  -i \"in put.avi\"  -acodec vorbis -ar 44100 -ab 128000 \"/o/out.MP3\""},
      {{"3GP", "22050", "320", false},
       "/opt/so lift/videoenc.dll -vn  -i \"in put.avi\"  -acodec libamr_nb  -ac 1 -ar 8000 -ab 12200  \"/o/out.MP3\""},
      // Lossless: the bit rate does not apply.
      {{"FLAC", "22050", "320", false},
       "/opt/so lift/videoenc.dll -vn  -i \"in put.avi\"  -ac 2  -acodec flac -ar 22050 \"/o/out.MP3\""},
      // Opus codes at 48 kHz whatever the rate chosen.
      {{"OPUS", "11025", "96", true},
       "/opt/so lift/videoenc.dll -vn  -i \"in put.avi\"  -ac 1  -acodec libopus -ar 48000 -ab 96000 \"/o/out.MP3\""},
      {{"M4A", "44100", "128", false},
       "/opt/so lift/videoenc.dll -vn  -i \"in put.avi\"  -ac 2  -acodec aac -ar 44100 -ab 128000 \"/o/out.MP3\""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ConvertCommand(dir, "in put.avi", "/o/out.MP3", c.choice).Text, c.expected)
        << c.choice.Format.toStdString();
  // The probe has no "-vn" and no options. The name goes between quotes with its own quotes left
  // as they are.
  EXPECT_EQ(ProbeCommand(dir, "a \"b\".mpg").Text, "/opt/so lift/videoenc.dll  -i \"a \"b\".mpg\"");
}

// The text is only shown; what runs is the vector, where every path is one
// argument whatever quotes and blanks it holds.
TEST(TranscoderCommands, NoFileNameAddsOrSplitsArguments) {
  // The names hold quotes, option-like text, blanks at either end, a newline, a tab and a leading
  // dash. Each must stay a single argument.
  const QString names[] = {
      "/v/p\" -y -f wav \"victim.wav\" \"q.avi",
      "/v/x\" \"y.mp4",
      "/v/\"quoted\" \"both\".avi",
      "/v/x\" -i \"y.avi",
      "/v/ leading and trailing blank ",
      "/v/new\nline\ttab.mp4",
      "/v/-dash.mp4",
  };
  // The program folder itself holds blanks and quotes.
  const QString dir = "/opt/so \"lift\" dir/";
  const QString program = dir + "videoenc.dll";
  for (const QString& in : names) {
    const QString out = in + ".MP3";
    EXPECT_EQ(ConvertCommand(dir, in, out, {"MP3", "44100", "128", false}).Arguments,
              (QStringList{program, "-vn", "-i", in, "-ac", "2", "-ar", "44100", "-ab", "128000", out}))
        << in.toStdString();
    EXPECT_EQ(ConvertCommand(dir, in, out, {"3GP", "44100", "128", true}).Arguments,
              (QStringList{program, "-vn", "-i", in, "-acodec", "libamr_nb", "-ac", "1", "-ar", "8000", "-ab",
                           "12200", out}))
        << in.toStdString();
    // The probe's vector is just the program, "-i" and the input.
    EXPECT_EQ(ProbeCommand(dir, in).Arguments, (QStringList{program, "-i", in})) << in.toStdString();
    // The probe text has two blanks before "-i".
    EXPECT_EQ(ProbeCommand(dir, in).Text, program + "  -i \"" + in + "\"");
  }
}

// Mode 0 strips only the last extension and ignores the number; a dot in a folder name is not
// taken for one. Mode 1 uses the number given, so (1, 2) gives "2".
TEST(TranscoderCommands, NamesAndTypes) {
  EXPECT_EQ(OutputBaseName("/v/clip.avi", 0, 5), "clip");
  EXPECT_EQ(OutputBaseName("/v/archive.tar.avi", 0, 5), "archive.tar");
  EXPECT_EQ(OutputBaseName("/v.d/noext", 0, 5), "noext");
  EXPECT_EQ(OutputBaseName("/v/clip.avi", 1, 2), "2");
  // The extension is compared without regard to case.
  for (const char* s : {"a.rm", "a.RMVB", "a.Wmv", "a.avi", "a.asf"}) EXPECT_TRUE(IsScriptType(s)) << s;
  // A bare "avi" has no dot. In "/x.avi/file" the ".avi" belongs to a folder, not the file.
  for (const char* s : {"a.mpg", "a.mp4", "avi", "/x.avi/file"}) EXPECT_FALSE(IsScriptType(s)) << s;
  // The script wraps the path in one call with fps 30 and convertfps, ending in CRLF.
  EXPECT_EQ(ScriptText("/v/a \"q\".wmv"), "DirectShowSource(\"/v/a \"q\".wmv\", fps=30, convertfps=true)\r\n");
}

// Settings store positions in the list: the first eight keep theirs.
TEST(TranscoderCommands, NewFormatsFollowTheEightOldOnes) {
  // Settings store list positions, so appending keeps old positions valid. FLAC, OPUS and M4A come
  // after index 7.
  EXPECT_EQ(FormatList(),
            (QStringList{"MP3", "MP4", "3GP", "WMA", "WAV", "AU", "AIFF", "OGG", "FLAC", "OPUS", "M4A"}));
}

TEST(TranscoderCommands, NewContainersHoldTheirOwnCodecsOnly) {
  struct Case {
    const char* format;
    const char* codec;
    bool holds;
  };
  // The format name is matched without regard to case ("flac"). OGG also holds opus.
  const Case cases[] = {
      {"M4A", "aac", true},    {"M4A", "alac", true},  {"M4A", "mp3", false},   {"M4A", "opus", false},
      {"OPUS", "opus", true},  {"OPUS", "vorbis", false}, {"FLAC", "flac", true}, {"FLAC", "pcm_s16le", false},
      {"flac", "flac", true},  {"OGG", "opus", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatHoldsCodec(c.format, c.codec), c.holds) << c.format << " " << c.codec;
}
