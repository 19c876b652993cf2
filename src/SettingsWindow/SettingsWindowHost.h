#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>

#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;
class QQuickWindow;
class SettingsEnvironment;

// Makes the settings window (hidden) over the application's environment, in an engine of its own,
// and shows it on request.
class SettingsWindowHost : public QObject {
    Q_OBJECT
public:
    explicit SettingsWindowHost(SettingsEnvironment &environment, QObject *parent = nullptr);
    ~SettingsWindowHost() override;

    // Null when the window could not be made (the reason is logged).
    QQuickWindow *window() const { return m_window.get(); }
    void show();

    // The part of the screen (global coordinates) the window must not open under: where the notch
    // island opens, over every other window, and would hide the window's title strip and buttons.
    std::function<std::optional<QRect>()> keepClearOf;

    // Where a window of `size` opens in `available`: centred when that stays clear of `clear`;
    // else beside it or below it, centred the other way; else as far to the leading side as the
    // screen allows, where its close and minimise buttons are.
    static QPoint placement(const QRect &available, const QSize &size, const std::optional<QRect> &clear);

private:
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    bool m_placed = false;
};
