#pragma once

#include <QQuickItem>
#include <QRect>
#include <QSize>
#include <QtQml/qqmlregistration.h>

class QQuickWindow;

// An invisible item that styles the window it first lands in, once: no title bar of the desktop's,
// fixed size 500 x 620 with the top edge kept, not resizable, then brought to the front. The styling runs after the
// current event and is skipped when the window is gone by then.
class WindowConfigurator : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool hasConfigured READ hasConfigured NOTIFY hasConfiguredChanged)

public:
    explicit WindowConfigurator(QQuickItem *parent = nullptr);

    static constexpr QSize windowSize{500, 620};

    bool hasConfigured() const { return m_hasConfigured; }
    // Qt's window origin is its top-left corner, so keeping the top edge keeps x and y.
    static QRect configuredGeometry(const QRect &current);
    // The flags without the desktop's title bar; set before the first show, the window never
    // appears framed.
    static Qt::WindowFlags configuredFlags(Qt::WindowFlags current);
    static void configure(QQuickWindow &window);

Q_SIGNALS:
    void hasConfiguredChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void scheduleConfiguration(QQuickWindow *window);

    bool m_hasConfigured = false;
};
