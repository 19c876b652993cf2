#pragma once

#include <QStringList>

// Collects every Qt log line while it lives, for tests that check what is (never) logged.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList lines() const;
    // The lines logged as warnings or worse (every QML error and warning among them).
    QStringList warnings() const;
    bool contains(const QString &text) const;
};
