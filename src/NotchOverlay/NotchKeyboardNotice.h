#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>

class NotchWindowKeys;

// The line the island shows by the text field it types into while the desktop refused the island
// the keyboard (NotchWindowKeys::refusedField): what is typed then goes elsewhere. Placed in `view`
// (the body the island is drawn in) over the field itself, centred on it and kept inside the body:
// the field takes no keys meanwhile, and the controls around it stay uncovered. A click through the
// line reaches the field and asks for the keyboard again.
class NotchKeyboardNotice : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged)
    // The line's height as laid out (device-independent pixels).
    Q_PROPERTY(qreal noticeHeight READ noticeHeight WRITE setNoticeHeight NOTIFY placementChanged)
    Q_PROPERTY(QString text READ text CONSTANT)
    Q_PROPERTY(bool shows READ shows NOTIFY placementChanged)
    Q_PROPERTY(qreal noticeX READ noticeX NOTIFY placementChanged)
    Q_PROPERTY(qreal noticeY READ noticeY NOTIFY placementChanged)
    Q_PROPERTY(qreal noticeWidth READ noticeWidth NOTIFY placementChanged)

public:
    explicit NotchKeyboardNotice(QObject *parent = nullptr);

    QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);
    qreal noticeHeight() const { return m_noticeHeight; }
    void setNoticeHeight(qreal height);

    static QString text();
    bool shows() const { return m_field != nullptr; }
    qreal noticeX() const { return m_placement.x(); }
    qreal noticeY() const { return m_placement.y(); }
    qreal noticeWidth() const { return m_placement.width(); }

Q_SIGNALS:
    void viewChanged();
    void placementChanged();

private:
    void followWindow();
    void update();

    QPointer<QQuickItem> m_view;
    QPointer<NotchWindowKeys> m_keys;
    QPointer<QQuickItem> m_field;
    QMetaObject::Connection m_windowConnection;
    QMetaObject::Connection m_keysConnection;
    qreal m_noticeHeight = 0;
    QRectF m_placement;
};
