#include "OnboardingPasswordStep.h"

#include "AccountPasswordVerifier.h"
#include "SecureCredentialManager.h"

#include <memory>

OnboardingPasswordStep::OnboardingPasswordStep(AccountPasswordVerifier &passwordVerifier,
                                               SecureCredentialManager &credentials,
                                               EnrollmentCaptureSession &capture, WorkerThread &background,
                                               WorkerThread::Runner runInBackground, QObject *parent)
    : QObject(parent)
    , m_passwordVerifier(passwordVerifier)
    , m_credentials(credentials)
    , m_capture(capture)
    , m_background(background)
    , m_runInBackground(std::move(runInBackground))
{
}

QString OnboardingPasswordStep::passwordStorageNote()
{
    return QStringLiteral("Your password is required to unlock your computer. It is encrypted and securely stored on "
                          "your device, and it never leaves this computer.");
}

QString OnboardingPasswordStep::wrongPasswordMessage()
{
    return QStringLiteral("That isn't the password of this account. Enter the password you sign in with.");
}

void OnboardingPasswordStep::finish(SecretBuffer password, std::function<void(bool)> done)
{
    if (m_isSavingPassword) {
        password.clear();
        if (done)
            done(false);
        return;
    }
    if (password.isEmpty()) {
        setPasswordError(QStringLiteral("Enter a password."));
        endFinish(false, done);
        return;
    }
    setIsSavingPassword(true);
    auto *checks = new QObject(this);
    m_pendingChecks = checks;
    m_pendingDone = done;
    // A wrong password would be typed at every unlock until the account locks: it is checked
    // against the account before anything is stored.
    auto held = std::make_shared<SecretBuffer>(std::move(password));
    m_passwordVerifier.verify(held->clone(), checks, [this, held, done](AccountPasswordVerifier::Result result) {
        switch (result.outcome) {
        case PamConversation::Outcome::accepted:
            continueFinishAfterCheck(std::move(*held), done);
            return;
        case PamConversation::Outcome::rejected:
            setPasswordError(wrongPasswordMessage());
            break;
        case PamConversation::Outcome::unavailable:
            setPasswordError(QStringLiteral("The password couldn't be checked: ") + result.detail);
            break;
        }
        held->clear();
        endFinish(false, done);
    });
}

void OnboardingPasswordStep::continueFinishAfterCheck(SecretBuffer password, std::function<void(bool)> done)
{
    auto held = std::make_shared<SecretBuffer>(std::move(password));
    m_credentials.unlockSession(QStringLiteral("Set up Brimlet"), m_pendingChecks, [this, held, done](SecureResult<> unlocked) {
        // Answered: nothing is left to call off.
        delete m_pendingChecks.data();
        if (!unlocked) {
            held->clear();
            setPasswordError(unlocked.error().description());
            endFinish(false, done);
            return;
        }
        continueFinishAfterUnlock(std::move(*held), done);
    });
}

void OnboardingPasswordStep::continueFinishAfterUnlock(SecretBuffer password, std::function<void(bool)> done)
{
    const EnrollmentCaptureSession::FaceCommit face = m_capture.commitBeforeSealing();
    switch (face.outcome) {
    case EnrollmentCaptureSession::FaceCommit::Outcome::ready:
        break;
    case EnrollmentCaptureSession::FaceCommit::Outcome::nameTaken:
        password.clear();
        endFinish(false, done);
        return;
    case EnrollmentCaptureSession::FaceCommit::Outcome::failed:
        password.clear();
        setPasswordError(face.error);
        endFinish(false, done);
        return;
    }
    auto held = std::make_shared<SecretBuffer>(std::move(password));
    SecureCredentialManager *credentials = &m_credentials;
    m_background.run<SecureResult<>>(
        m_runInBackground, this, [credentials, held] { return credentials->storePassword(std::move(*held)); },
        [this, held, done](const SecureResult<> &sealed) {
            held->clear();
            if (!sealed) {
                setPasswordError(sealed.error().description());
                endFinish(false, done);
                return;
            }
            setPasswordError(std::nullopt);
            Q_EMIT passwordStored();
            endFinish(true, done);
        });
}

void OnboardingPasswordStep::cancelPendingFinish()
{
    if (!m_pendingChecks)
        return;
    // Its window closes, and no answer reaches this step.
    delete m_pendingChecks.data();
    endFinish(false, std::exchange(m_pendingDone, {}));
}

void OnboardingPasswordStep::endFinish(bool stored, const std::function<void(bool)> &done)
{
    delete m_pendingChecks.data();
    m_pendingDone = {};
    setIsSavingPassword(false);
    Q_EMIT passwordSaveFinished(stored);
    if (done)
        done(stored);
}

void OnboardingPasswordStep::submitPasswordField(QObject *field)
{
    if (!field)
        return;
    QString text = field->property("text").toString();
    field->setProperty("text", QString());
    finish(SecretBuffer::takeUtf8(text));
}

void OnboardingPasswordStep::attachPasswordField(QObject *field)
{
    m_passwordField = field;
    if (!field)
        return;
    const int hints = field->property("inputMethodHints").toInt();
    field->setProperty("inputMethodHints", hints | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText
                                                | Qt::ImhHiddenText | Qt::ImhNoAutoUppercase);
}

void OnboardingPasswordStep::clearPasswordField()
{
    if (m_passwordField)
        m_passwordField->setProperty("text", QString());
}

void OnboardingPasswordStep::setPasswordError(const std::optional<QString> &value)
{
    if (m_passwordError == value)
        return;
    m_passwordError = value;
    Q_EMIT passwordErrorChanged();
}

void OnboardingPasswordStep::setIsSavingPassword(bool value)
{
    if (m_isSavingPassword == value)
        return;
    m_isSavingPassword = value;
    Q_EMIT isSavingPasswordChanged();
}
