#include "MainLoopWakeLog.h"

#include "Scheduler.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QMetaEnum>
#include <QMutex>
#include <QQuickWindow>
#include <QThread>
#include <QTimer>

#include <glib.h>

#include <cstdio>
#include <cxxabi.h>
#include <ctime>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A wake-up at least this long also logs when each thing that ran in it began.
constexpr qint64 longWakeMs = 50;

qint64 monotonicMilliseconds()
{
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

// What a ready descriptor is: the path a socket is connected to, or the kind of file.
QByteArray describeDescriptor(int fd)
{
    sockaddr_un address {};
    socklen_t length = sizeof address;
    if (::getpeername(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0 && address.sun_family == AF_UNIX) {
        const qsizetype pathLength = qsizetype(length) - qsizetype(offsetof(sockaddr_un, sun_path));
        if (pathLength > 0 && address.sun_path[0] == '\0')
            return "unix:@" + QByteArray(address.sun_path + 1, pathLength - 1);
        if (pathLength > 0)
            return "unix:" + QByteArray(address.sun_path, qstrnlen(address.sun_path, size_t(pathLength)));
        return QByteArrayLiteral("unix:(unnamed)");
    }
    char target[256] = {};
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t got = ::readlink(link.constData(), target, sizeof target - 1);
    if (got <= 0)
        return "fd " + QByteArray::number(fd);
    QByteArray text(target, got);
    // "anon_inode:[eventfd]" → "eventfd", "socket:[123]" → "socket", "pipe:[45]" → "pipe".
    if (text.startsWith("anon_inode:"))
        text = text.mid(11);
    const qsizetype bracket = text.indexOf(":[");
    if (bracket > 0)
        text.truncate(bracket);
    return text.replace('[', "").replace(']', "");
}

QByteArray demangled(const char *name)
{
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> text(abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
    QByteArray result = status == 0 && text ? QByteArray(text.get()) : QByteArray(name);
    // Parameter lists make the names long and say nothing about what ran.
    QByteArray shortened;
    int depth = 0;
    for (const char c : result) {
        if (c == '(') {
            if (depth++ == 0)
                shortened += '(';
        } else if (c == ')') {
            if (--depth == 0)
                shortened += ')';
        } else if (depth == 0) {
            shortened += c;
        }
    }
    return shortened;
}

QByteArray objectLabel(const QObject *object)
{
    if (!object)
        return QByteArrayLiteral("(none)");
    QByteArray label = object->metaObject()->className();
    if (!object->objectName().isEmpty())
        label += " \"" + object->objectName().toUtf8() + '"';
    else if (const auto *window = qobject_cast<const QWindow *>(object); window && !window->title().isEmpty())
        label += " \"" + window->title().toUtf8() + '"';
    return label;
}

class WakeLog : public QObject {
public:
    explicit WakeLog(std::FILE *file)
        : m_file(file)
    {
    }
    ~WakeLog() override;

    // The start counts as the first wake-up: what runs before the loop first waits (building the
    // application, then the events it queued for the loop's first turn) is its line. The log's own
    // queued call marks where the loop began.
    void started()
    {
        setObjectName(QStringLiteral("loopStarted"));
        m_awake = true;
        m_wokeAt = monotonicMilliseconds();
        m_causes = {QByteArrayLiteral("start")};
        QMetaObject::invokeMethod(this, [] {}, Qt::QueuedConnection);
    }

    // The previous wake-up is complete once the loop blocks again.
    void blocking()
    {
        if (m_awake)
            writeWake();
        m_awake = false;
    }

    void woke(gint result, const GPollFD *fds, guint count)
    {
        m_awake = true;
        m_wokeAt = monotonicMilliseconds();
        m_causes.clear();
        m_ran.clear();
        m_ranAt.clear();
        if (result == 0)
            m_causes.append(QByteArrayLiteral("timeout"));
        addReady(fds, count);
    }

    void addReady(const GPollFD *fds, guint count)
    {
        for (guint i = 0; i < count; ++i)
            if (fds[i].revents != 0) {
                const QByteArray cause = describeDescriptor(fds[i].fd);
                if (!m_causes.contains(cause))
                    m_causes.append(cause);
            }
    }

    void ran(const QByteArray &what)
    {
        if (m_ran.contains(what))
            return;
        m_ran.append(what);
        m_ranAt.append(monotonicMilliseconds() - m_wokeAt);
    }

    void frame(const QByteArray &window)
    {
        const QMutexLocker lock(&m_writing);
        std::fprintf(m_file, "%lld\tframe\t%s\n", monotonicMilliseconds(), window.constData());
        std::fflush(m_file);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Timer:
            // A QTimer's owner is its parent, when it has one (the scheduler's tasks name themselves).
            if (const auto *timer = qobject_cast<const QTimer *>(watched); timer && timer->parent())
                ran("timer of " + objectLabel(timer->parent()));
            else if (!qobject_cast<const QTimer *>(watched))
                ran("timer of " + objectLabel(watched));
            break;
        case QEvent::SockAct:
        case QEvent::SockClose:
            ran("socket notifier of " + objectLabel(watched->parent()));
            break;
        case QEvent::MetaCall:
            ran("queued call to " + objectLabel(watched));
            break;
        case QEvent::UpdateRequest:
        case QEvent::Expose:
        case QEvent::Paint:
            ran(QByteArray(QMetaEnum::fromType<QEvent::Type>().valueToKey(event->type())) + ' ' + objectLabel(watched));
            break;
        case QEvent::Show:
            if (auto *window = qobject_cast<QWindow *>(watched))
                watchFrames(window);
            break;
        default:
            break;
        }
        return false;
    }

    // Every window that tells of its frames by a frameSwapped() signal: Qt Quick's windows (on
    // the render thread when there is one) and windows that draw themselves (the weather rim's).
    void watchFrames(QWindow *window)
    {
        if (window->property("brimletWakeLogWatched").toBool())
            return;
        window->setProperty("brimletWakeLogWatched", true);
        const int index = window->metaObject()->indexOfSignal("frameSwapped()");
        if (index < 0)
            return;
        const QByteArray label = objectLabel(window);
        // Emitted on the render thread when there is one; the relay ends with the log.
        auto *relay = new MainLoopWakeLog::FrameRelay([this, label] { frame(label); }, this);
        connect(window, window->metaObject()->method(index), relay,
                relay->metaObject()->method(relay->metaObject()->indexOfSlot("relay()")), Qt::DirectConnection);
    }

private:
    void writeWake()
    {
        const QMutexLocker lock(&m_writing);
        const qint64 took = monotonicMilliseconds() - m_wokeAt;
        // A long wake-up also tells when each thing that ran began, to find the one that held it.
        QByteArrayList starts;
        if (took >= longWakeMs)
            for (qsizetype i = 0; i < m_ran.size(); ++i)
                starts.append(QByteArray::number(m_ranAt.value(i)));
        std::fprintf(m_file, "%lld\twake\t%s\t%s\t%lld\t%s\n", m_wokeAt, m_causes.join(',').constData(),
                     m_ran.join(", ").constData(), took, starts.join(',').constData());
        std::fflush(m_file);
    }

    std::FILE *m_file;
    QMutex m_writing;
    bool m_awake = false;
    qint64 m_wokeAt = 0;
    QByteArrayList m_causes;
    QByteArrayList m_ran;
    QList<qint64> m_ranAt;
};

WakeLog *wakeLog = nullptr;
GPollFunc systemPoll = nullptr;

// Glib's poll for the main context: a poll that may block ends the previous wake-up and begins the
// next; polls that only look (no timeout) add what they find to the current one.
gint pollAndRecord(GPollFD *fds, guint count, gint timeout)
{
    if (timeout == 0) {
        const gint result = systemPoll(fds, count, timeout);
        if (result > 0)
            wakeLog->addReady(fds, count);
        return result;
    }
    wakeLog->blocking();
    const gint result = systemPoll(fds, count, timeout);
    wakeLog->woke(result, fds, count);
    return result;
}

WakeLog::~WakeLog()
{
    g_main_context_set_poll_func(g_main_context_default(), systemPoll);
    Scheduler::observeTasks(nullptr);
    wakeLog = nullptr;
    std::fclose(m_file);
}

void recordTask(const std::type_info &task)
{
    if (wakeLog && QThread::currentThread() == wakeLog->thread())
        wakeLog->ran("task " + demangled(task.name()));
}

} // namespace

MainLoopWakeLog::FrameRelay::FrameRelay(std::function<void()> frame, QObject *parent)
    : QObject(parent)
    , m_frame(std::move(frame))
{
}

void MainLoopWakeLog::FrameRelay::relay()
{
    m_frame();
}

std::unique_ptr<QObject> MainLoopWakeLog::start(QCoreApplication &app, const QString &path)
{
    if (wakeLog)
        return nullptr;
    std::FILE *file = std::fopen(QFile::encodeName(path).constData(), "we");
    if (!file) {
        std::fprintf(stderr, "brimlet: cannot write the wake-up log %s\n", qPrintable(path));
        return nullptr;
    }
    auto log = std::make_unique<WakeLog>(file);
    wakeLog = log.get();
    app.installEventFilter(wakeLog);
    Scheduler::observeTasks(&recordTask);
    // Qt's event loop on the main thread runs glib's default context.
    GMainContext *context = g_main_context_default();
    systemPoll = g_main_context_get_poll_func(context);
    g_main_context_set_poll_func(context, &pollAndRecord);
    wakeLog->started();
    return log;
}

std::unique_ptr<QObject> MainLoopWakeLog::startIfAsked(QCoreApplication &app)
{
    const QString path = qEnvironmentVariable("BRIMLET_WAKE_LOG");
    return path.isEmpty() ? nullptr : start(app, path);
}
