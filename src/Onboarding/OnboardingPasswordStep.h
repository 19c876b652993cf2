#pragma once

#include "EnrollmentCaptureSession.h"
#include "SecretBuffer.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class AccountPasswordVerifier;
class SecureCredentialManager;

// The account password step: the password is checked against the account, the captured face
// stored, and the password sealed for the unlocks. The text field the password is typed in is
// marked sensitive and can be cleared. The pages read it as the flow's `password`. Main thread only.
class OnboardingPasswordStep : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of a setup flow")

    // The text under the password field; empty when there is none.
    Q_PROPERTY(QString passwordError READ passwordErrorText NOTIFY passwordErrorChanged)
    Q_PROPERTY(bool isSavingPassword READ isSavingPassword NOTIFY isSavingPasswordChanged)
    // The caption under the password field: what happens to the password.
    Q_PROPERTY(QString passwordStorageNote READ passwordStorageNote CONSTANT)

public:
    // Sealing runs through the runner and comes home through the flow's thread; the capture stores
    // its face first.
    OnboardingPasswordStep(AccountPasswordVerifier &passwordVerifier, SecureCredentialManager &credentials,
                           EnrollmentCaptureSession &capture, WorkerThread &background,
                           WorkerThread::Runner runInBackground, QObject *parent = nullptr);

    static QString passwordStorageNote();
    static QString wrongPasswordMessage();

    std::optional<QString> passwordError() const { return m_passwordError; }
    QString passwordErrorText() const { return m_passwordError.value_or(QString()); }
    void setPasswordError(const std::optional<QString> &value);
    bool isSavingPassword() const { return m_isSavingPassword; }

    // Stores the password (and the captured face); done(true) once it is stored.
    void finish(SecretBuffer password, std::function<void(bool stored)> done = {});
    // Calls off a finish still waiting for the account's checks (the owner-password window goes
    // with it): the step was left. A password already being sealed is stored all the same.
    void cancelPendingFinish();
    // Takes the password out of a text field (clearing it) and finishes with it; the outcome
    // arrives as passwordSaveFinished().
    Q_INVOKABLE void submitPasswordField(QObject *field);
    // Marks the field as sensitive (no input-method history or prediction) and clears it whenever
    // the password step is left.
    Q_INVOKABLE void attachPasswordField(QObject *field);
    void clearPasswordField();

Q_SIGNALS:
    void passwordErrorChanged();
    void isSavingPasswordChanged();
    // The password is sealed; sent before passwordSaveFinished(true).
    void passwordStored();
    void passwordSaveFinished(bool stored);

private:
    void continueFinishAfterCheck(SecretBuffer password, std::function<void(bool)> done);
    void continueFinishAfterUnlock(SecretBuffer password, std::function<void(bool)> done);
    void endFinish(bool stored, const std::function<void(bool)> &done);
    void setIsSavingPassword(bool value);

    AccountPasswordVerifier &m_passwordVerifier;
    SecureCredentialManager &m_credentials;
    EnrollmentCaptureSession &m_capture;
    WorkerThread &m_background;
    WorkerThread::Runner m_runInBackground;

    std::optional<QString> m_passwordError;
    bool m_isSavingPassword = false;
    // What the answers of the account's checks go to while a finish waits for them; gone once
    // they answered or the finish was called off.
    QPointer<QObject> m_pendingChecks;
    std::function<void(bool)> m_pendingDone;
    QPointer<QObject> m_passwordField;
};
