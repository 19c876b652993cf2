#pragma once

#include <QObject>
#include <QString>

// What the island uses of the clipboard history and file shelf.
class IslandClipboardSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The store starts polling only when its own conditions hold.
    virtual void startMonitoring() = 0;
    // Cancels the polling task.
    virtual void stopMonitoring() = 0;

    virtual int clipboardItemCount() const = 0;
    virtual int fileCount() const = 0;

Q_SIGNALS:
    // Any value read through this interface changed.
    void readingsChanged();
};
