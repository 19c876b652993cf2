#include "DesktopClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

DesktopClipboard &DesktopClipboard::shared()
{
    static QtDesktopClipboard desktopClipboard;
    return desktopClipboard;
}

QtDesktopClipboard::QtDesktopClipboard(QObject *parent)
    : DesktopClipboard(parent)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        connect(clipboard, &QClipboard::dataChanged, this, &QtDesktopClipboard::clipboardChanged);
}

void QtDesktopClipboard::clipboardChanged()
{
    if (!m_writing)
        ++m_changeCount;
    Q_EMIT changed();
}

QString QtDesktopClipboard::text() const
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text(QClipboard::Clipboard) : QString();
}

void QtDesktopClipboard::setText(const QString &text)
{
    replaceContent([&](QClipboard *clipboard) { clipboard->setText(text, QClipboard::Clipboard); });
}

void QtDesktopClipboard::setImage(const QImage &image)
{
    replaceContent([&](QClipboard *clipboard) { clipboard->setImage(image, QClipboard::Clipboard); });
}

void QtDesktopClipboard::replaceContent(const std::function<void(QClipboard *)> &write)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    // One write is one change, however many signals Qt emits while clearing and setting.
    ++m_changeCount;
    m_writing = true;
    clipboard->clear(QClipboard::Clipboard);
    write(clipboard);
    m_writing = false;
}

namespace {

bool markedSecret(const QMimeData &data)
{
    static const QString hint = QStringLiteral("x-kde-passwordManagerHint");
    return data.hasFormat(hint) && data.data(hint).trimmed() == "secret";
}

} // namespace

DesktopClipboard::Contents QtDesktopClipboard::contents() const
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *data = clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
    if (!data)
        return {};
    // Another application's data is fetched from its owner format by format, so the owner can
    // change between the fetches: the mark is asked before and after the text, and either one
    // marks the copy.
    const bool markedBefore = markedSecret(*data);
    Contents contents{data->text(), markedBefore};
    contents.markedSecret = markedSecret(*data) || markedBefore;
    return contents;
}

bool QtDesktopClipboard::isMarkedSecret() const
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *data = clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
    return data && markedSecret(*data);
}
