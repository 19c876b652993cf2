#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "AudioControlStore.h"
#include "ConnectionGroup.h"

// What the island's devices and volume panels show of the audio output store.
class AudioPanelModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AudioControlStore *audio READ audio WRITE setAudio NOTIFY audioChanged)
    Q_PROPERTY(QString volumeText READ volumeText NOTIFY volumeTextChanged)
    Q_PROPERTY(bool hasOutputs READ hasOutputs NOTIFY hasOutputsChanged)
    Q_PROPERTY(bool canOpenBluetoothSettings READ canOpenBluetoothSettings CONSTANT)

public:
    explicit AudioPanelModel(QObject *parent = nullptr);

    AudioControlStore *audio() const { return m_audio; }
    void setAudio(AudioControlStore *audio);

    QString volumeText() const;
    bool hasOutputs() const;

    // A level from 0 to 1 as a whole percentage, truncated toward zero: 0.456 reads "45%".
    static QString percentText(double level);
    // The desktop's Bluetooth settings as a program and its arguments: GNOME Settings' Bluetooth
    // page, KDE's System Settings module or blueman's manager, the current desktop's own first;
    // empty when none is installed (found on PATH).
    static QStringList bluetoothSettingsCommand(const QString &currentDesktop);
    bool canOpenBluetoothSettings() const;
    // Starts the Bluetooth settings; false when there are none or they did not start.
    Q_INVOKABLE bool openBluetoothSettings();

Q_SIGNALS:
    void audioChanged();
    void volumeTextChanged();
    void hasOutputsChanged();

private:
    QPointer<AudioControlStore> m_audio;
    ConnectionGroup m_connections;
};
