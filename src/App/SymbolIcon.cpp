#include "SymbolIcon.h"

#include "BrimletFonts.h"
#include "SymbolCatalog.h"

#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

namespace SymbolIcon {

QIcon make(const QString &symbolName, int points)
{
    BrimletFonts::ensureLoaded();
    QFont font(BrimletFonts::symbolFamily());
    if (!QFontInfo(font).exactMatch())
        return {};
    SymbolCatalog *catalog = SymbolCatalog::shared();
    font.setPixelSize(catalog->pixelSizeFor(points));
    const qreal scale = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(points, points) * scale);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(QGuiApplication::palette().color(QPalette::WindowText));
    painter.drawText(QRectF(0, 0, points, points), Qt::AlignCenter, catalog->glyph(symbolName));
    painter.end();
    return QIcon(pixmap);
}

QIcon bundledAppIcon()
{
    const QString path = QStringLiteral(":/brimlet/appicon.svg");
    if (!QFile::exists(path))
        return {};
    return QIcon(path);
}

} // namespace SymbolIcon
