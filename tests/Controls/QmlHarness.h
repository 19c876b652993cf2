#pragma once

#include <QByteArray>
#include <QPointF>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QVariantMap>

#include <memory>

// Builds one QML snippet over the Brimlet.Controls module in an offscreen window, for view tests
// that check what a control shows and what a click on it calls.
class QmlHarness {
public:
    QmlHarness();
    ~QmlHarness();

    // qml is the body after the imports (QtQuick, QtQuick.Controls.Basic, QtQuick.Layouts,
    // Brimlet.Controls); a zero side of size takes the item's implicit size.
    QQuickItem *load(const QByteArray &qml, const QVariantMap &initialProperties = {}, QSizeF size = {400, 400});
    QString errors() const { return m_errors; }

    QQuickWindow &window() { return *m_window; }
    QQmlEngine &engine() { return m_engine; }
    QQuickItem *root() const { return m_root.get(); }

    // Searches the object tree and the visual tree (delegates of a Repeater are only in the latter).
    QQuickItem *find(const char *objectName) const;
    static QQuickItem *findIn(QQuickItem *item, const QString &objectName);

    // Clicks the centre of an item (in window coordinates) with real mouse events.
    void click(QQuickItem *item);
    void press(QQuickItem *item, QPointF offset = {});
    void moveBy(QQuickItem *item, QPointF offset);
    void release(QQuickItem *item, QPointF offset = {});

private:
    QPoint centreOf(QQuickItem *item, QPointF offset) const;

    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QQmlComponent> m_component;
    std::unique_ptr<QQuickItem> m_root;
    QString m_errors;
};
