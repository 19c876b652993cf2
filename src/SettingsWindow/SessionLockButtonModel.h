#pragma once

#include "SessionLockedPageModel.h"

// The header's session button: shows whether the settings session is unlocked and toggles it.
// Locking drops the session key at once; unlocking runs the same attempt a locked page's button
// does.
class SessionLockButtonModel : public SessionLockedPageModel {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString symbolName READ symbolName NOTIFY sessionStateChanged)
    Q_PROPERTY(QString title READ title NOTIFY sessionStateChanged)

public:
    explicit SessionLockButtonModel(QObject *parent = nullptr);

    QString symbolName() const;
    QString title() const;

    Q_INVOKABLE void toggleSession();
};
