#include "InstanceChannel.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray reopenRequest = QByteArrayLiteral("reopen\n");
const QByteArray showIslandRequest = QByteArrayLiteral("island\n");
const QByteArray showSettingsRequest = QByteArrayLiteral("settings\n");

QByteArray requestLine(InstanceChannel::Request request)
{
    switch (request) {
    case InstanceChannel::Request::showIsland:
        return showIslandRequest;
    case InstanceChannel::Request::showSettings:
        return showSettingsRequest;
    case InstanceChannel::Request::reopen:
        break;
    }
    return reopenRequest;
}
const QString socketName = QStringLiteral("app.fenwold.brimlet.instance");
const QString lockName = QStringLiteral("app.fenwold.brimlet.lock");

bool peerIsThisUser(qintptr descriptor)
{
    struct ucred credentials {};
    socklen_t length = sizeof credentials;
    if (::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == ::geteuid();
}

bool isOwnSocket(const QString &path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISSOCK(status.st_mode)
           && status.st_uid == ::geteuid();
}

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
    if (m_lock >= 0)
        ::close(m_lock);
}

QString InstanceChannel::defaultFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && QDir(runtime).exists())
        return runtime;
    return QDir::tempPath() + QStringLiteral("/brimlet-%1").arg(::geteuid());
}

QString InstanceChannel::socketPath() const
{
    return m_folder + u'/' + socketName;
}

bool InstanceChannel::isListening() const
{
    return m_server && m_server->isListening();
}

// The folder must be this user's and closed to others: in a shared temporary folder anyone could
// have made it first, and its lock and socket would then be theirs.
bool InstanceChannel::claimFolder()
{
    const QByteArray path = QFile::encodeName(m_folder);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        m_problem = QStringLiteral("cannot make %1").arg(m_folder);
        return false;
    }
    struct stat status {};
    if (::lstat(path.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid()
        || (status.st_mode & 077) != 0) {
        m_problem = QStringLiteral("%1 is not a folder of this user's own").arg(m_folder);
        return false;
    }
    return true;
}

InstanceChannel::Start InstanceChannel::start(std::chrono::milliseconds answerWait, Request request)
{
    if (!claimFolder())
        return Start::alone;
    const QByteArray lockPath = QFile::encodeName(m_folder + u'/' + lockName);
    m_lock = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_lock < 0) {
        m_problem = QStringLiteral("cannot open %1").arg(QFile::decodeName(lockPath));
        return Start::alone;
    }
    if (::flock(m_lock, LOCK_EX | LOCK_NB) == 0) {
        // Nobody holds the lock, so a socket here was left by an instance that ended.
        QLocalServer::removeServer(socketPath());
        if (!listen()) {
            m_problem = QStringLiteral("cannot listen on %1").arg(socketPath());
            return Start::alone;
        }
        return Start::first;
    }
    ::close(m_lock);
    m_lock = -1;
    return askRunningInstance(answerWait, request);
}

InstanceChannel::Start InstanceChannel::askRunningInstance(std::chrono::milliseconds answerWait, Request request)
{
    const QDeadlineTimer deadline(answerWait);
    // The first start takes the lock a moment before it listens.
    QLocalSocket socket;
    while (true) {
        if (isOwnSocket(socketPath())) {
            socket.connectToServer(socketPath());
            if (socket.waitForConnected(int(std::max<qint64>(deadline.remainingTime(), 1))))
                break;
        }
        if (deadline.hasExpired())
            return Start::alreadyStarting;
        QThread::msleep(50);
    }
    if (!peerIsThisUser(socket.socketDescriptor())) {
        m_problem = QStringLiteral("%1 is served by another user").arg(socketPath());
        return Start::alone;
    }
    socket.write(requestLine(request));
    // The request waits in the socket for a first start that is not serving yet.
    if (!socket.waitForBytesWritten(int(std::max<qint64>(deadline.remainingTime(), 1))))
        return Start::alreadyStarting;
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1))))
            return Start::alreadyStarting;
    }
    return socket.readLine(16).startsWith("ok") ? Start::handedOver : Start::alreadyStarting;
}

bool InstanceChannel::listen()
{
    m_server = new QLocalServer(this);
    // Only this user may connect (the socket's mode), inside a folder only this user may enter.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(socketPath()))
        return false;
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            if (!peerIsThisUser(socket->socketDescriptor())) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            const auto serve = [this, socket] {
                if (!socket->canReadLine())
                    return;
                const QByteArray line = socket->readLine(64);
                if (line == reopenRequest || line == showIslandRequest || line == showSettingsRequest) {
                    socket->write("ok\n");
                    socket->flush();
                    if (line == showIslandRequest)
                        Q_EMIT showIslandRequested();
                    else if (line == showSettingsRequest)
                        Q_EMIT showSettingsRequested();
                    else
                        Q_EMIT reopenRequested();
                } else if (line == "describe\n" && m_describe) {
                    socket->write(m_describe());
                    socket->flush();
                }
                socket->disconnectFromServer();
            };
            connect(socket, &QLocalSocket::readyRead, this, serve);
            // A request sent while this instance was still starting is already waiting.
            serve();
        }
    });
    return true;
}
