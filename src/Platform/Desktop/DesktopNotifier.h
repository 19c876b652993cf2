#pragma once

#include <QObject>
#include <QString>

// User notifications shown by the desktop (banner and sound). Main thread only.
class DesktopNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Asks for permission to show notifications where the desktop has such a permission; the
    // answer is not reported.
    virtual void requestAuthorization() = 0;
    // Shows a notification at once with the desktop's default sound; failures are not reported.
    virtual void post(const QString &title, const QString &body) = 0;

    // The session's notification service (org.freedesktop.Notifications).
    static DesktopNotifier &shared();
};
