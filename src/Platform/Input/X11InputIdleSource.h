#pragma once

#include "InputIdleSource.h"

#include <QByteArray>

typedef struct _XDisplay Display;

// Idle time from the X11 screen-saver extension, on a display connection of its own (opened on
// first use; none when no display or no extension).
class X11InputIdleSource final : public InputIdleSource {
public:
    explicit X11InputIdleSource(QByteArray displayName = {});
    ~X11InputIdleSource() override;
    X11InputIdleSource(const X11InputIdleSource &) = delete;
    X11InputIdleSource &operator=(const X11InputIdleSource &) = delete;

    std::optional<double> secondsSinceLastInput() override;

private:
    bool open();

    QByteArray m_displayName;
    Display *m_display = nullptr;
    bool m_triedOpen = false;
    bool m_hasExtension = false;
};
