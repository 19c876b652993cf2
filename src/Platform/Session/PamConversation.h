#pragma once

#include "SecretBuffer.h"

#include <QString>

// One password check against PAM for an account. Blocks (modules may wait seconds after a wrong
// password, or for a fingerprint), so it runs off the main thread.
namespace PamConversation {

enum class Outcome {
    accepted,
    rejected,        // wrong password, or too many tries
    unavailable,     // the service or account cannot be checked; detail says why
};

struct Result {
    Outcome outcome = Outcome::unavailable;
    QString detail;   // PAM's text for the status, never the password
};

// Answers the first hidden prompt with the password and nothing else: any later or visible prompt
// ends the conversation, so the password is never handed to a question it was not meant for.
Result check(const QString &service, const QString &user, const SecretBuffer &password);

} // namespace PamConversation
