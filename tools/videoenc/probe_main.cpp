// videoenc-probe: describes one input the way FFmpeg does when it is given an
// input and no output, with FFmpeg's own description function. It loads only
// the demuxing libraries, so it starts in a fraction of FFmpeg's time; the
// front hands probes to it, and asks it for an audio stream's language. With
// --serve it stays loaded as the probe service of a batch (see
// probe_service.h) and describes each input in a child.
extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/error.h>
}

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "printable.h"
#include "probe_service.h"

namespace {

// "--audio-language N INPUT": prints the language tag of the input's N-th audio stream (from 0), or of the
// one FFmpeg picks for -1 (most channels, default streams first, the first on ties); nothing when it has
// none. Container headers hold the tag, so the streams' packets are read only to tell several apart.
int PrintAudioLanguage(const char* stream, const char* url) {
  char* end = nullptr;
  const long wanted = std::strtol(stream, &end, 10);
  if (*stream == '\0' || *end != '\0' || wanted < -1) return 2;
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  AVFormatContext* ctx = nullptr;
  const int rc = avformat_open_input(&ctx, url, nullptr, &options);
  av_dict_free(&options);
  if (rc < 0) return 1;
  std::vector<AVStream*> audio;
  bool layoutsKnown = true;
  for (unsigned i = 0; i < ctx->nb_streams; ++i) {
    if (ctx->streams[i]->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) continue;
    audio.push_back(ctx->streams[i]);
    if (ctx->streams[i]->codecpar->ch_layout.nb_channels <= 0) layoutsKnown = false;
  }
  if (wanted < 0 && audio.size() > 1 && !layoutsKnown) avformat_find_stream_info(ctx, nullptr);
  const AVStream* chosen = nullptr;
  if (wanted >= 0) {
    if (std::size_t(wanted) < audio.size()) chosen = audio[std::size_t(wanted)];
  } else {
    long best = -1;
    for (const AVStream* st : audio) {
      const long score = st->codecpar->ch_layout.nb_channels + ((st->disposition & AV_DISPOSITION_DEFAULT) ? 5000000L : 0L);
      if (score > best) {
        best = score;
        chosen = st;
      }
    }
  }
  if (chosen) {
    if (const AVDictionaryEntry* e = av_dict_get(chosen->metadata, "language", nullptr, 0))
      std::printf("%s\n", e->value);
  }
  avformat_close_input(&ctx);
  return 0;
}

int describe(const char* url) {
  // Printed with control bytes escaped: a line break in a name must not start a line of the description.
  const std::string shown = videoenc::printable(url);
  // Only plain files: never a protocol that would reach the network or stdin.
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  AVFormatContext* ctx = nullptr;
  const int rc = avformat_open_input(&ctx, url, nullptr, &options);
  av_dict_free(&options);
  if (rc < 0) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {0};
    av_strerror(rc, text, sizeof text);
    std::fprintf(stderr, "%s: %s\n", shown.c_str(), text);
    return 1;
  }
  if (avformat_find_stream_info(ctx, nullptr) < 0)
    av_log(nullptr, AV_LOG_WARNING, "%s: could not find codec parameters\n", shown.c_str());
  av_dump_format(ctx, 0, shown.c_str(), 0);
  avformat_close_input(&ctx);
  std::fprintf(stderr, "At least one output file must be specified\n");
  return 1;
}

// A request of the probe service: "audio-language:N:" and an input asks for the language, anything else
// (the front's "file:" inputs) for the description.
constexpr char kLanguageRequest[] = "audio-language:";

int serve(const char* request) {
  if (std::strncmp(request, kLanguageRequest, sizeof kLanguageRequest - 1) != 0) return describe(request);
  const char* stream = request + sizeof kLanguageRequest - 1;
  const char* colon = std::strchr(stream, ':');
  if (!colon || colon - stream > 16) return 2;
  return PrintAudioLanguage(std::string(stream, colon).c_str(), colon + 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--serve") == 0) return videoenc::serveProbes(std::atoi(argv[2]), serve);
  if (argc == 4 && std::strcmp(argv[1], "--audio-language") == 0) return PrintAudioLanguage(argv[2], argv[3]);
  if (argc != 2) {
    std::fprintf(stderr, "usage: videoenc-probe INPUT\n       videoenc-probe --audio-language N INPUT\n");
    return 2;
  }
  return describe(argv[1]);
}
