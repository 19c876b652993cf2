#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// Thirteen two-colour lists for icon badges and accents, first colour first. The user decides the
// geometry; the badge draws the first colour at the top.
class BadgeGradients : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QVariantList blue READ blue CONSTANT)
    Q_PROPERTY(QVariantList purple READ purple CONSTANT)
    Q_PROPERTY(QVariantList pink READ pink CONSTANT)
    Q_PROPERTY(QVariantList red READ red CONSTANT)
    Q_PROPERTY(QVariantList orange READ orange CONSTANT)
    Q_PROPERTY(QVariantList amber READ amber CONSTANT)
    Q_PROPERTY(QVariantList yellow READ yellow CONSTANT)
    Q_PROPERTY(QVariantList green READ green CONSTANT)
    Q_PROPERTY(QVariantList emerald READ emerald CONSTANT)
    Q_PROPERTY(QVariantList teal READ teal CONSTANT)
    Q_PROPERTY(QVariantList cyan READ cyan CONSTANT)
    Q_PROPERTY(QVariantList indigo READ indigo CONSTANT)
    Q_PROPERTY(QVariantList slate READ slate CONSTANT)

public:
    enum class Name { blue, purple, pink, red, orange, amber, yellow, green, emerald, teal, cyan, indigo, slate };

    using QObject::QObject;

    static const QList<QColor> &colors(Name name);
    static QVariantList toVariantList(const QList<QColor> &colors);

    static QVariantList blue() { return toVariantList(colors(Name::blue)); }
    static QVariantList purple() { return toVariantList(colors(Name::purple)); }
    static QVariantList pink() { return toVariantList(colors(Name::pink)); }
    static QVariantList red() { return toVariantList(colors(Name::red)); }
    static QVariantList orange() { return toVariantList(colors(Name::orange)); }
    static QVariantList amber() { return toVariantList(colors(Name::amber)); }
    static QVariantList yellow() { return toVariantList(colors(Name::yellow)); }
    static QVariantList green() { return toVariantList(colors(Name::green)); }
    static QVariantList emerald() { return toVariantList(colors(Name::emerald)); }
    static QVariantList teal() { return toVariantList(colors(Name::teal)); }
    static QVariantList cyan() { return toVariantList(colors(Name::cyan)); }
    static QVariantList indigo() { return toVariantList(colors(Name::indigo)); }
    static QVariantList slate() { return toVariantList(colors(Name::slate)); }
};
