#include "SecureFaceStoreError.h"

QString description(SecureFaceStoreError error)
{
    switch (error) {
    case SecureFaceStoreError::sessionLocked:
        return QStringLiteral("Session is locked. Authenticate with your account password to access enrolled faces.");
    }
    return {};
}
