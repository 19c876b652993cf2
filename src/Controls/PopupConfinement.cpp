#include "PopupConfinement.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>

namespace {

// Follows a popup's parent item and closes the popup when that item has no window.
class PopupWindowWatch : public QObject {
    Q_OBJECT
public:
    explicit PopupWindowWatch(QObject *popup) : QObject(popup)
    {
        setObjectName(QStringLiteral("popupWindowWatch"));
        connect(popup, SIGNAL(parentChanged()), this, SLOT(follow()));
        follow();
    }

public Q_SLOTS:
    void follow()
    {
        disconnect(m_window);
        auto *item = parent()->property("parent").value<QQuickItem *>();
        if (item)
            m_window = connect(item, &QQuickItem::windowChanged, this, [this](QQuickWindow *window) {
                if (!window)
                    closePopup();
            });
        if (!item || !item->window())
            closePopup();
    }

private:
    // Also stops a tooltip's pending delay, so it never opens.
    void closePopup() { QMetaObject::invokeMethod(parent(), "close"); }

    QMetaObject::Connection m_window;
};

} // namespace

PopupConfinement::PopupConfinement(QObject *parent)
    : QObject(parent)
{
}

void PopupConfinement::closeWithoutWindow(QObject *popup)
{
    if (!popup || popup->findChild<QObject *>(QStringLiteral("popupWindowWatch"), Qt::FindDirectChildrenOnly))
        return;
    new PopupWindowWatch(popup);
}

QQuickItem *PopupConfinement::confiningArea(QQuickItem *item)
{
    for (QQuickItem *at = item; at; at = at->parentItem())
        if (at->property("confinesPopups").toBool())
            return at;
    return nullptr;
}

QMarginsF PopupConfinement::marginsWithin(const QRectF &area, const QSizeF &window)
{
    const auto room = [](qreal value) { return std::max<qreal>(0, value + inset); };
    return {room(area.left()), room(area.top()), room(window.width() - area.right()),
            room(window.height() - area.bottom())};
}

bool PopupConfinement::confine(QObject *popup)
{
    if (!popup)
        return false;
    static const char *const margins[] = {"leftMargin", "topMargin", "rightMargin", "bottomMargin"};
    static const char *const confinedMark = "_brimletConfined";
    auto *parent = popup->property("parent").value<QQuickItem *>();
    QQuickItem *area = confiningArea(parent);
    if (!area || !area->window()) {
        // A shared tooltip confined for one item goes back to its own margins for the next.
        if (popup->property(confinedMark).toBool()) {
            for (const char *name : margins)
                popup->setProperty(name, QVariant());
            popup->setProperty(confinedMark, false);
        }
        return false;
    }
    const QRectF rect = area->mapRectToScene(QRectF(0, 0, area->width(), area->height()));
    const QMarginsF room = marginsWithin(rect, area->window()->size());
    const qreal values[] = {room.left(), room.top(), room.right(), room.bottom()};
    for (int i = 0; i < 4; ++i)
        popup->setProperty(margins[i], values[i]);
    popup->setProperty(confinedMark, true);
    return true;
}

#include "PopupConfinement.moc"
