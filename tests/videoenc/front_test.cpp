// End-to-end tests of videoenc.dll: the built front run as a child, exactly as the main program runs it,
// on clips made here with FFmpeg.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "harness.h"
#include "probe_service.h"

namespace {
namespace fs = std::filesystem;
using harness::Result;
using harness::RunOptions;

Result front(const std::vector<std::string>& args, const RunOptions& options = {}) {
    std::vector<std::string> argv{harness::frontPath()};
    argv.insert(argv.end(), args.begin(), args.end());
    return harness::run(argv, options);
}

// The last lines of FFmpeg's output, where it says why it gave up, on one line.
std::string lastLines(const std::string& text, int count = 3) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c != '\n' && c != '\r') {
            line += c;
        } else if (!line.empty()) {
            lines.push_back(std::move(line));
            line.clear();
        }
    }
    if (!line.empty()) lines.push_back(line);
    std::string joined;
    for (std::size_t i = lines.size() > std::size_t(count) ? lines.size() - count : 0; i < lines.size(); ++i) {
        joined += (joined.empty() ? "" : " | ") + lines[i];
    }
    return joined;
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// How the main program asks for each output format.
enum class Shape { Plain, Wma, Ogg, Amr, Flac, Opus, M4a };

struct Format {
    std::string extension;
    Shape shape;
    std::string codec;  // as ffprobe names it
};

const std::vector<Format> kFormats = {
    {"MP3", Shape::Plain, "mp3"},       {"MP4", Shape::Plain, "aac"},        {"WAV", Shape::Plain, "pcm_s16le"},
    {"AU", Shape::Plain, "pcm_s16be"},  {"AIFF", Shape::Plain, "pcm_s16be"}, {"WMA", Shape::Wma, "wmav2"},
    {"OGG", Shape::Ogg, "vorbis"},      {"3GP", Shape::Amr, "amr_nb"},       {"FLAC", Shape::Flac, "flac"},
    {"OPUS", Shape::Opus, "opus"},      {"M4A", Shape::M4a, "aac"},
};

const Format& format(const std::string& extension) {
    for (const Format& f : kFormats) {
        if (f.extension == extension) return f;
    }
    throw std::invalid_argument(extension);
}

std::vector<std::string> command(const Format& f, const std::string& in, const std::string& out, int channels = 2,
                                 int rate = 44100, int bitRate = 128000) {
    const std::string ac = std::to_string(channels), ar = std::to_string(rate), ab = std::to_string(bitRate);
    switch (f.shape) {
    case Shape::Plain:
        return {"-vn", "-i", in, "-ac", ac, "-ar", ar, "-ab", ab, out};
    case Shape::Wma:
        return {"-vn", "-i", in, "-ac", ac, "-acodec", "wmav2", "-ar", ar, "-ab", ab, out};
    case Shape::Ogg:
        return {"-vn", "-i", in, "-acodec", "vorbis", "-ar", ar, "-ab", ab, out};
    case Shape::Amr:
        return {"-vn", "-i", in, "-acodec", "libamr_nb", "-ac", "1", "-ar", "8000", "-ab", "12200", out};
    case Shape::Flac:
        return {"-vn", "-i", in, "-ac", ac, "-acodec", "flac", "-ar", ar, out};
    case Shape::Opus:
        return {"-vn", "-i", in, "-ac", ac, "-acodec", "libopus", "-ar", "48000", "-ab", ab, out};
    case Shape::M4a:
        return {"-vn", "-i", in, "-ac", ac, "-acodec", "aac", "-ar", ar, "-ab", ab, out};
    }
    return {};
}

struct Expected {
    std::string codec;
    int rate;
    int channels;
};

Expected expected(const Format& f, int channels, int rate) {
    if (f.shape == Shape::Amr) return {f.codec, 8000, 1};
    if (f.shape == Shape::Opus) return {f.codec, 48000, channels};
    return {f.codec, rate, channels};
}

// Empty when the file is a playable single-audio-stream file as expected, else what is wrong with it.
std::string verdict(const fs::path& file, const Expected& want, std::optional<double> seconds = std::nullopt) {
    std::error_code ec;
    if (!fs::exists(file, ec) || fs::file_size(file, ec) == 0) return "no output file";
    const harness::MediaInfo info = harness::inspect(file);
    if (!info.ok) return "does not decode: " + lastLines(info.problems);
    if (info.streams.size() != 1 || info.streams[0].get("codec_type") != "audio") {
        return "expected one audio stream, got " + std::to_string(info.streams.size()) + " streams";
    }
    const harness::Stream& s = info.streams[0];
    std::ostringstream got;
    got << s.get("codec_name") << " " << s.get("sample_rate") << " Hz " << s.get("channels") << " ch";
    if (s.get("codec_name") != want.codec || s.get("sample_rate") != std::to_string(want.rate) ||
        s.get("channels") != std::to_string(want.channels)) {
        return "got " + got.str();
    }
    if (std::atol(s.get("nb_read_frames").c_str()) <= 0) return "no audio frames";
    if (seconds && std::fabs(info.duration - *seconds) > 0.25) {
        return "lasts " + std::to_string(info.duration) + " s instead of " + std::to_string(*seconds);
    }
    return {};
}

// The two ways the front keeps an output out of sight until it is complete.
struct Staging {
    std::string name;
    std::vector<std::pair<std::string, std::string>> env;
};

const Staging kStagings[] = {
    {"unnamed file", {{"SONOLIFT_NO_TMPFILE", ""}}},
    {"named .part file", {{"SONOLIFT_NO_TMPFILE", "1"}}},
};

