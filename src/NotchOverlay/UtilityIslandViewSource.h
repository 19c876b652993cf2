#pragma once

#include <QObject>
#include <QUrl>

// The island's views as the overlay hosts them: the expanded island for the utilities content and
// the resting island beside the notch. The island subsystem above the overlay names them by their
// QML address; the root view loads them and hands them the controller (and the camera gap).
class UtilityIslandViewSource : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUrl expandedView READ expandedView CONSTANT)
    Q_PROPERTY(QUrl restingView READ restingView CONSTANT)
public:
    using QObject::QObject;
    virtual QUrl expandedView() const = 0;
    // Empty while the island has no resting view.
    virtual QUrl restingView() const = 0;
};
