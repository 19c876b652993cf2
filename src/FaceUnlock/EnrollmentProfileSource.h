#pragma once

#include "FaceProfileSource.h"

class FaceEnrollmentStore;
class SecureFaceStore;

// The unlock scan's view of the enrolment store and the face-profile files.
class EnrollmentProfileSource final : public FaceProfileSource {
public:
    EnrollmentProfileSource(FaceEnrollmentStore &store, SecureFaceStore &files);

    void reloadIfUnlocked() override;
    bool isLocked() const override;
    QString loadFailure() const override;
    QList<FaceIdentity> activeIdentities() const override;
    bool hasLegacyEnrollment() const override;

private:
    FaceEnrollmentStore &m_store;
    SecureFaceStore &m_files;
};
