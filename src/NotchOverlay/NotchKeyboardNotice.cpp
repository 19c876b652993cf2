#include "NotchKeyboardNotice.h"

#include "NotchWindowKeys.h"

#include <QQuickWindow>

#include <algorithm>

namespace {

// The least width the line takes over a narrow field.
constexpr qreal noticeMinimumWidth = 280;

} // namespace

NotchKeyboardNotice::NotchKeyboardNotice(QObject *parent)
    : QObject(parent)
{
}

QString NotchKeyboardNotice::text()
{
    return QStringLiteral("This desktop did not give Brimlet the keyboard, so typing here is lost. "
                          "Click the island to ask again.");
}

void NotchKeyboardNotice::setView(QQuickItem *view)
{
    if (m_view == view)
        return;
    disconnect(m_windowConnection);
    m_view = view;
    if (m_view)
        m_windowConnection = connect(m_view, &QQuickItem::windowChanged, this, [this] { followWindow(); });
    followWindow();
    Q_EMIT viewChanged();
}

void NotchKeyboardNotice::setNoticeHeight(qreal height)
{
    if (qFuzzyCompare(m_noticeHeight, height))
        return;
    m_noticeHeight = height;
    update();
}

void NotchKeyboardNotice::followWindow()
{
    disconnect(m_keysConnection);
    QQuickWindow *window = m_view ? m_view->window() : nullptr;
    // Only the notch window takes keys this way; any other window shows no notice.
    m_keys = window ? window->findChild<NotchWindowKeys *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (m_keys)
        m_keysConnection = connect(m_keys, &NotchWindowKeys::refusedFieldChanged, this, [this] { update(); });
    update();
}

void NotchKeyboardNotice::update()
{
    QQuickItem *field = m_keys && m_view ? m_keys->refusedField() : nullptr;
    if (field && !m_view->isAncestorOf(field))
        field = nullptr;
    QRectF placement;
    if (field) {
        const QRectF at = field->mapRectToItem(m_view, QRectF(QPointF(), field->size()));
        const qreal width = std::min(std::max(at.width(), noticeMinimumWidth), m_view->width());
        const qreal x = std::clamp(at.left(), 0.0, std::max(0.0, m_view->width() - width));
        const qreal centred = at.center().y() - m_noticeHeight / 2;
        const qreal y = std::clamp(centred, 0.0, std::max(0.0, m_view->height() - m_noticeHeight));
        placement = QRectF(x, y, width, m_noticeHeight);
    }
    if (field == m_field && placement == m_placement)
        return;
    m_field = field;
    m_placement = placement;
    Q_EMIT placementChanged();
}
