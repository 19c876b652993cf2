#include "QmlHarness.h"

#include <QTest>

QmlHarness::QmlHarness()
    : m_window(std::make_unique<QQuickWindow>())
{
    m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
}

QmlHarness::~QmlHarness()
{
    m_root.reset();
    m_window.reset();
}

QQuickItem *QmlHarness::load(const QByteArray &qml, const QVariantMap &initialProperties, QSizeF size)
{
    const QByteArray source =
        "import QtQuick\nimport QtQuick.Controls.Basic\nimport QtQuick.Layouts\nimport Brimlet.Controls\n" + qml;
    m_component = std::make_unique<QQmlComponent>(&m_engine);
    m_component->setData(source, QUrl(QStringLiteral("qrc:/tests/Snippet.qml")));
    if (!m_component->isReady()) {
        m_errors = m_component->errorString();
        return nullptr;
    }
    QObject *object = m_component->createWithInitialProperties(initialProperties);
    m_errors = m_component->errorString();
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        delete object;
        return nullptr;
    }
    m_root.reset(item);
    item->setParentItem(m_window->contentItem());
    // A zero side takes the item's implicit size.
    item->setWidth(size.width() > 0 ? size.width() : item->implicitWidth());
    item->setHeight(size.height() > 0 ? size.height() : item->implicitHeight());
    m_window->resize(800, 900);
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        m_errors += QStringLiteral("window not exposed");
    return item;
}

QQuickItem *QmlHarness::find(const char *objectName) const
{
    return m_root ? findIn(m_root.get(), QString::fromLatin1(objectName)) : nullptr;
}

QQuickItem *QmlHarness::findIn(QQuickItem *item, const QString &objectName)
{
    if (item->objectName() == objectName)
        return item;
    if (auto *child = item->findChild<QQuickItem *>(objectName))
        return child;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = findIn(child, objectName))
            return found;
    return nullptr;
}

QPoint QmlHarness::centreOf(QQuickItem *item, QPointF offset) const
{
    const QPointF centre(item->width() / 2, item->height() / 2);
    return item->mapToScene(centre + offset).toPoint();
}

void QmlHarness::click(QQuickItem *item)
{
    QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centreOf(item, {}));
}

void QmlHarness::press(QQuickItem *item, QPointF offset)
{
    QTest::mousePress(m_window.get(), Qt::LeftButton, {}, centreOf(item, offset));
}

void QmlHarness::moveBy(QQuickItem *item, QPointF offset)
{
    QTest::mouseMove(m_window.get(), centreOf(item, offset));
}

void QmlHarness::release(QQuickItem *item, QPointF offset)
{
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, {}, centreOf(item, offset));
}
