// The preload order FFmpeg programs are started with: every symbol keeps its definition, the order is kept
// only while it holds, and the front uses it.
#include "load_order.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numeric>
#include <regex>
#include <set>
#include <sstream>

#include "harness.h"

namespace fs = std::filesystem;

namespace {

// XDG_CACHE_HOME pointed at a fresh folder for the test's lifetime.
class PrivateCache {
public:
    // The cache folder exists before this body runs, because members are built first; the old
    // value is saved so the destructor can put it back.
    PrivateCache() {
        const char* old = std::getenv("XDG_CACHE_HOME");
        if (old) old_ = old;
        // The flag tells "never set" apart from "set to an empty string", so the destructor can
        // restore either state exactly.
        had_ = old != nullptr;
        setenv("XDG_CACHE_HOME", dir_.path().c_str(), 1);
    }
    // If the variable was absent before, it is removed rather than left empty, so later tests see
    // the environment unchanged.
    ~PrivateCache() {
        if (had_) setenv("XDG_CACHE_HOME", old_.c_str(), 1);
        else unsetenv("XDG_CACHE_HOME");
    }
    // The files kept for programs.
    std::vector<fs::path> files() const {
        std::vector<fs::path> found;
        // The program subfolder appears only once something has been written there, so an empty
        // list is returned instead of letting directory_iterator throw.
        if (!fs::exists(dir_.path() / "sonolift")) return found;
        for (const auto& entry : fs::directory_iterator(dir_.path() / "sonolift")) found.push_back(entry.path());
        return found;
    }

private:
    harness::TempDir dir_;
    std::string old_;
    bool had_ = false;
};

// Empty pieces are dropped, so "a::b:" gives {"a","b"}; both the output lines and the
// colon-separated preload lists are split this way.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, separator);) {
        if (!part.empty()) parts.push_back(part);
    }
    return parts;
}

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string readFile(const fs::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What LD_DEBUG=bindings says, without process ids: every symbol lookup and the object it ended in.
std::vector<std::string> bindingsOf(const std::vector<std::string>& argv, const std::string& preload) {
    harness::RunOptions options;
    options.env = {{"LD_DEBUG", "bindings"}};
    // An empty preload means the program runs without LD_PRELOAD and shows its own bindings.
    if (!preload.empty()) options.env.push_back({"LD_PRELOAD", preload});
    const harness::Result result = harness::run(argv, options);
    std::vector<std::string> lines;
    // The first pattern strips the leading "pid:" prefix and the second strips bracketed numbers,
    // so two runs with different process ids give equal lines.
    const std::regex pid(R"(^\s*\d+:\s*)"), number(R"( \[\d+\])");
    for (const std::string& line : split(result.err, '\n')) {
        const std::string plain = std::regex_replace(std::regex_replace(line, pid, ""), number, "");
        if (plain.starts_with("binding ")) lines.push_back(plain);
    }
    // Sorting makes the comparison ignore the order in which lookups were printed.
    std::sort(lines.begin(), lines.end());
    return lines;
}

}  // namespace

