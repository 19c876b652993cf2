#include "SettingsMetrics.h"

#include "WindowMaterial.h"

#include "BrimletFonts.h"

#include <QEasingCurve>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QPointer>
#include <QQmlEngine>
#include <QScreen>

#include <cmath>

namespace {

QColor white(qreal white, qreal alpha)
{
    return QColor::fromRgbF(float(white), float(white), float(white), float(alpha));
}

QColor rgb(int red, int green, int blue, qreal alpha = 1.0)
{
    QColor color(red, green, blue);
    color.setAlphaF(float(alpha));
    return color;
}

// Token table: dark value first, light value second.
const AdaptiveColor windowTint{rgb(55, 55, 55, 0.0), rgb(255, 255, 255, 0.0)};
const AdaptiveColor tabBarTintColor{white(1.0, 0.15), white(1.0, 0.5)};
const AdaptiveColor tabBarBorderColor{white(1.0, 0.16), white(0.0, 0.08)};
const AdaptiveColor selectedPill{white(1.0, 0.10), white(1.0, 0.70)};
const AdaptiveColor selectedPillStroke{white(1.0, 0.12), white(0.0, 0.06)};
const AdaptiveColor primaryText{rgb(238, 238, 238), white(0.0, 0.85)};
const AdaptiveColor secondaryText{rgb(191, 191, 191), white(0.0, 0.5)};
const AdaptiveColor tertiaryText{rgb(153, 153, 153), white(0.0, 0.4)};
const AdaptiveColor rowFill{white(1.0, 0.055), white(1.0, 0.88)};
const AdaptiveColor rowStroke{white(1.0, 0.09), white(0.0, 0.09)};
const AdaptiveColor neutralFill{white(1.0, 0.14), white(0.0, 0.10)};
const AdaptiveColor previewFill{white(1.0, 0.05), white(0.0, 0.05)};
const AdaptiveColor pillFill{white(1.0, 0.05), white(0.0, 0.10)};
const AdaptiveColor previewOuterStroke{white(0.1, 0.35), white(0.0, 0.0)};
const AdaptiveColor unratedQuality{white(1.0, 0.22), white(0.0, 0.20)};

} // namespace

SettingsMetrics::SettingsMetrics(QGuiApplication &application, QObject *parent)
    : QObject(parent)
    , m_application(application)
{
    BrimletFonts::ensureLoaded();
    m_isDark = paletteIsDark(QGuiApplication::palette());
    m_application.installEventFilter(this);
}

SettingsMetrics::SettingsMetrics(QGuiApplication &application, Appearance appearance)
    : SettingsMetrics(application)
{
    m_appearance = appearance;
    if (appearance == Appearance::alwaysDark)
        m_isDark = true;
}

namespace {
QList<QPointer<QQmlEngine>> &darkEngines()
{
    static QList<QPointer<QQmlEngine>> engines;
    return engines;
}
} // namespace

SettingsMetrics *SettingsMetrics::sharedDark()
{
    static SettingsMetrics *metrics = new SettingsMetrics(*qGuiApp, Appearance::alwaysDark);
    return metrics;
}

void SettingsMetrics::useDarkAppearanceIn(QQmlEngine *engine)
{
    darkEngines().removeAll(nullptr);
    if (engine && !darkEngines().contains(engine))
        darkEngines().append(engine);
}

SettingsMetrics *SettingsMetrics::shared()
{
    static SettingsMetrics *metrics = new SettingsMetrics(*qGuiApp);
    return metrics;
}

SettingsMetrics *SettingsMetrics::create(QQmlEngine *engine, QJSEngine *)
{
    SettingsMetrics *metrics = darkEngines().contains(engine) ? sharedDark() : shared();
    QQmlEngine::setObjectOwnership(metrics, QQmlEngine::CppOwnership);
    return metrics;
}

bool SettingsMetrics::paletteIsDark(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightnessF() < palette.color(QPalette::WindowText).lightnessF();
}

bool SettingsMetrics::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_application && event->type() == QEvent::ApplicationPaletteChange)
        updateAppearance();
    return QObject::eventFilter(watched, event);
}

void SettingsMetrics::updateAppearance()
{
    if (m_appearance == Appearance::alwaysDark)
        return;
    const bool dark = paletteIsDark(QGuiApplication::palette());
    if (dark == m_isDark)
        return;
    m_isDark = dark;
    Q_EMIT appearanceChanged();
}

