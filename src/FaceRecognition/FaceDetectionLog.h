#pragma once

#include <QLoggingCategory>

// Face detection failures that would otherwise look like frames without a face.
Q_DECLARE_LOGGING_CATEGORY(lcFaceDetection)
