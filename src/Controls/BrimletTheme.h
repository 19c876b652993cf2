#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The application's accent colour (switches, sliders, primary buttons, selected tiles) and the
// fixed dark palette and fonts of the onboarding panel in the notch.
class BrimletTheme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(QColor accentPale READ accentPale CONSTANT)
    Q_PROPERTY(QColor accentBright READ accentBright CONSTANT)
    Q_PROPERTY(QColor surface READ surface CONSTANT)
    Q_PROPERTY(QColor surfaceRaised READ surfaceRaised CONSTANT)
    Q_PROPERTY(QColor panel READ panel CONSTANT)
    Q_PROPERTY(QColor textPrimary READ textPrimary CONSTANT)
    Q_PROPERTY(QColor textSecondary READ textSecondary CONSTANT)
    Q_PROPERTY(QColor textDetail READ textDetail CONSTANT)
    Q_PROPERTY(QColor placeholder READ placeholder CONSTANT)
    Q_PROPERTY(QColor statusGranted READ statusGranted CONSTANT)
    Q_PROPERTY(QColor statusDenied READ statusDenied CONSTANT)

    Q_PROPERTY(QFont titleFont READ titleFont CONSTANT)
    Q_PROPERTY(QFont buttonFont READ buttonFont CONSTANT)
    Q_PROPERTY(QFont rowTitleFont READ rowTitleFont CONSTANT)
    Q_PROPERTY(QFont grantLabelFont READ grantLabelFont CONSTANT)
    Q_PROPERTY(QFont rowDetailFont READ rowDetailFont CONSTANT)
    Q_PROPERTY(QFont passwordCaptionFont READ passwordCaptionFont CONSTANT)
    Q_PROPERTY(QFont passwordPlaceholderFont READ passwordPlaceholderFont CONSTANT)
    Q_PROPERTY(QFont instructionFont READ instructionFont CONSTANT)

public:
    using QObject::QObject;

    static QColor accent() { return QColor(52, 153, 255); }
    static QColor accentPale() { return QColor(207, 231, 255); }
    static QColor accentBright() { return QColor(127, 194, 255); }
    static QColor surface() { return QColor(30, 30, 30); }
    static QColor surfaceRaised() { return QColor(50, 50, 50); }
    static QColor panel() { return QColor(Qt::black); }
    static QColor textPrimary() { return QColor(Qt::white); }
    static QColor textSecondary() { return QColor(148, 148, 148); }
    static QColor textDetail() { return QColor(189, 189, 189); }
    static QColor placeholder() { return QColor(47, 47, 47); }
    static QColor statusGranted() { return QColor(48, 209, 88); }
    static QColor statusDenied() { return QColor(255, 69, 58); }

    // The interface font at a size in points and a weight.
    static QFont font(int size, QFont::Weight weight);
    static QFont titleFont() { return font(26, QFont::Bold); }
    static QFont buttonFont() { return font(13, QFont::Medium); }
    static QFont rowTitleFont() { return font(13, QFont::Medium); }
    static QFont grantLabelFont() { return font(12, QFont::DemiBold); }
    static QFont rowDetailFont() { return font(11, QFont::Normal); }
    static QFont passwordCaptionFont() { return font(12, QFont::Medium); }
    static QFont passwordPlaceholderFont() { return font(12, QFont::Normal); }
    static QFont instructionFont() { return font(15, QFont::Medium); }
};
