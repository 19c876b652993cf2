#pragma once

#include <QObject>

class QEvent;
class QQuickItem;
class QQuickWindow;

// How the notch window takes the keyboard. Where the window manager never focuses a window that
// bypasses it (GNOME under Xwayland) and another window of the application has the keyboard, the
// island leaves the X focus there and takes the keys that window receives while it wants them.
class NotchWindowKeys : public QObject {
    Q_OBJECT
public:
    explicit NotchWindowKeys(QQuickWindow &window);

    void setAcceptsKey(bool accepts);
    bool acceptsKey() const { return m_acceptsKey; }
    // The window is ordered front already.
    void makeKey();
    bool isKey() const;
    void resignKey();
    // The window is ordered out: keys stop coming through another window.
    void stopTakingKeys();
    bool isEditingText() const;
    // Each event the window receives (a click into the island takes the keys).
    void windowEvent(QEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool keysComeThroughOtherWindow() const;
    void takeKeysFromOtherWindow();
    QQuickItem *keyTarget() const;
    void updateFocusFlag();

    QQuickWindow &m_window;
    bool m_acceptsKey = false;
    // Keys that reach another window of this application go on to the island (see eventFilter).
    bool m_keysForwarded = false;
};
