#include "AudioPanelModel.h"

#include "AudioControlStore.h"

#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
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

QStringList AudioPanelModel::bluetoothSettingsCommand(const QString &currentDesktop)
{
    struct Settings {
        QString desktop;  // as XDG_CURRENT_DESKTOP names it
        QStringList command;
    };
    QList<Settings> known{
        {QStringLiteral("GNOME"), {QStringLiteral("gnome-control-center"), QStringLiteral("bluetooth")}},
        {QStringLiteral("KDE"), {QStringLiteral("systemsettings"), QStringLiteral("kcm_bluetooth")}},
        {QString(), {QStringLiteral("blueman-manager")}},
    };
    const QStringList desktops = currentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    std::stable_partition(known.begin(), known.end(),
                          [&desktops](const Settings &settings) { return desktops.contains(settings.desktop); });
    for (const Settings &settings : std::as_const(known)) {
        const QString program = QStandardPaths::findExecutable(settings.command.first());
        if (!program.isEmpty())
            return QStringList{program} + settings.command.mid(1);
    }
    return {};
}

bool AudioPanelModel::canOpenBluetoothSettings() const
{
    return !bluetoothSettingsCommand(qEnvironmentVariable("XDG_CURRENT_DESKTOP")).isEmpty();
}

QString AudioPanelModel::volumeText() const
{
    return percentText(m_audio ? m_audio->volume() : 0);
}

bool AudioPanelModel::hasOutputs() const
{
    return m_audio && !m_audio->outputs().isEmpty();
}

bool AudioPanelModel::openBluetoothSettings()
{
    const QStringList command = bluetoothSettingsCommand(qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
    return !command.isEmpty() && QProcess::startDetached(command.first(), command.mid(1));
}
