#include "NotchWeatherRimItem.h"

#include "Clock.h"
#include "MotionPreference.h"

#include <QQuickWindow>

NotchWeatherRimItem::NotchWeatherRimItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
}

void NotchWeatherRimItem::paint(QPainter *painter)
{
    NotchWeatherRim::paint(painter, m_inputs, size(), NotchWeatherRim::frameTime(SystemClock::shared().wallNow()),
                           MotionPreference::reducesMotion());
}

bool NotchWeatherRimItem::isAnimating() const
{
    return isVisible() && m_inputs.scene != NotchWeatherScene::unknown && !MotionPreference::reducesMotion();
}

void NotchWeatherRimItem::setScene(const QString &scene)
{
    const NotchWeatherScene value = NotchWeatherScenes::fromRawValue(scene);
    if (m_inputs.scene == value)
        return;
    m_inputs.scene = value;
    changed();
}

void NotchWeatherRimItem::setIsDay(bool isDay)
{
    if (m_inputs.isDay == isDay)
        return;
    m_inputs.isDay = isDay;
    changed();
}

void NotchWeatherRimItem::setTopRadius(qreal radius)
{
    if (qFuzzyCompare(m_inputs.topRadius, radius))
        return;
    m_inputs.topRadius = radius;
    changed();
}

void NotchWeatherRimItem::setBottomRadius(qreal radius)
{
    if (qFuzzyCompare(m_inputs.bottomRadius, radius))
        return;
    m_inputs.bottomRadius = radius;
    changed();
}

void NotchWeatherRimItem::setPanelStyle(const QString &style)
{
    const NotchPanelStyle value = style == QStringLiteral("pill") ? NotchPanelStyle::pill : NotchPanelStyle::notch;
    if (m_inputs.style == value)
        return;
    m_inputs.style = value;
    changed();
}

void NotchWeatherRimItem::changed()
{
    Q_EMIT rimChanged();
    update();
}

void NotchWeatherRimItem::scheduleFrame()
{
    if (!isAnimating() || m_nextFrame.isActive())
        return;
    // At most 30 frames a second: the next one is asked for a thirtieth of a second after a swap.
    m_nextFrame = Scheduler::shared().after(std::chrono::milliseconds(33), [this] {
        if (isAnimating())
            update();
    });
}

void NotchWeatherRimItem::itemChange(ItemChange change, const ItemChangeData &data)
{
    if (change == ItemSceneChange) {
        disconnect(m_frameConnection);
        if (data.window)
            m_frameConnection = connect(data.window, &QQuickWindow::frameSwapped, this, &NotchWeatherRimItem::scheduleFrame);
    }
    QQuickPaintedItem::itemChange(change, data);
    if (change == ItemVisibleHasChanged && isAnimating())
        update();
}
