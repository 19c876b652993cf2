#include "BrimletFonts.h"
#include "LogCapture.h"
#include "SymbolCatalog.h"

#include <QFile>
#include <QRawFont>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The icon package's own list of glyph names and code points, when installed.
QHash<QString, uint> packageCodePoints()
{
    QHash<QString, uint> codePoints;
    QFile file(QStringLiteral("/usr/share/fonts-material-design-icons-iconfont/scss/_variables.scss"));
    if (!file.open(QIODevice::ReadOnly))
        return codePoints;
    static const QRegularExpression entry(QStringLiteral("^\\s*\"([a-z0-9_]+)\": ([0-9a-f]+),"),
                                          QRegularExpression::MultilineOption);
    const QString text = QString::fromUtf8(file.readAll());
    for (auto it = entry.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        codePoints.insert(match.captured(1), match.captured(2).toUInt(nullptr, 16));
    }
    return codePoints;
}

} // namespace

TEST(SymbolCatalog, bundledTableDrawsRealGlyphsOfTheIconFont)
{
    SymbolCatalog catalog(SymbolCatalog::bundledTable());
    EXPECT_TRUE(catalog.malformedLines().isEmpty());
    ASSERT_GT(catalog.names().size(), 100);

    BrimletFonts::ensureLoaded();
    QFont iconFont(BrimletFonts::symbolFamily());
    iconFont.setPixelSize(24);
    const QRawFont raw = QRawFont::fromFont(iconFont);
    ASSERT_TRUE(raw.isValid());
    ASSERT_EQ(raw.familyName(), BrimletFonts::symbolFamily());

    const auto package = packageCodePoints();
    QString table = SymbolCatalog::bundledTable();
    for (const QString &line : table.split(QLatin1Char('\n'))) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        SCOPED_TRACE(line.toStdString());
        const char32_t codePoint = catalog.codePoint(fields.at(0));
        EXPECT_TRUE(raw.supportsCharacter(uint(codePoint)));
        if (!package.isEmpty()) {
            EXPECT_EQ(package.value(fields.at(1)), uint(codePoint));
        }
    }
    EXPECT_TRUE(raw.supportsCharacter(uint(SymbolCatalog::fallbackCodePoint)));
}

TEST(SymbolCatalog, unknownNamesDrawTheFallbackAndAreLoggedOnce)
{
    SymbolCatalog catalog(QStringLiteral("# comment\nlock.fill\tlock\te897\n"));
    LogCapture log;
    const char32_t fallback = SymbolCatalog::fallbackCodePoint;
    const char32_t lock = 0xe897;
    EXPECT_EQ(catalog.glyph(QStringLiteral("lock.fill")), QString::fromUcs4(&lock, 1));
    EXPECT_EQ(catalog.glyph(QStringLiteral("no.such.symbol")), QString::fromUcs4(&fallback, 1));
    EXPECT_EQ(catalog.glyph(QStringLiteral("no.such.symbol")), QString::fromUcs4(&fallback, 1));
    EXPECT_EQ(log.lines().filter(QStringLiteral("no.such.symbol")).size(), 1);
    EXPECT_TRUE(catalog.glyph(QString()).isEmpty());
}

TEST(SymbolCatalog, malformedLinesAreSkippedAndReported)
{
    LogCapture log;
    SymbolCatalog catalog(QStringLiteral("good\tcheck\te5ca\nnocode\tcheck\nbad\tcheck\tzz\nhuge\tx\t110000\n"));
    EXPECT_EQ(catalog.names(), QStringList{QStringLiteral("good")});
    EXPECT_EQ(catalog.malformedLines().size(), 3);
    EXPECT_EQ(log.lines().filter(QStringLiteral("Symbol table line ignored")).size(), 3);
}

TEST(SymbolCatalog, keyboardLightChipSymbolsHaveGlyphsOfTheirOwn)
{
    SymbolCatalog catalog(SymbolCatalog::bundledTable());
    const char32_t fallback = SymbolCatalog::fallbackCodePoint;
    struct Row { const char *name; };
    const Row rows[] = {{"lightbulb.fill"}, {"lightbulb.slash"}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_NE(catalog.glyph(QString::fromLatin1(row.name)), QString::fromUcs4(&fallback, 1));
    }
    // On and off must look different.
    EXPECT_NE(catalog.codePoint(QStringLiteral("lightbulb.fill")), catalog.codePoint(QStringLiteral("lightbulb.slash")));
}
