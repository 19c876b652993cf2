#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "AudioControlStore.h"
#include "ConnectionGroup.h"
class UrlOpener;

// What the island's devices and volume panels show of the audio output store.
class AudioPanelModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AudioControlStore *audio READ audio WRITE setAudio NOTIFY audioChanged)
    Q_PROPERTY(QString volumeText READ volumeText NOTIFY volumeTextChanged)
    Q_PROPERTY(bool hasOutputs READ hasOutputs NOTIFY hasOutputsChanged)

public:
    explicit AudioPanelModel(QObject *parent = nullptr);

    AudioControlStore *audio() const { return m_audio; }
    void setAudio(AudioControlStore *audio);
    // The desktop by default.
    void setUrlOpener(UrlOpener &opener) { m_opener = &opener; }

    QString volumeText() const;
    bool hasOutputs() const;

    // A level from 0 to 1 as a whole percentage, truncated toward zero: 0.456 reads "45%".
    static QString percentText(double level);
    static QUrl bluetoothSettingsAddress();

    // Hands the Bluetooth settings address to the desktop; nothing happens when nothing opens it.
    Q_INVOKABLE void openBluetoothSettings();

Q_SIGNALS:
    void audioChanged();
    void volumeTextChanged();
    void hasOutputsChanged();

private:
    QPointer<AudioControlStore> m_audio;
    ConnectionGroup m_connections;
    UrlOpener *m_opener = nullptr;
};
