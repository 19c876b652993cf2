#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// One Brimlet per user session: the first start listens on a socket in the user's runtime folder;
// a later start finds it, asks the running one to reopen and exits.
class InstanceChannel : public QObject {
    Q_OBJECT
public:
    explicit InstanceChannel(const QString &socketPath = defaultSocketPath(), QObject *parent = nullptr);
    ~InstanceChannel() override;

    // $XDG_RUNTIME_DIR/app.fenwold.brimlet.instance, else a per-user name in the temporary folder.
    static QString defaultSocketPath();

    // True when a running instance took the reopen request.
    bool askRunningInstanceToReopen();
    // Starts listening; false when the socket cannot be made (start-up then goes on alone).
    bool listen();

Q_SIGNALS:
    void reopenRequested();

private:
    QString m_socketPath;
    QLocalServer *m_server = nullptr;
};
