#include "AudioPanelModel.h"

#include "AudioControlStore.h"
#include "UrlOpener.h"

#include <cmath>

AudioPanelModel::AudioPanelModel(QObject *parent)
    : QObject(parent)
{
}

void AudioPanelModel::setAudio(AudioControlStore *audio)
{
    if (m_audio == audio)
        return;
    m_connections.disconnectAll();
    m_audio = audio;
    m_connections.connectEach(audio, {&AudioControlStore::volumeChanged}, this, &AudioPanelModel::volumeTextChanged);
    m_connections.connectEach(audio, {&AudioControlStore::outputsChanged}, this, &AudioPanelModel::hasOutputsChanged);
    Q_EMIT audioChanged();
    Q_EMIT volumeTextChanged();
    Q_EMIT hasOutputsChanged();
}

QString AudioPanelModel::percentText(double level)
{
    const double percent = std::isfinite(level) ? std::trunc(level * 100) : 0;
    return QString::number(qint64(percent)) + QLatin1Char('%');
}

QUrl AudioPanelModel::bluetoothSettingsAddress()
{
    return QUrl(QStringLiteral("x-apple.systempreferences:com.apple.BluetoothSettings"), QUrl::StrictMode);
}

QString AudioPanelModel::volumeText() const
{
    return percentText(m_audio ? m_audio->volume() : 0);
}

bool AudioPanelModel::hasOutputs() const
{
    return m_audio && !m_audio->outputs().isEmpty();
}

void AudioPanelModel::openBluetoothSettings()
{
    const QUrl address = bluetoothSettingsAddress();
    if (!address.isValid())
        return;
    (m_opener ? *m_opener : UrlOpener::shared()).openUrl(address);
}
