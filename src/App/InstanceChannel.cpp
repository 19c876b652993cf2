#include "InstanceChannel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <optional>
#include <utility>

namespace {

const QString socketName = QStringLiteral("app.fenwold.brimlet.instance");
const QString lockName = QStringLiteral("app.fenwold.brimlet.lock");
constexpr int answerLength = 16;

QByteArray requestLine(InstanceChannel::Request request)
{
    switch (request) {
    case InstanceChannel::Request::reopen:
        return QByteArrayLiteral("reopen\n");
    case InstanceChannel::Request::showIsland:
        return QByteArrayLiteral("island\n");
    case InstanceChannel::Request::showSettings:
        return QByteArrayLiteral("settings\n");
    }
    return {};
}

bool peerIsThisUser(int descriptor)
{
    struct ucred credentials {};
    socklen_t length = sizeof credentials;
    if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == ::geteuid();
}

bool isOwnSocket(const QByteArray &path)
{
    struct stat status {};
    return ::lstat(path.constData(), &status) == 0 && S_ISSOCK(status.st_mode) && status.st_uid == ::geteuid();
}

bool isPrivateFolderOfThisUser(const QByteArray &path)
{
    struct stat status {};
    return ::lstat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::geteuid()
           && (status.st_mode & 077) == 0;
}

std::optional<sockaddr_un> socketAddress(const QByteArray &path)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (path.size() >= qsizetype(sizeof address.sun_path))
        return std::nullopt;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return address;
}

int millisecondsLeft(std::chrono::steady_clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return int(std::clamp<qint64>(left.count(), 0, 60'000));
}

struct Descriptor {
    int fd;
    explicit Descriptor(int descriptor) : fd(descriptor) {}
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

InstanceChannel::InstanceChannel(const QString &folder, QObject *parent)
    : QObject(parent)
    , m_folder(folder)
{
}

InstanceChannel::~InstanceChannel()
{
    // The socket goes before the lock: a start that then takes the lock finds no live socket.
    delete m_server;
    if (m_listening >= 0) {
        ::close(m_listening);
        ::unlink(QFile::encodeName(socketPath()).constData());
    }
    if (m_lock >= 0)
        ::close(m_lock);
}

QString InstanceChannel::defaultFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime) && isPrivateFolderOfThisUser(QFile::encodeName(runtime)))
        return runtime;
    // In the user's own cache folder no other user can have made it first.
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Brimlet/instance");
}

QString InstanceChannel::socketPath() const
{
    return m_folder + u'/' + socketName;
}

bool InstanceChannel::isListening() const
{
    return m_server && m_server->isListening();
}

