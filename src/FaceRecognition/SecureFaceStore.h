#pragma once

#include "FaceIdentity.h"
#include "SecureResult.h"

#include <QList>
#include <QString>
#include <QStringList>

class SecureCredentialManager;

// The encrypted face profile on disk: its location in the application-support folder, legacy
// copies of earlier versions beside it, deletion, and sealed saving and loading. Main thread only.
class SecureFaceStore {
public:
    static inline const QString fileName = QStringLiteral("face-identities.enc");
    static inline const QString folderName = QStringLiteral("Brimlet");
    static inline const QStringList legacyFolderNames{QStringLiteral("brimLet"), QStringLiteral("Wickmere")};

    // applicationSupportDirectory: the user's data folder ($XDG_DATA_HOME, else ~/.local/share).
    // Removes the temporary copies a write cut short left beside the file.
    explicit SecureFaceStore(const QString &applicationSupportDirectory);
    static SecureFaceStore &shared();

    // Worked out once; creates the folder "Brimlet" (a failure to do so is left to the write).
    QString fileURL() const { return m_fileURL; }
    // A profile in one of the legacy folders; the current file is not looked at.
    bool hasLegacyEnrollment() const;
    // A profile on disk, current or legacy: something is enrolled, readable or not.
    bool hasStoredProfile() const;
    // Removes the current and the legacy files, and the temporary copies of the current one that
    // a write cut short left; absent files are fine. Returns what could not be removed, one line
    // each.
    QStringList deleteAll();

    // Seals the identities with the session key and replaces the file atomically, owner-only.
    SecureResult<> save(const QList<FaceIdentity> &identities, SecureCredentialManager &credentials);
    // No file gives no identities.
    SecureResult<QList<FaceIdentity>> load(SecureCredentialManager &credentials);

private:
    QString legacyPath(const QString &folder) const;
    // The atomic write's temporary copies beside the file ("face-identities.enc.XXXXXX") that a
    // write killed before it ended left behind.
    QStringList leftoverCopies() const;

    QString m_directory;
    QString m_fileURL;
};
