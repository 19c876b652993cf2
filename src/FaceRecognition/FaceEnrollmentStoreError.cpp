#include "FaceEnrollmentStoreError.h"

QString description(FaceEnrollmentStoreError error)
{
    switch (error) {
    case FaceEnrollmentStoreError::storeUnreadable:
        return QStringLiteral("Your enrolled faces couldn't be read, so nothing was saved — writing now would overwrite them.");
    }
    return {};
}