// The folder must be this user's and closed to others: made by anyone else, its lock and socket
// would be theirs.
bool InstanceChannel::claimFolder()
{
    const QByteArray path = QFile::encodeName(m_folder);
    QDir().mkpath(QFileInfo(m_folder).absolutePath());
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        m_problem = QStringLiteral("cannot make %1 (%2)").arg(m_folder, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    if (!isPrivateFolderOfThisUser(path)) {
        m_problem = QStringLiteral("%1 is not a folder of this user's own").arg(m_folder);
        return false;
    }
    return true;
}

InstanceChannel::Start InstanceChannel::claim(Request request, std::chrono::milliseconds answerWait)
{
    if (!claimFolder())
        return Start::alone;
    const QByteArray lockPath = QFile::encodeName(m_folder + u'/' + lockName);
    m_lock = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_lock < 0) {
        m_problem = QStringLiteral("cannot open %1").arg(QFile::decodeName(lockPath));
        return Start::alone;
    }
    const auto deadline = std::chrono::steady_clock::now() + answerWait;
    const auto giveUp = [this](Start start) {
        ::close(m_lock);
        m_lock = -1;
        return start;
    };
    while (true) {
        if (::flock(m_lock, LOCK_EX | LOCK_NB) == 0)
            return bindSocket() ? Start::first : Start::alone;
        if (errno != EWOULDBLOCK) {
            m_problem = QStringLiteral("cannot lock %1 (%2)").arg(QFile::decodeName(lockPath),
                                                                  QString::fromLocal8Bit(std::strerror(errno)));
            return giveUp(Start::alone);
        }
        switch (ask(request, deadline)) {
        case Answer::accepted:
            return giveUp(Start::handedOver);
        case Answer::unanswered:
            return giveUp(Start::alreadyStarting);
        case Answer::otherUser:
            m_problem = QStringLiteral("%1 is served by another user").arg(socketPath());
            return giveUp(Start::alone);
        case Answer::noServer:
        case Answer::ended:
            // The holder takes the lock a moment before it binds its socket, or is ending: look again.
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return giveUp(Start::alreadyStarting);
        ::poll(nullptr, 0, 10);
    }
}

InstanceChannel::Start InstanceChannel::start(std::chrono::milliseconds answerWait, Request request)
{
    const Start decided = claim(request, answerWait);
    if (decided == Start::first && !serve())
        return Start::alone;
    return decided;
}

// Nobody else holds the lock, so a socket left here belongs to an instance that ended.
bool InstanceChannel::bindSocket()
{
    const QByteArray path = QFile::encodeName(socketPath());
    const std::optional<sockaddr_un> address = socketAddress(path);
    if (!address) {
        m_problem = QStringLiteral("%1 is too long for a socket").arg(socketPath());
        return false;
    }
    ::unlink(path.constData());
    Descriptor listening(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    // Only this user may connect: the socket's mode, inside a folder only this user may enter.
    if (listening.fd < 0 || ::bind(listening.fd, reinterpret_cast<const sockaddr *>(&*address), sizeof *address) != 0
        || ::chmod(path.constData(), 0600) != 0 || ::listen(listening.fd, SOMAXCONN) != 0) {
        m_problem = QStringLiteral("cannot listen on %1 (%2)").arg(socketPath(), QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    m_listening = std::exchange(listening.fd, -1);
    return true;
}

InstanceChannel::Answer InstanceChannel::ask(Request request, std::chrono::steady_clock::time_point deadline) const
{
    const QByteArray path = QFile::encodeName(socketPath());
    const std::optional<sockaddr_un> address = socketAddress(path);
    if (!address || !isOwnSocket(path))
        return Answer::noServer;
    Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    // Refused, gone, or its queue full while it starts: no server to talk to this moment.
    if (socket.fd < 0 || ::connect(socket.fd, reinterpret_cast<const sockaddr *>(&*address), sizeof *address) != 0)
        return Answer::noServer;
    if (!peerIsThisUser(socket.fd))
        return Answer::otherUser;
    // The request waits in the socket for a first start that is not serving yet.
    const QByteArray line = requestLine(request);
    if (::send(socket.fd, line.constData(), size_t(line.size()), MSG_NOSIGNAL) != line.size())
        return Answer::ended;
    QByteArray answer;
    while (!answer.contains('\n') && answer.size() < answerLength) {
        pollfd readable {socket.fd, POLLIN, 0};
        const int ready = ::poll(&readable, 1, millisecondsLeft(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return Answer::unanswered;
        char buffer[answerLength];
        const ssize_t got = ::recv(socket.fd, buffer, sizeof buffer, 0);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got <= 0)
            return Answer::ended;
        answer.append(buffer, got);
    }
    return answer.startsWith("ok\n") ? Answer::accepted : Answer::ended;
}

bool InstanceChannel::serve()
{
    if (m_server)
        return m_server->isListening();
    if (m_listening < 0)
        return false;
    m_server = new QLocalServer(this);
    if (!m_server->listen(qintptr(m_listening))) {
        m_problem = QStringLiteral("cannot serve on %1").arg(socketPath());
        return false;
    }
    // The server owns the socket from here and removes it when it ends.
    m_listening = -1;
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            if (!peerIsThisUser(int(socket->socketDescriptor()))) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            const auto serveLine = [this, socket] {
                if (!socket->canReadLine())
                    return;
                const QByteArray line = socket->readLine(64);
                if (line == requestLine(Request::reopen) || line == requestLine(Request::showIsland)
                    || line == requestLine(Request::showSettings)) {
                    socket->write("ok\n");
                    socket->flush();
                    if (line == requestLine(Request::showIsland))
                        Q_EMIT showIslandRequested();
                    else if (line == requestLine(Request::showSettings))
                        Q_EMIT showSettingsRequested();
                    else
                        Q_EMIT reopenRequested();
                } else if (line == "describe\n" && m_describe) {
                    socket->write(m_describe());
                    socket->flush();
                }
                socket->disconnectFromServer();
            };
            connect(socket, &QLocalSocket::readyRead, this, serveLine);
            // A request sent while this instance was still starting is already waiting.
            serveLine();
        }
    });
    return true;
}
