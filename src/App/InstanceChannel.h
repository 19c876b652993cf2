#pragma once

#include "InstanceClaim.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class QLocalServer;

// One Brimlet per user session, decided by InstanceClaim (see there): the first start holds the
// lock and serves the requests of later starts on the socket beside it. Deciding needs no
// application object, so a later start ends before anything of the GUI is built; the `brimlet`
// program decides before it loads the application at all and hands the held lock and socket over
// (adopt()).
class InstanceChannel : public QObject {
    Q_OBJECT
public:
    using Start = InstanceClaim::Start;
    using Request = InstanceClaim::Request;

    explicit InstanceChannel(const QString &folder = defaultFolder(), QObject *parent = nullptr);
    ~InstanceChannel() override;

    // InstanceClaim::defaultFolder().
    static QString defaultFolder();
    QString socketPath() const;

    // InstanceClaim::claim(): decides with plain system calls, waiting up to `answerWait` for a
    // running instance's answer.
    Start claim(Request request = Request::reopen, std::chrono::milliseconds answerWait = std::chrono::seconds(10));
    // Takes over the lock and bound socket that a claim of this process made for this folder, as
    // claim() giving `first` would have.
    void adopt(InstanceClaim::Held held);
    // After claim() gave `first` (or adopt()) and the application object exists: serves the
    // requests waiting and those to come.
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
    QString m_folder;
    QString m_problem;
    std::unique_ptr<InstanceClaim> m_claim;
    QLocalServer *m_server = nullptr;
    std::function<QByteArray()> m_describe;
};
