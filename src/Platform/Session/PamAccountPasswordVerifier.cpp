#include "PamAccountPasswordVerifier.h"

#include "AccountInfo.h"

#include <memory>

PamAccountPasswordVerifier::PamAccountPasswordVerifier(const QString &pamService, QObject *parent)
    : AccountPasswordVerifier(parent)
    , m_service(pamService)
{
}

void PamAccountPasswordVerifier::verify(SecretBuffer password, QObject *context, std::function<void(Result)> reply)
{
    const QString user = AccountInfo::userName();
    if (user.isEmpty()) {
        password.clear();
        reply({PamConversation::Outcome::unavailable, QStringLiteral("the account has no name")});
        return;
    }
    auto held = std::make_shared<SecretBuffer>(std::move(password));
    m_checks.run<Result>(
        context,
        [service = m_service, user, held] {
            Result result = PamConversation::check(service, user, *held);
            held->clear();
            return result;
        },
        std::move(reply));
}
