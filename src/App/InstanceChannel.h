#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>

class QLocalServer;

// One Brimlet per user session. A lock file decides which start is the first: it holds the lock
// for its lifetime and listens on a socket beside it; a later start finds the lock taken, asks the
// running one to reopen and exits, also while the first is still starting and cannot answer yet.
// Both live in a folder only this user may enter: the user's runtime folder, else a private
// folder in the temporary folder. Only a peer of this user is talked to, either way.
class InstanceChannel : public QObject {
    Q_OBJECT
public:
    enum class Start {
        first,            // listening for later starts
        handedOver,       // a running instance took the reopen request
        alreadyStarting,  // one holds the lock but has not answered yet: it gets the request once started
        alone,            // nothing usable to decide with (see problem()): start beside any other
    };

    // What a start asks of the running instance: one message kind per command.
    enum class Request {
        reopen,        // a plain start: bring the application forward
        showIsland,    // the desktop entry's "Show Brimlet Island"
        showSettings,  // the desktop entry's "Settings"
    };

    explicit InstanceChannel(const QString &folder = defaultFolder(), QObject *parent = nullptr);
    ~InstanceChannel() override;

    // $XDG_RUNTIME_DIR, else brimlet-UID in the temporary folder.
    static QString defaultFolder();
    QString socketPath() const;

    // Decides as described above, waiting up to `answerWait` for a running instance's answer; a
    // running instance gets `request`.
    Start start(std::chrono::milliseconds answerWait = std::chrono::seconds(10), Request request = Request::reopen);
    QString problem() const { return m_problem; }
    bool isListening() const;
    // Answers the request "describe" with what `describe` returns (for test drivers; unset, the
    // request gets no answer).
    void setDescriber(std::function<QByteArray()> describe) { m_describe = std::move(describe); }

Q_SIGNALS:
    void reopenRequested();
    void showIslandRequested();
    void showSettingsRequested();

private:
    bool claimFolder();
    bool listen();
    Start askRunningInstance(std::chrono::milliseconds answerWait, Request request);

    QString m_folder;
    QString m_problem;
    int m_lock = -1;
    QLocalServer *m_server = nullptr;
    std::function<QByteArray()> m_describe;
};
