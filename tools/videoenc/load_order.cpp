// The preload order of an FFmpeg program's libraries; see load_order.h.
#include "load_order.h"

#include <elf.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/auxv.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <queue>
#include <string_view>
#include <unordered_map>
#include <utility>

extern char** environ;

namespace videoenc {

std::vector<std::size_t> fastLookupOrder(const std::vector<ScopeObject>& scope) {
    const std::size_t n = scope.size();
    // Objects that define a name in common must stay in order; chaining each definer to the next one of
    // the same name keeps all of them in order.
    std::vector<std::vector<std::size_t>> after(n);
    std::vector<std::size_t> waitingFor(n, 0);
    std::unordered_map<std::string_view, std::size_t> lastDefiner;
    for (std::size_t i = 0; i < n; ++i) {
        for (const std::string& name : scope[i].defines) {
            const auto [it, fresh] = lastDefiner.try_emplace(name, i);
            if (fresh || it->second == i) continue;
            std::vector<std::size_t>& next = after[it->second];
            if (std::find(next.begin(), next.end(), i) == next.end()) {
                next.push_back(i);
                ++waitingFor[i];
            }
            it->second = i;
        }
    }
    // An object waited for is worth what the most sought object waiting for it is worth, so that a rarely
    // sought library that must come before a much sought one is taken early, and that one with it.
    std::vector<std::size_t> worth(n);
    for (std::size_t i = n; i-- > 0;) {
        worth[i] = scope[i].lookups;
        for (std::size_t j : after[i]) worth[i] = std::max(worth[i], worth[j]);
    }
    // Ties keep the scope's own order.
    const auto later = [&worth](std::size_t a, std::size_t b) {
        return worth[a] != worth[b] ? worth[a] < worth[b] : a > b;
    };
    std::priority_queue<std::size_t, std::vector<std::size_t>, decltype(later)> ready(later);
    for (std::size_t i = 0; i < n; ++i) {
        if (waitingFor[i] == 0) ready.push(i);
    }
    std::vector<std::size_t> order;
    order.reserve(n);
    while (!ready.empty()) {
        const std::size_t i = ready.top();
        ready.pop();
        order.push_back(i);
        for (std::size_t j : after[i]) {
            if (--waitingFor[j] == 0) ready.push(j);
        }
    }
    return order;
}

namespace {

// A file mapped read-only for as long as the object lives.
class MappedFile {
public:
    explicit MappedFile(const std::string& path) {
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) return;
        struct stat st {};
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
            void* data = mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (data != MAP_FAILED) {
                data_ = static_cast<const unsigned char*>(data);
                size_ = static_cast<std::size_t>(st.st_size);
            }
        }
        close(fd);
    }
    ~MappedFile() {
        if (data_) munmap(const_cast<unsigned char*>(data_), size_);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    bool holds(std::uint64_t offset, std::uint64_t length) const {
        return data_ && offset <= size_ && length <= size_ - offset;
    }
    // A copy of the T at `offset`, when the file holds it whole.
    template <typename T>
    std::optional<T> at(std::uint64_t offset) const {
        if (!data_ || offset > size_ || size_ - offset < sizeof(T)) return std::nullopt;
        T value;
        std::memcpy(&value, data_ + offset, sizeof(T));
        return value;
    }
    // The NUL-terminated string at `offset` within the `limit` bytes from `start`.
    std::optional<std::string_view> string(std::uint64_t start, std::uint64_t limit, std::uint64_t offset) const {
        if (!data_ || start > size_ || limit > size_ - start || offset >= limit) return std::nullopt;
        const char* first = reinterpret_cast<const char*>(data_ + start + offset);
        const void* end = std::memchr(first, 0, limit - offset);
        if (!end) return std::nullopt;
        return std::string_view(first, static_cast<std::size_t>(static_cast<const char*>(end) - first));
    }

private:
    const unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
};

bool isNativeElf(const Elf64_Ehdr& header) {
    return std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 && header.e_ident[EI_CLASS] == ELFCLASS64 &&
           header.e_ident[EI_DATA] == (std::endian::native == std::endian::little ? ELFDATA2LSB : ELFDATA2MSB);
}

// Whether `path` is a program the system's dynamic loader (glibc's ld-linux) starts.
bool startedByGlibcLoader(const std::string& path) {
    const MappedFile file(path);
    const auto header = file.at<Elf64_Ehdr>(0);
    if (!header || !isNativeElf(*header) || header->e_phentsize != sizeof(Elf64_Phdr)) return false;
    for (std::uint64_t k = 0; k < header->e_phnum; ++k) {
        const auto segment = file.at<Elf64_Phdr>(header->e_phoff + k * sizeof(Elf64_Phdr));
        if (!segment) return false;
        if (segment->p_type != PT_INTERP) continue;
        const auto interpreter = file.string(segment->p_offset, segment->p_filesz, 0);
        if (!interpreter) return false;
        const std::size_t slash = interpreter->rfind('/');
        return interpreter->substr(slash == std::string_view::npos ? 0 : slash + 1).starts_with("ld-linux");
    }
    return false;
}

struct DynamicSymbols {
    std::vector<std::string> defines;
    std::vector<std::string> references;  // names its relocations look up
};

// The dynamic symbols an ELF object defines, and those its relocations look up; nothing when it is not a
// native ELF object whose tables can be read whole.
std::optional<DynamicSymbols> readDynamicSymbols(const std::string& path) {
    const MappedFile file(path);
    const auto header = file.at<Elf64_Ehdr>(0);
    if (!header || !isNativeElf(*header) || header->e_shentsize != sizeof(Elf64_Shdr)) return std::nullopt;
    std::vector<Elf64_Shdr> sections;
    for (std::uint64_t k = 0; k < header->e_shnum; ++k) {
        const auto section = file.at<Elf64_Shdr>(header->e_shoff + k * sizeof(Elf64_Shdr));
        if (!section) return std::nullopt;
        sections.push_back(*section);
    }
    const auto dynsym = std::find_if(sections.begin(), sections.end(),
                                     [](const Elf64_Shdr& s) { return s.sh_type == SHT_DYNSYM; });
    if (dynsym == sections.end() || dynsym->sh_entsize != sizeof(Elf64_Sym) || dynsym->sh_link >= sections.size() ||
        !file.holds(dynsym->sh_offset, dynsym->sh_size))
        return std::nullopt;
    const Elf64_Shdr& strtab = sections[dynsym->sh_link];
    const std::uint64_t count = dynsym->sh_size / sizeof(Elf64_Sym);
    const auto symbol = [&](std::uint64_t k) { return file.at<Elf64_Sym>(dynsym->sh_offset + k * sizeof(Elf64_Sym)); };
    const auto nameOf = [&](const Elf64_Sym& s) { return file.string(strtab.sh_offset, strtab.sh_size, s.st_name); };

    DynamicSymbols result;
    std::vector<bool> looked(count, false);
    const std::uint64_t dynsymIndex = static_cast<std::uint64_t>(dynsym - sections.begin());
    for (const Elf64_Shdr& s : sections) {
        const bool rela = s.sh_type == SHT_RELA && s.sh_entsize == sizeof(Elf64_Rela);
        const bool rel = s.sh_type == SHT_REL && s.sh_entsize == sizeof(Elf64_Rel);
        if ((!rela && !rel) || s.sh_link != dynsymIndex) continue;
        for (std::uint64_t off = 0; off + s.sh_entsize <= s.sh_size; off += s.sh_entsize) {
            // r_info sits at the same place in both kinds of entry.
            const auto entry = file.at<Elf64_Rel>(s.sh_offset + off);
            if (!entry) return std::nullopt;
            const std::uint64_t k = ELF64_R_SYM(entry->r_info);
            if (k != 0 && k < count) looked[k] = true;
        }
    }
    for (std::uint64_t k = 1; k < count; ++k) {
        const auto s = symbol(k);
        if (!s) return std::nullopt;
        if (ELF64_ST_BIND(s->st_info) == STB_LOCAL) continue;
        const auto name = nameOf(*s);
        if (!name) return std::nullopt;
        if (looked[k]) result.references.emplace_back(*name);
        const int visibility = ELF64_ST_VISIBILITY(s->st_other);
        // A version's own name is an absolute symbol at 0 that nothing looks up.
        const bool versionMark = s->st_shndx == SHN_ABS && s->st_value == 0;
        if (s->st_shndx != SHN_UNDEF && !versionMark && (visibility == STV_DEFAULT || visibility == STV_PROTECTED))
            result.defines.emplace_back(*name);
    }
    return result;
}

// The file execvp would run for `program`.
std::optional<std::string> resolveProgram(const std::string& program) {
    if (program.empty()) return std::nullopt;
    if (program.find('/') != std::string::npos) return program;
    const char* path = std::getenv("PATH");
    const std::string_view dirs = path ? path : "/bin:/usr/bin";
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string_view dir = dirs.substr(start, end - start);
        const std::string candidate = (dir.empty() ? std::string(".") : std::string(dir)) + "/" + program;
        struct stat st {};
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (end == dirs.size()) return std::nullopt;
        start = end + 1;
    }
}

