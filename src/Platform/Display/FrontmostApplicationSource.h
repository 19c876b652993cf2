#pragma once

#include <QObject>
#include <QString>

#include <optional>

// The application of the active window.
struct FrontmostApplication {
    QString identifier;  // X11: the WM_CLASS instance name (for example "cursor")
    QString name;        // X11: the WM_CLASS class name (for example "Cursor")
    qint64 pid = 0;      // 0 when the window does not tell
};

// Which application is frontmost, and when that changes. Unknown where the desktop does not say.
class FrontmostApplicationSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual std::optional<FrontmostApplication> frontmost() const = 0;
    // False where some windows are hidden from it: in a Wayland session X11 shows only Xwayland's
    // windows, and without X nothing.
    virtual bool seesEveryWindow() const { return true; }

    // X11's _NET_ACTIVE_WINDOW; unknown without an X display.
    static FrontmostApplicationSource &shared();

Q_SIGNALS:
    void frontmostChanged();
};
