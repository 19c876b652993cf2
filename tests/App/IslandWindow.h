#pragma once

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <memory>

class NotchOverlayController;

// The expanded island (the shipped UtilityIslandView.qml) over an overlay controller, in a shown
// window, driven as a person drives it: presses on what is on screen, Home, All tools.
class IslandWindow {
public:
    IslandWindow(NotchOverlayController &overlay, QSize size = {560, 760});
    ~IslandWindow();

    // Why the view could not be made; empty when it was.
    QString error() const { return m_error; }
    QQuickWindow &window() { return m_window; }

    // Lays out and draws one frame, as the window does on screen.
    void frame();
    // The first visible item of that name, Repeater and Loader items included; null if none.
    QQuickItem *find(const QString &name) const;
    static QQuickItem *findIn(QQuickItem *root, const QString &name);
    // Scrolls the island to the item if need be, then presses and releases the mouse at its
    // centre. False (and nothing pressed) when it cannot be brought on screen.
    bool click(QQuickItem *item);
    bool click(const QString &name);
    // The header's home button.
    bool goHome();
    // From Home: All tools, then the tool's tile, turning the gallery's pages as needed.
    bool openFromAllTools(const QString &section);
    // The open section's panel; null while none is loaded.
    QQuickItem *panel() const;

private:
    void scrollTo(QQuickItem *item);

    QQmlEngine m_engine;
    QQuickWindow m_window;
    std::unique_ptr<QQuickItem> m_view;
    QString m_error;
};
