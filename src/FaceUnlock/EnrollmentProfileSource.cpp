#include "EnrollmentProfileSource.h"

#include "FaceEnrollmentStore.h"
#include "SecureFaceStore.h"

EnrollmentProfileSource::EnrollmentProfileSource(FaceEnrollmentStore &store, SecureFaceStore &files)
    : m_store(store), m_files(files)
{
}

void EnrollmentProfileSource::reloadIfUnlocked()
{
    m_store.reloadIfUnlocked();
}

bool EnrollmentProfileSource::isLocked() const
{
    return m_store.isLocked();
}

QString EnrollmentProfileSource::loadFailure() const
{
    const std::optional<QString> failure = m_store.loadFailure();
    // A failure without text still counts as one.
    return failure ? (failure->isNull() ? QStringLiteral("") : *failure) : QString();
}

QList<FaceIdentity> EnrollmentProfileSource::activeIdentities() const
{
    return m_store.activeIdentities();
}

bool EnrollmentProfileSource::hasLegacyEnrollment() const
{
    return m_files.hasLegacyEnrollment();
}
