// Container signatures of video files.
#include "media_kind.h"

namespace {

bool At(const QByteArray& head, qsizetype offset, QByteArrayView bytes) {
  return head.size() >= offset + bytes.size() && QByteArrayView(head).sliced(offset, bytes.size()) == bytes;
}

// ISO base media files open with a box: 4 bytes of size, then its type.
bool IsIsoMediaVideo(const QByteArray& head) {
  if (At(head, 4, "ftyp")) {
    // Brands of audio-only MP4 files: those are audio files, not videos.
    for (const char* brand : {"M4A ", "M4B ", "M4P ", "F4A ", "F4B "})
      if (At(head, 8, brand)) return false;
    return true;
  }
  // Older QuickTime files start with their movie or data box.
  for (const char* box : {"moov", "mdat", "wide", "free", "skip", "pnot"})
    if (At(head, 4, box)) return true;
  return false;
}

}  // namespace

bool LooksLikeVideoContainer(const QByteArray& head) {
  if (IsIsoMediaVideo(head)) return true;
  if (At(head, 0, "RIFF") && At(head, 8, "AVI ")) return true;
  if (At(head, 0, "\x1A\x45\xDF\xA3")) return true;                      // Matroska, WebM
  if (At(head, 0, "\x30\x26\xB2\x75\x8E\x66\xCF\x11")) return true;      // ASF (WMV)
  if (At(head, 0, "FLV\x01")) return true;
  if (At(head, 0, QByteArrayView("\x00\x00\x01\xBA", 4))) return true;   // MPEG program stream
  if (At(head, 0, QByteArrayView("\x00\x00\x01\xB3", 4))) return true;   // MPEG video elementary stream
  if (head.size() > 376 && head[0] == 0x47 && head[188] == 0x47 && head[376] == 0x47) return true;  // MPEG-TS
  if (At(head, 0, ".RMF")) return true;
  if (At(head, 0, "OggS") && head.left(kVideoSignatureBytes).contains("\x80theora")) return true;
  return false;
}
