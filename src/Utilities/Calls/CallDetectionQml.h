#pragma once

#include "CallDetectionStore.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The running application's call store for the call panel (null until the application made it).
class CallDetectionQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(CallDetection)
    QML_SINGLETON
    Q_PROPERTY(CallDetectionStore *store READ store CONSTANT)
public:
    using QObject::QObject;
    CallDetectionStore *store() const { return CallDetectionStore::shared(); }
};
