#pragma once

#include "SecretStore.h"

#include <chrono>
#include <memory>

// Items in the desktop's Secret Service (GNOME Keyring, KWallet) through libsecret, in the default
// collection, attributed by service, account and protection. A locked collection is unlocked
// through the service's own prompt; dismissing it counts as a cancellation.
//
// A service that does not answer (a wedged keyring, or another program of the user's owning its
// bus name) costs a call at most answerLimit: the call is then cancelled and answers unavailable,
// saying so. The time the owner spends in the service's own prompt does not count. The calls
// block, so they belong on a thread other than the user interface's.
class LibsecretSecretStore : public SecretStore {
public:
    static constexpr std::chrono::seconds defaultAnswerLimit{5};

    explicit LibsecretSecretStore(std::chrono::milliseconds answerLimit = defaultAnswerLimit);
    ~LibsecretSecretStore() override;

    SecretStoreReply find(const QString &service, const QString &account, bool returnData) override;
    SecretStoreReply update(const QString &service, const QString &account, const SecretBuffer &data) override;
    SecretStoreReply add(const QString &service, const QString &account, const SecretBuffer &data,
                         SecretProtection protection) override;
    SecretStoreReply remove(const QString &service, const QString &account) override;
    // Matched on the service attribute alone, so items written under another schema go too.
    SecretStoreReply removeAll(const QString &service) override;

    // Ends every call under way at once and answers every later one unavailable without asking
    // the service: the process is quitting. Any thread.
    void stop();

    // The sentence a call answers with when the service did not answer within the limit.
    static QString unansweredMessage(std::chrono::milliseconds answerLimit);

    struct State;

private:
    std::shared_ptr<State> m_state;
};
