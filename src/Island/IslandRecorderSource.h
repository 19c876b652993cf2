#pragma once

#include <QObject>
#include <QString>

// What the island and the overlay use of the screen recorder.
class IslandRecorderSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Ends a running recording; does nothing while idle or while a start or stop is under way.
    virtual void stopRecording() = 0;

    virtual bool isRecording() const = 0;
    virtual QString message() const = 0;

Q_SIGNALS:
    // Any value read through this interface changed.
    void readingsChanged();
};
