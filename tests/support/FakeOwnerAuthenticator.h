#pragma once

#include "OwnerAuthenticator.h"

#include <QPointer>
#include <QStringList>

// Records each prompt's reason. Answers at once with the set reply, or, when holding, waits until
// the test calls answer().
class FakeOwnerAuthenticator : public OwnerAuthenticator {
    Q_OBJECT
public:
    using OwnerAuthenticator::OwnerAuthenticator;

    void authenticate(const QString &reason, QObject *context,
                      std::function<void(OwnerAuthenticationReply)> reply) override
    {
        m_reasons.append(reason);
        if (m_holding) {
            m_pending.append({QPointer<QObject>(context), std::move(reply)});
            return;
        }
        reply(m_reply);
    }

    void setReply(OwnerAuthenticationReply reply) { m_reply = std::move(reply); }
    void succeed() { m_reply = {true, std::nullopt}; }
    void fail(std::optional<OwnerAuthenticationError> error) { m_reply = {false, std::move(error)}; }
    void setHolding(bool holding) { m_holding = holding; }

    // Answers the oldest held prompt.
    void answer(const OwnerAuthenticationReply &reply)
    {
        if (m_pending.isEmpty())
            return;
        auto pending = m_pending.takeFirst();
        if (pending.context)
            pending.reply(reply);
    }

    QStringList reasons() const { return m_reasons; }
    int promptCount() const { return int(m_reasons.size()); }

private:
    struct Pending {
        QPointer<QObject> context;
        std::function<void(OwnerAuthenticationReply)> reply;
    };
    OwnerAuthenticationReply m_reply{true, std::nullopt};
    bool m_holding = false;
    QList<Pending> m_pending;
    QStringList m_reasons;
};
