#pragma once

#include "CredentialVault.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <functional>

// A secure session a test sets up: the key cached or not, the stored items, the password, the
// answer of the owner check (held until answered when asked to).
class FakeCredentialVault : public CredentialVault {
public:
    bool isSessionUnlocked() const override { return m_unlocked; }
    std::optional<QDateTime> lastActivityAt() const override { return m_lastActivity; }
    void lockSession() override
    {
        ++m_lockCount;
        m_unlocked = false;
        m_lastActivity.reset();
    }
    bool hasStoredPassword() override { return m_hasPassword; }
    bool hasSessionKey() override { return m_hasSessionKey; }
    bool hasSessionEncryptedData() override { return m_hasEncryptedData; }
    void unlockSession(const QString &reason, QObject *,
                       std::function<void(std::optional<SessionUnlockFailure>)> done) override
    {
        m_lastReason = reason;
        if (m_unlockError) {
            done(SessionUnlockFailure{*m_unlockError, m_unlockNeedsReset});
            return;
        }
        m_unlocked = true;
        m_hasSessionKey = true;
        done(std::nullopt);
    }
    std::optional<SecretBuffer> readPassword(QString *error) override
    {
        ++m_readCount;
        if (m_readError) {
            *error = *m_readError;
            return std::nullopt;
        }
        return SecretBuffer(m_password.constData(), std::size_t(m_password.size()));
    }

    void setUnlocked(bool unlocked, std::optional<QDateTime> lastActivity = std::nullopt)
    {
        m_unlocked = unlocked;
        m_lastActivity = lastActivity;
    }
    void setLastActivity(std::optional<QDateTime> lastActivity) { m_lastActivity = lastActivity; }
    void setHasPassword(bool has) { m_hasPassword = has; }
    void setHasSessionKey(bool has) { m_hasSessionKey = has; }
    void setHasEncryptedData(bool has) { m_hasEncryptedData = has; }
    // needsReset: the failure is one of a stored key or data that can't be used.
    void setUnlockError(std::optional<QString> error, bool needsReset = false)
    {
        m_unlockError = std::move(error);
        m_unlockNeedsReset = needsReset;
    }
    void setReadError(std::optional<QString> error) { m_readError = std::move(error); }
    // Every call stores the password anew, as the Password page does (a new sealed item).
    void setPassword(const QByteArray &utf8)
    {
        m_password = utf8;
        ++m_storeCount;
    }
    std::optional<QByteArray> storedPasswordStamp() override
    {
        if (QThread::currentThread() == QCoreApplication::instance()->thread())
            ++m_mainThreadStampReads;
        if (stampGate)
            stampGate();
        if (m_stampUnreadable)
            return std::nullopt;
        return m_hasPassword ? QByteArray::number(m_storeCount.load()) : QByteArray();
    }
    // The keyring fails to read the stored item (its stamp) until told otherwise.
    void setStampUnreadable(bool unreadable) { m_stampUnreadable = unreadable; }

    // Runs at the start of every stamp read, on the reading thread: a keyring that answers late.
    std::function<void()> stampGate;
    // Stamp reads made on the main thread, where a keyring that does not answer would hold the
    // whole program.
    int mainThreadStampReads() const { return m_mainThreadStampReads; }

    int lockCount() const { return m_lockCount; }
    int readCount() const { return m_readCount; }
    QString lastReason() const { return m_lastReason; }

private:
    bool m_unlocked = false;
    std::optional<QDateTime> m_lastActivity;
    bool m_hasPassword = true;
    bool m_hasSessionKey = true;
    bool m_hasEncryptedData = false;
    std::optional<QString> m_unlockError;
    bool m_unlockNeedsReset = false;
    std::optional<QString> m_readError;
    QByteArray m_password = "hunter2";
    int m_lockCount = 0;
    std::atomic<int> m_readCount = 0;
    std::atomic<int> m_storeCount = 0;
    std::atomic<bool> m_stampUnreadable = false;
    std::atomic<int> m_mainThreadStampReads = 0;
    QString m_lastReason;
};