// The process's file creation mask for one test; children inherit it.
class Umask {
public:
    explicit Umask(mode_t mask) : old_(umask(mask)) {}
    ~Umask() { umask(old_); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    mode_t old_;
};

class Front : public ::testing::Test {
protected:
    // Clips are made on first use: each test runs in its own process and needs only some of them.
    fs::path clip(double seconds, int channels, const std::string& extension = "mp4") {
        const fs::path file = dir_ / ("clip-" + std::to_string(static_cast<int>(seconds * 10)) + "-" +
                                      std::to_string(channels) + "." + extension);
        if (!fs::exists(file)) harness::makeClip(file, seconds, channels);
        return file;
    }
    harness::TempDir dir_;
};

TEST_F(Front, ProbeDescribesTheInputWithoutWaitingForStdin) {
    const Result r = front({"-i", clip(2, 2).string()}, {.stdinPipe = true, .hangLimitSeconds = 60});
    ASSERT_FALSE(r.hung);
    EXPECT_TRUE(r.exited) << r.describe();
    EXPECT_NE(r.exitCode, 0) << "FFmpeg without an output should fail";
    for (const char* line : {"Duration: 00:00:02.", "Video: mpeg4", "160x120", "Audio: aac", "48000 Hz"}) {
        EXPECT_NE(r.err.find(line), std::string::npos) << "missing '" << line << "' in\n" << r.err;
    }
    EXPECT_EQ(r.err.find("[y/N]"), std::string::npos) << r.err;
}

// The prober must print exactly FFmpeg's description, since the program reads it.
TEST_F(Front, ProbeDescriptionIsFfmpegsOwn) {
    auto description = [](const std::string& err) {
        const std::size_t from = err.find("Input #0");
        return from == std::string::npos ? std::string() : err.substr(from);
    };
    const std::string input = clip(2, 2).string();
    const Result ours = front({"-i", input});
    const Result theirs = harness::run({"ffmpeg", "-nostdin", "-i", "file:" + input});
    ASSERT_FALSE(description(ours.err).empty()) << ours.err;
    EXPECT_EQ(description(ours.err), description(theirs.err));
    EXPECT_NE(ours.exitCode, 0);

    const fs::path junk = dir_ / "junk.avi";
    writeFile(junk, "not a video at all");
    const Result bad = front({"-i", junk.string()});
    EXPECT_TRUE(bad.exited && bad.exitCode != 0) << bad.describe();
    EXPECT_EQ(bad.err.find("Duration:"), std::string::npos) << bad.err;
}

TEST_F(Front, CompleteOutputReplacesAnExistingFileWithoutAsking) {
    const Umask mask(027);
    const Format m4a{"M4A", Shape::Plain, "aac"};  // a format FFmpeg has to choose from the name
    const Format* formats[] = {&format("MP3"), &format("OGG"), &format("3GP"), &m4a};
    int n = 0;
    for (const Staging& staging : kStagings) {
        for (const Format* f : formats) {
            SCOPED_TRACE(staging.name + ", " + f->extension);
            const fs::path folder = dir_ / ("replace-" + std::to_string(n++));
            fs::create_directories(folder);
            const fs::path out = folder / ("song." + f->extension);
            writeFile(out, "keep me");
            fs::permissions(out, fs::perms::owner_read | fs::perms::owner_write);
            const Result r = front(command(*f, clip(2, 2).string(), out.string()),
                                   {.env = staging.env, .stdinPipe = true, .hangLimitSeconds = 60});
            ASSERT_FALSE(r.hung) << "waited for an answer on stdin";
            ASSERT_TRUE(r.exited && r.exitCode == 0) << r.describe();
            EXPECT_EQ(r.err.find("[y/N]"), std::string::npos) << r.err;
            EXPECT_EQ(verdict(out, expected(*f, 2, 44100), 2.0), "");
            EXPECT_EQ(fs::status(out).permissions() & fs::perms::mask, static_cast<fs::perms>(0640))
                << "the new file should have the mode of any new file";
            EXPECT_EQ(harness::folderNames(folder), std::set<std::string>{out.filename().string()});
        }
    }
}

TEST_F(Front, FailedConversionLeavesNoFileAndKeepsTheOldOne) {
    const fs::path junk = dir_ / "junk.avi";
    writeFile(junk, "not a video at all");
    const std::string in = clip(1, 2).string(), silent = clip(1, 0).string(), missing = (dir_ / "missing.mp4").string();
    struct Case {
        std::string name;
        std::string extension;
        std::function<std::vector<std::string>(const std::string& out)> args;
    };
    const Case cases[] = {
        {"unreadable input", "MP3", [&](const std::string& out) { return command(format("MP3"), junk.string(), out); }},
        {"input without audio", "MP3", [&](const std::string& out) { return command(format("MP3"), silent, out); }},
        // FFmpeg has created its output by the time the encoder refuses the bit rate.
        {"encoder that refuses to open", "OGG",
         [&](const std::string& out) {
             return std::vector<std::string>{"-vn", "-i", in, "-acodec", "vorbis", "-ar", "48000", "-ab", "1000", out};
         }},
        {"3GP of a missing input", "3GP", [&](const std::string& out) { return command(format("3GP"), missing, out); }},
    };
    int n = 0;
    for (const Staging& staging : kStagings) {
        for (const Case& c : cases) {
            for (const bool oldFile : {false, true}) {
                SCOPED_TRACE(staging.name + ", " + c.name + (oldFile ? ", over an old file" : ""));
                const fs::path folder = dir_ / ("fail-" + std::to_string(n++));
                fs::create_directories(folder);
                const fs::path out = folder / ("song." + c.extension);
                if (oldFile) writeFile(out, "keep me");
                const Result r = front(c.args(out.string()), {.env = staging.env});
                EXPECT_TRUE(r.exited && r.exitCode != 0 && r.exitCode < 127) << r.describe();
                const std::set<std::string> left = harness::folderNames(folder);
                if (oldFile) {
                    EXPECT_EQ(left, std::set<std::string>{out.filename().string()});
                    EXPECT_EQ(readFile(out), "keep me");
                } else {
                    EXPECT_EQ(left, std::set<std::string>{});
                }
            }
        }
    }
}

// FFmpeg echoes input paths raw ("from 'PATH':"); a line break in a name would start a line that the main
// program's parser reads as FFmpeg's own.
TEST_F(Front, ControlCharactersInPathsStartNoLineOfTheirOwn) {
    const std::string fake = "  Stream #0:9: Video: h264, 7777x7777, Audio: aac";
    // True when a line (split at CR or LF, as the parser splits) starts, after blanks, with `head` and holds `part`.
    const auto hasLine = [](const std::string& text, std::string_view head, std::string_view part = {}) {
        std::size_t start = 0;
        while (start <= text.size()) {
            std::size_t end = text.find_first_of("\r\n", start);
            if (end == std::string::npos) end = text.size();
            const std::size_t first = std::min(text.find_first_not_of(" \t", start), end);
            const std::string_view line = std::string_view(text).substr(first, end - first);
            if (line.starts_with(head) && line.find(part) != std::string_view::npos) return true;
            start = end + 1;
        }
        return false;
    };
    const auto fakedLine = [&](const std::string& text) { return hasLine(text, "Stream #0:9"); };
    const fs::path withAudio = clip(2, 2), silent = clip(2, 0);
    int n = 0;
    for (const std::string lineBreak : {"\n", "\r"}) {
        for (const bool audio : {true, false}) {
            const std::string stem = "clip" + lineBreak + fake + (audio ? "" : " silent");
            SCOPED_TRACE((lineBreak == "\n" ? "newline, " : "carriage return, ") +
                         std::string(audio ? "with audio" : "without audio"));
            const fs::path input = dir_ / (stem + ".mp4");
            fs::copy_file(audio ? withAudio : silent, input);

            for (const bool byFfmpeg : {false, true}) {  // our prober, FFmpeg itself
                RunOptions options;
                if (byFfmpeg) options.env = {{"SONOLIFT_FFMPEG", "ffmpeg"}};
                const Result probe = front({"-i", input.string()}, options);
                EXPECT_FALSE(fakedLine(probe.out + probe.err)) << probe.err;
                EXPECT_NE(probe.err.find("Duration: 00:00:02."), std::string::npos) << probe.err;
                EXPECT_EQ(hasLine(probe.err, "Stream #0:", "Audio: aac"), audio) << probe.err;
            }
            for (const Staging& staging : kStagings) {
                SCOPED_TRACE(staging.name);
                const fs::path folder = dir_ / ("control-" + std::to_string(n++));
                fs::create_directories(folder);
                const fs::path out = folder / (stem + ".MP3");
                const Result r = front(command(format("MP3"), input.string(), out.string()), {.env = staging.env});
                EXPECT_FALSE(fakedLine(r.out + r.err)) << r.err;
                if (audio) {
                    EXPECT_TRUE(r.exited && r.exitCode == 0) << r.describe();
                    EXPECT_EQ(verdict(out, expected(format("MP3"), 2, 44100), 2.0), "");
                    EXPECT_EQ(harness::folderNames(folder), std::set<std::string>{out.filename().string()});
                } else {
                    EXPECT_TRUE(r.exited && r.exitCode != 0) << r.describe();
                    EXPECT_TRUE(harness::folderNames(folder).empty());
                }
            }
        }
    }
}

TEST_F(Front, EveryFormatGivesAPlayableFileOfTheRightCodecAndLength) {
    const fs::path in = clip(2, 2);
    std::vector<std::string> failures(kFormats.size());
    harness::runPool(kFormats.size(), [&](std::size_t i) {
        const Format& f = kFormats[i];
        const fs::path out = dir_ / ("every." + f.extension);
        const Result r = front(command(f, in.string(), out.string()));
        if (r.hung || !r.exited || r.exitCode != 0) {
            failures[i] = f.extension + ": " + r.describe();
            return;
        }
        if (const std::string v = verdict(out, expected(f, 2, 44100), 2.0); !v.empty()) {
            failures[i] = f.extension + ": " + v;
        }
    });
    for (const std::string& failure : failures) EXPECT_TRUE(failure.empty()) << failure;
}

// Every choice the main program offers, with both layouts; one conversion of a 1 s clip per combination.
TEST_F(Front, EveryRateBitRateAndLayoutGivesAPlayableFile) {
    const int rates[] = {11025, 22050, 44100};
    const int kbits[] = {16, 24, 32, 48, 56, 96, 112, 128, 160, 192, 224, 256, 320};
    const fs::path inputs[] = {clip(1, 1), clip(1, 2)};
    struct Combo {
        const Format* format;
        int rate, kbit, channels;
    };
    std::vector<Combo> combos;
    for (const Format& f : kFormats) {
        for (int channels : {1, 2}) {
            // The 3GP command is always the same; only the input's layout can differ.
            if (f.shape == Shape::Amr) {
                combos.push_back({&f, 8000, 12, channels});
                continue;
            }
            // FLAC has no bit rate to choose, Opus always codes at 48 kHz.
            for (int rate : rates) {
                if (f.shape == Shape::Opus && rate != rates[0]) continue;
                for (int kbit : kbits) {
                    if (f.shape == Shape::Flac && kbit != 128) continue;
                    combos.push_back({&f, rate, kbit, channels});
                }
            }
        }
    }

    std::mutex lock;
    std::vector<std::string> failures;
    harness::runPool(combos.size(), [&](std::size_t i) {
        const Combo& c = combos[i];
        const fs::path out = dir_ / ("m" + std::to_string(i) + "." + c.format->extension);
        // OGG and 3GP keep the input's layout, so for them the input is what varies.
        const bool inputLayout = c.format->shape == Shape::Ogg || c.format->shape == Shape::Amr;
        const fs::path& in = inputs[inputLayout ? c.channels - 1 : 1];
        const Result r = front(command(*c.format, in.string(), out.string(), c.channels, c.rate, c.kbit * 1000));
        std::string problem;
        if (r.hung || !r.exited) {
            problem = r.describe();
        } else if (r.exitCode != 0) {
            problem = "exit " + std::to_string(r.exitCode) + ": " + lastLines(r.err);
        } else {
            problem = verdict(out, expected(*c.format, c.channels, c.rate));
        }
        std::error_code ec;
        fs::remove(out, ec);
        if (!problem.empty()) {
            std::ostringstream s;
            s << c.format->extension << " " << c.rate << " Hz " << c.kbit << " kbit/s " << c.channels
              << " ch: " << problem;
            const std::lock_guard guard(lock);
            failures.push_back(s.str());
        }
    });
    std::ostringstream all;
    for (const std::string& f : failures) all << "\n  " << f;
    EXPECT_TRUE(failures.empty()) << failures.size() << " of " << combos.size() << " combinations failed:" << all.str();
}

// The main program hands over some inputs as a one-line DirectShowSource script instead of the file itself.
// The tags ffprobe reads back from a file, format and stream ones together, keys in lower case.
std::map<std::string, std::string> tagsOf(const fs::path& file) {
    const Result r = harness::run({"ffprobe", "-v", "error", "-show_entries", "format_tags:stream_tags", "-of",
                                   "default=nw=1", "file:" + file.string()});
    std::map<std::string, std::string> tags;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("TAG:")) continue;
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string key = line.substr(4, eq - 4);
        for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        tags.emplace(key, line.substr(eq + 1));
    }
    return tags;
}

