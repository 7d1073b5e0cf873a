// The probe service: one prober that stays loaded for the whole of a batch, so that a probe costs no load
// of the FFmpeg libraries: a child of the service, where they are already mapped and relocated, describes
// it (and, request after request, the same child where it can).
// The batch program starts it; the front hands it each probe it would otherwise exec the prober for.
// Nothing about a probe changes: the description is written by a child of the service straight onto the
// front's stdout and stderr, and the front ends with that child's exit status.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>

namespace videoenc {

// Names the descriptor of the service's socket in the environment of the batch program's children.
inline constexpr char kProbeServiceVariable[] = "SONOLIFT_PROBE_SERVICE";

// Starts `prober --serve 3` in a process group of its own, killed when the calling thread ends, and
// leaves our end of its socket open across exec with its number in the environment. Its process id, or -1
// with nothing changed when it cannot be started.
pid_t startProbeService(const std::string& prober);

// The service socket our parent left us, made close-on-exec so nothing we start inherits it; -1 when
// there is none (or the descriptor is not a socket of a service run by our own user).
int inheritedProbeService();

// Has the service describe `url` on our stdout and stderr and returns the describing child's exit status
// (128 + signal when it was killed). Nothing when the service did not take the request, in which case
// nothing was written and the caller can run the prober itself.
std::optional<int> probeThroughService(int service, const std::string& url);
// The same with the child's stdout and stderr on the given descriptors.
std::optional<int> probeThroughService(int service, const std::string& url, int out, int err);

// What the service does with a request. `describe` runs in a child of its own with the asker's stdout and
// stderr; the child may leave notes for the service on probeNotesDescriptor(), which `learn` gets once
// the child has ended. `answer`, when set, is asked first: it may answer the request itself by writing to
// the asker's stdout (small, ready to take it) and returning true, as a child that exits 0 would.
//
// `reusable`, when set, lets one describing child take request after request, so that a probe costs no
// fork, no fresh page-in of FFmpeg's code and no exit: asked in that child after each request, it says
// whether the child would describe the next one exactly as a fresh child would. A request that arrives
// while that child is busy, or whose stderr is a terminal, still gets a child of its own.
struct ServeHooks {
    int (*describe)(const char* request) = nullptr;
    bool (*answer)(const char* request, int out) = nullptr;
    void (*learn)(const std::string& notes) = nullptr;
    bool (*reusable)() = nullptr;
};

// A child kept for further requests takes at most this many.
inline constexpr int kMaxRequestsPerChild = 256;

// The service's loop: takes requests from `service` until every other end of it is closed. A child
// whose asker dies is killed.
int serveProbes(int service, const ServeHooks& hooks);

// In a describing child, the descriptor for its notes to the service; -1 anywhere else.
int probeNotesDescriptor();

// Notes larger than this are not taken.
inline constexpr std::size_t kMaxProbeNotes = 4096;

}  // namespace videoenc
