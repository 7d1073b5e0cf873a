// Video containers told from other files by their first bytes.
#include "media_kind.h"

#include <gtest/gtest.h>

namespace {
// Builds a zero-filled buffer of size bytes with head's values at its start, for signatures given
// as numbers.
QByteArray Bytes(std::initializer_list<int> head, int size = 64) {
  QByteArray b(size, '\0');
  int i = 0;
  for (int c : head) b[i++] = char(c);
  return b;
}
// The literal's bytes, NULs included, padded.
template <std::size_t N>
QByteArray Text(const char (&head)[N], int size = 64) {
  // N - 1 drops the literal's terminating NUL, and leftJustified pads with NUL up to size.
  return QByteArray(head, qsizetype(N - 1)).leftJustified(size, '\0');
}
}  // namespace

TEST(MediaKind, VideoContainersAreToldFromAudioFilesAndOtherFiles) {
  // This is 600 bytes with 0x47 at offsets 0, 188 and 376. notTs clears the third one and must not
  // count as a stream.
  QByteArray ts(600, '\x11');
  ts[0] = ts[188] = ts[376] = 0x47;
  QByteArray notTs = ts;
  notTs[376] = 0x11;
  struct Case {
    const char* name;
    QByteArray head;
    bool video;
  };
  const Case cases[] = {
      {"mp4", Text("\0\0\0\x20" "ftypisom"), true},
      {"3gp", Text("\0\0\0\x18" "ftyp3gp4"), true},
      {"quicktime without ftyp", Text("\0\0\0\x08" "wide"), true},
      {"m4a is audio", Text("\0\0\0\x20" "ftypM4A "), false},
      {"avi", Text("RIFF\x10\0\0\0" "AVI LIST"), true},
      {"wav is audio", Text("RIFF\x10\0\0\0" "WAVEfmt "), false},
      {"matroska", Bytes({0x1A, 0x45, 0xDF, 0xA3}), true},
      {"asf", Bytes({0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11}), true},
      {"flv", Text("FLV\x01\x05"), true},
      {"mpeg-ps", Bytes({0, 0, 1, 0xBA}), true},
      {"mpeg-ts", ts, true},
      {"one sync byte is no ts", notTs, false},
      {"realmedia", Text(".RMF"), true},
      {"ogg theora", Text("OggS\0\x02" "xxxxxxxxxxxxxxxxxxxxxx\x80theora"), true},
      {"ogg vorbis is audio", Text("OggS\0\x02" "xxxxxxxxxxxxxxxxxxxxxx\x01vorbis"), false},
      {"mp3", Text("ID3\x04"), false},
      {"jpeg", Bytes({0xFF, 0xD8, 0xFF, 0xE0}), false},
      {"png", Text("\x89PNG\r\n\x1A\n"), false},
      {"text", Text("hello, world"), false},
      {"empty", QByteArray(), false},
      {"short ftyp", QByteArray("\0\0\0\x20" "ft", 6), false},
  };
  // The empty and short-ftyp cases show that input shorter than a signature is no video.
  for (const Case& c : cases) EXPECT_EQ(LooksLikeVideoContainer(c.head), c.video) << c.name;
}
