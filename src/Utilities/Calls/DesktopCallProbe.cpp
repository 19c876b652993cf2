#include "DesktopCallProbe.h"

#include "CallApps.h"
#include "PulseAudioCallInputs.h"
#include "RunningProcessList.h"

#include <QPointer>

DesktopCallProbe::DesktopCallProbe(Services services)
    : m_services(std::move(services))
    , m_worker(new QObject)
{
    m_thread.setObjectName(QStringLiteral("call probe"));
    m_worker->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start();
}

DesktopCallProbe::~DesktopCallProbe()
{
    // The sound server connection ends on the thread that made it.
    QMetaObject::invokeMethod(m_worker, [this] { m_audio.reset(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

PulseAudioCallInputs &DesktopCallProbe::audio()
{
    // A server that went away (or was not there at start) is tried again on the next request.
    if (!m_audio || !m_audio->isConnected())
        m_audio = std::make_unique<PulseAudioCallInputs>();
    return *m_audio;
}

template <typename Result>
void DesktopCallProbe::submit(std::function<Result()> work, QObject *context, std::function<void(Result)> done)
{
    QPointer<QObject> receiver(context);
    QMetaObject::invokeMethod(m_worker, [work = std::move(work), receiver, done = std::move(done)] {
        Result result = work();
        if (!receiver)
            return;
        QMetaObject::invokeMethod(
            receiver.data(), [receiver, done, result] {
                if (receiver)
                    done(result);
            },
            Qt::QueuedConnection);
    });
}

QStringList DesktopCallProbe::runningAppIds(const RunningProcessList &processes)
{
    QStringList ids;
    for (const RunningProcess &process : processes.snapshot()) {
        const QString id = CallApps::appIdForExecutable(process.name);
        if (!id.isEmpty() && !ids.contains(id))
            ids.append(id);
    }
    return ids;
}

void DesktopCallProbe::read(QObject *context, std::function<void(std::optional<CallSnapshot>)> done)
{
    submit<std::optional<CallSnapshot>>(
        [this]() -> std::optional<CallSnapshot> {
            CallSnapshot snapshot;
            PulseAudioCallInputs &inputs = audio();
            snapshot.inputs = inputs.inputs();
            snapshot.defaultInputMuted = inputs.defaultInputMuted();
            snapshot.runningAppIds = runningAppIds(m_services.processes);
            if (m_services.windows)
                snapshot.windows = m_services.windows();
            if (m_services.frontmostAppId)
                snapshot.frontmostAppId = m_services.frontmostAppId();
            return snapshot;
        },
        context, std::move(done));
}

void DesktopCallProbe::setInputMuted(bool muted, QObject *context, std::function<void(bool)> done)
{
    submit<bool>([this, muted] { return audio().setDefaultInputMuted(muted); }, context, std::move(done));
}

void DesktopCallProbe::sendHangUp(const CallHangUpTarget &target, QObject *context, std::function<void(bool)> done)
{
    submit<bool>([this, target] { return m_services.sendHangUp && m_services.sendHangUp(target); }, context,
                 std::move(done));
}
