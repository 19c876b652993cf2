#pragma once

#include <QString>

enum class SecureFaceStoreError {
    sessionLocked,
};

QString description(SecureFaceStoreError error);