// The source's global tags and its audio stream's language reach every format that can hold them, whether
// the audio is converted or copied.
TEST_F(Front, TagsReachEveryFormatThatHoldsThem) {
    const std::map<std::string, std::string> kTags = {
        {"title", "Tag Title"}, {"artist", "Tag Artist"}, {"album", "Tag Album"}, {"date", "2021"},
        {"genre", "Jazz"},      {"comment", "Tag Comment"}, {"track", "7"},
    };
    const auto makeTagged = [&](const fs::path& file, const std::string& audioCodec) {
        std::vector<std::string> argv = {"ffmpeg", "-nostdin", "-v", "error", "-f", "lavfi", "-i",
                                         "testsrc=size=160x120:rate=25:duration=1", "-f", "lavfi", "-i",
                                         "sine=frequency=440:sample_rate=48000:duration=1", "-c:v", "mpeg4",
                                         "-c:a", audioCodec, "-metadata:s:a:0", "language=ger"};
        for (const auto& [key, value] : kTags) argv.insert(argv.end(), {"-metadata", key + "=" + value});
        argv.push_back("file:" + file.string());
        const Result r = harness::run(argv);
        ASSERT_TRUE(r.exited && r.exitCode == 0) << r.describe();
    };
    const fs::path aacSource = dir_ / "tagged.mp4", flacSource = dir_ / "tagged.mkv";
    makeTagged(aacSource, "aac");
    makeTagged(flacSource, "flac");

    const std::set<std::string> all = {"title", "artist", "album", "date", "genre", "comment", "track", "language"};
    struct Case {
        std::string extension;
        bool copy;  // the audio kept as it is (the main program's copy command)
        std::set<std::string> held;
    };
    const Case cases[] = {
        {"MP3", false, all},
        {"MP4", false, all},
        {"M4A", false, all},
        {"WMA", false, all},
        {"WAV", false, all},
        {"AIFF", false, all},
        {"OGG", false, all},
        {"FLAC", false, all},
        {"OPUS", false, all},
        // The AU header's annotation field takes only these.
        {"AU", false, {"title", "artist", "album", "genre", "track"}},
        // The 3GP muxer writes title, artist, album, genre, comment and date as 3GPP boxes, but FFmpeg does not
        // read them back; the muxer gets the AMR stream from the front, so only the language is given to it.
        {"3GP", false, {"language"}},
        {"M4A", true, all},
        {"MP4", true, all},
        {"FLAC", true, all},
    };
    std::vector<std::string> failures(std::size(cases));
    harness::runPool(std::size(cases), [&](std::size_t i) {
        const Case& c = cases[i];
        const fs::path out = dir_ / ("tags" + std::to_string(i) + "." + c.extension);
        const fs::path& in = c.copy && c.extension == "FLAC" ? flacSource : aacSource;
        const std::vector<std::string> args =
            c.copy ? std::vector<std::string>{"-vn", "-i", in.string(), "-acodec", "copy", out.string()}
                   : command(format(c.extension), in.string(), out.string());
        const Result r = front(args);
        if (!r.exited || r.exitCode != 0) {
            failures[i] = c.extension + ": " + r.describe();
            return;
        }
        const auto tags = tagsOf(out);
        std::string wrong;
        for (const std::string& key : all) {
            const std::string want = !c.held.count(key) ? "" : key == "language" ? "ger" : kTags.at(key);
            const auto it = tags.find(key);
            std::string got = it == tags.end() ? "" : it->second;
            if (key == "language" && got == "und") got.clear();  // MP4's word for none
            // ID3v2 and Vorbis comments may write the track as "7" or "7/N"; the number is what counts.
            const bool same = got == want || (key == "track" && !want.empty() && got.starts_with(want + "/"));
            if (!same) wrong += " " + key + "='" + got + "' (want '" + want + "')";
        }
        if (!wrong.empty()) failures[i] = c.extension + (c.copy ? " copied:" : ":") + wrong;
    });
    for (const std::string& failure : failures) EXPECT_TRUE(failure.empty()) << failure;
}

