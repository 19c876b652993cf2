#pragma once

#include "FaceIdentity.h"

#include <QList>
#include <QString>

// What the unlock scan reads of the enrolment store.
class FaceProfileSource {
public:
    virtual ~FaceProfileSource() = default;
    virtual void reloadIfUnlocked() = 0;
    virtual bool isLocked() const = 0;
    // Null when the last load succeeded.
    virtual QString loadFailure() const = 0;
    virtual QList<FaceIdentity> activeIdentities() const = 0;
    // A face profile of an older version is still on disk.
    virtual bool hasLegacyEnrollment() const = 0;
};
