#include "FaceDetectionLog.h"

Q_LOGGING_CATEGORY(lcFaceDetection, "app.fenwold.brimlet.facedetection")
