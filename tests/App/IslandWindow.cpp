#include "IslandWindow.h"

#include "NotchOverlayController.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

IslandWindow::IslandWindow(NotchOverlayController &overlay, QSize size)
{
    m_engine.addImportPath(u"qrc:/qt/qml"_s);
    QQmlComponent component(&m_engine, QUrl(u"qrc:/qt/qml/Brimlet/Island/UtilityIslandView.qml"_s));
    m_view.reset(qobject_cast<QQuickItem *>(
        component.createWithInitialProperties({{u"controller"_s, QVariant::fromValue(&overlay)}})));
    m_error = component.errorString();
    if (!m_view) {
        if (m_error.isEmpty())
            m_error = u"the island's view is no item"_s;
        return;
    }
    m_window.resize(size);
    m_view->setParentItem(m_window.contentItem());
    m_view->setSize(size);
    m_window.show();
    if (!QTest::qWaitForWindowExposed(&m_window))
        m_error = u"the window was never exposed"_s;
    frame();
}

IslandWindow::~IslandWindow()
{
    m_view.reset();
}

void IslandWindow::frame()
{
    QCoreApplication::processEvents();
    // Outside the render loop's timing: polishes the layouts, syncs and renders at once.
    m_window.grabWindow();
    QCoreApplication::processEvents();
}

QQuickItem *IslandWindow::findIn(QQuickItem *root, const QString &name)
{
    if (!root || !root->isVisible())
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = findIn(child, name))
            return found;
    return nullptr;
}

QQuickItem *IslandWindow::find(const QString &name) const
{
    return findIn(m_view.get(), name);
}

void IslandWindow::scrollTo(QQuickItem *item)
{
    QQuickItem *scroll = find(u"frameScroll"_s);
    if (!scroll || !scroll->isAncestorOf(item))
        return;
    const QRectF shown(0, 0, scroll->width(), scroll->height());
    const QRectF place = item->mapRectToItem(scroll, QRectF(0, 0, item->width(), item->height()));
    if (shown.contains(place))
        return;
    const qreal contentY = scroll->property("contentY").toReal();
    const qreal most = std::max<qreal>(0, scroll->property("contentHeight").toReal() - scroll->height());
    scroll->setProperty("contentY", std::clamp<qreal>(contentY + place.top() - 8, 0, most));
    frame();
}

bool IslandWindow::click(QQuickItem *item)
{
    if (!item || !item->isVisible() || item->width() <= 0 || item->height() <= 0)
        return false;
    scrollTo(item);
    const QPointF centre = item->mapToScene({item->width() / 2, item->height() / 2});
    if (!QRectF(QPointF(0, 0), QSizeF(m_window.size())).contains(centre))
        return false;
    QTest::mouseClick(&m_window, Qt::LeftButton, {}, centre.toPoint());
    frame();
    return true;
}

bool IslandWindow::click(const QString &name)
{
    return click(find(name));
}

bool IslandWindow::goHome()
{
    return click(u"homeButton"_s) && find(u"homeSection"_s);
}

bool IslandWindow::openFromAllTools(const QString &section)
{
    if (!click(u"allToolsTile"_s) || !find(u"toolGallery"_s))
        return false;
    // A tile's roles are its "model" (a button has an "icon" of its own).
    const auto tile = [&]() -> QQuickItem * {
        QQuickItem *grid = find(u"toolGrid"_s);
        for (QQuickItem *child : grid ? grid->childItems() : QList<QQuickItem *>()) {
            const auto *roles = child->property("model").value<QObject *>();
            if (roles && roles->property("section").toString() == section && child->isVisible())
                return child;
        }
        return nullptr;
    };
    while (!tile()) {
        QQuickItem *next = find(u"nextPage"_s);
        if (!next || !next->isEnabled() || !click(next))
            return false;
    }
    return click(tile()) && panel();
}

QQuickItem *IslandWindow::panel() const
{
    QQuickItem *loader = find(u"sectionPanel"_s);
    return loader ? loader->property("item").value<QQuickItem *>() : nullptr;
}
