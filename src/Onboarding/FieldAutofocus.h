#pragma once

#include "Scheduler.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

// Gives a freshly shown text field the keyboard focus once: about half a second after it is
// shown it brings the window forward and focuses the field, waiting up to eight further looks
// (0.05 s apart) for the field to be in a window; without one it gives up silently.
class FieldAutofocus : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(QQuickItem *target READ target WRITE setTarget NOTIFY targetChanged)

public:
    static constexpr Duration firstLook = std::chrono::milliseconds(480);
    static constexpr Duration lookInterval = std::chrono::milliseconds(50);
    static constexpr int extraLooks = 8;

    explicit FieldAutofocus(QObject *parent = nullptr);
    FieldAutofocus(Scheduler &scheduler, QObject *parent = nullptr);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    QQuickItem *target() const { return m_target; }
    void setTarget(QQuickItem *target);
    bool didSchedule() const { return m_didSchedule; }

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void enabledChanged();
    void targetChanged();
    // The field was focused.
    void ready();

private:
    void update();
    void look(int looksLeft);

    Scheduler &m_scheduler;
    bool m_enabled = false;
    bool m_complete = false;
    bool m_didSchedule = false;
    QPointer<QQuickItem> m_target;
    ScheduledTask m_task;
};
