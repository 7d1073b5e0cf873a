// Telling a video file from other files by its first bytes, for files that
// the transcoder could not take (broken, or without an audio track).
#pragma once

#include <QByteArray>

// How many leading bytes LooksLikeVideoContainer needs (fewer are read as they are).
inline constexpr int kVideoSignatureBytes = 512;

// True when the bytes open a container that holds video: MP4/QuickTime/3GP
// (not the audio-only M4A brands), AVI, Matroska/WebM, ASF, FLV, MPEG program
// and transport streams, RealMedia, Ogg with Theora.
bool LooksLikeVideoContainer(const QByteArray& head);