// The audio stream asked for in the environment is the one converted.
TEST_F(Front, TheAudioStreamAskedForIsTheOneConverted) {
    const fs::path in = dir_ / "two-streams.mkv";
    const Result made = harness::run(
        {"ffmpeg", "-nostdin", "-v", "error", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=1", "-f",
         "lavfi", "-i", "sine=sample_rate=48000:duration=1", "-f", "lavfi", "-i", "sine=sample_rate=48000:duration=1",
         "-map", "0", "-map", "1", "-map", "2", "-ac:a:0", "2", "-ac:a:1", "1", "-c:v", "mpeg4", "-c:a", "pcm_s16le",
         "-metadata:s:a:0", "language=eng", "-metadata:s:a:1", "language=jpn", "file:" + in.string()});
    ASSERT_TRUE(made.exited && made.exitCode == 0) << made.describe();
    // FFmpeg's own pick is the stream with more channels, so mono output from stream 1 shows the choice:
    // ask for the input's layout (no -ac) through the Vorbis shape.
    struct Case {
        std::string stream;  // "" leaves the choice to FFmpeg
        std::string format;
        int channels;
        std::string language;
    };
    const Case cases[] = {{"", "OGG", 2, "eng"}, {"1", "OGG", 1, "jpn"}, {"1", "MP3", 2, "jpn"}, {"7", "MP3", 0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE("stream '" + c.stream + "' into " + c.format);
        const fs::path out = dir_ / ("chosen." + c.format);
        fs::remove(out);
        RunOptions options;
        options.env = {{"SONOLIFT_AUDIO_STREAM", c.stream}};
        const Result r = front(command(format(c.format), in.string(), out.string()), options);
        if (c.channels == 0) {
            EXPECT_TRUE(r.exited && r.exitCode != 0) << "a stream the input lacks fails the job: " << r.describe();
            EXPECT_FALSE(fs::exists(out));
            continue;
        }
        ASSERT_TRUE(r.exited && r.exitCode == 0) << r.describe();
        EXPECT_EQ(verdict(out, {format(c.format).codec, 44100, c.channels}), "");
        EXPECT_EQ(tagsOf(out)["language"], c.language);
    }
}

TEST_F(Front, ScriptInputIsReplacedByTheFileItNames) {
    const fs::path folder = dir_ / "dir with blank";
    fs::create_directories(folder);
    const std::string videoName = "clip \"q\" one.mp4";
    fs::copy_file(clip(2, 2), folder / videoName);
    struct Case {
        std::string name;
        std::string scriptName;
        std::string source;  // as written in the script
    };
    const Case cases[] = {
        {"absolute path", "my \"script\" 1.avs", (folder / videoName).string()},
        {"path relative to the script", "relative \"one\".AVS", videoName},
        {"upper-case extension", "UPPER.AvS", (folder / videoName).string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path script = folder / c.scriptName;
        writeFile(script, "DirectShowSource(\"" + c.source + "\", fps=30, convertfps=true)\r\n");
        const fs::path out = dir_ / (c.scriptName + ".MP3");
        // Run from elsewhere so that a relative source only works if it is resolved against the script.
        const Result r = front(command(format("MP3"), script.string(), out.string()), {.cwd = dir_.path()});
        ASSERT_TRUE(r.exited && r.exitCode == 0) << r.describe();
        EXPECT_EQ(verdict(out, expected(format("MP3"), 2, 44100), 2.0), "");
        const Result probe = front({"-i", script.string()});
        EXPECT_NE(probe.err.find("Duration: 00:00:02."), std::string::npos) << probe.err;
    }
}

// Names FFmpeg would otherwise take for options or protocols, and names a shell would mangle.
TEST_F(Front, AwkwardFileNamesAreReadAndWrittenAsPlainFiles) {
    const std::string names[] = {"with blank", "double \"quoted\"", "ünïcødé 音声", "-leading dash", "http:colon",
                                 "a:b"};
    const std::string extensions[] = {"MP3", "OGG", "3GP"};
    const fs::path source = clip(2, 2);
    for (const std::string& name : names) fs::copy_file(source, dir_ / (name + ".mp4"));
    std::vector<std::string> failures(std::size(names) * std::size(extensions));
    harness::runPool(failures.size(), [&](std::size_t i) {
        const std::string& name = names[i / std::size(extensions)];
        const Format& f = format(extensions[i % std::size(extensions)]);
        // Relative names, as a leading dash or a colon only mislead FFmpeg at the start of the argument.
        const std::string out = name + "." + f.extension;
        const Result r = front(command(f, name + ".mp4", out), {.cwd = dir_.path()});
        std::string problem;
        if (!r.exited || r.exitCode != 0) problem = r.describe();
        else problem = verdict(dir_ / out, expected(f, 2, 44100), 2.0);
        if (!problem.empty()) failures[i] = "'" + out + "': " + problem;
    });
    for (const std::string& failure : failures) EXPECT_TRUE(failure.empty()) << failure;
}

TEST_F(Front, MalformedCommandLinesFailCleanly) {
    const std::string in = clip(1, 2).string();
    const fs::path garbage = dir_ / "garbage.avs";
    writeFile(garbage, "DirectShowSource(\"" + in + "\")\r\nsecond line\r\n");
    const fs::path huge = dir_ / "huge.avs";
    writeFile(huge, "DirectShowSource(\"" + in + "\", fps=30, convertfps=true)\r\n" + std::string(100000, ' '));
    const std::string missing = (dir_ / "missing.mp4").string();
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"-i"},
        {"-vn", "-i"},
        {"-ab"},
        {"-acodec", "libamr_nb"},
        {"-acodec", "libamr_nb", (dir_ / "noinput.3GP").string()},
        {"-vn", "-i", missing, "-acodec", "libamr_nb", "-ac", "1", "-ar", "8000", "-ab", "12200",
         (dir_ / "missing.3GP").string()},
        {"-vn", "-i", in, "-acodec", "vorbis", "-ar", "44100", "-ab", "lots", (dir_ / "lots.OGG").string()},
        {"-vn", "-i", missing, "-acodec", "vorbis", "-ar", "44100", "-ab", "16000", (dir_ / "missing.OGG").string()},
        {"-vn", "-i", garbage.string(), "-ac", "2", "-ar", "44100", "-ab", "128000", (dir_ / "garbage.MP3").string()},
        {"-vn", "-i", huge.string(), "-ac", "2", "-ar", "44100", "-ab", "128000", (dir_ / "huge.MP3").string()},
        {"-i", "/dev/null.avs"},
    };
    for (const auto& args : cases) {
        std::string shown;
        for (const std::string& a : args) shown += " [" + a + "]";
        SCOPED_TRACE(shown);
        const Result r = front(args);
        ASSERT_FALSE(r.hung);
        EXPECT_TRUE(r.exited) << r.describe();
        EXPECT_NE(r.exitCode, 0);
        EXPECT_LT(r.exitCode, 127) << r.describe();
    }
    EXPECT_FALSE(fs::exists(dir_ / "missing.3GP")) << "a failed AMR job should not leave an output";
}

