// The probe service; see probe_service.h.
#include "probe_service.h"

#include "load_order.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace videoenc {
namespace {

// What comes back on a request's own socket. The describing child sends Taken before it writes anything,
// the service then the child's exit status; Refused, or nothing at all before Taken, means nothing was
// written and the request was not run.
constexpr int kRefused = -1;
constexpr int kTaken = -2;

// Where the service finds its socket.
constexpr int kServeDescriptor = 3;

// A request is "file:" and a path; anything longer is not one.
constexpr std::size_t kMaxRequest = 64 * 1024;

void sendInt(int fd, int value) {
    ssize_t n;
    do {
        n = send(fd, &value, sizeof value, MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
}

std::optional<int> receiveInt(int fd) {
    int value = 0;
    ssize_t n;
    do {
        n = recv(fd, &value, sizeof value, 0);
    } while (n < 0 && errno == EINTR);
    if (n != static_cast<ssize_t>(sizeof value)) return std::nullopt;
    return value;
}

// Signals as a program started from a shell has them; async-signal-safe.
void defaultSignals() {
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    for (int s : {SIGPIPE, SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGCHLD}) sigaction(s, &dfl, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

void closeFrom(int lowest) {
    if (syscall(SYS_close_range, lowest, ~0U, 0) == 0) return;
    const long limit = sysconf(_SC_OPEN_MAX);
    for (int fd = lowest; fd < (limit > 0 && limit < 65536 ? limit : 65536); ++fd) close(fd);
}

int exitStatusOf(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return 1;
}

int waitFor(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return 1;
    }
    return exitStatusOf(status);
}

struct Job {
    pid_t pid;
    int pidFd;
    int reply;
    int notes;  // the child's notes, read once it has ended; -1 when not asked for
};

// Where a describing child's notes go (the number it has in the child).
constexpr int kNotesDescriptor = 3;
int notesDescriptor = -1;

// In a describing child: it dies with the service, and ends at once if the service is gone already.
void dieWithService(pid_t service) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != service) _exit(1);
}

// In a describing child: says the request is taken, then makes the asker's stdout and stderr its own, and
// the notes pipe (when asked for) its notes descriptor. The descriptors they came on are closed; the
// service never gives a request one of the numbers they go to.
void takeOn(int out, int err, int reply, int notes) {
    sendInt(reply, kTaken);
    close(reply);
    if (dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0 ||
        (notes >= 0 && dup2(notes, kNotesDescriptor) < 0))
        _exit(1);
    close(out);
    close(err);
    if (notes >= 0) close(notes);
    notesDescriptor = notes >= 0 ? kNotesDescriptor : -1;
}

int describeTaken(int (*describe)(const char*), const std::string& request) {
    const int status = describe(request.c_str());
    std::fflush(nullptr);
    return status;
}

// One request's child: the asker's stdout and stderr as its own, dying with the service.
[[noreturn]] void describeInChild(pid_t service, int out, int err, int reply, int notes, const std::string& url,
                                  int (*describe)(const char*)) {
    dieWithService(service);
    takeOn(out, err, reply, notes);
    closeFrom(notes >= 0 ? kNotesDescriptor + 1 : 3);
    defaultSignals();
    _exit(describeTaken(describe, url));
}

// The child kept for request after request (ServeHooks::reusable). In it the request's stdout, stderr and
// notes take the numbers a child of its own gives them; between requests they are /dev/null.
struct Worker {
    pid_t pid = -1;
    int pidFd = -1;
    // Our end of its socket: requests go out on it, reports come back. Closed (-1) once it has said it takes
    // no more, or has gone, until its end is seen on pidFd.
    int control = -1;
    int reply = -1;  // the request in hand's; -1 while it is idle
    int notes = -1;
    bool Busy() const { return reply >= 0; }
};

// What the kept child sends back after each request.
struct WorkerReport {
    int status;
    int more;  // whether it takes another
};

// In the kept child: its socket and /dev/null (the notes' number, 3, is /dev/null between requests).
constexpr int kWorkerControl = 4;
constexpr int kWorkerNull = 5;

// Receives a request with its descriptors; the text's length, 0 at the socket's end, -1 for anything that
// is not a request (its descriptors closed), -2 when the socket fails.
ssize_t receiveRequest(int socket, std::vector<char>& buffer, std::vector<int>& fds) {
    union {
        char bytes[CMSG_SPACE(4 * sizeof(int))];
        cmsghdr align;
    } control{};
    iovec iov{buffer.data(), buffer.size()};
    msghdr msg{};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control.bytes;
    msg.msg_controllen = sizeof control.bytes;
    ssize_t n;
    do {
        n = recvmsg(socket, &msg, MSG_CMSG_CLOEXEC);
    } while (n < 0 && errno == EINTR);
    fds.clear();
    if (n < 0) return errno == EAGAIN ? -1 : -2;
    for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
        const std::size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (std::size_t k = 0; k < count; ++k) {
            int fd;
            std::memcpy(&fd, CMSG_DATA(c) + k * sizeof(int), sizeof fd);
            fds.push_back(fd);
        }
    }
    if (n == 0 && fds.empty()) return 0;
    if (n > 0 && static_cast<std::size_t>(n) < buffer.size() && !(msg.msg_flags & (MSG_TRUNC | MSG_CTRUNC))) return n;
    for (int fd : fds) close(fd);
    fds.clear();
    return -1;
}

bool sendRequest(int socket, const std::string& request, const std::vector<int>& fds) {
    union {
        char bytes[CMSG_SPACE(4 * sizeof(int))];
        cmsghdr align;
    } control{};
    iovec iov{const_cast<char*>(request.data()), request.size()};
    msghdr msg{};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control.bytes;
    msg.msg_controllen = CMSG_SPACE(fds.size() * sizeof(int));
    cmsghdr* c = CMSG_FIRSTHDR(&msg);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    c->cmsg_len = CMSG_LEN(fds.size() * sizeof(int));
    std::memcpy(CMSG_DATA(c), fds.data(), fds.size() * sizeof(int));
    ssize_t n;
    do {
        n = sendmsg(socket, &msg, MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    return n == static_cast<ssize_t>(request.size());
}

// The kept child: each request as describeInChild does it, then its descriptors back to /dev/null and a
// report, until the service closes its socket or the hook says a fresh child would do differently.
[[noreturn]] void workInChild(pid_t service, int control, const ServeHooks& hooks) {
    dieWithService(service);
    if (control != kWorkerControl && dup2(control, kWorkerControl) < 0) _exit(1);
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null < 0 || dup2(null, kWorkerNull) < 0) _exit(1);
    for (int fd : {STDOUT_FILENO, STDERR_FILENO, kNotesDescriptor})
        if (dup2(kWorkerNull, fd) < 0) _exit(1);
    closeFrom(kWorkerNull + 1);
    notesDescriptor = -1;
    defaultSignals();
    std::vector<char> buffer(kMaxRequest);
    std::vector<int> fds;
    for (int served = 1;; ++served) {
        const ssize_t n = receiveRequest(kWorkerControl, buffer, fds);
        if (n <= 0 || fds.size() < 3 || fds.size() > 4) _exit(n == 0 ? 0 : 1);
        takeOn(fds[0], fds[1], fds[2], fds.size() == 4 ? fds[3] : -1);
        const int status = describeTaken(hooks.describe, std::string(buffer.data(), static_cast<std::size_t>(n)));
        // The asker's pipes and the notes' writing end go: the service reads the notes to their end.
        for (int fd : {STDOUT_FILENO, STDERR_FILENO, kNotesDescriptor})
            if (dup2(kWorkerNull, fd) < 0) _exit(1);
        notesDescriptor = -1;
        const WorkerReport report{status, served < kMaxRequestsPerChild && hooks.reusable()};
        if (send(kWorkerControl, &report, sizeof report, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof report) ||
            !report.more)
            _exit(0);
    }
}

// Ends the kept child (killed, or told by its socket's end) with the request it holds, if any, unanswered;
// its exit status.
int endWorker(Worker& worker, bool kill) {
    if (kill) ::kill(worker.pid, SIGKILL);
    if (worker.control >= 0) close(worker.control);
    const int status = waitFor(worker.pid);
    close(worker.pidFd);
    if (worker.reply >= 0) close(worker.reply);
    if (worker.notes >= 0) close(worker.notes);
    worker = Worker{};
    return status;
}

// Hands the request to the kept child, starting it first when there is none. False, with the request
// and its descriptors untouched, when it cannot take it.
bool giveToWorker(Worker& worker, const ServeHooks& hooks, const std::string& request, int out, int err, int reply,
                  const int notes[2]) {
    if (!hooks.reusable || worker.Busy() || isatty(err)) return false;
    if (worker.pid >= 0 && worker.control < 0) return false;  // taking no more, or gone, not yet reaped
    if (worker.pid < 0) {
        int ends[2];
        if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return false;
        const pid_t self = getpid();
        const pid_t pid = fork();
        if (pid == 0) workInChild(self, ends[1], hooks);
        close(ends[1]);
        const int pidFd = pid > 0 ? static_cast<int>(syscall(SYS_pidfd_open, pid, 0)) : -1;
        if (pid < 0 || pidFd < 0) {
            close(ends[0]);
            if (pid > 0) {
                kill(pid, SIGKILL);
                waitFor(pid);
            }
            return false;
        }
        worker = Worker{pid, pidFd, ends[0]};
    }
    std::vector<int> fds{out, err, reply};
    if (notes[1] >= 0) fds.push_back(notes[1]);
    if (!sendRequest(worker.control, request, fds)) {
        endWorker(worker, true);
        return false;
    }
    worker.reply = reply;
    worker.notes = notes[0];
    return true;
}

// An answer of the service's own: written whole at once or not at all, so that an asker's full pipe
// never holds the service up (the request then goes to a child as usual).
bool answeredHere(const ServeHooks& hooks, const std::string& request, int out, int reply) {
    if (!hooks.answer) return false;
    pollfd ready{out, POLLOUT, 0};
    if (poll(&ready, 1, 0) != 1 || !(ready.revents & POLLOUT)) return false;
    if (!hooks.answer(request.c_str(), out)) return false;
    sendInt(reply, kTaken);
    sendInt(reply, 0);
    return true;
}

void learnFrom(const ServeHooks& hooks, int notes) {
    if (notes < 0) return;
    std::string text(kMaxProbeNotes + 1, '\0');
    std::size_t have = 0;
    ssize_t n;
    while (have < text.size() && ((n = read(notes, text.data() + have, text.size() - have)) > 0 || (n < 0 && errno == EINTR)))
        if (n > 0) have += static_cast<std::size_t>(n);
    close(notes);
    if (have == 0 || have > kMaxProbeNotes) return;
    text.resize(have);
    hooks.learn(text);
}

// A request's end: its child's notes learnt, unless the child was killed (notes are written in one piece,
// though), and its exit status told to the asker, unless the asker has gone.
void finishRequest(const ServeHooks& hooks, int status, int notes, int reply, bool tell) {
    if (status < 128) learnFrom(hooks, notes);
    else if (notes >= 0) close(notes);
    if (tell) sendInt(reply, status);
    close(reply);
}

// Reads one request and hands it to the kept child or starts a child for it. False once the socket has
// reached its end.
bool takeRequest(int service, std::vector<char>& buffer, std::vector<Job>& jobs, Worker& worker,
                 const ServeHooks& hooks) {
    std::vector<int> fds;
    const ssize_t n = receiveRequest(service, buffer, fds);
    if (n == 0 || n == -2) return false;
    if (n < 0) return true;
    if (fds.size() != 3) {
        for (int fd : fds) close(fd);
        return true;
    }
    const int out = fds[0], err = fds[1], reply = fds[2];
    const std::string url(buffer.data(), static_cast<std::size_t>(n));
    // A front stopped while its request waited here is not served.
    pollfd asker{reply, POLLIN, 0};
    if (poll(&asker, 1, 0) != 0) {
        for (int fd : fds) close(fd);
        return true;
    }

    if (answeredHere(hooks, url, out, reply)) {
        for (int fd : fds) close(fd);
        return true;
    }

    // The notes pipe's reading end stays non-blocking: it is read once the child has ended.
    int notes[2] = {-1, -1};
    if (hooks.learn && pipe2(notes, O_CLOEXEC | O_NONBLOCK) != 0) notes[0] = notes[1] = -1;
    const bool given = giveToWorker(worker, hooks, url, out, err, reply, notes);
    pid_t pid = -1;
    if (!given) {
        const pid_t self = getpid();
        pid = fork();
        if (pid == 0) describeInChild(self, out, err, reply, notes[1], url, hooks.describe);
    }
    close(out);
    close(err);
    if (notes[1] >= 0) close(notes[1]);
    if (given) return true;
    if (pid < 0) {
        sendInt(reply, kRefused);
        close(reply);
        if (notes[0] >= 0) close(notes[0]);
        return true;
    }
    const int pidFd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pidFd < 0) {
        // Without a descriptor to watch it by, this one is waited for here.
        finishRequest(hooks, waitFor(pid), notes[0], reply, true);
        return true;
    }
    jobs.push_back({pid, pidFd, reply, notes[0]});
    return true;
}

}  // namespace

