// A faster start for the FFmpeg programs we run. FFmpeg's libraries bring some 200 others, and the dynamic
// loader binds each symbol by searching them in load order: a symbol of a library late in that order costs a
// look into every library before it, which is most of an `ffmpeg` run's start-up. Preloading the same
// libraries, the most searched for first, ends most searches after a few. The order keeps every symbol's
// definition: libraries that define a name in common keep their relative order, so each lookup still finds
// the definition it found before.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace videoenc {

// One object of a program's search scope, in the dynamic loader's order.
struct ScopeObject {
    std::vector<std::string> defines;  // the dynamic symbols it defines
    std::size_t lookups = 0;           // how many of the program's symbol lookups end in it
};

// A permutation of `scope` (indexes into it) in which every pair of objects that define a name in common
// keeps its order, and otherwise the objects more lookups end in come first.
std::vector<std::size_t> fastLookupOrder(const std::vector<ScopeObject>& scope);

// An LD_PRELOAD value that loads exactly the libraries `program` (a path, or a name looked up in PATH as
// execvp does) loads, in fastLookupOrder; worked out once and kept in the user's cache folder until the
// program, one of its libraries or the loader's configuration changes. Empty when it cannot be told exactly:
// not a dynamically linked ELF program of the system's C library, a library not found, a sanitizer runtime,
// no cache folder, or LD_PRELOAD / LD_AUDIT / /etc/ld.so.preload already in play.
std::string fastLoadPreload(const std::string& program);

// The environment a child running `program` gets: ours, with fastLoadPreload's LD_PRELOAD where it has one.
class ChildEnvironment {
public:
    explicit ChildEnvironment(const std::string& program);
    char** get();

private:
    std::string preload_;          // "LD_PRELOAD=...", or empty: ours as it is
    std::vector<char*> pointers_;  // into environ and preload_
};

}  // namespace videoenc