QFont SettingsMetrics::font(qreal points, QFont::Weight weight)
{
    BrimletFonts::ensureLoaded();
    QFont font(BrimletFonts::interfaceFamily());
    // One point of the design is one device-independent pixel; fractional sizes go through the
    // screen's logical resolution because pixel sizes are whole numbers.
    if (points == std::floor(points)) {
        font.setPixelSize(int(points));
    } else {
        const QScreen *screen = QGuiApplication::primaryScreen();
        const qreal dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
        font.setPointSizeF(points * 72.0 / dpi);
    }
    font.setWeight(weight);
    return font;
}

QFont SettingsMetrics::monospacedFont(qreal points, QFont::Weight weight)
{
    QFont result = font(points, weight);
    result.setFamily(BrimletFonts::monospacedFamily());
    result.setStyleHint(QFont::Monospace);
    return result;
}

QFont SettingsMetrics::systemFont(qreal points, int weight) const
{
    return font(points, QFont::Weight(weight));
}

QFont SettingsMetrics::headerButtonFont() const { return font(13, QFont::Medium); }
bool SettingsMetrics::windowsCanSeeThrough() const
{
    return WindowMaterial::isBlurAvailable();
}

QColor SettingsMetrics::windowTintColor() const { return resolve(windowTint); }
QColor SettingsMetrics::tabBarTint() const { return resolve(tabBarTintColor); }
QColor SettingsMetrics::tabBarBorder() const { return resolve(tabBarBorderColor); }
QFont SettingsMetrics::tabTitleFont() const { return font(13, QFont::Medium); }
QColor SettingsMetrics::selectedPillColor() const { return resolve(selectedPill); }
QColor SettingsMetrics::selectedPillBorder() const { return resolve(selectedPillStroke); }
// A spring of 0.35 s response and 0.82 damping overshoots by about 1 %: an ease-out over the
// response time draws the same movement with Qt Quick's duration-based animations.
int SettingsMetrics::tabSelectionAnimationDuration() const { return 350; }
int SettingsMetrics::tabSelectionAnimationEasing() const { return QEasingCurve::OutCubic; }
QColor SettingsMetrics::textPrimary() const { return resolve(primaryText); }
QColor SettingsMetrics::textSecondary() const { return resolve(secondaryText); }
QColor SettingsMetrics::textTertiary() const { return resolve(tertiaryText); }
QColor SettingsMetrics::rowColor() const { return resolve(rowFill); }
QColor SettingsMetrics::rowBorder() const { return resolve(rowStroke); }
QFont SettingsMetrics::rowFont() const { return font(13, QFont::Normal); }
QColor SettingsMetrics::neutralButtonFill() const { return resolve(neutralFill); }
QColor SettingsMetrics::destructiveFill() const { return rgb(224, 59, 47); }
int SettingsMetrics::stateTransitionAnimationDuration() const { return 280; }
int SettingsMetrics::stateTransitionAnimationEasing() const { return QEasingCurve::InOutQuad; }
QColor SettingsMetrics::optionPreviewFill() const { return resolve(previewFill); }
QColor SettingsMetrics::pickerPillFill() const { return resolve(pillFill); }
QFont SettingsMetrics::optionLabelFont() const { return font(12, QFont::Medium); }
QColor SettingsMetrics::optionPreviewShadowColor() const { return QColor::fromRgbF(0, 0, 0, 0.15f); }
QColor SettingsMetrics::optionPreviewOuterStroke() const { return resolve(previewOuterStroke); }
QFont SettingsMetrics::sectionTitleFont() const { return font(11.5, QFont::DemiBold); }
QColor SettingsMetrics::qualityPoorColor() const { return rgb(255, 84, 84); }
QColor SettingsMetrics::qualityFairColor() const { return rgb(255, 190, 84); }
QColor SettingsMetrics::qualityGoodColor() const { return rgb(133, 255, 119); }
QColor SettingsMetrics::qualityUnratedColor() const { return resolve(unratedQuality); }
QColor SettingsMetrics::systemRed() const { return rgb(255, 59, 48); }
QString SettingsMetrics::interfaceFontFamily() const { return BrimletFonts::interfaceFamily(); }
QString SettingsMetrics::monospacedFontFamily() const { return BrimletFonts::monospacedFamily(); }
