#pragma once

#include <QObject>
#include <QString>

// What the island uses of the quick note, reminder and Shortcuts store.
class IslandQuickCaptureSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QString note() const = 0;
    virtual QString reminderMessage() const = 0;
    virtual QString shortcutMessage() const = 0;

Q_SIGNALS:
    // Any value read through this interface changed.
    void readingsChanged();
};
