#include "AutomationListing.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMetaMethod>
#include <QQuickItem>
#include <QQuickWindow>
#include <QWidget>

namespace {

QByteArray field(QString text)
{
    // One line per entry: tabs and line breaks inside a text would split it.
    text.replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' ');
    return text.toUtf8();
}

QByteArray rect(const QRect &r)
{
    return QByteArray::number(r.x()) + ' ' + QByteArray::number(r.y()) + ' ' + QByteArray::number(r.width()) + ' '
           + QByteArray::number(r.height());
}

bool hasClickedSignal(const QObject *object)
{
    return object->metaObject()->indexOfSignal("clicked()") >= 0
           || object->metaObject()->indexOfSignal("tapped()") >= 0;
}

void describeItems(QQuickItem *item, const QRect &windowRect, const QByteArray &windowTitle, QByteArray &out)
{
    if (!item->isVisible() || item->opacity() <= 0.01)
        return;
    if (!item->objectName().isEmpty() && item->width() > 0 && item->height() > 0) {
        const QPointF topLeft = item->mapToGlobal(QPointF(0, 0));
        const QRect global = QRectF(topLeft, QSizeF(item->width(), item->height())).toAlignedRect();
        const QRect shown = global.intersected(windowRect);
        if (!shown.isEmpty()) {
            const QVariant text = item->property("text");
            const QVariant title = item->property("title");
            out += "item\t" + windowTitle + '\t' + field(item->objectName()) + '\t' + rect(shown) + '\t'
                   + (item->isEnabled() ? "1" : "0") + '\t' + (hasClickedSignal(item) ? "1" : "0") + '\t'
                   + field(text.isValid() ? text.toString() : title.toString()) + '\n';
        }
    }
    for (QQuickItem *child : item->childItems())
        describeItems(child, windowRect, windowTitle, out);
}

} // namespace

bool AutomationListing::isEnabled()
{
    return qEnvironmentVariable("BRIMLET_AUTOMATION") == QStringLiteral("1");
}

QByteArray AutomationListing::describeVisibleWindows()
{
    QByteArray out;
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (!window->isVisible())
            continue;
        const QRect frame = window->geometry();
        const QByteArray title = field(window->title());
        out += "window\t" + title + '\t' + rect(frame) + '\n';
        if (auto *quick = qobject_cast<QQuickWindow *>(window))
            describeItems(quick->contentItem(), frame, title, out);
    }
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return out;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible())
            continue;
        const QByteArray title = field(widget->windowTitle().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                                        : widget->windowTitle());
        if (auto *menu = qobject_cast<QMenu *>(widget)) {
            for (QAction *action : menu->actions()) {
                if (action->isSeparator() || !action->isVisible())
                    continue;
                const QRect geometry = menu->actionGeometry(action);
                out += "action\t" + title + '\t' + field(action->text()) + '\t'
                       + rect(QRect(menu->mapToGlobal(geometry.topLeft()), geometry.size())) + '\t'
                       + (action->isEnabled() ? "1" : "0") + '\n';
            }
            continue;
        }
        for (QAbstractButton *button : widget->findChildren<QAbstractButton *>()) {
            if (!button->isVisible())
                continue;
            out += "action\t" + title + '\t' + field(button->text()) + '\t'
                   + rect(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())) + '\t'
                   + (button->isEnabled() ? "1" : "0") + '\n';
        }
    }
    return out;
}