std::string identityOf(const struct stat& st) {
    char text[128];
    std::snprintf(text, sizeof text, "%llu %llu %lld %lld.%09ld", static_cast<unsigned long long>(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino), static_cast<long long>(st.st_size),
                  static_cast<long long>(st.st_mtim.tv_sec), st.st_mtim.tv_nsec);
    return text;
}

std::string identityOf(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? identityOf(st) : "-";
}

std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Everything the loader's choice of libraries depends on besides the libraries themselves.
std::string cacheKey(const std::string& program, const struct stat& programStat) {
    std::string key = "sonolift load order 1\t" + program + "\t" + identityOf(programStat);
    for (const char* name : {"LD_LIBRARY_PATH", "GLIBC_TUNABLES", "LD_HWCAP_MASK"})
        key += std::string("\t") + name + "=" + environmentValue(name);
    key += "\t" + identityOf("/etc/ld.so.cache");
    char caps[64];
    std::snprintf(caps, sizeof caps, "\t%lx %lx", getauxval(AT_HWCAP), getauxval(AT_HWCAP2));
    key += caps;
    for (char& c : key) {
        if (c == '\n') c = ' ';
    }
    return key;
}

std::string cacheFile(const std::string& program) {
    const std::string xdg = environmentValue("XDG_CACHE_HOME");
    const std::string home = environmentValue("HOME");
    std::string dir;
    if (xdg.starts_with('/')) dir = xdg;
    else if (home.starts_with('/')) dir = home + "/.cache";
    else return {};
    // One file per program and machine: a home folder shared by machines keeps each one's.
    struct utsname names {};
    uname(&names);
    std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
    for (const std::string_view part : {std::string_view(program), std::string_view("\n"), std::string_view(names.nodename)}) {
        for (const unsigned char c : part) hash = (hash ^ c) * 1099511628211ull;
    }
    char name[64];
    std::snprintf(name, sizeof name, "/sonolift/load-order-%016llx", static_cast<unsigned long long>(hash));
    return dir + name;
}

