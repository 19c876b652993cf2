#pragma once

#include <QObject>
#include <QString>

// Holds off idle display sleep and idle system sleep while a hold is open. A hold is named by its
// token; releasing an unknown or already released token does nothing.
class SleepInhibitor : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Never returns 0.
    virtual quint64 inhibit(const QString &reason) = 0;
    virtual void release(quint64 token) = 0;

Q_SIGNALS:
    // The system refused the hold or could not be reached; the token is no longer held.
    void inhibitFailed(quint64 token, const QString &message);
};
