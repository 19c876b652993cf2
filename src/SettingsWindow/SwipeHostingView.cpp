#include "SwipeHostingView.h"

#include <QQuickWindow>
#include <QWheelEvent>

SwipeHostingView::SwipeHostingView(QQuickItem *parent)
    : QQuickItem(parent)
{
    makeRecognizer(SystemClock::shared());
}

SwipeHostingView::~SwipeHostingView()
{
    removeEventMonitor();
}

void SwipeHostingView::setClock(Clock &clock)
{
    makeRecognizer(clock);
}

void SwipeHostingView::makeRecognizer(Clock &clock)
{
    m_recognizer = std::make_unique<SettingsTabSwipeRecognizer>(clock);
    m_recognizer->onSwipe = [this](SettingsTabSwipeDirection direction) {
        Q_EMIT swiped(direction == SettingsTabSwipeDirection::left ? QStringLiteral("left") : QStringLiteral("right"));
    };
}

SettingsTabSwipeRecognizer::Phase SwipeHostingView::phaseOf(const QWheelEvent &event)
{
    using Phase = SettingsTabSwipeRecognizer::Phase;
    switch (event.phase()) {
    case Qt::ScrollBegin: return Phase::began;
    case Qt::ScrollUpdate: return Phase::changed;
    case Qt::ScrollEnd: return Phase::ended;
    case Qt::ScrollMomentum: return Phase::momentum;
    case Qt::NoScrollPhase: break;
    }
    return Phase::none;
}

void SwipeHostingView::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange) {
        removeEventMonitor();
        if (value.window)
            installEventMonitorIfNeeded(value.window);
    }
}

void SwipeHostingView::installEventMonitorIfNeeded(QQuickWindow *window)
{
    if (m_monitoredWindow)
        return;
    m_monitoredWindow = window;
    window->installEventFilter(this);
}

void SwipeHostingView::removeEventMonitor()
{
    if (m_monitoredWindow)
        m_monitoredWindow->removeEventFilter(this);
    m_monitoredWindow = nullptr;
}

bool SwipeHostingView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Wheel || watched != m_monitoredWindow)
        return false;
    const auto *wheel = static_cast<QWheelEvent *>(event);
    const auto phase = phaseOf(*wheel);
    // Only touchpads and similar devices report pixel deltas; a gesture's start always counts.
    if (wheel->pixelDelta().isNull() && phase != SettingsTabSwipeRecognizer::Phase::began)
        return false;
    // Qt reports the content's movement, as the platform's scrolling deltas do.
    m_recognizer->handleTrackpadScroll(phase, QPointF(wheel->pixelDelta()));
    return false;
}