// Our environment for a child, with `assignment` ("NAME=value") in place of any NAME of ours. The pointers
// are into environ and into `assignment`, which must outlive them.
std::vector<char*> environmentWith(std::string& assignment) {
    const std::string_view name = std::string_view(assignment).substr(0, assignment.find('=') + 1);
    std::vector<char*> pointers;
    for (char** e = environ; *e; ++e) {
        if (!std::string_view(*e).starts_with(name)) pointers.push_back(*e);
    }
    pointers.push_back(assignment.data());
    pointers.push_back(nullptr);
    return pointers;
}

// The libraries the loader maps for `program`, in its search order, as it lists them itself
// (LD_TRACE_LOADED_OBJECTS: the loader maps them and exits before the program runs). Nothing when the
// loader could not be asked.
std::optional<std::vector<std::string>> loadedLibraries(const std::string& program) {
    std::string trace = "LD_TRACE_LOADED_OBJECTS=1";
    std::vector<char*> envp = environmentWith(trace);
    char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};

    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
    const int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
    const pid_t parent = getpid();
    const pid_t pid = devNull < 0 ? -1 : fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);
        dup2(devNull, STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
        execve(argv[0], argv, envp.data());
        _exit(127);
    }
    close(out[1]);
    if (devNull >= 0) close(devNull);
    std::string text;
    char buffer[8192];
    for (ssize_t n; pid > 0 && (n = read(out[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 || text.size() > (1u << 20)) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    if (pid < 0) return std::nullopt;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    const bool listed = WIFEXITED(status) && WEXITSTATUS(status) == 0;

    // Lines: "\tNAME => PATH (0xADDRESS)" or "\tPATH (0xADDRESS)"; the kernel's vDSO has no path. A line
    // of any other shape ("NAME => not found") leaves the list empty: no order for this program.
    std::vector<std::string> libraries;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = std::string_view(text).substr(start, end - start);
        start = end + 1;
        while (line.starts_with('\t') || line.starts_with(' ')) line.remove_prefix(1);
        if (line.empty()) continue;
        const std::size_t arrow = line.find(" => ");
        if (arrow != std::string_view::npos) line.remove_prefix(arrow + 4);
        const std::size_t address = line.rfind(" (0x");
        if (address == std::string_view::npos || !line.ends_with(')')) return std::vector<std::string>{};
        line = line.substr(0, address);
        if (line.find('/') == std::string_view::npos) continue;  // linux-vdso.so.1
        libraries.emplace_back(line);
    }
    if (!listed || libraries.empty()) return std::nullopt;
    return libraries;
}

// The preload list worked out afresh: the libraries in fastLookupOrder. Empty when the program's libraries
// cannot be ordered (which is kept, as a list is, until the program or the loader's set-up changes); nothing
// when it is no program of glibc's loader (told again cheaply each time) or the loader could not be asked.
std::optional<std::vector<std::string>> workOutOrder(const std::string& program) {
    const std::vector<std::string> none;
    if (!startedByGlibcLoader(program)) return std::nullopt;
    const auto libraries = loadedLibraries(program);
    if (!libraries || libraries->empty()) return libraries;
    for (const std::string& library : *libraries) {
        const std::size_t slash = library.rfind('/');
        const std::string_view name = std::string_view(library).substr(slash + 1);
        // A sanitizer's runtime must stay first; LD_PRELOAD separates its entries by ':' and white space.
        if (name.starts_with("libasan") || name.starts_with("libtsan") || name.starts_with("libhwasan") ||
            name.starts_with("liblsan") || library.find_first_of(": \t\n") != std::string::npos)
            return none;
    }
    // The program itself comes first in every order; its lookups count too.
    std::vector<ScopeObject> scope;
    std::vector<std::vector<std::string>> references;
    for (std::size_t k = 0; k <= libraries->size(); ++k) {
        auto symbols = readDynamicSymbols(k == 0 ? program : (*libraries)[k - 1]);
        if (!symbols) return none;
        scope.push_back({std::move(symbols->defines), 0});
        references.push_back(std::move(symbols->references));
    }
    std::unordered_map<std::string_view, std::size_t> firstDefiner;
    for (std::size_t k = 0; k < scope.size(); ++k) {
        for (const std::string& name : scope[k].defines) firstDefiner.try_emplace(name, k);
    }
    for (const std::vector<std::string>& names : references) {
        for (const std::string& name : names) {
            const auto it = firstDefiner.find(name);
            if (it != firstDefiner.end()) ++scope[it->second].lookups;
        }
    }
    firstDefiner.clear();
    scope.erase(scope.begin());
    std::vector<std::string> order;
    for (std::size_t k : fastLookupOrder(scope)) order.push_back((*libraries)[k]);
    return order;
}

// The cached list when it is ours, for this key, and every library in it is still the same file.
std::optional<std::vector<std::string>> readCache(const std::string& file, const std::string& key) {
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::string text;
    // Only a file of our own that no one else can write names libraries for our programs.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 022) == 0 &&
        st.st_size < (1 << 20)) {
        text.resize(static_cast<std::size_t>(st.st_size));
    }
    FILE* in = fdopen(fd, "r");
    if (!in) {
        close(fd);
        return std::nullopt;
    }
    text.resize(std::fread(text.data(), 1, text.size(), in));
    std::fclose(in);
    if (!text.starts_with(key + "\n")) return std::nullopt;
    std::vector<std::string> libraries;
    std::size_t start = key.size() + 1;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) return std::nullopt;  // cut short
        const std::string_view line = std::string_view(text).substr(start, end - start);
        start = end + 1;
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos) return std::nullopt;
        std::string path(line.substr(tab + 1));
        if (identityOf(path) != line.substr(0, tab)) return std::nullopt;
        libraries.push_back(std::move(path));
    }
    return libraries;
}

