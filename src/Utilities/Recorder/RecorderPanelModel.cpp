#include "RecorderPanelModel.h"

#include "ScreenRecorderStore.h"

RecorderPanelModel::RecorderPanelModel(QObject *parent)
    : QObject(parent)
{
}

void RecorderPanelModel::setRecorder(ScreenRecorderStore *recorder)
{
    if (m_recorder == recorder)
        return;
    disconnect(m_connection);
    disconnect(m_transitionConnection);
    m_recorder = recorder;
    if (recorder) {
        m_connection = connect(recorder, &ScreenRecorderStore::isRecordingChanged, this, &RecorderPanelModel::stateChanged);
        m_transitionConnection =
            connect(recorder, &ScreenRecorderStore::isTransitioningChanged, this, &RecorderPanelModel::stateChanged);
    }
    Q_EMIT recorderChanged();
    Q_EMIT stateChanged();
}

bool RecorderPanelModel::isRecording() const
{
    return m_recorder && m_recorder->isRecording();
}

bool RecorderPanelModel::canPress() const
{
    return m_recorder && !m_recorder->isTransitioning();
}

QString RecorderPanelModel::title() const
{
    return isRecording() ? QStringLiteral("Recording screen") : QStringLiteral("Screen Recorder");
}

QString RecorderPanelModel::buttonTitle() const
{
    return isRecording() ? QStringLiteral("Stop") : QStringLiteral("Start");
}

void RecorderPanelModel::press()
{
    if (!m_recorder || m_recorder->isTransitioning())
        return;
    if (m_recorder->isRecording())
        m_recorder->stopRecording();
    else
        m_recorder->startRecording();
}
