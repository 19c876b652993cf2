#include "InstanceChannel.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace {

const QByteArray reopenRequest = QByteArrayLiteral("reopen\n");
constexpr int answerWaitMs = 2000;

} // namespace

InstanceChannel::InstanceChannel(const QString &socketPath, QObject *parent)
    : QObject(parent)
    , m_socketPath(socketPath)
{
}

InstanceChannel::~InstanceChannel() = default;

QString InstanceChannel::defaultSocketPath()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists())
        return runtime + QStringLiteral("/app.fenwold.brimlet.instance");
    return QDir::tempPath() + QStringLiteral("/app.fenwold.brimlet-%1.instance").arg(getuid());
}

bool InstanceChannel::askRunningInstanceToReopen()
{
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(answerWaitMs))
        return false;
    socket.write(reopenRequest);
    if (!socket.waitForBytesWritten(answerWaitMs))
        return false;
    // The running instance answers once it has taken the request.
    return socket.waitForReadyRead(answerWaitMs) && socket.readAll().startsWith("ok");
}

bool InstanceChannel::listen()
{
    m_server = new QLocalServer(this);
    // Only this user may connect (the socket's mode), wherever the socket lies.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketPath)) {
        // Nobody answered on it: a socket left by an instance that ended without cleaning up.
        QLocalServer::removeServer(m_socketPath);
        if (!m_server->listen(m_socketPath))
            return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (!socket->canReadLine())
                    return;
                const QByteArray line = socket->readLine(64);
                if (line == reopenRequest) {
                    socket->write("ok\n");
                    socket->flush();
                    Q_EMIT reopenRequested();
                }
                socket->disconnectFromServer();
            });
        }
    });
    return true;
}
