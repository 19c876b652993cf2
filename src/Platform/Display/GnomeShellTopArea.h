#pragma once

#include "DesktopTopArea.h"

#include <QDBusConnection>
#include <QHash>
#include <QPointer>

#include <functional>
#include <memory>

class QDBusMessage;
class QDBusPendingCallWatcher;

// GNOME Shell's top of the screen, read from the shell's own accessibility tree on the session's
// accessibility bus (the shell publishes it whether or not accessibility is switched on). The top
// bar is the object of the shell's stage that spans the screen's width along its top edge; the
// shell hides it (it stops showing) while a full-screen window covers the screen, and it always
// holds the clock. A banner is an object of the notification role that the shell adds (its message
// tray's banner) until it removes it. The shell is asked to send the events of its own objects only
// (children added and removed, showing changed), so no other program of the session starts sending
// accessibility events for this. Every call is asynchronous with a time limit; until the shell
// answers, and once it is gone, the top bar counts as shown and no banner as shown.
class GnomeShellTopArea final : public DesktopTopArea {
    Q_OBJECT
public:
    static constexpr int callTimeoutMs = 2000;

    // The session bus (where org.a11y.Bus names the accessibility bus) and the screen whose top the
    // notch hangs from, in global coordinates.
    GnomeShellTopArea(QDBusConnection session, std::function<QRect()> screen, QObject *parent = nullptr);
    ~GnomeShellTopArea() override;

    // Connects and finds the shell; what it learns comes as topPanelChanged() and notificationBannerChanged().
    void start();

    bool isTopPanelHidden() const override { return m_topBarHidden; }
    bool topPanelShowsClock() const override { return !m_topBarPath.isEmpty() && !m_topBarHidden; }
    std::optional<QRect> notificationBanner() const override;

private:
    using Reply = std::function<void(const QDBusMessage &)>;
    void ask(const QString &service, const QString &path, const QString &interface, const QString &method,
             const QVariantList &arguments, Reply reply);
    void connectToBus(const QString &address);
    void findShell();
    void watchShell(const QString &busName);
    void findTopBar(const QString &path, int depth);
    void readTopBarState();
    void readBanner(const QString &path);
    void forgetShell();
    void setTopBarHidden(bool hidden);

private Q_SLOTS:
    void childrenChanged(const QDBusMessage &message);
    void stateChanged(const QDBusMessage &message);
    void nameOwnerChanged(const QString &name, const QString &oldOwner, const QString &newOwner);

private:
    QDBusConnection m_session;
    std::function<QRect()> m_screen;
    std::unique_ptr<QDBusConnection> m_bus;
    QString m_connectionName;
    QString m_shell;  // the shell's name on the accessibility bus
    QString m_topBarPath;
    bool m_topBarHidden = false;
    // The banners the shell shows, by path.
    QHash<QString, QRect> m_banners;
    // Answers of an earlier shell are dropped.
    quint64 m_generation = 0;
};
