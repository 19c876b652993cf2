#include "FieldAutofocus.h"

#include <QQuickItem>
#include <QQuickWindow>

FieldAutofocus::FieldAutofocus(QObject *parent)
    : FieldAutofocus(Scheduler::shared(), parent)
{
}

FieldAutofocus::FieldAutofocus(Scheduler &scheduler, QObject *parent)
    : QObject(parent)
    , m_scheduler(scheduler)
{
    // Made in code (not by QML): complete at once.
    m_complete = true;
}

void FieldAutofocus::componentComplete()
{
    m_complete = true;
    update();
}

void FieldAutofocus::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    Q_EMIT enabledChanged();
    update();
}

void FieldAutofocus::setTarget(QQuickItem *target)
{
    if (m_target == target)
        return;
    m_target = target;
    Q_EMIT targetChanged();
    update();
}

void FieldAutofocus::update()
{
    if (!m_complete || !m_enabled || !m_target || m_didSchedule)
        return;
    m_didSchedule = true;
    m_task = m_scheduler.after(firstLook, [this] { look(extraLooks); });
}

void FieldAutofocus::look(int looksLeft)
{
    QQuickWindow *window = m_target ? m_target->window() : nullptr;
    if (!window) {
        if (looksLeft > 0)
            m_task = m_scheduler.after(lookInterval, [this, looksLeft] { look(looksLeft - 1); });
        return;
    }
    window->requestActivate();
    m_target->forceActiveFocus(Qt::OtherFocusReason);
    Q_EMIT ready();
}