TEST(LoadOrder, KeepsTheOrderOfDefinersOfANameAndPutsTheMostSoughtFirst) {
    using videoenc::ScopeObject;
    struct Case {
        const char* what;
        std::vector<ScopeObject> scope;
        std::vector<std::size_t> expected;
    };
    // In the second case objects 0 and 2 share "x", so 0 must come before 2 despite 1 against 100
    // lookups; 2 then comes straight after 0, ahead of 1 with 20. In the first case 50, 9, 5, 5
    // gives 1, 3, 0, 2.
    const std::vector<Case> cases = {
        {"no name in common: most sought first, ties in scope order",
         {{{"a"}, 5}, {{"b"}, 50}, {{"c"}, 5}, {{"d"}, 9}},
         {1, 3, 0, 2}},
        {"a rarely sought definer of a common name comes first, and its much sought rival right after",
         {{{"x", "p"}, 1}, {{"q"}, 20}, {{"x", "r"}, 100}},
         {0, 2, 1}},
        {"three definers of one name keep their order, whatever they are worth",
         {{{"y"}, 1}, {{"y"}, 3}, {{"z"}, 2}, {{"y"}, 7}},
         {0, 1, 3, 2}},
        {"names in common chain objects: the third waits for the second, which waits for the first",
         {{{"m"}, 0}, {{"m", "n"}, 0}, {{"n"}, 10}, {{"o"}, 5}},
         {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(videoenc::fastLookupOrder(c.scope), c.expected) << c.what;
    }

    // Any scope: a permutation in which every name's definers keep their order.
    std::vector<ScopeObject> scope;
    // A fixed seed makes the random scope the same on every run.
    unsigned seed = 7;
    // A linear congruential step: the comma expression updates the seed, then yields bits 16 to
    // 30, a value from 0 to 32767.
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
    for (int k = 0; k < 60; ++k) {
        ScopeObject object;
        object.lookups = next() % 100;
        // 180 names drawn from only 40 guarantees many shared names between objects, and an object
        // may repeat a name.
        for (int s = 0; s < 3; ++s) object.defines.push_back("s" + std::to_string(next() % 40));
        scope.push_back(object);
    }
    const std::vector<std::size_t> order = videoenc::fastLookupOrder(scope);
    // Sorting the order and comparing it with 0..n-1 catches both repeated and missing indices.
    std::vector<std::size_t> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::size_t> all(scope.size());
    std::iota(all.begin(), all.end(), 0);
    ASSERT_EQ(sorted, all) << "not a permutation";
    std::vector<std::size_t> place(scope.size());
    // place inverts the order: place[i] is the position of object i.
    for (std::size_t k = 0; k < order.size(); ++k) place[order[k]] = k;
    // Every pair that shares any name must keep its scope order, which is the rule the cases above
    // check one by one.
    for (std::size_t a = 0; a < scope.size(); ++a) {
        for (std::size_t b = a + 1; b < scope.size(); ++b) {
            const auto& da = scope[a].defines;
            const bool common = std::any_of(da.begin(), da.end(), [&](const std::string& name) {
                return std::find(scope[b].defines.begin(), scope[b].defines.end(), name) != scope[b].defines.end();
            });
            if (common) {
                EXPECT_LT(place[a], place[b]) << "objects " << a << " and " << b << " swapped";
            }
        }
    }
}

TEST(LoadOrder, FFmpegBindsEverySymbolAsItsOwnLoadOrderDoes) {
    PrivateCache cache;
    const std::string preload = videoenc::fastLoadPreload("ffmpeg");
    ASSERT_FALSE(preload.empty()) << "no order for the system's ffmpeg";

    // Exactly the libraries the loader maps for it, each once.
    harness::RunOptions trace;
    // With this variable, glibc's loader prints the libraries it maps and exits without running
    // the program.
    trace.env = {{"LD_TRACE_LOADED_OBJECTS", "1"}};
    std::set<std::string> mapped;
    // Matches "name => /path (0x...)" and bare "/path (0x...)" lines; entries without an absolute
    // path do not match.
    const std::regex line(R"(^\s*(?:\S+ => )?(/\S+) \(0x[0-9a-f]+\)$)");
    for (const std::string& text : split(harness::run({"ffmpeg"}, trace).out, '\n')) {
        std::smatch m;
        if (std::regex_match(text, m, line)) mapped.insert(m[1]);
    }
    const std::vector<std::string> listed = split(preload, ':');
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), mapped);
    // The set comparison ignores duplicates, so only the size check catches a library that is
    // listed twice.
    EXPECT_EQ(listed.size(), mapped.size()) << "a library listed twice";

    // Every lookup ends in the same object, at start and while converting.
    harness::TempDir dir;
    harness::makeClip(dir / "in.mp4", 1, 2);
    // "-version" covers start-up bindings; the conversion also covers lazily bound symbols that
    // are only looked up while encoding.
    for (const std::vector<std::string>& argv :
         {std::vector<std::string>{"ffmpeg", "-version"},
          std::vector<std::string>{"ffmpeg", "-nostdin", "-y", "-i", (dir / "in.mp4").string(), "-vn", "-ab", "128000",
                                   (dir / "out.mp3").string()}}) {
        const std::vector<std::string> own = bindingsOf(argv, "");
        // Without this guard, two empty outputs would compare equal and the next check would pass
        // vacuously.
        ASSERT_GT(own.size(), 1000u) << "LD_DEBUG said nothing for " << argv[1];
        // EXPECT_TRUE on == keeps a failure from printing both lists of thousands of lines.
        EXPECT_TRUE(own == bindingsOf(argv, preload)) << "a symbol bound elsewhere for " << argv[1];
    }
}

