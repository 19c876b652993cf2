#pragma once

#include "AudioOutputBackend.h"
#include "KeyedListModel.h"
#include "Scheduler.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AudioHardware;
class QJSEngine;
class QQmlEngine;

// The island's audio output controls: the output devices, the system's default output, its volume
// and the choice of another default. Follows the hardware through its change signals with a short
// trailing debounce; persists nothing.
class AudioControlStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    // The outputs as rows updated in place: id, name.
    Q_PROPERTY(KeyedListModel *outputs READ outputRows CONSTANT)
    Q_PROPERTY(qint64 selectedOutput READ selectedOutputValue NOTIFY selectedOutputChanged)
    Q_PROPERTY(double volume READ volume NOTIFY volumeChanged)
    Q_PROPERTY(bool canSetVolume READ canSetVolume NOTIFY canSetVolumeChanged)
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)

public:
    struct Output {
        quint32 id = 0;
        QString name;
        bool operator==(const Output &) const = default;
    };

    static constexpr Duration refreshDebounce = std::chrono::milliseconds(120);

    AudioControlStore(AudioHardware &hardware, Scheduler &scheduler, QObject *parent = nullptr);

    // The process instance, made by the application; null before that.
    static AudioControlStore *shared();
    static void setShared(AudioControlStore *store);
    static AudioControlStore *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE void refresh();
    Q_INVOKABLE void setVolume(double level);
    Q_INVOKABLE void selectOutput(qint64 id);

    const QList<Output> &outputs() const { return m_outputs; }
    KeyedListModel *outputRows() { return &m_outputRows; }
    std::optional<quint32> selectedOutput() const { return m_selectedOutput; }
    double volume() const { return m_volume; }
    bool canSetVolume() const { return m_canSetVolume; }
    QString message() const { return m_message; }
    std::optional<quint32> observedDevice() const { return m_observedDevice; }
    bool hasPendingRefresh() const { return m_refreshTask.isActive(); }

    // Texts the store shows.
    static QString initialMessage();
    static QString noOutputMessage();
    static QString unknownOutputName();
    static QString ownVolumeSuffix();
    static QString volumeRejectedMessage();
    static QString selectionFailedMessage();

Q_SIGNALS:
    void outputsChanged();
    void selectedOutputChanged();
    void volumeChanged();
    void canSetVolumeChanged();
    void messageChanged();

private:
    void refreshOutputs();
    void bindDeviceListeners();
    void scheduleRefresh();
    std::optional<quint32> readDefaultOutput() const;
    QString outputName(quint32 device) const;
    std::optional<double> loudestLevel(quint32 device, const QList<AudioVolumeControl> &controls) const;

    qint64 selectedOutputValue() const { return m_selectedOutput ? qint64(*m_selectedOutput) : -1; }
    void setOutputs(const QList<Output> &outputs);
    void setSelectedOutput(std::optional<quint32> output);
    void setVolumeValue(double volume);
    void setCanSetVolume(bool canSet);
    void setMessage(const QString &message);

    AudioHardware &m_hardware;
    Scheduler &m_scheduler;
    QList<Output> m_outputs;
    KeyedListModel m_outputRows{{"id", "name"}, "id", this};
    std::optional<quint32> m_selectedOutput;
    double m_volume = 0.5;
    bool m_canSetVolume = false;
    QString m_message = initialMessage();
    // The device whose changes are followed.
    std::optional<quint32> m_observedDevice;
    ScheduledTask m_refreshTask;
};
