#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "ConnectionGroup.h"
#include "FocusAwakeStore.h"

// What the focus panel shows of the countdown: running, paused or idle, read afresh from the store;
// `minutes` is the panel's own choice for the next start and lives as long as the panel.
class FocusPanelModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(FocusAwakeStore *store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(int minutes READ minutes WRITE setMinutes NOTIFY minutesChanged)
    Q_PROPERTY(QString minutesText READ minutesText NOTIFY minutesChanged)
    // The countdown while one runs or is paused; before a start, the chosen length ("25:00").
    Q_PROPERTY(QString timerText READ timerText NOTIFY timerTextChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY stateChanged)
    Q_PROPERTY(bool showsStepper READ isIdle NOTIFY stateChanged)
    Q_PROPERTY(QString primaryTitle READ primaryTitle NOTIFY stateChanged)
    Q_PROPERTY(bool showsStop READ showsStop NOTIFY stateChanged)
    Q_PROPERTY(bool canStepDown READ canStepDown NOTIFY minutesChanged)
    Q_PROPERTY(bool canStepUp READ canStepUp NOTIFY minutesChanged)
public:
    static constexpr int minimumMinutes = 1;
    static constexpr int maximumMinutes = 180;

    explicit FocusPanelModel(QObject *parent = nullptr);

    FocusAwakeStore *store() const { return m_store; }
    void setStore(FocusAwakeStore *store);
    int minutes() const { return m_minutes; }
    void setMinutes(int minutes);
    QString minutesText() const;
    QString timerText() const;
    QString statusText() const;
    bool isIdle() const;
    QString primaryTitle() const;
    bool showsStop() const { return !isIdle(); }
    bool canStepDown() const { return m_minutes > minimumMinutes; }
    bool canStepUp() const { return m_minutes < maximumMinutes; }

    // "Pause", "Resume" or "Start focus", by state.
    Q_INVOKABLE void pressPrimary();
    Q_INVOKABLE void pressStop();
    // The stepper's buttons: one minute at a time, within 1 to 180.
    Q_INVOKABLE void stepDown() { setMinutes(m_minutes - 1); }
    Q_INVOKABLE void stepUp() { setMinutes(m_minutes + 1); }

Q_SIGNALS:
    void storeChanged();
    void minutesChanged();
    void stateChanged();
    void timerTextChanged();

private:
    bool isRunning() const;
    bool isPaused() const;

    QPointer<FocusAwakeStore> m_store;
    ConnectionGroup m_connections;
    int m_minutes = 25;
};
