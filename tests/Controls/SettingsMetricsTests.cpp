#include "BadgeGradients.h"
#include "BrimletFonts.h"
#include "SettingsMetrics.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QMetaProperty>
#include <QPalette>
#include <QRawFont>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

QPalette paletteWith(QColor window, QColor text)
{
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    return palette;
}

// Sets the application palette for one test and puts the old one back.
class PaletteScope {
public:
    explicit PaletteScope(const QPalette &palette) : m_saved(QGuiApplication::palette()) { QGuiApplication::setPalette(palette); }
    ~PaletteScope() { QGuiApplication::setPalette(m_saved); }

private:
    QPalette m_saved;
};

const QPalette lightPalette = paletteWith(QColor(236, 236, 236), Qt::black);
const QPalette darkPalette = paletteWith(QColor(40, 40, 40), QColor(230, 230, 230));

QMap<QString, QVariant> colourTokens(const SettingsMetrics &metrics, bool adaptive)
{
    QMap<QString, QVariant> tokens;
    const QMetaObject *meta = metrics.metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (property.metaType() != QMetaType::fromType<QColor>())
            continue;
        if (property.isConstant() == adaptive)
            continue;
        tokens.insert(QString::fromLatin1(property.name()), property.read(&metrics));
    }
    return tokens;
}

} // namespace

TEST(SettingsMetrics, followsThePaletteAndSwitchesEveryAdaptiveTokenAtOnce)
{
    PaletteScope scope(lightPalette);
    SettingsMetrics metrics(*qGuiApp);
    ASSERT_FALSE(metrics.isDark());
    const auto lightAdaptive = colourTokens(metrics, true);
    const auto lightFixed = colourTokens(metrics, false);
    ASSERT_GE(lightAdaptive.size(), 15);

    QSignalSpy changed(&metrics, &SettingsMetrics::appearanceChanged);
    QGuiApplication::setPalette(darkPalette);
    EXPECT_TRUE(metrics.isDark());
    EXPECT_EQ(changed.count(), 1);

    const auto darkAdaptive = colourTokens(metrics, true);
    for (auto it = lightAdaptive.cbegin(); it != lightAdaptive.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_NE(it.value(), darkAdaptive.value(it.key()));
    }
    EXPECT_EQ(colourTokens(metrics, false), lightFixed);

    // Another dark palette is no change of appearance.
    QGuiApplication::setPalette(paletteWith(Qt::black, Qt::white));
    EXPECT_EQ(changed.count(), 1);
    QGuiApplication::setPalette(lightPalette);
    EXPECT_FALSE(metrics.isDark());
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(colourTokens(metrics, true), lightAdaptive);
}

TEST(SettingsMetrics, invisibleTokensStayInvisible)
{
    for (const QPalette &palette : {lightPalette, darkPalette}) {
        PaletteScope scope(palette);
        SettingsMetrics metrics(*qGuiApp);
        SCOPED_TRACE(metrics.isDark() ? "dark" : "light");
        EXPECT_EQ(metrics.windowTintColor().alpha(), 0);
        EXPECT_EQ(metrics.optionPreviewOuterStroke().alpha() == 0, !metrics.isDark());
    }
}

TEST(SettingsMetrics, fontFamiliesResolveToTheInstalledFonts)
{
    SettingsMetrics metrics(*qGuiApp);
    const struct {
        const char *tag;
        QFont font;
        QString family;
    } rows[] = {
        {"row font", metrics.rowFont(), QStringLiteral("Inter")},
        {"section title", metrics.sectionTitleFont(), QStringLiteral("Inter")},
        {"monospaced", SettingsMetrics::monospacedFont(12), QStringLiteral("DejaVu Sans Mono")},
        {"symbols", QFont(BrimletFonts::symbolFamily()), QStringLiteral("Material Icons")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_EQ(QFontInfo(row.font).family(), row.family);
    }
}

TEST(BadgeGradients, indigoTurnsTowardPurpleWhileTheOthersDarken)
{
    using Name = BadgeGradients::Name;
    for (int i = 0; i <= int(Name::slate); ++i) {
        const auto name = Name(i);
        const QList<QColor> &colors = BadgeGradients::colors(name);
        SCOPED_TRACE(i);
        ASSERT_EQ(colors.size(), 2);
        if (name == Name::indigo) {
            EXPECT_GT(colors[1].redF(), colors[0].redF());
            continue;
        }
        EXPECT_LE(colors[1].redF(), colors[0].redF());
        EXPECT_LE(colors[1].greenF(), colors[0].greenF());
        EXPECT_LE(colors[1].blueF(), colors[0].blueF());
    }
}