TEST(LoadOrder, IsKeptOnlyWhileItHoldsAndTheFrontUsesIt) {
    PrivateCache cache;
    harness::TempDir dir;
    harness::makeClip(dir / "in.mp4", 1, 2);
    // One conversion through the front is what leaves an order file in the private cache.
    const harness::Result converted = harness::run(
        {harness::frontPath(), "-vn", "-i", (dir / "in.mp4").string(), "-ac", "2", "-ar", "44100", "-ab", "128000",
         (dir / "out.MP3").string()});
    ASSERT_EQ(converted.exitCode, 0) << converted.describe();
    // The front kept an order for the ffmpeg it ran.
    const std::vector<fs::path> files = cache.files();
    // The cache file for ffmpeg is found by its content: a tab after "/ffmpeg" and a reference to
    // libavcodec.
    const auto kept = std::find_if(files.begin(), files.end(), [](const fs::path& f) {
        const std::string text = readFile(f);
        return text.find("/ffmpeg\t") != std::string::npos && text.find("libavcodec") != std::string::npos;
    });
    ASSERT_NE(kept, files.end()) << "no order kept for ffmpeg";
    const std::string original = readFile(*kept);
    const std::string preload = videoenc::fastLoadPreload("ffmpeg");

    // A library that is no longer the file it was, a file others may write, a cut file: worked out again.
    struct Tamper {
        const char* what;
        std::function<void(const fs::path&)> apply;
    };
    const std::vector<Tamper> tampers = {
        {"a library replaced since",
         [&](const fs::path& f) {
             std::string text = original;
             // Overwrites the first space-separated field of the second line with "1".
             const std::size_t line = text.find('\n') + 1;
             text.replace(line, text.find(' ', line) - line, "1");  // another device
             std::ofstream(f) << text;
         }},
        {"writable by others", [&](const fs::path& f) { chmod(f.c_str(), 0666); }},
        {"cut short", [&](const fs::path& f) { std::ofstream(f) << original.substr(0, original.size() - 5); }},
        {"another program's", [&](const fs::path& f) {
             std::string text = original;
             // Replaces the seven characters "/ffmpeg" with "/ffprobe" and keeps the tab, so the
             // record names another program.
             text.replace(text.find("/ffmpeg\t"), 7, "/ffprobe");
             std::ofstream(f) << text;
         }},
    };
    // Each tampering is applied to the file that the previous call left; this only works if every
    // call rewrote it to the original with mode 0600, which the loop checks.
    for (const Tamper& t : tampers) {
        t.apply(*kept);
        EXPECT_EQ(videoenc::fastLoadPreload("ffmpeg"), preload) << t.what;
        EXPECT_EQ(readFile(*kept), original) << t.what << ": not written afresh";
        struct stat st {};
        ASSERT_EQ(stat(kept->c_str(), &st), 0);
        // The mode must be 0600 again even after the chmod to 0666.
        EXPECT_EQ(st.st_mode & 0777, 0600u) << t.what;
    }

    // No order, and nothing kept, for what glibc's loader does not start or while the user preloads.
    const fs::path script = dir / "ffmpeg-wrapper";
    std::ofstream(script) << "#!/bin/sh\nexec ffmpeg \"$@\"\n";
    fs::permissions(script, fs::perms::owner_all);
    // A shell script is not started by glibc's loader, so there is no order to give.
    EXPECT_EQ(videoenc::fastLoadPreload(script.string()), "");
    EXPECT_EQ(videoenc::fastLoadPreload((dir / "missing").string()), "");
    setenv("LD_PRELOAD", "", 1);
    // An empty LD_PRELOAD is treated as unset.
    EXPECT_EQ(videoenc::fastLoadPreload("ffmpeg"), preload) << "an empty LD_PRELOAD preloads nothing";
    setenv("LD_PRELOAD", "libm.so.6", 1);
    EXPECT_EQ(videoenc::fastLoadPreload("ffmpeg"), "");
    // Unset here so that later runs and calls do not inherit the user preload.
    unsetenv("LD_PRELOAD");
    // None of the refused calls above may add a cache file.
    EXPECT_EQ(cache.files().size(), files.size());

    // Where nothing can be kept, nothing is preloaded: working it out for every child would cost more.
    setenv("XDG_CACHE_HOME", script.c_str(), 1);  // a file, no folder
    EXPECT_EQ(videoenc::fastLoadPreload("ffmpeg"), "");
}
