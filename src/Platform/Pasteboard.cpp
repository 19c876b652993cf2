#include "Pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>

Pasteboard &Pasteboard::shared()
{
    static ClipboardPasteboard pasteboard;
    return pasteboard;
}

ClipboardPasteboard::ClipboardPasteboard(QObject *parent)
    : Pasteboard(parent)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        connect(clipboard, &QClipboard::dataChanged, this, &Pasteboard::changed);
}

QString ClipboardPasteboard::text() const
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text(QClipboard::Clipboard) : QString();
}

void ClipboardPasteboard::setText(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    clipboard->clear(QClipboard::Clipboard);
    clipboard->setText(text, QClipboard::Clipboard);
}
