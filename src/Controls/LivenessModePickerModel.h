#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// What the liveness-strength picker shows: a tile for light and one for heavy.
class LivenessModePickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    Q_PROPERTY(QString icon READ icon CONSTANT)
    Q_PROPERTY(QVariantList iconGradient READ iconGradient CONSTANT)
    // Each option: {value: raw mode, title, symbol}.
    Q_PROPERTY(QVariantList options READ options CONSTANT)

public:
    using QObject::QObject;

    QString title() const;
    QString subtitle() const;
    QString icon() const;
    QVariantList iconGradient() const;
    QVariantList options() const;

    Q_INVOKABLE static bool isSelected(const QString &option, const QString &selection);
    Q_INVOKABLE void select(const QString &mode);

Q_SIGNALS:
    void selectionEdited(const QString &selection);
};
