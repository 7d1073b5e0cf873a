// videoenc-probe: describes one input the way FFmpeg does when it is given an
// input and no output, with FFmpeg's own description function. It loads only
// the demuxing libraries, so it starts in a fraction of FFmpeg's time; the
// front hands probes to it, and asks it for an audio stream's language. With
// --serve it stays loaded as the probe service of a batch (see
// probe_service.h) and describes the inputs in a child, one after another.
extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
}

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <compare>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "printable.h"
#include "probe_service.h"

namespace {

// The audio streams as the header gives them, and whether each one's channel layout is known there.
struct HeaderAudio {
  std::vector<AVStream*> streams;
  bool layoutsKnown = true;
};

HeaderAudio AudioOf(const AVFormatContext* ctx) {
  HeaderAudio audio;
  for (unsigned i = 0; i < ctx->nb_streams; ++i) {
    if (ctx->streams[i]->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) continue;
    audio.streams.push_back(ctx->streams[i]);
    if (ctx->streams[i]->codecpar->ch_layout.nb_channels <= 0) audio.layoutsKnown = false;
  }
  return audio;
}

// The N-th audio stream (from 0), or the one FFmpeg picks for -1: most channels, default streams first,
// the first on ties. Null when there is none.
const AVStream* ChosenStream(const std::vector<AVStream*>& audio, long wanted) {
  if (wanted >= 0) return std::size_t(wanted) < audio.size() ? audio[std::size_t(wanted)] : nullptr;
  const AVStream* chosen = nullptr;
  long best = -1;
  for (const AVStream* st : audio) {
    const long score = st->codecpar->ch_layout.nb_channels + ((st->disposition & AV_DISPOSITION_DEFAULT) ? 5000000L : 0L);
    if (score > best) {
      best = score;
      chosen = st;
    }
  }
  return chosen;
}

std::optional<std::string> LanguageOf(const AVStream* st) {
  if (!st) return std::nullopt;
  const AVDictionaryEntry* e = av_dict_get(st->metadata, "language", nullptr, 0);
  return e ? std::optional<std::string>(e->value) : std::nullopt;
}

// Without packets, several streams whose layouts the header does not give cannot be told apart.
bool NeedsStreamInfo(const HeaderAudio& audio, long wanted) {
  return wanted < 0 && audio.streams.size() > 1 && !audio.layoutsKnown;
}

bool ParseStreamNumber(const char* text, long& wanted) {
  char* end = nullptr;
  wanted = std::strtol(text, &end, 10);
  return *text != '\0' && *end == '\0' && wanted >= -1;
}

int OpenInput(const char* url, AVFormatContext** ctx) {
  // Only plain files: never a protocol that would reach the network or stdin.
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  const int rc = avformat_open_input(ctx, url, nullptr, &options);
  av_dict_free(&options);
  return rc;
}

// "--audio-language N INPUT": prints the language tag of the input's N-th audio stream (from 0), or of the
// one FFmpeg picks for -1; nothing when it has none. Container headers hold the tag, so the streams'
// packets are read only to tell several apart.
int PrintAudioLanguage(const char* stream, const char* url) {
  long wanted = 0;
  if (!ParseStreamNumber(stream, wanted)) return 2;
  AVFormatContext* ctx = nullptr;
  if (OpenInput(url, &ctx) < 0) return 1;
  const HeaderAudio audio = AudioOf(ctx);
  if (NeedsStreamInfo(audio, wanted)) avformat_find_stream_info(ctx, nullptr);
  if (const auto language = LanguageOf(ChosenStream(audio.streams, wanted))) std::printf("%s\n", language->c_str());
  avformat_close_input(&ctx);
  return 0;
}

// Within a batch every file is described before its conversion asks for its language. The describing
// child notes the answers to every such question (as the question would find them) for the service,
// which then answers for the same file, unchanged (same device, inode, size and modification time),
// without a child of its own.
struct FileKey {
  dev_t device;
  ino_t inode;
  off_t size;
  long seconds, nanoseconds;
  auto operator<=>(const FileKey&) const = default;
};

std::optional<FileKey> KeyOf(const char* url) {
  if (std::strncmp(url, "file:", 5) != 0) return std::nullopt;
  struct stat st {};
  if (stat(url + 5, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FileKey{st.st_dev, st.st_ino, st.st_size, long(st.st_mtim.tv_sec), long(st.st_mtim.tv_nsec)};
}

struct LanguageFacts {
  std::optional<std::string> chosen;                  // for -1
  std::vector<std::optional<std::string>> streams;  // for 0, 1, ...
};

// Notes: the key's five numbers, then the chosen language and each stream's, each "-" when there is none
// or "+LENGTH:" and its bytes.
void PutField(std::string& notes, const std::optional<std::string>& value) {
  if (!value) {
    notes += '-';
    return;
  }
  notes += '+' + std::to_string(value->size()) + ':' + *value;
}

bool TakeField(std::string_view& notes, std::optional<std::string>& value) {
  if (notes.empty()) return false;
  const char kind = notes.front();
  notes.remove_prefix(1);
  if (kind == '-') {
    value.reset();
    return true;
  }
  const std::size_t colon = notes.find(':');
  if (kind != '+' || colon == std::string_view::npos || colon == 0 || colon > 5) return false;
  std::size_t length = 0;
  for (char c : notes.substr(0, colon)) {
    if (c < '0' || c > '9') return false;
    length = length * 10 + std::size_t(c - '0');
  }
  notes.remove_prefix(colon + 1);
  if (length > notes.size()) return false;
  value = std::string(notes.substr(0, length));
  notes.remove_prefix(length);
  return true;
}

void NoteLanguages(const FileKey& key, const LanguageFacts& facts) {
  const int fd = videoenc::probeNotesDescriptor();
  if (fd < 0) return;
  std::string notes = std::to_string(key.device) + ' ' + std::to_string(key.inode) + ' ' + std::to_string(key.size) +
                      ' ' + std::to_string(key.seconds) + ' ' + std::to_string(key.nanoseconds) + '\n';
  PutField(notes, facts.chosen);
  for (const auto& language : facts.streams) PutField(notes, language);
  // In one piece or not at all.
  if (notes.size() <= videoenc::kMaxProbeNotes && notes.size() <= PIPE_BUF)
    [[maybe_unused]] const ssize_t n = write(fd, notes.data(), notes.size());
}

// The service's memory of what describing children noted, bounded.
std::map<FileKey, LanguageFacts>& Learnt() {
  static std::map<FileKey, LanguageFacts> learnt;
  return learnt;
}
constexpr std::size_t kMaxLearnt = 4096;

void Learn(const std::string& text) {
  std::string_view notes(text);
  const std::size_t line = notes.find('\n');
  if (line == std::string_view::npos) return;
  FileKey key{};
  unsigned long long device = 0, inode = 0;
  long long size = 0;
  char tail = 0;
  if (std::sscanf(std::string(notes.substr(0, line)).c_str(), "%llu %llu %lld %ld %ld%c", &device, &inode, &size,
                  &key.seconds, &key.nanoseconds, &tail) != 5)
    return;
  key.device = dev_t(device);
  key.inode = ino_t(inode);
  key.size = off_t(size);
  notes.remove_prefix(line + 1);
  LanguageFacts facts;
  if (!TakeField(notes, facts.chosen)) return;
  while (!notes.empty()) {
    std::optional<std::string> language;
    if (!TakeField(notes, language)) return;
    facts.streams.push_back(std::move(language));
  }
  if (Learnt().size() >= kMaxLearnt) Learnt().clear();
  Learnt()[key] = std::move(facts);
}

// A request of the probe service: "audio-language:N:" and an input asks for the language, anything else
// (the front's "file:" inputs) for the description.
constexpr char kLanguageRequest[] = "audio-language:";

// The language question answered from what was learnt, written as the child would print it.
bool AnswerFromNotes(const char* request, int out) {
  if (std::strncmp(request, kLanguageRequest, sizeof kLanguageRequest - 1) != 0) return false;
  const char* stream = request + sizeof kLanguageRequest - 1;
  const char* colon = std::strchr(stream, ':');
  long wanted = 0;
  if (!colon || colon - stream > 16 || !ParseStreamNumber(std::string(stream, colon).c_str(), wanted)) return false;
  const std::optional<FileKey> key = KeyOf(colon + 1);
  if (!key) return false;
  const auto found = Learnt().find(*key);
  if (found == Learnt().end()) return false;
  const LanguageFacts& facts = found->second;
  const std::optional<std::string>& language =
      wanted < 0 ? facts.chosen
                 : std::size_t(wanted) < facts.streams.size() ? facts.streams[std::size_t(wanted)] : std::nullopt;
  if (!language) return true;
  const std::string line = *language + '\n';
  if (line.size() > PIPE_BUF) return false;
  ssize_t n;
  do {
    n = write(out, line.data(), line.size());
  } while (n < 0 && errno == EINTR);
  return n == static_cast<ssize_t>(line.size());
}

int describe(const char* url) {
  // Printed with control bytes escaped: a line break in a name must not start a line of the description.
  const std::string shown = videoenc::printable(url);
  const std::optional<FileKey> key = videoenc::probeNotesDescriptor() >= 0 ? KeyOf(url) : std::nullopt;
  AVFormatContext* ctx = nullptr;
  const int rc = OpenInput(url, &ctx);
  if (rc < 0) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {0};
    av_strerror(rc, text, sizeof text);
    std::fprintf(stderr, "%s: %s\n", shown.c_str(), text);
    return 1;
  }
  // The language questions' answers as they would find them: from the header, except FFmpeg's pick
  // among several streams whose layouts only the packets tell.
  const HeaderAudio audio = AudioOf(ctx);
  LanguageFacts facts;
  for (const AVStream* st : audio.streams) facts.streams.push_back(LanguageOf(st));
  if (!NeedsStreamInfo(audio, -1)) facts.chosen = LanguageOf(ChosenStream(audio.streams, -1));
  if (avformat_find_stream_info(ctx, nullptr) < 0)
    av_log(nullptr, AV_LOG_WARNING, "%s: could not find codec parameters\n", shown.c_str());
  if (NeedsStreamInfo(audio, -1)) facts.chosen = LanguageOf(ChosenStream(audio.streams, -1));
  if (key) NoteLanguages(*key, facts);
  av_dump_format(ctx, 0, shown.c_str(), 0);
  avformat_close_input(&ctx);
  std::fprintf(stderr, "At least one output file must be specified\n");
  return 1;
}

// FFmpeg's log starts a message with its context's name only after a message that ended its line; a fresh
// process starts as after one. A child that describes request after request may take the next one only
// while that holds, so its description begins exactly as a fresh child's would.
bool logLineEnded = true;

void LogNotingLineEnds(void* context, int level, const char* format, va_list args) {
  // The messages FFmpeg prints, as its own callback picks them.
  if ((level >= 0 ? level & 0xff : level) <= av_log_get_level()) {
    // FFmpeg may log from threads of its own.
    static std::mutex lock;
    const std::lock_guard<std::mutex> held(lock);
    static char text[64 * 1024];
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(text, sizeof text, format, copy);
    va_end(copy);
    // As FFmpeg keeps it: by the message's last character, or, for an empty message after which it
    // printed a context's name only, as not ended.
    if (n > 0) {
      const char last = std::size_t(n) < sizeof text ? text[n - 1] : '\0';
      logLineEnded = last == '\n' || last == '\r';
    } else if (n == 0 && logLineEnded && context && *static_cast<const AVClass* const*>(context)) {
      logLineEnded = false;
    }
  }
  av_log_default_callback(context, level, format, args);
}

bool Reusable() { return logLineEnded; }

int serve(const char* request) {
  if (std::strncmp(request, kLanguageRequest, sizeof kLanguageRequest - 1) != 0) return describe(request);
  const char* stream = request + sizeof kLanguageRequest - 1;
  const char* colon = std::strchr(stream, ':');
  if (!colon || colon - stream > 16) return 2;
  return PrintAudioLanguage(std::string(stream, colon).c_str(), colon + 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--serve") == 0) {
    av_log_set_callback(LogNotingLineEnds);
    return videoenc::serveProbes(std::atoi(argv[2]),
                                 {.describe = serve, .answer = AnswerFromNotes, .learn = Learn, .reusable = Reusable});
  }
  if (argc == 4 && std::strcmp(argv[1], "--audio-language") == 0) return PrintAudioLanguage(argv[2], argv[3]);
  if (argc != 2) {
    std::fprintf(stderr, "usage: videoenc-probe INPUT\n       videoenc-probe --audio-language N INPUT\n");
    return 2;
  }
  return describe(argv[1]);
}
