#pragma once

#include "PamConversation.h"
#include "SecretBuffer.h"

#include <QObject>

#include <functional>

// Checks whether a password is the password of the account this program runs as, without asking
// anything of the user. The answer arrives once on the thread of context, and not at all when
// context is gone.
class AccountPasswordVerifier : public QObject {
    Q_OBJECT
public:
    using Result = PamConversation::Result;
    using QObject::QObject;
    virtual void verify(SecretBuffer password, QObject *context, std::function<void(Result)> reply) = 0;
};
