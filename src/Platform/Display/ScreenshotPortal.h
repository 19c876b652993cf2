#pragma once

#include <QObject>
#include <QString>

#include <functional>

// The desktop's screenshot service, for sessions where no program may read the screen itself
// (Wayland): the desktop takes the picture and hands over the file.
class ScreenshotPortal : public QObject {
    Q_OBJECT
public:
    struct Result {
        enum class Outcome {
            taken,        // `path` holds the picture
            cancelled,    // the user ended the desktop's dialog
            unavailable,  // no screenshot service answers on this desktop
            failed,       // it answered with an error (`error`)
        };
        Outcome outcome = Outcome::failed;
        QString path;
        QString error;
    };

    using QObject::QObject;

    // interactive: the desktop's own dialog lets the user pick the screen, a window or an area.
    // `done` runs once, on this object's thread, unless this object is destroyed first.
    virtual void take(bool interactive, std::function<void(const Result &)> done) = 0;
};
