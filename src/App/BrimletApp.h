#pragma once

#include "InstanceChannel.h"

#include <QObject>

#include <memory>

class AppDelegate;
class AppEnvironment;
class InstanceChannel;
class SettingsWindowHost;
class QWindow;
class ShowIslandCommand;

// The running application: its environment and delegate, the launch sequence, the settings scene's
// command and the answer to a second start.
class BrimletApp : public QObject {
    Q_OBJECT
public:
    explicit BrimletApp(QObject *parent = nullptr);
    ~BrimletApp() override;

    // Runs the launch steps, then what this start asked for; the channel's requests reach the
    // delegate from then on.
    void launch(InstanceChannel &channel, InstanceChannel::Request request = InstanceChannel::Request::reopen);
    void perform(InstanceChannel::Request request);
    // The settings window: it can become the main window and carries the island command.
    void registerSettingsWindow(QWindow *window);

    AppEnvironment &environment() const { return *m_environment; }
    AppDelegate &delegate() const { return *m_delegate; }

private:
    std::unique_ptr<AppEnvironment> m_environment;
    std::unique_ptr<AppDelegate> m_delegate;
    std::unique_ptr<ShowIslandCommand> m_showIslandCommand;
    std::unique_ptr<SettingsWindowHost> m_settingsWindow;
};