TEST_F(Front, FfmpegThatCannotRunGivesExitStatus127) {
    const std::string in = clip(1, 2).string();
    for (const std::string extension : {"MP3", "OGG", "3GP"}) {
        SCOPED_TRACE(extension);
        const Result r = front(command(format(extension), in, (dir_ / ("x." + extension)).string()),
                               {.env = {{"SONOLIFT_FFMPEG", "/nonexistent/ffmpeg"}}});
        EXPECT_TRUE(r.exited && r.exitCode == 127) << r.describe();
        EXPECT_NE(r.err.find("/nonexistent/ffmpeg"), std::string::npos) << r.err;
    }
}

// Feeds the start of a file into a FIFO and holds it open: the conversion reading it then waits for more
// until it is killed.
class Feeder {
public:
    Feeder(const fs::path& fifo, std::string data) : data_(std::move(data)) {
        fd_ = open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);  // read-write: never waits for a reader
        if (fd_ >= 0) thread_ = std::thread([this] { feed(); });
    }
    ~Feeder() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (fd_ >= 0) close(fd_);
    }
    bool ok() const { return fd_ >= 0; }
    // Everything was written and read back out by the other side.
    bool drained() const {
        int unread = -1;
        return done_ && ioctl(fd_, FIONREAD, &unread) == 0 && unread == 0;
    }

private:
    void feed() {
        std::size_t written = 0;
        while (!stop_ && written < data_.size()) {
            pollfd p{fd_, POLLOUT, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            const ssize_t n = write(fd_, data_.data() + written, data_.size() - written);
            if (n > 0) written += static_cast<std::size_t>(n);
        }
        done_ = written == data_.size();
    }
    std::string data_;
    int fd_ = -1;
    std::atomic<bool> stop_{false};
    std::atomic<bool> done_{false};
    std::thread thread_;
};

