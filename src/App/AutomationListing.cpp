#include "AutomationListing.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMetaMethod>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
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

// A field that hides what is typed (a password field: any echo mode but TextInput.Normal).
bool hidesText(const QObject *object)
{
    const QVariant echoMode = object->property("echoMode");
    return echoMode.isValid() && echoMode.toInt() != 0;
}

// The texts of the window's password fields, so that an item showing the same text (a wrapper's
// alias of the field's text) is masked too.
void collectSecrets(const QQuickItem *item, QSet<QString> &secrets)
{
    if (hidesText(item)) {
        if (const QString text = item->property("text").toString(); !text.isEmpty())
            secrets.insert(text);
    }
    for (const QQuickItem *child : item->childItems())
        collectSecrets(child, secrets);
}

// A listing never carries a secret: a password is listed as one dot a character, so a driver can
// still tell that its keys arrived.
QString shownText(const QObject *object, const QString &text, const QSet<QString> &secrets)
{
    if (text.isEmpty() || (!hidesText(object) && !secrets.contains(text)))
        return text;
    return QString(text.toUcs4().size(), QChar(0x2022));
}

bool hasClickedSignal(const QObject *object)
{
    const QMetaObject *meta = object->metaObject();
    for (int index = 0; index < meta->methodCount(); ++index) {
        const QMetaMethod method = meta->method(index);
        if (method.methodType() == QMetaMethod::Signal
            && (method.name() == "clicked" || method.name() == "tapped"))
            return true;
    }
    return false;
}

QString ownLabel(const QObject *object, const QSet<QString> &secrets)
{
    for (const char *name : {"text", "title", "label", "name", "accessibleName"}) {
        const QString label = object->property(name).toString();
        if (!label.isEmpty())
            return shownText(object, label, secrets);
    }
    return {};
}

// A bare mouse area carries no text: the first text among what it covers names it.
QString labelOf(const QQuickItem *item, const QSet<QString> &secrets)
{
    if (QString label = ownLabel(item, secrets); !label.isEmpty())
        return label;
    QList<const QQuickItem *> queue{item};
    if (item->parentItem())
        queue.append(item->parentItem());
    for (qsizetype at = 0; at < queue.size() && at < 40; ++at) {
        for (const QQuickItem *child : queue[at]->childItems()) {
            if (!child->isVisible())
                continue;
            if (QString label = ownLabel(child, secrets); !label.isEmpty())
                return label;
            queue.append(child);
        }
    }
    return {};
}

void describeItems(QQuickItem *item, const QRect &windowRect, const QByteArray &windowTitle,
                   const QSet<QString> &secrets, QByteArray &out)
{
    if (!item->isVisible() || item->opacity() <= 0.01)
        return;
    const bool clickable = hasClickedSignal(item);
    // Texts are listed too, so that a driver can check what a view says.
    const bool showsText = !item->property("text").toString().isEmpty();
    if ((!item->objectName().isEmpty() || clickable || showsText) && item->width() > 0 && item->height() > 0) {
        const QPointF topLeft = item->mapToGlobal(QPointF(0, 0));
        const QRect global = QRectF(topLeft, QSizeF(item->width(), item->height())).toAlignedRect();
        const QRect shown = global.intersected(windowRect);
        if (!shown.isEmpty()) {
            const QString label = clickable ? labelOf(item, secrets) : ownLabel(item, secrets);
            out += "item\t" + windowTitle + '\t' + field(item->objectName()) + '\t' + rect(shown) + '\t'
                   + (item->isEnabled() ? "1" : "0") + '\t' + (clickable ? "1" : "0") + '\t' + field(label) + '\n';
        }
    }
    for (QQuickItem *child : item->childItems())
        describeItems(child, windowRect, windowTitle, secrets, out);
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
        if (auto *quick = qobject_cast<QQuickWindow *>(window)) {
            QSet<QString> secrets;
            collectSecrets(quick->contentItem(), secrets);
            describeItems(quick->contentItem(), frame, title, secrets, out);
        }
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
