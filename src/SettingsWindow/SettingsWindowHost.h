#pragma once

#include <QObject>

#include <memory>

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

private:
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    bool m_placed = false;
};
