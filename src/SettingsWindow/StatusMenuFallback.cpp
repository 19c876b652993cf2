#include "StatusMenuFallback.h"

#include <algorithm>

StatusMenuFallback::StatusMenuFallback(const QString &desktop, QObject *parent)
    : QObject(parent)
    , m_desktop(desktop)
{
}

void StatusMenuFallback::setTrayState(bool trayHostRuns, bool itemShown)
{
    if (m_trayHostRuns == trayHostRuns && m_itemShown == itemShown)
        return;
    const bool wasShown = isShown();
    const QString hint = trayHint();
    m_trayHostRuns = trayHostRuns;
    m_itemShown = itemShown;
    if (wasShown != isShown() || hint != trayHint())
        Q_EMIT isShownChanged();
}

QString StatusMenuFallback::trayHint() const
{
    return trayHintFor(m_desktop, m_trayHostRuns);
}

QString StatusMenuFallback::trayHintFor(const QString &desktop, bool trayHostRuns)
{
    if (trayHostRuns)
        return {};
    // XDG_CURRENT_DESKTOP is a colon-separated list, "ubuntu:GNOME" or "GNOME-Classic:GNOME".
    const QStringList names = desktop.split(u':', Qt::SkipEmptyParts);
    const bool gnome = std::any_of(names.begin(), names.end(), [](const QString &name) {
        return name.compare(QStringLiteral("GNOME"), Qt::CaseInsensitive) == 0;
    });
    if (gnome)
        return QStringLiteral("GNOME shows no tray icons by itself. For Brimlet's icon in the top bar, install the "
                              "package gnome-shell-extension-appindicator, log out and in again, and turn on "
                              "\u201cUbuntu AppIndicators\u201d in Extensions (or run: gnome-extensions enable "
                              "ubuntu-appindicators@ubuntu.com).");
    return QStringLiteral("No system tray is running, so Brimlet's menu is here. Its icon appears in the tray as "
                          "soon as the desktop shows one.");
}

QString StatusMenuFallback::islandTitle()
{
    return QStringLiteral("Show Brimlet Island");
}

QString StatusMenuFallback::quitTitle()
{
    return QStringLiteral("Quit");
}

QKeySequence StatusMenuFallback::islandKeys()
{
    // Ctrl+U alone deletes the line in text fields.
    return QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_U);
}

QKeySequence StatusMenuFallback::quitKeys()
{
    return QKeySequence(Qt::CTRL | Qt::Key_Q);
}

QString StatusMenuFallback::islandShortcut()
{
    return islandKeys().toString(QKeySequence::NativeText);
}

QString StatusMenuFallback::quitShortcut()
{
    return quitKeys().toString(QKeySequence::NativeText);
}

void StatusMenuFallback::showIsland()
{
    if (m_commands.showIsland)
        m_commands.showIsland();
}

void StatusMenuFallback::quit()
{
    if (m_commands.quit)
        m_commands.quit();
}
