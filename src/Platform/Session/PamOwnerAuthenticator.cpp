#include "PamOwnerAuthenticator.h"

#include "OwnerPasswordPrompt.h"
#include "PamConversation.h"

#include <QApplication>
#include <QPointer>

#include <pwd.h>
#include <unistd.h>

namespace {

QString accountName()
{
    const passwd *entry = getpwuid(getuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString();
}

} // namespace

PamOwnerAuthenticator::PamOwnerAuthenticator(const QString &pamService, QObject *parent)
    : PamOwnerAuthenticator(
          [pamService](const QString &user, const SecretBuffer &password) {
              return PamConversation::check(pamService, user, password);
          },
          parent)
{
}

PamOwnerAuthenticator::PamOwnerAuthenticator(PasswordCheck check, QObject *parent)
    : OwnerAuthenticator(parent)
    , m_check(std::move(check))
{
}

void PamOwnerAuthenticator::authenticate(const QString &reason, QObject *context,
                                         std::function<void(OwnerAuthenticationReply)> reply)
{
    // The window still asking would stay on screen, answered by nobody the user thinks of.
    if (auto endAsking = std::exchange(m_endAsking, {}))
        endAsking({false, OwnerAuthenticationError::userCancelled()});

    QPointer<QObject> guard(context);
    auto deliver = [guard, reply = std::move(reply)](OwnerAuthenticationReply answer) {
        if (guard)
            reply(std::move(answer));
    };

    const QString user = accountName();
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()) || user.isEmpty()) {
        deliver({false, OwnerAuthenticationError::unavailable(QStringLiteral("no window to ask for the password"))});
        return;
    }

    auto attempts = std::make_shared<int>(0);
    auto finished = std::make_shared<bool>(false);
    auto *prompt = new OwnerPasswordPrompt(reason);
    prompt->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<OwnerPasswordPrompt> promptGuard(prompt);

    QPointer<PamOwnerAuthenticator> self(this);
    auto finish = [self, finished, deliver, promptGuard](OwnerAuthenticationReply answer) {
        if (*finished)
            return;
        *finished = true;
        if (self)
            self->m_endAsking = {};
        if (promptGuard)
            promptGuard->close();
        deliver(std::move(answer));
    };
    m_endAsking = finish;
    // A caller that went (a setup flow closed meanwhile) takes its window along.
    if (context)
        QObject::connect(context, &QObject::destroyed, prompt, [finish] {
            finish({false, OwnerAuthenticationError::userCancelled()});
        });

    auto onResult = [attempts, finish, promptGuard](const PamConversation::Result &result) {
        switch (result.outcome) {
        case PamConversation::Outcome::accepted:
            finish({true, std::nullopt});
            return;
        case PamConversation::Outcome::unavailable:
            finish({false, OwnerAuthenticationError::unavailable(result.detail)});
            return;
        case PamConversation::Outcome::rejected:
            if (++*attempts >= maximumAttempts || !promptGuard) {
                finish({false, OwnerAuthenticationError::failed()});
                return;
            }
            promptGuard->showRetry(QStringLiteral("Incorrect password. Try again."));
            return;
        }
    };

    prompt->setSubmitHandler([self, check = m_check, user, onResult, promptGuard](SecretBuffer password) {
        if (promptGuard)
            promptGuard->setChecking(true);
        if (!self)
            return;
        // PAM may block for seconds; the answer comes back to the main thread, where the guards
        // are read.
        auto held = std::make_shared<SecretBuffer>(std::move(password));
        self->m_checks.run<PamConversation::Result>(
            self.data(),
            [check, user, held] {
                PamConversation::Result result = check(user, *held);
                held->clear();
                return result;
            },
            onResult);
    });
    QObject::connect(prompt, &QDialog::rejected, prompt, [finish] {
        finish({false, OwnerAuthenticationError::userCancelled()});
    });

    prompt->show();
    prompt->raise();
    prompt->activateWindow();
}
