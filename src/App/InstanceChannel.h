#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>

class QLocalServer;

// One Brimlet per user session. A lock file decides which start is the first: it holds the lock
// for its lifetime and listens on a socket beside it; a later start finds the lock taken, sends the
// running one its request and exits, also while the first is still starting and cannot answer yet
// (the request waits in the socket). Deciding needs no application object, so a later start ends
// before anything of the GUI is built. Both live in a folder only this user may enter; only a peer
// of this user is talked to, either way.
class InstanceChannel : public QObject {
    Q_OBJECT
public:
    enum class Start {
        first,            // holds the lock; requests wait in its socket until serve()
        handedOver,       // a running instance took the request
        alreadyStarting,  // one holds the lock but has not answered yet: it gets the request once started
        alone,            // nothing usable to decide with (see problem())
    };

    // What a later start asks of the running one: one line each on the channel.
    enum class Request {
        reopen,        // come forward as the user expects of a second start
        showIsland,    // the desktop entry's "Show Brimlet Island"
        showSettings,  // the desktop entry's "Settings"
    };

    explicit InstanceChannel(const QString &folder = defaultFolder(), QObject *parent = nullptr);
    ~InstanceChannel() override;

    // $XDG_RUNTIME_DIR when it is this user's own and closed to others, else the folder
    // "brimlet-instance" in the user's cache folder: never one in a shared folder, where another
    // user could make it first.
    static QString defaultFolder();
    QString socketPath() const;

    // Decides as described above with plain system calls, waiting up to `answerWait` for a running
    // instance's answer.
    Start claim(Request request = Request::reopen, std::chrono::milliseconds answerWait = std::chrono::seconds(10));
    // After claim() gave `first` and the application object exists: serves the requests waiting and
    // those to come.
    bool serve();
    // claim(), then serve() for the first start.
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
    enum class Answer { accepted, noServer, ended, unanswered, otherUser };

    bool claimFolder();
    bool bindSocket();
    Answer ask(Request request, std::chrono::steady_clock::time_point deadline) const;

    QString m_folder;
    QString m_problem;
    int m_lock = -1;
    int m_listening = -1;  // bound by claim(), served by serve()
    QLocalServer *m_server = nullptr;
    std::function<QByteArray()> m_describe;
};
