#include "InstanceClaim.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <utility>

namespace {

const char socketName[] = "app.fenwold.brimlet.instance";
const char lockName[] = "app.fenwold.brimlet.lock";
constexpr std::size_t claimAnswerLength = 16;

std::string environmentValue(const char *name)
{
    const char *value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

bool isAbsolute(const std::string &path)
{
    return !path.empty() && path.front() == '/';
}

bool isOwnSocket(const std::string &path)
{
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode) && status.st_uid == ::geteuid();
}

bool isPrivateFolderOfThisUser(const std::string &path)
{
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::geteuid()
           && (status.st_mode & 077) == 0;
}

// Makes the folders above `path` that are missing, as `mkdir -p` would.
void makeParentFolders(const std::string &path)
{
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string parent = path.substr(0, slash);
        if (::mkdir(parent.c_str(), 0777) != 0 && errno != EEXIST)
            return;
    }
}

std::optional<sockaddr_un> claimSocketAddress(const std::string &path)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return std::nullopt;
    std::memcpy(address.sun_path, path.data(), path.size());
    return address;
}

int millisecondsLeft(std::chrono::steady_clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return int(std::clamp<long long>(left.count(), 0, 60'000));
}

std::string errorText()
{
    return std::strerror(errno);
}

struct ClaimDescriptor {
    int fd;
    explicit ClaimDescriptor(int descriptor) : fd(descriptor) {}
    ClaimDescriptor(const ClaimDescriptor &) = delete;
    ClaimDescriptor &operator=(const ClaimDescriptor &) = delete;
    ~ClaimDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

bool instancePeerIsThisUser(int descriptor)
{
    struct ucred credentials {};
    socklen_t length = sizeof credentials;
    if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == ::geteuid();
}

namespace {

// The process serving a connected local socket; 0 when the system does not say.
pid_t instancePeerProcess(int descriptor)
{
    struct ucred credentials {};
    socklen_t length = sizeof credentials;
    if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return 0;
    return credentials.pid;
}

} // namespace

std::optional<int> endOfStart(InstanceClaim::Start decided, const std::string &problem)
{
    switch (decided) {
    case InstanceClaim::Start::first:
        return std::nullopt;
    case InstanceClaim::Start::handedOver:
        return 0;
    case InstanceClaim::Start::alreadyStarting:
        // The request waits in the socket: a running instance that is still starting takes it, one
        // that hangs (or is stopped) never will. Which of the two cannot be told from here, so both
        // are named; either way the hand-over was not confirmed, which the status says.
        std::fprintf(stderr, "brimlet: %s; if it does not come forward, it is not responding: end it and start Brimlet "
                             "again\n", problem.c_str());
        return 1;
    case InstanceClaim::Start::alone:
        break;
    }
    std::fprintf(stderr, "brimlet: %s; Brimlet does not start without knowing whether it already runs\n",
                 problem.c_str());
    return 1;
}

InstanceClaim::InstanceClaim(std::string folder)
    : m_folder(std::move(folder))
{
}

InstanceClaim::InstanceClaim(std::string folder, Held held)
    : m_folder(std::move(folder))
    , m_held(held)
{
}

InstanceClaim::~InstanceClaim()
{
    if (m_held.listening >= 0) {
        ::close(m_held.listening);
        ::unlink(socketPath().c_str());
    }
    closeLock();
}

void InstanceClaim::closeLock()
{
    if (m_held.lock >= 0)
        ::close(m_held.lock);
    m_held.lock = -1;
}

std::string InstanceClaim::defaultFolder()
{
    const std::string runtime = environmentValue("XDG_RUNTIME_DIR");
    if (isAbsolute(runtime) && isPrivateFolderOfThisUser(runtime))
        return runtime;
    // In the user's own cache folder no other user can have made it first.
    std::string cache = environmentValue("XDG_CACHE_HOME");
    if (!isAbsolute(cache)) {
        std::string home = environmentValue("HOME");
        if (!isAbsolute(home)) {
            const passwd *account = ::getpwuid(::geteuid());
            home = account && account->pw_dir ? account->pw_dir : "";
        }
        while (home.size() > 1 && home.back() == '/')
            home.pop_back();
        cache = (home == "/" ? std::string() : home) + "/.cache";
    }
    return cache + "/Brimlet/instance";
}

std::string InstanceClaim::requestLine(Request request)
{
    switch (request) {
    case Request::reopen:
        return "reopen\n";
    case Request::showIsland:
        return "island\n";
    case Request::showSettings:
        return "settings\n";
    }
    return {};
}

std::string InstanceClaim::socketPath() const
{
    return m_folder + '/' + socketName;
}

int InstanceClaim::takeListening()
{
    return std::exchange(m_held.listening, -1);
}

InstanceClaim::Held InstanceClaim::release()
{
    return std::exchange(m_held, Held {});
}

// The folder must be this user's and closed to others: made by anyone else, its lock and socket
// would be theirs.
bool InstanceClaim::claimFolder()
{
    if (!isAbsolute(m_folder)) {
        m_problem = "no folder of this user's own for the instance lock (\"" + m_folder + "\")";
        return false;
    }
    makeParentFolders(m_folder);
    if (::mkdir(m_folder.c_str(), 0700) != 0 && errno != EEXIST) {
        m_problem = "cannot make " + m_folder + " (" + errorText() + ")";
        return false;
    }
    if (!isPrivateFolderOfThisUser(m_folder)) {
        m_problem = m_folder + " is not a folder of this user's own";
        return false;
    }
    return true;
}

InstanceClaim::Start InstanceClaim::claim(Request request, std::chrono::milliseconds answerWait)
{
    if (!claimFolder())
        return Start::alone;
    const std::string lockPath = m_folder + '/' + lockName;
    closeLock();
    m_held.lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_held.lock < 0) {
        m_problem = "cannot open " + lockPath;
        return Start::alone;
    }
    const auto deadline = std::chrono::steady_clock::now() + answerWait;
    const auto giveUp = [this](Start start) {
        closeLock();
        return start;
    };
    while (true) {
        if (::flock(m_held.lock, LOCK_EX | LOCK_NB) == 0)
            return bindSocket() ? Start::first : Start::alone;
        if (errno != EWOULDBLOCK) {
            m_problem = "cannot lock " + lockPath + " (" + errorText() + ")";
            return giveUp(Start::alone);
        }
        pid_t server = 0;
        switch (ask(request, deadline, &server)) {
        case Answer::accepted:
            return giveUp(Start::handedOver);
        case Answer::unanswered:
            describeSilence(server, answerWait);
            return giveUp(Start::alreadyStarting);
        case Answer::otherUser:
            m_problem = socketPath() + " is served by another user";
            return giveUp(Start::alone);
        case Answer::noServer:
        case Answer::ended:
            // The holder takes the lock a moment before it binds its socket, or is ending: look again.
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            describeSilence(0, answerWait);
            return giveUp(Start::alreadyStarting);
        }
        ::poll(nullptr, 0, 10);
    }
}

void InstanceClaim::describeSilence(pid_t server, std::chrono::milliseconds answerWait)
{
    const long long tenths = (answerWait.count() + 50) / 100;
    std::string waited = std::to_string(tenths / 10);
    if (tenths % 10 != 0)
        waited += '.' + std::to_string(tenths % 10);
    m_problem = "Brimlet is already running";
    if (server > 0)
        m_problem += " (process " + std::to_string(server) + ")";
    m_problem += " but did not answer within " + waited + " s";
}

// Nobody else holds the lock, so a socket left here belongs to an instance that ended.
bool InstanceClaim::bindSocket()
{
    const std::string path = socketPath();
    const std::optional<sockaddr_un> address = claimSocketAddress(path);
    if (!address) {
        m_problem = path + " is too long for a socket";
        return false;
    }
    ::unlink(path.c_str());
    ClaimDescriptor listening(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    // Only this user may connect: the socket's mode, inside a folder only this user may enter.
    if (listening.fd < 0 || ::bind(listening.fd, reinterpret_cast<const sockaddr *>(&*address), sizeof *address) != 0
        || ::chmod(path.c_str(), 0600) != 0 || ::listen(listening.fd, SOMAXCONN) != 0) {
        m_problem = "cannot listen on " + path + " (" + errorText() + ")";
        return false;
    }
    m_held.listening = std::exchange(listening.fd, -1);
    return true;
}

InstanceClaim::Answer InstanceClaim::ask(Request request, std::chrono::steady_clock::time_point deadline,
                                         pid_t *server) const
{
    const std::string path = socketPath();
    const std::optional<sockaddr_un> address = claimSocketAddress(path);
    if (!address || !isOwnSocket(path))
        return Answer::noServer;
    ClaimDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    // Refused, gone, or its queue full while it starts: no server to talk to this moment.
    if (socket.fd < 0 || ::connect(socket.fd, reinterpret_cast<const sockaddr *>(&*address), sizeof *address) != 0)
        return Answer::noServer;
    if (!instancePeerIsThisUser(socket.fd))
        return Answer::otherUser;
    *server = instancePeerProcess(socket.fd);
    // The request waits in the socket for a first start that is not serving yet.
    const std::string line = requestLine(request);
    if (::send(socket.fd, line.data(), line.size(), MSG_NOSIGNAL) != ssize_t(line.size()))
        return Answer::ended;
    std::string answer;
    while (answer.find('\n') == std::string::npos && answer.size() < claimAnswerLength) {
        pollfd readable {socket.fd, POLLIN, 0};
        const int ready = ::poll(&readable, 1, millisecondsLeft(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return Answer::unanswered;
        char buffer[claimAnswerLength];
        const ssize_t got = ::recv(socket.fd, buffer, sizeof buffer, 0);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got <= 0)
            return Answer::ended;
        answer.append(buffer, std::size_t(got));
    }
    return answer.rfind("ok\n", 0) == 0 ? Answer::accepted : Answer::ended;
}
