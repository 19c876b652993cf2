#pragma once

#include "FaceEmbedderInfo.h"
#include "FaceIdentity.h"
#include "SecureResult.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

class Clock;
class QJSEngine;
class QQmlEngine;
class SecureCredentialManager;
class SecureFaceStore;

// The enrolled identities, read from the encrypted face profile while the session is unlocked and
// written back on every change. A profile that failed to load is never overwritten: writes are
// refused until a load succeeds or deleteAll() runs. A change whose write fails is taken back, so
// memory and disk agree. Main thread only.
class FaceEnrollmentStore : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool isLocked READ isLocked NOTIFY isLockedChanged)
    // The description of the last failed load; empty when the last load worked.
    Q_PROPERTY(QString loadFailure READ loadFailureText NOTIFY loadFailureChanged)
public:
    FaceEnrollmentStore(SecureCredentialManager &credentials, SecureFaceStore &faceFiles, Clock &clock,
                        QObject *parent = nullptr);
    static FaceEnrollmentStore *shared();
    static FaceEnrollmentStore *create(QQmlEngine *, QJSEngine *);

    const QList<FaceIdentity> &identities() const { return m_identities; }
    // The enabled identities in stored order, whether or not the session is locked.
    QList<FaceIdentity> activeIdentities() const;
    bool isLocked() const { return m_isLocked; }
    // A face profile lies on disk, so there is something to unlock; read while locked too.
    bool hasStoredProfile() const;
    std::optional<QString> loadFailure() const { return m_loadFailure; }
    QString loadFailureText() const { return m_loadFailure.value_or(QString()); }

    // Locked: only notes it, keeping what is in memory. Unlocked: reads the profile.
    Q_INVOKABLE void reloadIfUnlocked();

    // Replaces the samples of the identity with that id (keeping its id, creation date and switch),
    // or adds a new identity. No value, and no change, for a blank name or no samples.
    SecureResult<std::optional<FaceIdentity>> commitEnrollment(std::optional<QUuid> replacing, const QString &name,
                                                               const QList<FaceSample> &samples,
                                                               const FaceEmbedderInfo &embedder);
    // Adds one sample to the identity of exactly that (trimmed) name, or to a new one; an identity
    // of another model restarts with this sample. False, without change, for a blank name.
    SecureResult<bool> addSample(const QString &name, const std::vector<float> &embedding,
                                 const FaceEmbedderInfo &embedder, const std::optional<QString> &pose,
                                 std::optional<float> quality);
    // Saves only when the value changes.
    SecureResult<> setEnabled(bool enabled, const QUuid &id);
    // Removes every identity with that id and saves.
    SecureResult<> deleteIdentity(const FaceIdentity &identity);
    // Empties the store and removes every profile file, locked or not; writing is allowed again.
    // Returns what could not be removed.
    QStringList deleteAll();

Q_SIGNALS:
    void identitiesChanged();
    void isLockedChanged();
    void loadFailureChanged();

private:
    // Saves the changed list and adopts it; on failure memory stays as it was.
    SecureResult<> persist(const QList<FaceIdentity> &changed);
    void setIdentities(const QList<FaceIdentity> &identities);
    void setLocked(bool locked);
    void setLoadFailure(const std::optional<QString> &failure);

    SecureCredentialManager &m_credentials;
    SecureFaceStore &m_faceFiles;
    Clock &m_clock;
    QList<FaceIdentity> m_identities;
    bool m_isLocked = true;
    std::optional<QString> m_loadFailure;
    // The profile was read, found absent or deleted since the last failed load.
    bool m_hasLoadedSuccessfully = false;
};
