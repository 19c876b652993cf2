#include "SecureFaceStoreError.h"

QString description(SecureFaceStoreError error)
{
    switch (error) {
    case SecureFaceStoreError::sessionLocked:
        return QStringLiteral("Session is locked. Authenticate with Touch ID to access enrolled faces.");
    }
    return {};
}