pid_t startProbeService(const std::string& prober) {
    if (access(prober.c_str(), X_OK) != 0) return -1;
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) return -1;
    // Ours above the standard descriptors, so that no child finds it where it expects a standard stream.
    if (ends[0] < 3) {
        const int high = fcntl(ends[0], F_DUPFD_CLOEXEC, 3);
        close(ends[0]);
        ends[0] = high;
    }
    // The service's end must not be one of the numbers it is moved over.
    const int serviceEnd = ends[1] <= kServeDescriptor ? fcntl(ends[1], F_DUPFD_CLOEXEC, kServeDescriptor + 1) : ends[1];
    if (serviceEnd != ends[1]) close(ends[1]);
    const int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (ends[0] < 0 || serviceEnd < 0 || devNull < 0) {
        for (int fd : {ends[0], serviceEnd, devNull}) {
            if (fd >= 0) close(fd);
        }
        return -1;
    }
    const std::string descriptor = std::to_string(kServeDescriptor);
    char* const argv[] = {const_cast<char*>(prober.c_str()), const_cast<char*>("--serve"),
                          const_cast<char*>(descriptor.c_str()), nullptr};
    ChildEnvironment environment(prober);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // Only async-signal-safe calls from here on. Its own process group keeps a terminal's Ctrl-C, which
        // the program itself answers, from reaching the probes.
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);
        for (int fd = 0; fd < 3; ++fd) dup2(devNull, fd);
        dup2(serviceEnd, kServeDescriptor);
        defaultSignals();
        execve(argv[0], argv, environment.get());
        _exit(127);
    }
    close(devNull);
    close(serviceEnd);
    if (pid < 0) {
        close(ends[0]);
        return -1;
    }
    // Should either step fail, the service finds its socket at its end and leaves.
    if (fcntl(ends[0], F_SETFD, 0) != 0 || setenv(kProbeServiceVariable, std::to_string(ends[0]).c_str(), 1) != 0) {
        close(ends[0]);
        return -1;
    }
    return pid;
}

