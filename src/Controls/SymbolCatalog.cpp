#include "SymbolCatalog.h"

#include "BrimletFonts.h"
#include "ControlsLog.h"

#include <QFile>
#include <QQmlEngine>

#include <cmath>

SymbolCatalog::SymbolCatalog(const QString &table, QObject *parent)
    : QObject(parent)
{
    const QStringList lines = table.split(QLatin1Char('\n'));
    for (const QString &rawLine : lines) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'), Qt::SkipEmptyParts);
        bool ok = false;
        const uint codePoint = fields.size() == 3 ? fields.at(2).toUInt(&ok, 16) : 0;
        if (!ok || codePoint == 0 || codePoint > 0x10ffff) {
            m_malformedLines.append(line);
            qCWarning(lcControls) << "Symbol table line ignored:" << line;
            continue;
        }
        m_codePoints.insert(fields.at(0), char32_t(codePoint));
    }
}

QString SymbolCatalog::bundledTable()
{
    QFile file(QStringLiteral(":/brimlet/symbols/symbols.tsv"));
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcControls) << "The symbol table is missing from the resources";
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

SymbolCatalog *SymbolCatalog::shared()
{
    static SymbolCatalog *catalog = new SymbolCatalog(bundledTable());
    return catalog;
}

SymbolCatalog *SymbolCatalog::create(QQmlEngine *, QJSEngine *)
{
    BrimletFonts::ensureLoaded();
    SymbolCatalog *catalog = shared();
    QQmlEngine::setObjectOwnership(catalog, QQmlEngine::CppOwnership);
    return catalog;
}

QString SymbolCatalog::fontFamily() const
{
    return BrimletFonts::symbolFamily();
}

char32_t SymbolCatalog::codePoint(const QString &name) const
{
    return m_codePoints.value(name, fallbackCodePoint);
}

QString SymbolCatalog::glyph(const QString &name)
{
    if (name.isEmpty())
        return {};
    const auto found = m_codePoints.constFind(name);
    char32_t codePoint = fallbackCodePoint;
    if (found != m_codePoints.constEnd()) {
        codePoint = *found;
    } else if (!m_reportedUnknown.contains(name)) {
        m_reportedUnknown.insert(name);
        qCWarning(lcControls) << "No glyph for the symbol" << name << "- drawing the fallback";
    }
    return QString::fromUcs4(&codePoint, 1);
}

int SymbolCatalog::pixelSizeFor(qreal points) const
{
    return int(std::lround(points * 1.2));
}
