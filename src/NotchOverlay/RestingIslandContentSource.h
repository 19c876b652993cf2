#pragma once

#include "NotchOverlayMetrics.h"

#include <QObject>

// What the stores behind the resting island report (battery, time, call, prayer, Qaza); the
// island subsystem implements it. The overlay only sizes the body from it.
class RestingIslandContentSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual NotchOverlayMetrics::RestingIslandContent restingIslandContent() const = 0;

Q_SIGNALS:
    void restingIslandContentChanged();
};
