#include "PamAccountPasswordVerifier.h"

#include "AccountInfo.h"

#include <QCoreApplication>
#include <QPointer>

#include <memory>
#include <thread>

PamAccountPasswordVerifier::PamAccountPasswordVerifier(const QString &pamService, QObject *parent)
    : AccountPasswordVerifier(parent)
    , m_service(pamService)
{
}

void PamAccountPasswordVerifier::verify(SecretBuffer password, QObject *context, std::function<void(Result)> reply)
{
    QPointer<QObject> guard(context);
    const QString user = AccountInfo::userName();
    if (user.isEmpty()) {
        password.clear();
        reply({PamConversation::Outcome::unavailable, QStringLiteral("the account has no name")});
        return;
    }
    std::thread([service = m_service, user, guard, reply = std::move(reply),
                 password = std::move(password)]() mutable {
        const Result result = PamConversation::check(service, user, password);
        password.clear();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, reply = std::move(reply), result] {
                if (guard)
                    reply(result);
            },
            Qt::QueuedConnection);
    }).detach();
}