void writeCache(const std::string& file, const std::string& key, const std::vector<std::string>& libraries) {
    std::string text = key + "\n";
    for (const std::string& library : libraries) text += identityOf(library) + "\t" + library + "\n";
    // Written aside and renamed into place, so that a reader sees a whole file, whoever writes too.
    const std::string aside = file + "." + std::to_string(getpid());
    const int fd = open(aside.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    FILE* out = fd < 0 ? nullptr : fdopen(fd, "w");
    if (!out) {
        if (fd >= 0) close(fd);
        return;
    }
    const bool put = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    const bool whole = std::fclose(out) == 0 && put;
    if (!whole || rename(aside.c_str(), file.c_str()) != 0) unlink(aside.c_str());
}

// Whether the file's folder is there, made if need be, for us to write in.
bool canKeep(const std::string& file) {
    const std::string dir = file.substr(0, file.rfind('/'));
    mkdir(dir.substr(0, dir.rfind('/')).c_str(), 0700);
    mkdir(dir.c_str(), 0700);
    return access(dir.c_str(), W_OK) == 0;
}

bool loaderSetUpElsewhere() {
    if (!environmentValue("LD_PRELOAD").empty() || !environmentValue("LD_AUDIT").empty()) return true;
    struct stat st {};
    return stat("/etc/ld.so.preload", &st) == 0 && st.st_size > 0;
}

}  // namespace

