#pragma once

#include "CallDetectionStore.h"
#include "ConnectionGroup.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class DefaultsStore;

// The calls group: the three call switches, which write the call store's keys themselves and
// notify whoever changes those keys, and the test call row.
class CallsGroupModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isEnabled READ isEnabled WRITE setEnabled NOTIFY switchesChanged)
    Q_PROPERTY(bool autoPauseMedia READ autoPauseMedia WRITE setAutoPauseMedia NOTIFY switchesChanged)
    Q_PROPERTY(bool autoResumeMedia READ autoResumeMedia WRITE setAutoResumeMedia NOTIFY switchesChanged)
    Q_PROPERTY(bool isCallActive READ isCallActive NOTIFY callChanged)
    Q_PROPERTY(QString testCallSubtitle READ testCallSubtitle NOTIFY callChanged)
    Q_PROPERTY(QString testCallButtonTitle READ testCallButtonTitle NOTIFY callChanged)

public:
    // Starts from the process-wide call store.
    explicit CallsGroupModel(QObject *parent = nullptr);
    // The switches are read from and written to the defaults the store reads them from.
    void bind(CallDetectionStore *store);

    // The card's rows in order; a divider goes between every two.
    Q_INVOKABLE static QStringList rows();
    static QString testCallSubtitle(bool isCallActive, const QString &callerName);
    static QString testCallButtonTitle(bool isCallActive);

    // Unset keys (and values that are not Booleans) read as on, on, off, as the store reads them;
    // without a store the switches show those defaults and write nothing.
    bool isEnabled() const;
    bool autoPauseMedia() const;
    bool autoResumeMedia() const;
    // Writes the key, then starts or stops monitoring.
    void setEnabled(bool on);
    void setAutoPauseMedia(bool on);
    void setAutoResumeMedia(bool on);

    bool isCallActive() const;
    QString testCallSubtitle() const;
    QString testCallButtonTitle() const;
    // Ends the active call, real or simulated, or starts a simulated one.
    Q_INVOKABLE void toggleTestCall();

Q_SIGNALS:
    void switchesChanged();
    void callChanged();

private:
    void write(const QString &key, bool on);

    QPointer<CallDetectionStore> m_store;
    QPointer<DefaultsStore> m_defaults;
    ConnectionGroup m_connections;
};