int inheritedProbeService() {
    const char* value = std::getenv(kProbeServiceVariable);
    if (!value || !*value || std::strlen(value) > 7) return -1;
    int fd = 0;
    for (const char* p = value; *p; ++p) {
        if (*p < '0' || *p > '9') return -1;
        fd = fd * 10 + (*p - '0');
    }
    if (fd < 3) return -1;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode)) return -1;
    int type = 0, domain = 0;
    socklen_t length = sizeof type;
    if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_SEQPACKET) return -1;
    length = sizeof domain;
    if (getsockopt(fd, SOL_SOCKET, SO_DOMAIN, &domain, &length) != 0 || domain != AF_UNIX) return -1;
    ucred peer{};
    length = sizeof peer;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != geteuid()) return -1;
    if (fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) return -1;
    return fd;
}

std::optional<int> probeThroughService(int service, const std::string& url) {
    return probeThroughService(service, url, STDOUT_FILENO, STDERR_FILENO);
}

std::optional<int> probeThroughService(int service, const std::string& url, int out, int err) {
    if (service < 0 || out < 0 || err < 0 || url.empty() || url.size() >= kMaxRequest) return std::nullopt;
    int reply[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, reply) != 0) return std::nullopt;
    const bool sent = sendRequest(service, url, {out, err, reply[1]});
    close(reply[1]);
    std::optional<int> status;
    if (sent && receiveInt(reply[0]) == kTaken) {
        // Taken: whatever happens now, the description has begun and must not be given twice.
        status = receiveInt(reply[0]);
        if (!status || *status < 0) status = 1;
    }
    close(reply[0]);
    return status;
}

