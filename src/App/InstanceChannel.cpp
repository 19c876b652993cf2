#include "InstanceChannel.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace {

QByteArray channelRequestLine(InstanceChannel::Request request)
{
    return QByteArray::fromStdString(InstanceClaim::requestLine(request));
}

} // namespace

InstanceChannel::InstanceChannel(const QString &folder, QObject *parent)
    : QObject(parent)
    , m_folder(folder)
    , m_claim(std::make_unique<InstanceClaim>(QFile::encodeName(folder).toStdString()))
{
}

InstanceChannel::~InstanceChannel()
{
    // The socket goes before the lock: a start that then takes the lock finds no live socket.
    delete m_server;
    m_claim.reset();
}

QString InstanceChannel::defaultFolder()
{
    return QFile::decodeName(QByteArray::fromStdString(InstanceClaim::defaultFolder()));
}

QString InstanceChannel::socketPath() const
{
    return QFile::decodeName(QByteArray::fromStdString(m_claim->socketPath()));
}

bool InstanceChannel::isListening() const
{
    return m_server && m_server->isListening();
}

InstanceChannel::Start InstanceChannel::claim(Request request, std::chrono::milliseconds answerWait)
{
    const Start decided = m_claim->claim(request, answerWait);
    if (decided == Start::alone || decided == Start::alreadyStarting)
        m_problem = QFile::decodeName(QByteArray::fromStdString(m_claim->problem()));
    return decided;
}

void InstanceChannel::adopt(InstanceClaim::Held held)
{
    m_claim = std::make_unique<InstanceClaim>(QFile::encodeName(m_folder).toStdString(), held);
}

InstanceChannel::Start InstanceChannel::start(std::chrono::milliseconds answerWait, Request request)
{
    const Start decided = claim(request, answerWait);
    if (decided == Start::first && !serve())
        return Start::alone;
    return decided;
}

bool InstanceChannel::serve()
{
    if (m_server)
        return m_server->isListening();
    const int listening = m_claim->takeListening();
    if (listening < 0)
        return false;
    m_server = new QLocalServer(this);
    if (!m_server->listen(qintptr(listening))) {
        m_problem = QStringLiteral("cannot serve on %1").arg(socketPath());
        ::close(listening);
        ::unlink(QFile::encodeName(socketPath()).constData());
        return false;
    }
    // The server owns the socket from here and removes it when it ends.
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            if (!instancePeerIsThisUser(int(socket->socketDescriptor()))) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            const auto serveLine = [this, socket] {
                if (!socket->canReadLine())
                    return;
                const QByteArray line = socket->readLine(64);
                if (line == channelRequestLine(Request::reopen) || line == channelRequestLine(Request::showIsland)
                    || line == channelRequestLine(Request::showSettings)) {
                    socket->write("ok\n");
                    socket->flush();
                    if (line == channelRequestLine(Request::showIsland))
                        Q_EMIT showIslandRequested();
                    else if (line == channelRequestLine(Request::showSettings))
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
