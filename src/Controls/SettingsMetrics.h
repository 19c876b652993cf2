#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QGuiApplication;
class QJSEngine;
class QQmlEngine;

// A colour with one value for dark and one for light surfaces.
struct AdaptiveColor {
    QColor dark;
    QColor light;
    QColor resolved(bool isDark) const { return isDark ? dark : light; }
};

// The colours, fonts and animations every settings-style surface draws with. Adaptive colours
// follow the application palette: a palette whose window is darker than its text is dark.
class SettingsMetrics : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(bool isDark READ isDark NOTIFY appearanceChanged)

    Q_PROPERTY(QFont headerButtonFont READ headerButtonFont CONSTANT)
    Q_PROPERTY(QColor windowTintColor READ windowTintColor NOTIFY appearanceChanged)
    Q_PROPERTY(QColor tabBarTint READ tabBarTint NOTIFY appearanceChanged)
    Q_PROPERTY(QColor tabBarBorder READ tabBarBorder NOTIFY appearanceChanged)
    Q_PROPERTY(QFont tabTitleFont READ tabTitleFont CONSTANT)
    Q_PROPERTY(QColor selectedPillColor READ selectedPillColor NOTIFY appearanceChanged)
    Q_PROPERTY(QColor selectedPillBorder READ selectedPillBorder NOTIFY appearanceChanged)
    Q_PROPERTY(int tabSelectionAnimationDuration READ tabSelectionAnimationDuration CONSTANT)
    Q_PROPERTY(int tabSelectionAnimationEasing READ tabSelectionAnimationEasing CONSTANT)
    Q_PROPERTY(QColor textPrimary READ textPrimary NOTIFY appearanceChanged)
    Q_PROPERTY(QColor textSecondary READ textSecondary NOTIFY appearanceChanged)
    Q_PROPERTY(QColor textTertiary READ textTertiary NOTIFY appearanceChanged)
    Q_PROPERTY(QColor rowColor READ rowColor NOTIFY appearanceChanged)
    Q_PROPERTY(QColor rowBorder READ rowBorder NOTIFY appearanceChanged)
    Q_PROPERTY(QFont rowFont READ rowFont CONSTANT)
    Q_PROPERTY(QColor neutralButtonFill READ neutralButtonFill NOTIFY appearanceChanged)
    Q_PROPERTY(QColor destructiveFill READ destructiveFill CONSTANT)
    Q_PROPERTY(int stateTransitionAnimationDuration READ stateTransitionAnimationDuration CONSTANT)
    Q_PROPERTY(int stateTransitionAnimationEasing READ stateTransitionAnimationEasing CONSTANT)
    Q_PROPERTY(QColor optionPreviewFill READ optionPreviewFill NOTIFY appearanceChanged)
    Q_PROPERTY(QColor pickerPillFill READ pickerPillFill NOTIFY appearanceChanged)
    Q_PROPERTY(QFont optionLabelFont READ optionLabelFont CONSTANT)
    Q_PROPERTY(QColor optionPreviewShadowColor READ optionPreviewShadowColor CONSTANT)
    Q_PROPERTY(QColor optionPreviewOuterStroke READ optionPreviewOuterStroke NOTIFY appearanceChanged)
    Q_PROPERTY(QFont sectionTitleFont READ sectionTitleFont CONSTANT)
    Q_PROPERTY(QColor qualityPoorColor READ qualityPoorColor CONSTANT)
    Q_PROPERTY(QColor qualityFairColor READ qualityFairColor CONSTANT)
    Q_PROPERTY(QColor qualityGoodColor READ qualityGoodColor CONSTANT)
    Q_PROPERTY(QColor qualityUnratedColor READ qualityUnratedColor NOTIFY appearanceChanged)

    // The system red of destructive action buttons and the interface and monospaced families.
    Q_PROPERTY(QColor systemRed READ systemRed CONSTANT)
    Q_PROPERTY(QString interfaceFontFamily READ interfaceFontFamily CONSTANT)
    Q_PROPERTY(QString monospacedFontFamily READ monospacedFontFamily CONSTANT)

public:
    // Follows the palette of the given application from now on.
    explicit SettingsMetrics(QGuiApplication &application, QObject *parent = nullptr);

    static SettingsMetrics *shared();
    // Views of an engine marked here draw on the always-dark notch: their metrics are the dark
    // ones whatever the application palette. Mark an engine before it loads its first view.
    static void useDarkAppearanceIn(QQmlEngine *engine);
    static SettingsMetrics *create(QQmlEngine *engine, QJSEngine *);

    // The interface font (Inter) at a size in points and a weight.
    static QFont font(qreal points, QFont::Weight weight = QFont::Normal);
    static QFont monospacedFont(qreal points, QFont::Weight weight = QFont::Normal);
    Q_INVOKABLE QFont systemFont(qreal points, int weight = QFont::Normal) const;
    // The compositor blurs behind windows that ask: a window made now may let it show through.
    Q_INVOKABLE bool windowsCanSeeThrough() const;

    bool isDark() const { return m_isDark; }

    QFont headerButtonFont() const;
    QColor windowTintColor() const;
    QColor tabBarTint() const;
    QColor tabBarBorder() const;
    QFont tabTitleFont() const;
    QColor selectedPillColor() const;
    QColor selectedPillBorder() const;
    int tabSelectionAnimationDuration() const;  // milliseconds
    int tabSelectionAnimationEasing() const;    // QEasingCurve::Type
    QColor textPrimary() const;
    QColor textSecondary() const;
    QColor textTertiary() const;
    QColor rowColor() const;
    QColor rowBorder() const;
    QFont rowFont() const;
    QColor neutralButtonFill() const;
    QColor destructiveFill() const;
    int stateTransitionAnimationDuration() const;  // milliseconds
    int stateTransitionAnimationEasing() const;    // QEasingCurve::Type
    QColor optionPreviewFill() const;
    QColor pickerPillFill() const;
    QFont optionLabelFont() const;
    QColor optionPreviewShadowColor() const;
    QColor optionPreviewOuterStroke() const;
    QFont sectionTitleFont() const;
    QColor qualityPoorColor() const;
    QColor qualityFairColor() const;
    QColor qualityGoodColor() const;
    QColor qualityUnratedColor() const;
    QColor systemRed() const;
    QString interfaceFontFamily() const;
    QString monospacedFontFamily() const;

    static bool paletteIsDark(const QPalette &palette);

Q_SIGNALS:
    void appearanceChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Appearance { followPalette, alwaysDark };
    SettingsMetrics(QGuiApplication &application, Appearance appearance);
    static SettingsMetrics *sharedDark();
    void updateAppearance();
    QColor resolve(const AdaptiveColor &color) const { return color.resolved(m_isDark); }

    QGuiApplication &m_application;
    bool m_isDark = false;
    Appearance m_appearance = Appearance::followPalette;
};
