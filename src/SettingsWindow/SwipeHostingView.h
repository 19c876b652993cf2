#pragma once

#include "SettingsTabSwipeRecognizer.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QWheelEvent;

// Watches the scroll events of its own window, without taking any, and reports two-finger
// horizontal swipes. Events of classic mouse wheels (no pixel delta) and of other windows are
// ignored, so pages keep scrolling as usual.
class SwipeHostingView : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit SwipeHostingView(QQuickItem *parent = nullptr);
    ~SwipeHostingView() override;

    // Tests drive gestures on a manual clock.
    void setClock(Clock &clock);
    static SettingsTabSwipeRecognizer::Phase phaseOf(const QWheelEvent &event);

Q_SIGNALS:
    // "left" moves to the next tab, "right" to the previous one.
    void swiped(const QString &direction);

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void installEventMonitorIfNeeded(QQuickWindow *window);
    void removeEventMonitor();
    void makeRecognizer(Clock &clock);

    std::unique_ptr<SettingsTabSwipeRecognizer> m_recognizer;
    QPointer<QQuickWindow> m_monitoredWindow;
};
