// Tests of the front's command-line translation, without running anything.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "translate.h"

namespace {
using videoenc::AudioProbe;
using videoenc::Hooks;
using videoenc::Plan;
using Args = std::vector<std::string>;

// Builds the translator's hooks from in-memory state, so no file is read and no process starts.
// Each case makes its own Fixture, so the probe count starts at zero.
struct Fixture {
    std::map<std::string, std::string> files;  // what readSmallFile finds
    // Every probeAudio call returns this value. std::nullopt stands for an input that cannot be
    // probed.
    std::optional<AudioProbe> probe;
    // Counts the probeAudio calls, so a case can check whether translation asked for a probe at
    // all.
    int probes = 0;

    // Both lambdas capture this. The Fixture must outlive the returned Hooks, and later changes to
    // files or probe are seen by hooks made earlier.
    Hooks hooks() {
        Hooks h;
        h.readSmallFile = [this](const std::string& path) -> std::optional<std::string> {
            const auto it = files.find(path);
            // A path missing from the map reads as an unreadable file.
            if (it == files.end()) return std::nullopt;
            return it->second;
        };
        // The path is ignored, so every input reports the same probe result.
        h.probeAudio = [this](const std::string&) {
            ++probes;
            return probe;
        };
        return h;
    }
};

const std::string kOut = "file:/proc/self/fd/3";  // where FFmpeg writes: the front's file on descriptor 3

// Each case pairs the command a caller passes with the exact FFmpeg arguments expected. Inputs
// gain a file: prefix. A known output extension becomes -f with its muxer, and the output itself
// becomes kOut. -y appears exactly when the command ends in an output. Some bit rates are moved
// into the range their codec allows.
TEST(Translate, ExecCommandLines) {
    struct Case {
        std::string name;
        Args args;
        Args want;  // after the -nostdin the front always puts first
        // What the fixture's probe returns for this case.
        std::optional<AudioProbe> probe = std::nullopt;
        // True only for the Vorbis cases without -ac. There the channel count comes from probing
        // the input, and the probe decides the bit rate.
        bool probed = false;
    };
    // Worked values: WMA 16000 rises to 24000. Vorbis 320000 falls to 240000 for a mono input;
    // 16000 rises to 45000 for stereo and to 84000 for six channels. With no probe result, Vorbis
    // 16000 is left as it is. Opus mono 320000 falls to 256000, while stereo keeps 320000. Vorbis
    // with -ac 1 at 11025 Hz gets 50000. "16k" reads as 16000. vorbis and opus become libvorbis
    // and libopus. An -f written before -i does not pick the output muxer. An -f the command gives
    // before the output is kept, and no second -f is added.
    const Case cases[] = {
        {"probe", {"-i", "a b.mp4"}, {"-i", "file:a b.mp4"}},
        {"plain conversion",
         {"-vn", "-i", "/v/in.avi", "-ac", "2", "-ar", "44100", "-ab", "128000", "/o/out.MP3"},
         {"-y", "-vn", "-i", "file:/v/in.avi", "-ac", "2", "-ar", "44100", "-ab", "128000", "-f", "mp3", kOut}},
        {"leading dash and colon",
         {"-vn", "-i", "-in:x.avi", "-ac", "1", "-ar", "22050", "-ab", "96000", "-out:y.WAV"},
         {"-y", "-vn", "-i", "file:-in:x.avi", "-ac", "1", "-ar", "22050", "-ab", "96000", "-f", "wav", kOut}},
        {"output named like an option", {"-i", "in.avi", "-vn.MP3"}, {"-y", "-i", "file:in.avi", "-f", "mp3", kOut}},
        {"extension without a muxer of ours", {"-i", "in.avi", "/o/-x.mka"},
         {"-y", "-i", "file:in.avi", "file:/o/-x.mka"}},
        {"muxer the command chose", {"-i", "in.avi", "-f", "wav", "o.MP3"},
         {"-y", "-i", "file:in.avi", "-f", "wav", kOut}},
        {"input format is not the output's", {"-f", "avi", "-i", "in", "o.MP3"},
         {"-y", "-f", "avi", "-i", "file:in", "-f", "mp3", kOut}},
        {"WMA below its floor",
         {"-vn", "-i", "in", "-ac", "1", "-acodec", "wmav2", "-ar", "11025", "-ab", "16000", "o.WMA"},
         {"-y", "-vn", "-i", "file:in", "-ac", "1", "-acodec", "wmav2", "-ar", "11025", "-ab", "24000", "-f", "asf",
          kOut}},
        {"WMA in range",
         {"-vn", "-i", "in", "-ac", "2", "-acodec", "wmav2", "-ar", "44100", "-ab", "320000", "o.WMA"},
         {"-y", "-vn", "-i", "file:in", "-ac", "2", "-acodec", "wmav2", "-ar", "44100", "-ab", "320000", "-f", "asf",
          kOut}},
        {"Vorbis mono input above the ceiling",
         {"-vn", "-i", "in", "-acodec", "vorbis", "-ar", "44100", "-ab", "320000", "o.OGG"},
         {"-y", "-vn", "-i", "file:in", "-acodec", "libvorbis", "-ar", "44100", "-ab", "240000", "-f", "ogg", kOut},
         AudioProbe{1, 48000}, true},
        {"Vorbis stereo input below the floor",
         {"-vn", "-i", "in", "-acodec", "vorbis", "-ar", "44100", "-ab", "16000", "o.OGG"},
         {"-y", "-vn", "-i", "file:in", "-acodec", "libvorbis", "-ar", "44100", "-ab", "45000", "-f", "ogg", kOut},
         AudioProbe{2, 48000}, true},
        {"Vorbis 5.1 input has its own floor",
         {"-vn", "-i", "in", "-acodec", "vorbis", "-ar", "44100", "-ab", "32000", "o.OGG"},
         {"-y", "-vn", "-i", "file:in", "-acodec", "libvorbis", "-ar", "44100", "-ab", "84000", "-f", "ogg", kOut},
         AudioProbe{6, 48000}, true},
        {"Vorbis input that cannot be probed",
         {"-vn", "-i", "in", "-acodec", "vorbis", "-ar", "44100", "-ab", "16000", "o.OGG"},
         {"-y", "-vn", "-i", "file:in", "-acodec", "libvorbis", "-ar", "44100", "-ab", "16000", "-f", "ogg", kOut},
         std::nullopt, true},
        {"FLAC", {"-vn", "-i", "in", "-ac", "2", "-acodec", "flac", "-ar", "22050", "o.FLAC"},
         {"-y", "-vn", "-i", "file:in", "-ac", "2", "-acodec", "flac", "-ar", "22050", "-f", "flac", kOut}},
        {"Opus mono above its ceiling",
         {"-vn", "-i", "in", "-ac", "1", "-acodec", "libopus", "-ar", "48000", "-ab", "320000", "o.OPUS"},
         {"-y", "-vn", "-i", "file:in", "-ac", "1", "-acodec", "libopus", "-ar", "48000", "-ab", "256000", "-f", "opus",
          kOut}},
        {"Opus stereo in range, FFmpeg's own encoder replaced",
         {"-vn", "-i", "in", "-ac", "2", "-acodec", "opus", "-ar", "48000", "-ab", "320000", "o.opus"},
         {"-y", "-vn", "-i", "file:in", "-ac", "2", "-acodec", "libopus", "-ar", "48000", "-ab", "320000", "-f", "opus",
          kOut}},
        {"AAC in an M4A file",
         {"-vn", "-i", "in", "-ac", "2", "-acodec", "aac", "-ar", "44100", "-ab", "128000", "o.M4A"},
         {"-y", "-vn", "-i", "file:in", "-ac", "2", "-acodec", "aac", "-ar", "44100", "-ab", "128000", "-f", "ipod",
          kOut}},
        {"Vorbis with its layout given needs no probe",
         {"-vn", "-i", "in", "-ac", "1", "-acodec", "vorbis", "-ar", "11025", "-ab", "128000", "o.OGG"},
         {"-y", "-vn", "-i", "file:in", "-ac", "1", "-acodec", "libvorbis", "-ar", "11025", "-ab", "50000", "-f", "ogg",
          kOut}},
        {"k suffix", {"-i", "in", "-acodec", "wmav2", "-ab", "16k", "o.WMA"},
         {"-y", "-i", "file:in", "-acodec", "wmav2", "-ab", "24000", "-f", "asf", kOut}},
        {"unreadable bit rate is left to FFmpeg", {"-i", "in", "-acodec", "wmav2", "-ab", "lots", "o.WMA"},
         {"-y", "-i", "file:in", "-acodec", "wmav2", "-ab", "lots", "-f", "asf", kOut}},
        {"no arguments", {}, {}},
        {"missing input", {"-vn", "-i"}, {"-vn", "-i"}},
        {"trailing option value is no output", {"-i", "in", "-ab", "128000"}, {"-i", "file:in", "-ab", "128000"}},
        {"trailing flag is no output", {"-i", "in", "-vn"}, {"-i", "file:in", "-vn"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh Fixture per case keeps the probe count and probe value from leaking between
        // cases.
        Fixture f;
        f.probe = c.probe;
        const Plan plan = videoenc::translate(c.args, f.hooks());
        // The cases leave out the leading -nostdin, so it is prepended here. Even an empty command
        // is expected to get it.
        Args want{"-nostdin"};
        want.insert(want.end(), c.want.begin(), c.want.end());
        // Every case here is expected to be a plain Exec plan, including those with no input or no
        // output.
        EXPECT_EQ(plan.kind, Plan::Kind::Exec);
        EXPECT_EQ(plan.ffmpeg, want);
        EXPECT_EQ(f.probes > 0, c.probed) << "ffprobe costs a process start; only Vorbis needs it";
        // The output is staged: the plan says where it belongs and which argument the front may replace.
        const bool hasOutput = std::find(want.begin(), want.end(), "-y") != want.end();
        // -y in the expected list marks a case that has an output, so plan.output must exist
        // exactly then.
        ASSERT_EQ(plan.output.has_value(), hasOutput);
        if (hasOutput) {
            // The recorded path is the command's last argument as given, e.g. /o/out.MP3, not the
            // rewritten target.
            EXPECT_EQ(c.args.back(), plan.output->path);
            // argument indexes plan.ffmpeg. The bound is checked first, so the lookup below cannot
            // run past the end.
            ASSERT_LT(plan.output->argument, plan.ffmpeg.size());
            EXPECT_EQ(plan.ffmpeg[plan.output->argument], want.back());
            // An empty muxer goes with an output left as a file: path, as in the .mka case. A
            // known muxer goes with the descriptor target kOut.
            EXPECT_EQ(plan.output->muxer.empty(), want.back() != kOut);
        }
    }
}

// Only the last extension counts, and case is ignored. A bare "mp3", a dot in a directory name, or
// a further suffix like .part gives no muxer. /o/.mp3 still gives mp3.
TEST(Translate, MuxerFollowsTheExtensionInAnyCase) {
    const std::pair<std::string, std::string> cases[] = {
        {"/o/a.mp3", "mp3"}, {"/o/a.MP3", "mp3"},   {"a.Mp4", "mp4"},     {"a.3GP", "3gp"},   {"a.3g2", "3g2"},
        {"a.AMR", "amr"},    {"a.WMA", "asf"},      {"a.wav", "wav"},     {"a.AU", "au"},     {"a.AIFF", "aiff"},
        {"a.Ogg", "ogg"},    {"a.m4a", "ipod"},     {"a.FLAC", "flac"},   {"a.Opus", "opus"},         {"a.mka", ""},        {"mp3", ""},        {"/o.mp3/a", ""},
        {"a.mp3.part", ""},  {"/o/.mp3", "mp3"},
    };
    // Streaming path into the message shows which name failed.
    for (const auto& [path, muxer] : cases) EXPECT_EQ(videoenc::muxerFor(path), muxer) << path;
}

// FFmpeg echoes input names raw, so a name with a line break in it could pass for a line of FFmpeg's own.
TEST(Translate, InputsWithControlBytesGoByDescriptor) {
    // One Fixture serves every case below, so the scripts stored in it stay readable throughout.
    Fixture f;
    // The script's own name holds a control byte, and the source it names holds a tab. The
    // expected result shows that the source, not the script, is the file opened by descriptor.
    f.files["/s/\x1b.avs"] = "DirectShowSource(\"/v/tab\there.avi\", fps=30, convertfps=true)\r\n";
    f.files["/s/fine.avs"] = "DirectShowSource(\"/v/fine.avi\", fps=30, convertfps=true)\r\n";
    struct Case {
        std::string name;
        std::string input;
        std::string want;                     // what FFmpeg gets
        std::optional<std::string> opened;    // what the front opens for it
    };
    // A line feed, carriage return or DEL byte in the name sends the input through descriptor 4.
    // The real path is recorded for the front to open. A name with non-ASCII letters and quotes
    // passes as a file: path with nothing to open. The literal is split after \x1b because a hex
    // escape would otherwise swallow the following f. Split that way, the name is not a key in the
    // fixture, so that script is unreadable and its own path is opened.
    const Case cases[] = {
        {"line feed", "/v/a\n  Stream #0:9: Audio: aac.avi", "file:/proc/self/fd/4",
         "/v/a\n  Stream #0:9: Audio: aac.avi"},
        {"carriage return", "a\rb.mp4", "file:/proc/self/fd/4", "a\rb.mp4"},
        {"delete", "a\x7f.mp4", "file:/proc/self/fd/4", "a\x7f.mp4"},
        {"script's source", "/s/\x1b.avs", "file:/proc/self/fd/4", "/v/tab\there.avi"},
        {"script whose own name has one", "/s/\x1b" "fine.avs", "file:/proc/self/fd/4", "/s/\x1b" "fine.avs"},
        {"plain name", "/v/ünï \"q\".avi", "file:/v/ünï \"q\".avi", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every call has a single input, so a descriptor input is expected to get number 4, the
        // first after the output's 3.
        const Plan plan = videoenc::translate({"-vn", "-i", c.input, "-ac", "2", "/o/x.MP3"}, f.hooks());
        EXPECT_EQ(plan.ffmpeg, (Args{"-nostdin", "-y", "-vn", "-i", c.want, "-ac", "2", "-f", "mp3", kOut}));
        if (c.opened) {
            ASSERT_EQ(plan.inputs.size(), 1u);
            EXPECT_EQ(plan.inputs[0].number, 4);
            EXPECT_EQ(plan.inputs[0].path, *c.opened);
        } else {
            // A plainly named input needs no descriptor, so nothing is recorded for the front to
            // open.
            EXPECT_TRUE(plan.inputs.empty());
        }
    }

    // Every such input gets a descriptor of its own, in the AMR decoder too; the probe keeps the real name.
    const Plan two = videoenc::translate({"-i", "a\n.avi", "-i", "b.avi", "-i", "c\n.avi", "-acodec", "libamr_nb",
                                          "o.3GP"},
                                         f.hooks());
    // libamr_nb with a .3GP output gives an Amr plan. Its decoder forces mono 8000 Hz raw 16-bit
    // PCM to stdout. Descriptors 4 and 5 follow input order, and the plainly named b.avi is
    // skipped.
    ASSERT_EQ(two.kind, Plan::Kind::Amr);
    EXPECT_EQ(two.ffmpeg, (Args{"-nostdin", "-i", "file:/proc/self/fd/4", "-i", "file:b.avi", "-i",
                                "file:/proc/self/fd/5", "-ac", "1", "-ar", "8000", "-f", "s16le", "-acodec",
                                "pcm_s16le", "pipe:1"}));
    // Only the two names with line feeds are recorded, and inputs[1] is c's.
    ASSERT_EQ(two.inputs.size(), 2u);
    EXPECT_EQ(two.inputs[1].number, 5);
    EXPECT_EQ(two.inputs[1].path, "c\n.avi");
    // Even a command with no output records the unaltered name for probing.
    EXPECT_EQ(videoenc::translate({"-i", "a\n.avi"}, f.hooks()).probe, "a\n.avi");
}

// An input named .avs, in any case, whose content is a recognised DirectShowSource line is
// replaced by the file it names. A relative source resolves beside the script. Any other script
// path goes to FFmpeg unchanged.
TEST(Translate, ScriptInputs) {
    // The source path holds quotes of its own, so extraction cannot stop at the first quote after
    // the opening one.
    const std::string line = "DirectShowSource(\"/v/a \"b\".avi\", fps=30, convertfps=true)\r\n";
    struct Case {
        std::string name;
        std::string scriptPath;
        std::optional<std::string> content;  // nothing: unreadable
        std::string want;                     // the input FFmpeg gets
    };
    const Case cases[] = {
        {"absolute source", "/s/x.avs", line, "file:/v/a \"b\".avi"},
        {"any case of extension", "/s/x.AvS", line, "file:/v/a \"b\".avi"},
        {"relative source is beside the script", "/s/y z.avs",
         "DirectShowSource(\"sub/c.avi\", fps=30, convertfps=true)\r\n", "file:/s/sub/c.avi"},
        {"unreadable script goes to FFmpeg as is", "/s/x.avs", std::nullopt, "file:/s/x.avs"},
        {"other script goes to FFmpeg as is", "/s/x.avs", "Version()\r\n", "file:/s/x.avs"},
        {"not a script by name", "/s/x.avi", line, "file:/s/x.avi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        // With no content, the path stays out of files, and readSmallFile reports it unreadable.
        if (c.content) f.files[c.scriptPath] = *c.content;
        const Plan plan = videoenc::translate({"-i", c.scriptPath}, f.hooks());
        EXPECT_EQ(plan.ffmpeg, (Args{"-nostdin", "-i", c.want}));
        // substr(5) drops the five-character file: prefix, e.g. file:/s/sub/c.avi gives
        // /s/sub/c.avi.
        EXPECT_EQ(plan.probe, c.want.substr(5)) << "the prober gets the file the script names";
    }
}

TEST(Translate, ScriptSource) {
    // Everything after the path's closing quote must match this text exactly. A path that itself
    // holds quotes and ends in a space is still accepted, as the second case shows.
    const std::string tail = "\", fps=30, convertfps=true)";
    struct Case {
        std::string text;
        std::optional<std::string> want;
    };
    // Exactly one line is accepted. It may have three leading bytes, as in the fourth case, and at
    // most one trailing CRLF or LF. Rejected are: a second or blank line, a line break or NUL
    // inside the path, an empty path, other options or none, leading spaces, trailing text, empty
    // text and truncated text. The (pointer, 27) constructor keeps the embedded NUL that a plain
    // literal would cut off.
    const Case cases[] = {
        {"DirectShowSource(\"/a/b.avi" + tail + "\r\n", "/a/b.avi"},
        {"DirectShowSource(\"/a/\"q\" \"" + tail + "\r\n", "/a/\"q\" \""},
        {"DirectShowSource(\"/a/b.avi" + tail, "/a/b.avi"},
        {"\xEF\xBB\xBF" "DirectShowSource(\"/a/b.avi" + tail + "\r\n", "/a/b.avi"},
        {"DirectShowSource(\"/a/b.avi" + tail + "\n", "/a/b.avi"},
        {"DirectShowSource(\"/a/b.avi" + tail + "\r\n\r\n", std::nullopt},
        {"DirectShowSource(\"/a/b.avi" + tail + "\r\nx\r\n", std::nullopt},
        {"DirectShowSource(\"/a/\nb.avi" + tail + "\r\n", std::nullopt},
        {std::string("DirectShowSource(\"/a/\0b.avi", 27) + tail, std::nullopt},
        {"DirectShowSource(\"" + tail + "\r\n", std::nullopt},
        {"DirectShowSource(\", fps=30, convertfps=true)\r\n", std::nullopt},
        {"DirectShowSource(\"/a/b.avi\", fps=25, convertfps=true)\r\n", std::nullopt},
        {"DirectShowSource(\"/a/b.avi\")\r\n", std::nullopt},
        {"  DirectShowSource(\"/a/b.avi" + tail + "\r\n", std::nullopt},
        {"DirectShowSource(\"/a/b.avi" + tail + " x\r\n", std::nullopt},
        {"", std::nullopt},
        {"DirectShowSource(\"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(videoenc::scriptSource(c.text), c.want) << "script: " << c.text;
    }
}

TEST(Translate, AmrJobsAreSplitAroundOurEncoder) {
    Fixture f;
    // The leading dash and the colon reach FFmpeg only inside the file: form and the descriptor
    // target.
    const Plan plan = videoenc::translate(
        {"-vn", "-i", "-in.avi", "-acodec", "libamr_nb", "-ac", "1", "-ar", "8000", "-ab", "12200", "/o/a:b.3GP"},
        f.hooks());
    // The job splits into two FFmpeg runs, and the AMR encoding between them is not FFmpeg's.
    // plan.ffmpeg decodes to s16le on pipe:1, dropping -acodec and -ab. plan.muxer reads AMR from
    // pipe:0 and copies it into 3gp.
    ASSERT_EQ(plan.kind, Plan::Kind::Amr);
    EXPECT_EQ(plan.ffmpeg, (Args{"-nostdin", "-vn", "-i", "file:-in.avi", "-ac", "1", "-ar", "8000", "-f", "s16le",
                                 "-acodec", "pcm_s16le", "pipe:1"}));
    EXPECT_EQ(plan.muxer, (Args{"-nostdin", "-y", "-hide_banner", "-nostats", "-loglevel", "error", "-f", "amr",
                                "-i", "pipe:0", "-c:a", "copy", "-f", "3gp", kOut}));
    ASSERT_TRUE(plan.output);
    EXPECT_EQ(plan.output->path, "/o/a:b.3GP");
    // The output to stage is the muxer's last argument; plan.ffmpeg has none.
    EXPECT_EQ(plan.output->argument, plan.muxer.size() - 1);
    // 12200 bit/s is the top AMR-NB rate, mode 7.
    EXPECT_EQ(plan.amrMode, 7);
    EXPECT_EQ(f.probes, 0);

    // AMR-NB only has eight bit rates; a request between them gets the one below.
    const std::pair<long, int> modes[] = {{0, 0}, {4750, 0}, {5899, 1}, {7950, 5}, {12199, 6}, {12200, 7}, {128000, 7}};
    // A request rounds down to the nearest mode's rate. 5899 is below 5900, so it gets mode 1, and
    // 12199 gets 6. Rates below the lowest or above the highest give modes 0 and 7.
    for (const auto& [bitRate, mode] : modes) EXPECT_EQ(videoenc::amrModeFor(bitRate), mode) << bitRate;
}

// FFmpeg copies the global tags and the stream's language by itself; what the front adds is the stream
// asked for, what a muxer needs told, and the language as a global tag where only global tags are kept.
TEST(Translate, StreamChoiceAndTags) {
    struct Case {
        std::string name;
        std::string output;
        // -1 chooses no stream and adds no -map. 1 adds -map 0:a:1.
        int audioStream;
        // What the audioLanguage hook returns for this case.
        std::optional<std::string> language;
        Args added;  // between the command's own arguments and the output
        bool asked;  // the language was looked up
    };
    // MP3, WAV, FLAC and AIFF take the language as a global tag. AIFF also always gets
    // -write_id3v2 1. "und" and a value holding a line break are looked up but add nothing. MP4,
    // M4A and Opus never look the language up, though -map is still added.
    const Case cases[] = {
        {"MP3 gets the language as a global tag", "o.MP3", -1, "ger", {"-metadata", "language=ger"}, true},
        {"WAV likewise", "o.WAV", -1, "fra", {"-metadata", "language=fra"}, true},
        {"FLAC likewise", "o.FLAC", -1, "eng", {"-metadata", "language=eng"}, true},
        {"AIFF needs its ID3 chunk asked for", "o.AIFF", -1, "ger",
         {"-write_id3v2", "1", "-metadata", "language=ger"}, true},
        {"no language", "o.AIFF", -1, std::nullopt, {"-write_id3v2", "1"}, true},
        {"undetermined is no language", "o.MP3", -1, "und", {}, true},
        {"a language with a line break is not passed on", "o.MP3", -1, "ge\nr", {}, true},
        {"MP4 keeps the stream's own", "o.MP4", -1, "ger", {}, false},
        {"Opus keeps the stream's own", "o.OPUS", -1, "ger", {}, false},
        {"the second audio stream", "o.MP3", 1, "jpn", {"-map", "0:a:1", "-metadata", "language=jpn"}, true},
        {"the second audio stream into MP4", "o.M4A", 1, "jpn", {"-map", "0:a:1"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hooks h;
        std::vector<std::pair<std::string, int>> asked;
        // The hook records each call, and captures c by reference to return this case's language.
        h.audioLanguage = [&](const std::string& path, int stream) {
            asked.emplace_back(path, stream);
            return c.language;
        };
        videoenc::Extras extras;
        extras.audioStream = c.audioStream;
        const Plan plan = videoenc::translate({"-vn", "-i", "/v/in.avi", "-ab", "128000", c.output}, h, extras);
        // The expected list is the command's arguments, then the case's additions, then -f with
        // the muxer and the target, so the additions always sit just before -f.
        Args want{"-nostdin", "-y", "-vn", "-i", "file:/v/in.avi", "-ab", "128000"};
        want.insert(want.end(), c.added.begin(), c.added.end());
        want.push_back("-f");
        want.push_back(videoenc::muxerFor(c.output));
        want.push_back(kOut);
        EXPECT_EQ(plan.ffmpeg, want);
        EXPECT_EQ(asked.size(), c.asked ? 1u : 0u);
        if (!asked.empty()) {
            // The hook gets the raw input path, not file:/v/in.avi, and the stream index, -1 when
            // none was chosen.
            EXPECT_EQ(asked[0], std::make_pair(std::string("/v/in.avi"), c.audioStream));
        }
    }

    // The stream asked for reaches the decoder of a 3GP job, its language the muxer, which never sees the source.
    videoenc::Extras second;
    second.audioStream = 1;
    Hooks h;
    // Any other path or stream yields "wrong", so a jpn tag proves the hook got the raw input and
    // stream 1.
    h.audioLanguage = [](const std::string& path, int stream) -> std::optional<std::string> {
        return path == "in" && stream == 1 ? "jpn" : "wrong";
    };
    const Plan amr = videoenc::translate({"-vn", "-i", "in", "-acodec", "libamr_nb", "o.3GP"}, h, second);
    ASSERT_EQ(amr.kind, Plan::Kind::Amr);
    // -map goes to the decoder, before the forced -ac 1 and -ar 8000.
    EXPECT_EQ(amr.ffmpeg, (Args{"-nostdin", "-vn", "-i", "file:in", "-map", "0:a:1", "-ac", "1", "-ar", "8000", "-f",
                                "s16le", "-acodec", "pcm_s16le", "pipe:1"}));
    // The language becomes stream metadata on the muxer's single audio stream, not a global tag.
    EXPECT_EQ(amr.muxer, (Args{"-nostdin", "-y", "-hide_banner", "-nostats", "-loglevel", "error", "-f", "amr", "-i",
                               "pipe:0", "-c:a", "copy", "-metadata:s:a:0", "language=jpn", "-f", "3gp", kOut}));
    EXPECT_EQ(amr.output->argument, amr.muxer.size() - 1);
}

}  // namespace
