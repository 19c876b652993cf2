#pragma once

#include <QObject>

#include <functional>

// The settings window's command "Show Brimlet Island" (the tray menu's shortcut for it): watches
// the windows it is installed on and runs the action on that key.
class ShowIslandCommand : public QObject {
    Q_OBJECT
public:
    explicit ShowIslandCommand(std::function<void()> action, QObject *parent = nullptr);

    static QString title();
    static QKeySequence shortcut();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> m_action;
};
