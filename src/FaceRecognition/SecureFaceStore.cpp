#include "SecureFaceStore.h"

#include "FaceProfileCoding.h"
#include "SafeFileWriter.h"
#include "SecureCredentialManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

SecureFaceStore::SecureFaceStore(const QString &applicationSupportDirectory)
    : m_directory(applicationSupportDirectory)
    , m_fileURL(QDir(applicationSupportDirectory).filePath(folderName + u'/' + fileName))
{
    QDir().mkpath(QDir(applicationSupportDirectory).filePath(folderName));
    for (const QString &path : leftoverCopies())
        QFile::remove(path);
}

SecureFaceStore &SecureFaceStore::shared()
{
    static SecureFaceStore store(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    return store;
}

QString SecureFaceStore::legacyPath(const QString &folder) const
{
    return QDir(m_directory).filePath(folder + u'/' + fileName);
}

QStringList SecureFaceStore::leftoverCopies() const
{
    // The writer names its copy after the file with a dot and six random letters or digits.
    static const QRegularExpression copyName(
        QRegularExpression::anchoredPattern(QRegularExpression::escape(fileName) + QStringLiteral("\\.[A-Za-z0-9]{6}")));
    const QFileInfo file(m_fileURL);
    QStringList copies;
    const QFileInfoList entries = file.dir().entryInfoList({fileName + QStringLiteral(".*")},
                                                           QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QFileInfo &entry : entries) {
        if (copyName.match(entry.fileName()).hasMatch())
            copies.append(entry.filePath());
    }
    return copies;
}

bool SecureFaceStore::hasLegacyEnrollment() const
{
    for (const QString &folder : legacyFolderNames) {
        if (QFileInfo::exists(legacyPath(folder)))
            return true;
    }
    return false;
}

bool SecureFaceStore::hasStoredProfile() const
{
    return QFileInfo::exists(m_fileURL) || hasLegacyEnrollment();
}

QStringList SecureFaceStore::deleteAll()
{
    QStringList failures;
    QStringList paths{m_fileURL};
    for (const QString &folder : legacyFolderNames)
        paths.append(legacyPath(folder));
    paths += leftoverCopies();
    for (const QString &path : paths) {
        QFile file(path);
        if (!file.exists())
            continue;
        if (!file.remove())
            failures.append(QStringLiteral("Couldn't delete %1: %2").arg(path, file.errorString()));
    }
    return failures;
}

SecureResult<> SecureFaceStore::save(const QList<FaceIdentity> &identities, SecureCredentialManager &credentials)
{
    if (!credentials.isSessionUnlocked())
        return SecureFaceStoreError::sessionLocked;
    auto json = FaceProfileCoding::encode(identities);
    if (!json)
        return json.error();
    // The plaintext is a SecretBuffer: zeroed as soon as it is sealed, as the password is.
    const auto box = credentials.encrypt(json.value());
    json.value().clear();
    if (!box)
        return box.error();

    QString reason;
    if (!SafeFileWriter::write(m_fileURL, box.value(), &reason, SafeFileWriter::Access::ownerOnly))
        return PlatformError{QStringLiteral("Couldn't save the face profile: ") + reason};
    return {};
}

SecureResult<QList<FaceIdentity>> SecureFaceStore::load(SecureCredentialManager &credentials)
{
    if (!credentials.isSessionUnlocked())
        return SecureFaceStoreError::sessionLocked;
    QFile file(m_fileURL);
    if (!file.exists())
        return QList<FaceIdentity>{};
    if (!file.open(QIODevice::ReadOnly))
        return PlatformError{QStringLiteral("Couldn't read the face profile: ") + file.errorString()};
    const QByteArray box = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return PlatformError{QStringLiteral("Couldn't read the face profile: ") + file.errorString()};
    auto json = credentials.decrypt(QByteArrayView(box));
    if (!json)
        return json.error();
    return FaceProfileCoding::decode(json.value().view());
}
