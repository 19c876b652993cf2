#pragma once

#include <QKeySequence>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

// What the tray menu offers, for the settings window to offer while no tray shows the menu (no
// tray host runs, or the tray item is switched off): showing the island and quitting, with their
// shortcuts, and a sentence on how to get a tray on this desktop. The session item is the header's
// own button. The application sets whether the tray shows the menu and what the commands do.
class StatusMenuFallback : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Given by the application")

    Q_PROPERTY(bool isShown READ isShown NOTIFY isShownChanged)
    Q_PROPERTY(QString trayHint READ trayHint NOTIFY isShownChanged)
    Q_PROPERTY(QString islandTitle READ islandTitle CONSTANT)
    Q_PROPERTY(QString islandShortcut READ islandShortcut CONSTANT)
    Q_PROPERTY(QString quitTitle READ quitTitle CONSTANT)
    Q_PROPERTY(QString quitShortcut READ quitShortcut CONSTANT)

public:
    struct Commands {
        std::function<void()> showIsland;
        std::function<void()> quit;
    };

    // desktop: $XDG_CURRENT_DESKTOP as the session sets it.
    explicit StatusMenuFallback(const QString &desktop, QObject *parent = nullptr);

    void setCommands(Commands commands) { m_commands = std::move(commands); }
    // trayHostRuns: some tray shows icons now; itemShown: Brimlet's item is switched on.
    void setTrayState(bool trayHostRuns, bool itemShown);

    bool isShown() const { return !(m_trayHostRuns && m_itemShown); }
    // How to get a tray here; empty while a tray shows the menu.
    QString trayHint() const;
    static QString trayHintFor(const QString &desktop, bool trayHostRuns);

    static QString islandTitle();
    static QString quitTitle();
    // One shortcut per command, for the tray menu, the settings window and its buttons alike.
    static QKeySequence islandKeys();
    static QKeySequence quitKeys();
    // The same in the desktop's notation.
    static QString islandShortcut();
    static QString quitShortcut();

    Q_INVOKABLE void showIsland();
    Q_INVOKABLE void quit();

Q_SIGNALS:
    void isShownChanged();

private:
    QString m_desktop;
    bool m_trayHostRuns = true;
    bool m_itemShown = true;
    Commands m_commands;
};
