#pragma once

#include "BrimletSettings.h"
#include "SettingsPageModel.h"

#include <QPointer>

// The Password page: whether the password face unlock types is stored, setting and changing it
// through the notch, its removal, the auto-lock interval, and the reset of every stored credential
// when the stored key or data can't be used.
class PasswordSettingsModel : public SettingsPageModel {
    Q_OBJECT
    QML_ELEMENT

    // "noPassword", "locked" or "unlocked"; without a stored password the session is never asked for.
    Q_PROPERTY(QString pageState READ pageState NOTIFY pageStateChanged)
    // The outcome of the last reset or removal; empty before either.
    Q_PROPERTY(QString statusMessage READ statusMessage NOTIFY statusMessageChanged)
    // Why face unlock no longer types the stored password (a lock screen refused it); empty
    // otherwise.
    Q_PROPERTY(QString refusalNotice READ refusalNotice NOTIFY refusalNoticeChanged)
    // Only after an unlock of this page failed on the stored key or data, never after a cancelled
    // or refused prompt.
    Q_PROPERTY(bool offersReset READ offersReset NOTIFY sessionStateChanged)
    Q_PROPERTY(bool isResetConfirmationShown READ isResetConfirmationShown NOTIFY sessionStateChanged)
    Q_PROPERTY(double autoLockIndex READ autoLockIndex NOTIFY autoLockChanged)
    Q_PROPERTY(QString autoLockLabel READ autoLockLabel NOTIFY autoLockChanged)

public:
    static constexpr int autoLockStopCount = 4;

    explicit PasswordSettingsModel(QObject *parent = nullptr);


    QString pageState() const;
    QString statusMessage() const { return m_statusMessage; }
    QString refusalNotice() const;
    bool offersReset() const;
    bool isResetConfirmationShown() const { return m_isResetConfirmationShown; }

    double autoLockIndex() const;
    QString autoLockLabel() const;
    Q_INVOKABLE void setAutoLockIndex(double index);

    // "Set password" and "Change": the password-only flow in the notch.
    Q_INVOKABLE void startPasswordOnly();
    // Deletes the password, then the enrolled faces; a failure stops it and is shown.
    Q_INVOKABLE void removePassword();
    Q_INVOKABLE void requestReset();
    Q_INVOKABLE void cancelReset();
    Q_INVOKABLE void confirmReset();

    static QString resetMessage()
    {
        return QStringLiteral("All stored credentials have been reset. Re-authenticating to initialize a fresh session key…");
    }

Q_SIGNALS:
    void pageStateChanged();
    void statusMessageChanged();
    void refusalNoticeChanged();
    void autoLockChanged();

protected:
    void environmentDidChange() override;
    void settingsDidChange() override;
    void unlockDidFinish() override;

private:
    void setStatusMessage(const QString &message);

    QString m_statusMessage;
    bool m_sessionErrorNeedsReset = false;
    bool m_isResetConfirmationShown = false;
};