int probeNotesDescriptor() { return notesDescriptor; }

int serveProbes(int service, const ServeHooks& hooks) {
    signal(SIGPIPE, SIG_IGN);
    std::vector<char> buffer(kMaxRequest);
    std::vector<Job> jobs;
    Worker worker;
    bool open = true;
    std::vector<pollfd> fds;
    while (open || !jobs.empty() || worker.Busy()) {
        fds.clear();
        if (open) fds.push_back({service, POLLIN, 0});
        for (const Job& job : jobs) {
            fds.push_back({job.pidFd, POLLIN, 0});
            fds.push_back({job.reply, POLLIN, 0});  // the asker never writes: readable means gone
        }
        const std::size_t workerAt = fds.size();
        const bool workerBusy = worker.Busy();
        if (worker.pid >= 0) {
            fds.push_back({worker.control, POLLIN, 0});  // ignored by poll once closed (-1)
            fds.push_back({worker.pidFd, POLLIN, 0});
            if (workerBusy) fds.push_back({worker.reply, POLLIN, 0});
        }
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            return 1;
        }
        const std::size_t first = open ? 1 : 0;
        std::vector<Job> running;
        for (std::size_t k = 0; k < jobs.size(); ++k) {
            const Job& job = jobs[k];
            const bool ended = fds[first + 2 * k].revents != 0;
            const bool askerGone = fds[first + 2 * k + 1].revents != 0;
            if (!ended && !askerGone) {
                running.push_back(job);
                continue;
            }
            if (!ended) kill(job.pid, SIGKILL);
            finishRequest(hooks, waitFor(job.pid), job.notes, job.reply, !askerGone);
            close(job.pidFd);
        }
        jobs.swap(running);
        if (worker.pid >= 0) {
            const pollfd* polled = &fds[workerAt];
            // A report first: the child may have ended right after it, having said it takes no more.
            WorkerReport report{};
            const ssize_t got =
                polled[0].revents != 0 ? recv(worker.control, &report, sizeof report, MSG_DONTWAIT) : -1;
            if (got == 0 || (got < 0 && polled[0].revents != 0 && errno != EAGAIN && errno != EINTR)) {
                // The child has gone; its process descriptor tells when it is over.
                close(worker.control);
                worker.control = -1;
            }
            if (got == static_cast<ssize_t>(sizeof report) && worker.Busy()) {
                finishRequest(hooks, report.status, worker.notes, worker.reply, true);
                worker.reply = worker.notes = -1;
                if (!report.more && worker.control >= 0) {
                    close(worker.control);
                    worker.control = -1;
                }
            }
            if (worker.Busy() && workerBusy && polled[2].revents != 0) {
                // Its asker has gone: so does the child, with what it was writing.
                endWorker(worker, true);
            } else if (polled[1].revents != 0) {
                const bool busy = worker.Busy();
                const int reply = worker.reply, notes = worker.notes;
                worker.reply = worker.notes = -1;
                const int status = endWorker(worker, false);
                if (busy) finishRequest(hooks, status, notes, reply, true);
            }
        }
        if (open && fds[0].revents != 0) open = takeRequest(service, buffer, jobs, worker, hooks);
    }
    if (worker.pid >= 0) endWorker(worker, false);
    return 0;
}

}  // namespace videoenc
