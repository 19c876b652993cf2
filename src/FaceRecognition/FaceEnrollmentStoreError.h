#pragma once

#include <QString>

enum class FaceEnrollmentStoreError {
    storeUnreadable,
};

QString description(FaceEnrollmentStoreError error);