// Polls a condition for at most a minute; a stand-in for waiting on an event nothing signals.
template <typename F>
bool eventually(F condition) {
    for (int i = 0; i < 6000; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

TEST_F(Front, StoppedAmrConversionLeavesNoFfmpegRunning) {
    const fs::path source = clip(20, 1, "mkv");
    const std::string bytes = readFile(source);
    struct Case {
        std::string name;
        bool wholeGroup;  // the main program's way; the other is the front dying alone
    };
    for (const Case& c : {Case{"SIGKILL to the process group", true}, Case{"SIGKILL to the front only", false}}) {
        SCOPED_TRACE(c.name);
        const fs::path fifo = dir_ / ("live-" + std::to_string(c.wholeGroup) + ".mkv");
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        Feeder feeder(fifo, bytes.substr(0, bytes.size() / 2));
        ASSERT_TRUE(feeder.ok());
        harness::Child conversion({harness::frontPath(), "-vn", "-i", fifo.string(), "-acodec", "libamr_nb", "-ac", "1",
                                   "-ar", "8000", "-ab", "12200", (dir_ / (fifo.stem().string() + ".3GP")).string()},
                                  {.ownGroup = true});
        // Wait for the state where only a kill ends the job: audio went through the front (so both the
        // decoder and the muxer run) and the decoder sits reading an empty FIFO, with no write ahead of it
        // that could fail on a dead pipe and end it anyway.
        std::vector<pid_t> children;
        pid_t decoder = 0;
        const bool settled = eventually([&] {
            children = harness::liveChildren(conversion.pid());
            decoder = 0;
            for (pid_t child : children) {
                if (harness::procText(child, "cmdline").find("pipe:1") != std::string::npos) decoder = child;
            }
            return children.size() == 2 && decoder && feeder.drained() &&
                   harness::procText(decoder, "wchan").find("pipe_read") != std::string::npos;
        });
        ASSERT_TRUE(settled) << "the conversion never settled with its two FFmpeg children: " << children.size()
                             << " children, decoder " << decoder << " in " << harness::procText(decoder, "wchan");

        ASSERT_EQ(kill(c.wholeGroup ? -conversion.pid() : conversion.pid(), SIGKILL), 0);
        const Result r = conversion.wait();
        EXPECT_EQ(r.signal, SIGKILL) << r.describe();
        for (pid_t child : children) {
            EXPECT_TRUE(eventually([&] { return !harness::isAlive(child); })) << "FFmpeg " << child << " still runs";
        }
        EXPECT_FALSE(harness::groupAlive(conversion.pid()));
    }
}

// Waits until FFmpeg has read all the data there is from the FIFO and sits waiting for more, so that only a
// kill ends the job; with `muxing`, also until the 3GP muxer runs (audio went through the front).
bool settledOnFifo(pid_t group, const fs::path& fifo, const Feeder& feeder, bool muxing, std::vector<pid_t>& members) {
    return eventually([&] {
        members = harness::groupMembers(group);
        bool reading = false, muxer = false;
        for (pid_t p : members) {
            if (p == group) continue;
            const std::string cmdline = harness::procText(p, "cmdline");
            if (cmdline.find(fifo.string()) != std::string::npos &&
                harness::procText(p, "wchan").find("pipe_read") != std::string::npos) {
                reading = true;
            }
            muxer = muxer || cmdline.find("pipe:0") != std::string::npos;
        }
        return feeder.drained() && reading && (muxer || !muxing);
    });
}

// The main program stops a job with SIGKILL to the front's group; the front can clean nothing up then.
TEST_F(Front, StoppedConversionLeavesNoPartialFile) {
    const std::string bytes = readFile(clip(20, 1, "mkv"));
    struct Case {
        std::string extension;
        const Staging& staging;
        bool wholeGroup;  // the main program's way; the other is the front dying alone
    };
    const Case cases[] = {
        {"MP3", kStagings[0], true}, {"MP3", kStagings[1], true}, {"3GP", kStagings[0], true},
        {"3GP", kStagings[1], true}, {"MP3", kStagings[0], false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension + ", " + c.staging.name + (c.wholeGroup ? ", group killed" : ", front killed"));
        const std::string tag = "stop-" + std::to_string(n++);
        const fs::path folder = dir_ / tag, fifo = dir_ / (tag + ".mkv");
        fs::create_directories(folder);
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        Feeder feeder(fifo, bytes.substr(0, bytes.size() / 2));
        ASSERT_TRUE(feeder.ok());
        const fs::path out = folder / ("song." + c.extension);
        writeFile(out, "keep me");
        std::vector<std::string> argv{harness::frontPath()};
        for (const std::string& a : command(format(c.extension), fifo.string(), out.string(), 1)) argv.push_back(a);
        harness::Child conversion(argv, {.env = c.staging.env, .ownGroup = true});
        std::vector<pid_t> members;
        ASSERT_TRUE(settledOnFifo(conversion.pid(), fifo, feeder, c.extension == "3GP", members))
            << "the conversion never settled reading the FIFO: " << members.size() << " processes";

        ASSERT_EQ(kill(c.wholeGroup ? -conversion.pid() : conversion.pid(), SIGKILL), 0);
        const Result r = conversion.wait();
        EXPECT_EQ(r.signal, SIGKILL) << r.describe();
        for (pid_t p : members) {
            if (p == conversion.pid()) continue;
            EXPECT_TRUE(eventually([&] { return !harness::isAlive(p); })) << p << " still runs";
        }
        std::set<std::string> want{out.filename().string()};
        // The named file is what the main program deletes after the kill; it relies on this exact name.
        if (&c.staging == &kStagings[1]) {
            want.insert("." + out.filename().string() + "." + std::to_string(conversion.pid()) + ".part");
        }
        EXPECT_EQ(harness::folderNames(folder), want);
        EXPECT_EQ(readFile(out), "keep me");
    }
}

TEST_F(Front, ConversionEndsWhenTheProgramThatStartedItDies) {
    const std::string bytes = readFile(clip(20, 1, "mkv"));
    const fs::path fifo = dir_ / "orphan.mkv";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    Feeder feeder(fifo, bytes.substr(0, bytes.size() / 2));
    ASSERT_TRUE(feeder.ok());
    // A parent that waits for the front and can be killed on its own: the shell forks for the first command.
    std::vector<std::string> argv{"/bin/sh", "-c", "\"$@\"; exit", "sh", harness::frontPath()};
    for (const std::string& a : command(format("MP3"), fifo.string(), (dir_ / "orphan.MP3").string(), 1)) {
        argv.push_back(a);
    }
    harness::Child parent(argv, {.ownGroup = true});
    std::vector<pid_t> members;
    ASSERT_TRUE(settledOnFifo(parent.pid(), fifo, feeder, false, members)) << members.size() << " processes";

    ASSERT_EQ(kill(parent.pid(), SIGKILL), 0);
    for (pid_t p : members) {
        if (p == parent.pid()) continue;
        EXPECT_TRUE(eventually([&] { return !harness::isAlive(p); })) << p << " outlived it";
    }
    // The shell is not reaped yet, so its group id still names only these processes.
    if (harness::groupAlive(parent.pid())) kill(-parent.pid(), SIGKILL);
    parent.wait();
}

// A batch's probes go to one prober kept loaded (the probe service) instead of a prober started for each.
class ProbeService : public Front {
protected:
    void SetUp() override {
        prober_ = fs::path(harness::frontPath()).parent_path() / "videoenc-probe";
        if (!fs::exists(prober_)) GTEST_SKIP() << "built without the prober";
        service_ = videoenc::startProbeService(prober_.string());
        ASSERT_GT(service_, 0);
    }
    void TearDown() override {
        if (const char* fd = std::getenv(videoenc::kProbeServiceVariable)) close(std::atoi(fd));
        unsetenv(videoenc::kProbeServiceVariable);
        endService();
    }
    void endService() {
        if (service_ <= 0) return;
        kill(service_, SIGKILL);
        waitpid(service_, nullptr, 0);
        service_ = -1;
    }
    // The front without the service, as outside a batch.
    static Result alone(const std::vector<std::string>& args) {
        return front(args, {.env = {{videoenc::kProbeServiceVariable, ""}}});
    }
    // A request sent to the service straight, with a pipe for the child's stdout or its stderr (the other
    // is our stderr): the exit status and what came through the pipe.
    static std::pair<std::optional<int>, std::string> throughService(const std::string& request, bool stdoutPiped) {
        const int service = std::atoi(std::getenv(videoenc::kProbeServiceVariable));
        int ends[2];
        EXPECT_EQ(pipe2(ends, O_CLOEXEC), 0);
        const auto status = stdoutPiped ? videoenc::probeThroughService(service, request, ends[1], 2)
                                        : videoenc::probeThroughService(service, request, 2, ends[1]);
        close(ends[1]);
        std::string text;
        char buffer[4096];
        ssize_t n;
        while ((n = read(ends[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
        close(ends[0]);
        return {status, text};
    }
    fs::path prober_;
    pid_t service_ = -1;
};

TEST_F(ProbeService, DescribesEveryInputExactlyAsTheProberDoes) {
    const fs::path junk = dir_ / "junk.avi";
    writeFile(junk, "not a video at all");
    const fs::path odd = dir_ / "line\nbreak.mp4";
    fs::copy_file(clip(2, 2), odd);
    const fs::path script = dir_ / "script.avs";
    writeFile(script, "DirectShowSource(\"" + clip(1, 1).string() + "\", fps=30, convertfps=true)\r\n");
    const std::string inputs[] = {clip(2, 2).string(), clip(1, 0).string(), junk.string(), odd.string(),
                                  (dir_ / "missing.mp4").string(), script.string()};
    const auto compare = [&](const char* when) {
        for (const std::string& input : inputs) {
            SCOPED_TRACE(std::string(when) + ": " + input);
            const Result served = front({"-i", input});
            const Result own = alone({"-i", input});
            ASSERT_TRUE(served.exited && own.exited) << served.describe() << own.describe();
            EXPECT_EQ(served.exitCode, own.exitCode);
            // FFmpeg names its contexts by address, which differs from run to run.
            const std::regex address("0x[0-9a-f]+");
            EXPECT_EQ(served.out, own.out);
            EXPECT_EQ(std::regex_replace(served.err, address, "0x"), std::regex_replace(own.err, address, "0x"));
        }
    };
    compare("served");
    // A service that is gone leaves the front to probe by itself.
    endService();
    compare("service gone");
}

// A conversion asks for the language of a file the batch has described already: the service answers as
// the prober would, from what the describing child noted, while the file is the same one unchanged.
TEST_F(ProbeService, AnswersTheLanguageOfADescribedFileAsTheProberDoes) {
    const auto make = [&](const std::string& name, const std::vector<std::string>& audio) {
        const fs::path file = dir_ / name;
        std::vector<std::string> argv{"ffmpeg", "-nostdin", "-v", "error", "-f", "lavfi", "-i",
                                      "testsrc=size=64x48:duration=1", "-f", "lavfi", "-i", "sine=duration=1",
                                      "-map", "0"};
        for (std::size_t k = 0; k < audio.size(); ++k) argv.insert(argv.end(), {"-map", "1"});
        argv.insert(argv.end(), audio.begin(), audio.end());
        argv.insert(argv.end(), {"-c:v", "mpeg4", "-c:a", "aac", file.string()});
        const Result r = harness::run(argv);
        EXPECT_EQ(r.exitCode, 0) << r.describe();
        return file;
    };
    // FFmpeg picks the stereo one of two default streams in the first file, the default one of the second.
    const fs::path two = make("two languages.mkv", {"-ac:a:0", "1", "-ac:a:1", "2", "-metadata:s:a:0", "language=eng",
                                                    "-metadata:s:a:1", "language=jpn", "-disposition:a:0", "default",
                                                    "-disposition:a:1", "default"});
    const fs::path chosen = make("default.mkv", {"-ac", "2", "-metadata:s:a:0", "language=fra", "-metadata:s:a:1",
                                                 "language=deu", "-disposition:a:0", "0", "-disposition:a:1", "default"});
    const fs::path one = make("one.mp4", {"-metadata:s:a:0", "language=ger"});
    const fs::path none = make("none.mp4", {});
    const auto served = [&](const fs::path& file, int stream) -> std::optional<std::string> {
        const auto [status, text] =
            throughService("audio-language:" + std::to_string(stream) + ":file:" + file.string(), true);
        if (!status || *status != 0) return std::nullopt;
        return text;
    };
    const auto own = [&](const fs::path& file, int stream) -> std::optional<std::string> {
        const Result r = harness::run({prober_.string(), "--audio-language", std::to_string(stream), "file:" + file.string()});
        if (!r.exited || r.exitCode != 0) return std::nullopt;
        return r.out;
    };
    for (const fs::path& file : {two, chosen, one, none}) {
        ASSERT_NE(front({"-i", file.string()}).err.find("Input #0"), std::string::npos);
        for (int stream : {-1, 0, 1, 2}) {
            SCOPED_TRACE(file.filename().string() + " stream " + std::to_string(stream));
            const auto want = own(file, stream);
            ASSERT_TRUE(want);
            EXPECT_EQ(served(file, stream), want);
        }
    }
    EXPECT_EQ(served(two, -1), "jpn\n");
    EXPECT_EQ(served(chosen, -1), "deu\n");

    // The answer is the noted one while the file keeps its device, inode, size and time: the language
    // changed in place with the time put back is not seen. Once the time differs, the file is asked again.
    std::string bytes;
    const fs::path mkv = make("changed.mkv", {"-metadata:s:a:0", "language=jpn"});
    ASSERT_NE(front({"-i", mkv.string()}).err.find("Input #0"), std::string::npos);
    ASSERT_EQ(served(mkv, -1), "jpn\n");
    struct stat before {};
    ASSERT_EQ(stat(mkv.c_str(), &before), 0);
    {
        std::fstream f(mkv, std::ios::in | std::ios::out | std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(f), {});
        const std::size_t at = bytes.find("jpn");
        ASSERT_NE(at, std::string::npos);
        ASSERT_EQ(bytes.find("jpn", at + 1), std::string::npos);
        f.seekp(static_cast<std::streamoff>(at));
        f.write("kor", 3);
    }
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, mkv.c_str(), times, 0), 0);
    EXPECT_EQ(own(mkv, -1), "kor\n");
    EXPECT_EQ(served(mkv, -1), "jpn\n");
    const timespec later[2] = {before.st_atim, {before.st_mtim.tv_sec + 1, before.st_mtim.tv_nsec}};
    ASSERT_EQ(utimensat(AT_FDCWD, mkv.c_str(), later, 0), 0);
    EXPECT_EQ(served(mkv, -1), "kor\n");
}

// The main program stops a probe (one that hangs on a FIFO nobody writes) by killing the front's group;
// the describing child, which is the service's, must end with it.
TEST_F(ProbeService, AProbeEndsWhenItsFrontIsKilled) {
    const fs::path fifo = dir_ / "silent.mp4";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    harness::Child probe({harness::frontPath(), "-i", fifo.string()}, {.ownGroup = true});
    std::vector<pid_t> describing;
    ASSERT_TRUE(eventually([&] {
        describing = harness::liveChildren(service_);
        return describing.size() == 1;
    })) << "the service never took the probe";
    ASSERT_EQ(kill(-probe.pid(), SIGKILL), 0);
    EXPECT_EQ(probe.wait().signal, SIGKILL);
    EXPECT_TRUE(eventually([&] { return !harness::isAlive(describing[0]); })) << "the probe outlived its front";
    ASSERT_TRUE(harness::isAlive(service_));
    const Result next = front({"-i", clip(2, 2).string()});
    EXPECT_NE(next.err.find("Duration: 00:00:02."), std::string::npos) << next.describe();
}

// One child describes probe after probe; a probe that comes while it is busy gets a child of its own,
// and a probe stopped in the middle takes that child with it.
TEST_F(ProbeService, ProbesTakeTurnsInOneChildAndOverlappingOnesGetAChildOfTheirOwn) {
    const std::string input = clip(2, 2).string();
    const Result want = alone({"-i", input});
    const std::regex address("0x[0-9a-f]+");
    const auto sameAsAlone = [&](const Result& served) {
        EXPECT_EQ(served.exitCode, want.exitCode) << served.describe();
        EXPECT_EQ(std::regex_replace(served.err, address, "0x"), std::regex_replace(want.err, address, "0x"));
    };
    sameAsAlone(front({"-i", input}));
    const std::vector<pid_t> kept = harness::liveChildren(service_);
    ASSERT_EQ(kept.size(), 1u);
    sameAsAlone(front({"-i", input}));
    EXPECT_EQ(harness::liveChildren(service_), kept);

    // A probe that waits on a FIFO whose writer never writes holds the child.
    const fs::path fifo = dir_ / "held.mp4";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    harness::Child held({harness::frontPath(), "-i", fifo.string()}, {.ownGroup = true});
    int writer = -1;
    ASSERT_TRUE(eventually([&] { return (writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) >= 0; }))
        << "the probe never opened the FIFO";
    sameAsAlone(front({"-i", input}));
    EXPECT_EQ(harness::liveChildren(service_), kept);

    // The writer stays open until then: the FIFO's end would let the child finish its probe instead.
    ASSERT_EQ(kill(-held.pid(), SIGKILL), 0);
    EXPECT_EQ(held.wait().signal, SIGKILL);
    EXPECT_TRUE(eventually([&] { return !harness::isAlive(kept[0]); })) << "the probe outlived its front";
    close(writer);
    sameAsAlone(front({"-i", input}));
    const std::vector<pid_t> next = harness::liveChildren(service_);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_NE(next, kept);
}

// The child that takes probe after probe ends after its last one; the probe after it is served in full
// by the next child, none lost between the two.
TEST_F(ProbeService, NoProbeIsLostWhenItsChildHasServedItsShare) {
    const std::string url = "file:" + clip(1, 1).string();
    const auto served = [&] {
        auto described = throughService(url, false);
        described.second = std::regex_replace(described.second, std::regex("0x[0-9a-f]+"), "0x");
        return described;
    };
    const auto first = served();
    ASSERT_TRUE(first.first);
    ASSERT_NE(first.second.find("Duration: 00:00:01."), std::string::npos) << first.second;
    const std::vector<pid_t> kept = harness::liveChildren(service_);
    for (int k = 2; k <= videoenc::kMaxRequestsPerChild + 2; ++k) {
        SCOPED_TRACE("probe " + std::to_string(k));
        ASSERT_EQ(served(), first);
    }
    // Until the service has seen the child end, probes get a child of their own; then a new one is kept.
    ASSERT_TRUE(eventually([&] { return !harness::isAlive(kept[0]); }));
    ASSERT_EQ(served(), first);
    const std::vector<pid_t> next = harness::liveChildren(service_);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_NE(next[0], kept[0]);
}

// FFmpeg decides once per process whether to colour its log, by whether stderr is a terminal: a probe
// whose stderr is one must not leave the describing child colouring the next probe's log.
TEST_F(ProbeService, AProbeOnATerminalLeavesNoColourToTheNext) {
    // A file FFmpeg complains about in its own name: an MP4 without its index.
    const fs::path cut = dir_ / "cut.mp4";
    writeFile(cut, readFile(clip(1, 1)).substr(0, 64));
    // A service that may colour: a terminal's TERM, nothing that turns colour off.
    endService();
    close(std::atoi(std::getenv(videoenc::kProbeServiceVariable)));
    const std::string term = std::getenv("TERM") ? std::getenv("TERM") : "";
    setenv("TERM", "xterm", 1);
    unsetenv("NO_COLOR");
    unsetenv("AV_LOG_FORCE_NOCOLOR");
    service_ = videoenc::startProbeService(prober_.string());
    if (term.empty()) unsetenv("TERM");
    else setenv("TERM", term.c_str(), 1);
    ASSERT_GT(service_, 0);

    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(terminal, 0);
    const int service = std::atoi(std::getenv(videoenc::kProbeServiceVariable));
    EXPECT_TRUE(videoenc::probeThroughService(service, "file:" + cut.string(), 2, terminal));
    close(terminal);
    close(master);

    const Result served = front({"-i", cut.string()});
    const Result own = alone({"-i", cut.string()});
    ASSERT_NE(own.err.find("moov atom not found"), std::string::npos) << own.describe();
    const std::regex address("0x[0-9a-f]+");
    EXPECT_EQ(std::regex_replace(served.err, address, "0x"), std::regex_replace(own.err, address, "0x"));
}

TEST_F(ProbeService, EndsWithTheProgramThatStartedIt) {
    endService();
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t program = fork();
    if (program == 0) {
        const pid_t service = videoenc::startProbeService(prober_.string());
        [[maybe_unused]] const ssize_t n = write(report[1], &service, sizeof service);
        pause();
        _exit(0);
    }
    ASSERT_GT(program, 0);
    close(report[1]);
    pid_t service = -1;
    ASSERT_EQ(read(report[0], &service, sizeof service), static_cast<ssize_t>(sizeof service));
    close(report[0]);
    ASSERT_GT(service, 0);
    kill(program, SIGKILL);
    waitpid(program, nullptr, 0);
    EXPECT_TRUE(eventually([&] { return !harness::isAlive(service); })) << "the service outlived its program";
}

}  // namespace