std::string fastLoadPreload(const std::string& program) {
    if (loaderSetUpElsewhere()) return {};
    const auto resolved = resolveProgram(program);
    if (!resolved) return {};
    char real[PATH_MAX];
    if (!realpath(resolved->c_str(), real)) return {};
    struct stat st {};
    // A set-id program runs with the loader's environment ignored.
    if (stat(real, &st) != 0 || (st.st_mode & (S_ISUID | S_ISGID)) != 0) return {};
    const std::string file = cacheFile(real);
    if (file.empty()) return {};
    const std::string key = cacheKey(real, st);
    auto libraries = readCache(file, key);
    if (!libraries) {
        // Worked out for every child, the order would cost more than it saves.
        if (!canKeep(file)) return {};
        libraries = workOutOrder(real);
        if (!libraries) return {};
        writeCache(file, key, *libraries);
    }
    std::string preload;
    for (const std::string& library : *libraries) preload += (preload.empty() ? "" : ":") + library;
    return preload;
}

ChildEnvironment::ChildEnvironment(const std::string& program) : preload_(fastLoadPreload(program)) {
    if (preload_.empty()) return;
    preload_.insert(0, "LD_PRELOAD=");
    pointers_ = environmentWith(preload_);
}

char** ChildEnvironment::get() { return pointers_.empty() ? environ : pointers_.data(); }

}  // namespace videoenc
